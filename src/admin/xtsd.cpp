/*
 * Runs a frameless, application-modal window that stays on top until the password check succeeds.
 * Everything hangs on m_unlocked: showing the window clears it through FormActivate,
 * btnUnlockClick sets it after a correct password, and reject and closeEvent do nothing but
 * swallow the request while it is false. A new way of closing the window has to respect the same
 * flag.
 */
#include "admin/xtsd.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/db/dcomm.h"
#include "core/ui/password.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

namespace {

// A padlock drawn at run time, so the window needs no picture file beside the program.
QPixmap lockPicture()
{
    // The pixmap is made in device pixels and then given the ratio, so the drawing below keeps to
    // 96 x 112 units. A ratio of 2 gives 192 x 224 pixels.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pix(QSize(96, 112) * ratio);
    pix.setDevicePixelRatio(ratio);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x5a, 0x6b, 0x7d), 10, Qt::SolidLine, Qt::RoundCap));
    QPainterPath shackle;
    shackle.moveTo(26, 56);
    shackle.lineTo(26, 36);
    // Starts at the left end of the circle and sweeps clockwise over the top to the right end. The
    // legs run down to y = 56, and the body, painted afterwards from y = 52, covers their ends.
    shackle.arcTo(QRectF(26, 12, 44, 44), 180, -180);
    shackle.lineTo(70, 56);
    p.drawPath(shackle);
    QLinearGradient body(0, 50, 0, 108);
    body.setColorAt(0, QColor(0xf2, 0xb8, 0x3c));
    body.setColorAt(1, QColor(0xc9, 0x87, 0x12));
    p.setPen(QPen(QColor(0x9a, 0x66, 0x0c), 2));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(10, 52, 76, 56), 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5a, 0x3c, 0x08));
    p.drawEllipse(QPointF(48, 74), 7, 7);
    p.drawRect(QRectF(45, 76, 6, 18));
    return pix;
}

}  // namespace

TF_Xtsd::TF_Xtsd(QWidget* parent)
    : KeyedDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TF_Xtsd"));
    setWindowModality(Qt::ApplicationModal);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("xtsdFrame"));
    frame->setFrameShape(QFrame::Box);
    // A light panel in every skin: its captions keep a dark colour of their own.
    frame->setStyleSheet(QStringLiteral("#xtsdFrame { border: 1px solid #7f8fa4; background: #f4f7fb; } "
                                        "#xtsdFrame QLabel { color: #1b2a3a; }"));
    outer->addWidget(frame);

    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(26, 22, 30, 22);
    row->setSpacing(26);
    auto* picture = new QLabel(frame);
    picture->setPixmap(lockPicture());
    picture->setAlignment(Qt::AlignCenter);
    row->addWidget(picture);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(14);
    grid->setHorizontalSpacing(8);
    grid->addWidget(new QLabel(QStringLiteral("操作员："), frame), 0, 0);
    lAdmin = new QLabel(frame);
    QFont bold = lAdmin->font();
    bold.setBold(true);
    lAdmin->setFont(bold);
    grid->addWidget(lAdmin, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("密  码："), frame), 1, 0);
    tpwd = makeEdit(frame, "tpwd", 0);
    tpwd->setEchoMode(QLineEdit::Password);
    tpwd->setMinimumWidth(180);
    grid->addWidget(tpwd, 1, 1);
    btnUnlock = makeButton(frame, "btnUnlock", QStringLiteral("解    锁(F5)"));
    btnUnlock->setMinimumHeight(30);
    grid->addWidget(btnUnlock, 2, 1);
    row->addLayout(grid);

    // Taken once the layout is filled, with 400 x 160 as the least size: a hint of 360 x 180
    // becomes 400 x 180.
    setFixedSize(sizeHint().expandedTo(QSize(400, 160)));
    connect(btnUnlock, &QPushButton::clicked, this, [this] { btnUnlockClick(); });
    setOkCancelButtons(btnUnlock, nullptr);
    // No key leaves the lock but the password.
    bindKey(Qt::Key_Escape, std::function<void()>());
    bindKey(Qt::Key_F4, std::function<void()>());
}

// Centres the window on the free area of its screen; without a frame, rect() is the whole window.
// FormActivate comes last, so the focus goes to the password box of a window that is already being
// shown.
void TF_Xtsd::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    FormActivate();
}

// The same window may be shown again after an unlock, so the flag and the old password have to be
// cleared, or the next lock could be closed without a check.
void TF_Xtsd::FormActivate()
{
    m_unlocked = false;
    lAdmin->setText(adminName);
    tpwd->clear();
    tpwd->setFocus();
}

// Checks the typed text against the operator logged in at the moment of the click. A wrong
// password empties the box, while a database failure keeps the text, so that the operator can
// simply try again.
bool TF_Xtsd::btnUnlockClick()
{
    bool ok = false;
    try {
        ok = isOperatorPassword(adminName, tpwd->text());
    } catch (const DbError& e) {
        // Without the database nobody can be checked: the screen stays locked.
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    if (!ok) {
        Prompt::info(QStringLiteral("用户密码错误，请重新输入！"), Prompt::kSystemTitle, this);
        tpwd->clear();
        tpwd->setFocus();
        return false;
    }
    // Set before accept(), so that isUnlocked() already answers true to whatever reacts to the
    // accepted signal.
    m_unlocked = true;
    accept();
    return true;
}

void TF_Xtsd::reject()
{
    // Esc and every other way of cancelling would leave the screen open to anybody.
    if (m_unlocked)
        KeyedDialog::reject();
}

void TF_Xtsd::closeEvent(QCloseEvent* event)
{
    // An ignored close event leaves the window open.
    if (m_unlocked)
        KeyedDialog::closeEvent(event);
    else
        event->ignore();
}
