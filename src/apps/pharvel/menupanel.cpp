/*
 * Builds one menu panel from the function table and paints it. The constructor takes its panel's
 * entries from menuFunctions(), has makeButton turn each into a button and lays it in the picture
 * or the right strip; a click leaves the panel as functionClicked with the button's name. The same
 * names key m_buttons, through which the arrows of panelFlows() find their end points. The arrows
 * are painted from eventFilter at each repaint, so they follow the buttons wherever the layout
 * puts them.
 */
#include "apps/pharvel/menupanel.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "apps/pharvel/functions.h"

// Entry 0 also colours the strip shortcuts. A number outside the table is clamped, so 12 gets
// entry 8 and -1 entry 0; a longer table needs the bound raised as well.
QColor panelColour(int panel)
{
    static const QColor colours[] = {QColor(0x3c, 0x7f, 0xb1), QColor(0x2e, 0x86, 0x5f), QColor(0xc0, 0x6c, 0x1f),
                                     QColor(0x7a, 0x4e, 0xa8), QColor(0x2b, 0x8c, 0x99), QColor(0x59, 0x6a, 0x7d),
                                     QColor(0xa8, 0x3e, 0x4f), QColor(0x3e, 0x6e, 0xa8), QColor(0x8a, 0x6d, 0x2f)};
    return colours[qBound(0, panel, 8)];
}

QIcon functionIcon(const QString& name, const QColor& colour)
{
    QPixmap pm(48, 48);
    // A new pixmap has undefined content; without this fill the corners around the rounded square
    // could show stray pixels.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 48);
    g.setColorAt(0, colour.lighter(135));
    g.setColorAt(1, colour);
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 44, 44), 10, 10);
    p.setPen(Qt::white);
    QFont f;
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 48, 48), Qt::AlignCenter, name.left(1));
    return QIcon(pm);
}

MenuPanel::MenuPanel(int panel, QWidget* parent) : QWidget(parent), m_panel(panel)
{
    setObjectName(QStringLiteral("RzPanel_Menu%1").arg(panel));
    setAutoFillBackground(false);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(24, 16, 16, 16);

    auto* centreColumn = new QVBoxLayout;
    auto* title = new QLabel(panelTitle(panel), this);
    QFont tf = title->font();
    tf.setPointSize(16);
    tf.setBold(true);
    title->setFont(tf);
    centreColumn->addWidget(title);
    m_center = new QWidget(this);
    m_center->setObjectName(QStringLiteral("img_Menu%1_Center").arg(panel));
    // The picture is a plain widget, so the panel watches its paint events and draws the arrows on
    // it from eventFilter.
    m_center->installEventFilter(this);
    auto* grid = new QGridLayout(m_center);
    grid->setHorizontalSpacing(48);
    grid->setVerticalSpacing(36);
    grid->setContentsMargins(8, 16, 8, 8);
    centreColumn->addWidget(m_center);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("lHint"));
    m_hint->setStyleSheet(QStringLiteral("color:#606060;"));
    m_hint->hide();
    centreColumn->addWidget(m_hint);
    centreColumn->addStretch();
    outer->addLayout(centreColumn, 1);

    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("panel"));
    strip->setFrameShape(QFrame::StyledPanel);
    auto* stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(10, 12, 10, 12);
    stripLayout->setSpacing(10);
    auto* stripTitle = new QLabel(QStringLiteral("常用功能"), strip);
    stripTitle->setAlignment(Qt::AlignCenter);
    stripLayout->addWidget(stripTitle);
    outer->addWidget(strip);

    // Panel 7 shows its functions as text links, while its strip shortcuts stay icon buttons.
    const bool links = panel == 7;
    for (const MenuFunction& f : menuFunctions()) {
        if (f.panel != panel)
            continue;
        QAbstractButton* b = makeButton(f, links && !f.rightStrip);
        if (f.rightStrip) {
            b->setParent(strip);
            stripLayout->addWidget(b);
        } else {
            b->setParent(m_center);
            grid->addWidget(b, f.row, f.col, links ? Qt::AlignLeft : Qt::AlignCenter);
        }
    }
    stripLayout->addStretch();
    // The empty column after the last one takes the spare width and keeps the buttons together on
    // the left: with columns 0 to 3 in use, columnCount() is 4 and column 4 stretches.
    grid->setColumnStretch(grid->columnCount(), 1);
}

void MenuPanel::setHint(const QString& text)
{
    m_hint->setText(text);
    m_hint->setVisible(!text.isEmpty());
}

