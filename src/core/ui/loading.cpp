/*
 * Draws a splash dialog and walks it through its start-up texts. The first show runs FormActivate,
 * which calls initPara, starts Timer1 and sets m_state to 1; from then on each timeout enters
 * Timer1Timer, which moves m_state on by one step until the dialog accepts itself. No loading work
 * is done between the steps.
 */
#include "core/ui/loading.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "core/para.h"

int TF_Loading::stepMs = 1000;

TF_Loading::TF_Loading(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setFixedSize(520, 300);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    lMsg = new QLabel(this);
    QFont f = lMsg->font();
    f.setBold(true);
    f.setPointSize(11);
    lMsg->setFont(f);
    lMsg->setStyleSheet(QStringLiteral("color: white;"));
    layout->addWidget(lMsg);
    layout->setContentsMargins(24, 24, 24, 20);
    connect(&Timer1, &QTimer::timeout, this, &TF_Loading::Timer1Timer);
    // Subtracting the window's own centre gives its top left corner: on a 1920x1080 screen at the
    // origin, (959,539) less (259,149) moves it to (700,390).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

QString TF_Loading::message() const { return lMsg->text(); }

void TF_Loading::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show event can come more than once; m_activated is not reset, so a later show doesn't
    // restart the sequence.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TF_Loading::FormActivate()
{
    initPara();
    setWindowTitle(softBrand + kProductTitle);
    Timer1.start(stepMs);
    lMsg->setText(QStringLiteral("正在装载系统......"));
    m_state = 1;
    update();
}

void TF_Loading::Timer1Timer()
{
    // With stepMs at 1000 the ticks go 1 to 2, 2 to 3, then accept, about three seconds after the
    // first show. In state 0 a tick does nothing.
    if (m_state == 3) {
        Timer1.stop();
        accept();
    } else if (m_state == 2) {
        lMsg->setText(QStringLiteral("系统即将启动......"));
        m_state = 3;
    } else if (m_state == 1) {
        lMsg->setText(QStringLiteral("正在设置环境参数......"));
        m_state = 2;
    }
}

void TF_Loading::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(0x1f, 0x6f, 0x5c));
    g.setColorAt(1, QColor(0x0e, 0x3d, 0x5a));
    p.fillRect(rect(), g);
    p.setPen(Qt::white);
    QFont title = font();
    title.setPointSize(26);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 60, width(), 60), Qt::AlignCenter, softBrand + kProductTitle);
    QFont sub = font();
    sub.setPointSize(12);
    p.setFont(sub);
    p.drawText(QRect(0, 125, width(), 30), Qt::AlignCenter, QStringLiteral("医药经营管理系统 ") + softVersion);
}