QString MenuPanel::hint() const
{
    // isHidden() reads the label's own state, so the hint is still reported while the whole panel
    // is off screen, when isVisible() would be false.
    return m_hint->isHidden() ? QString() : m_hint->text();
}

// The button is made without a parent; the constructor hands it to the strip or the picture. Names
// must be unique within a panel, since a second insert under the same name replaces the first in
// m_buttons.
QAbstractButton* MenuPanel::makeButton(const MenuFunction& f, bool link)
{
    QAbstractButton* b;
    if (link) {
        auto* pb = new QPushButton(f.name);
        pb->setFlat(true);
        pb->setCursor(Qt::PointingHandCursor);
        pb->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; padding: 4px; }"));
        pb->installEventFilter(this);
        b = pb;
    } else {
        auto* tb = new QToolButton;
        tb->setText(f.name);
        tb->setIcon(functionIcon(f.name, panelColour(f.rightStrip ? 0 : m_panel)));
        if (f.rightStrip) {
            tb->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            tb->setIconSize(QSize(24, 24));
            tb->setMinimumWidth(130);
        } else {
            tb->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            tb->setIconSize(QSize(48, 48));
            tb->setMinimumSize(QSize(120, 86));
        }
        tb->setAutoRaise(false);
        tb->setCursor(Qt::PointingHandCursor);
        b = tb;
    }
    b->setObjectName(f.button);
    m_buttons.insert(f.button, b);
    connect(b, &QAbstractButton::clicked, this, [this, name = f.button] { Q_EMIT functionClicked(name); });
    return b;
}

bool MenuPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The quality-record links turn bold under the mouse.
    if (auto* link = qobject_cast<QPushButton*>(watched)) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            QFont f = link->font();
            f.setBold(event->type() == QEvent::Enter);
            link->setFont(f);
        }
    }
    // This runs before the picture's own paint handling, and the false returned below lets that go
    // on. The buttons are child widgets painted later, so they lie over the arrows.
    if (watched == m_center && event->type() == QEvent::Paint) {
        QPainter p(m_center);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(panelColour(m_panel).lighter(120), 2.5);
        p.setPen(pen);
        p.setBrush(panelColour(m_panel).lighter(120));
        for (const auto& [from, to] : panelFlows(m_panel)) {
            QAbstractButton* a = m_buttons.value(from);
            QAbstractButton* b = m_buttons.value(to);
            // A step that is hidden or not on this panel takes its arrows with it.
            if (!a || !b || !a->isVisible() || !b->isVisible())
                continue;
            QRectF ra = a->geometry(), rb = b->geometry();
            QPointF start, end;
            // Centres less than 4 pixels apart in height count as one row. The line starts 4
            // pixels off one button and ends 6 before the other: from a 120 wide button at x 8 to
            // the next at 176, it runs from 132 to 170.
            if (qAbs(ra.center().y() - rb.center().y()) < 4) {  // same row: left to right
                const bool right = rb.center().x() > ra.center().x();
                start = QPointF(right ? ra.right() + 4 : ra.left() - 4, ra.center().y());
                end = QPointF(right ? rb.left() - 6 : rb.right() + 6, rb.center().y());
            } else {  // another row: top to bottom
                const bool down = rb.center().y() > ra.center().y();
                start = QPointF(ra.center().x(), down ? ra.bottom() + 4 : ra.top() - 4);
                end = QPointF(rb.center().x(), down ? rb.top() - 6 : rb.bottom() + 6);
            }
            p.drawLine(start, end);
            // The line is reversed so that it starts at the tip; cut to 9 pixels and turned 25
            // degrees each way, its two copies end at the back corners of the arrow head.
            QLineF line(end, start);
            QLineF wing1 = line, wing2 = line;
            wing1.setLength(9);
            wing2.setLength(9);
            wing1.setAngle(line.angle() + 25);
            wing2.setAngle(line.angle() - 25);
            QPainterPath head;
            head.moveTo(end);
            head.lineTo(wing1.p2());
            head.lineTo(wing2.p2());
            head.closeSubpath();
            p.drawPath(head);
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void MenuPanel::paintEvent(QPaintEvent*)
{
    // The background tile: a faint grid in the panel's colour.
    QPainter p(this);
    QColor base = palette().color(QPalette::Window);
    p.fillRect(rect(), base);
    QColor line = panelColour(m_panel);
    line.setAlpha(18);
    p.setPen(line);
    for (int x = 0; x < width(); x += 24)
        p.drawLine(x, 0, x, height());
    for (int y = 0; y < height(); y += 24)
        p.drawLine(0, y, width(), y);
}
