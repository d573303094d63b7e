/*
 * Builds a frameless about box from a painted picture and a link label lying on it. The
 * constructor creates the labels and installs the dialog as their event filter. Each showing sets
 * the address and centres it through FormActivate. eventFilter then turns mouse events into link
 * colours, opening the address or closing the box.
 */
#include "core/ui/about.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/para.h"
#include "platform/shellopen.h"

namespace {
// The picture of the box, drawn rather than shipped.
QPixmap aboutPicture()
{
    // A new pixmap has undefined content; the gradient fill below covers its whole area before any
    // text is drawn.
    QPixmap pix(420, 260);
    QPainter p(&pix);
    QLinearGradient g(0, 0, 0, pix.height());
    g.setColorAt(0, QColor(0x2f, 0x6f, 0xb3));
    g.setColorAt(1, QColor(0xd8, 0xe8, 0xf6));
    p.fillRect(pix.rect(), g);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(24);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 40, pix.width(), 50), Qt::AlignCenter, softBrand + kProductTitle);
    f.setPointSize(11);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 95, pix.width(), 30), Qt::AlignCenter, QStringLiteral("医药进销存管理系统  ") + softVersion);
    p.setPen(QColor(0x20, 0x30, 0x40));
    p.drawText(QRect(0, 170, pix.width(), 24), Qt::AlignCenter, softCompany);
    // This last band ends at y 218, leaving room for the link label at 222 within the height of
    // 260.
    p.drawText(QRect(0, 194, pix.width(), 24), Qt::AlignCenter, softTel);
    return pix;
}
}  // namespace

TF_About::TF_About(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_About"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(2);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(2, 2, 2, 2);
    Image1 = new QLabel(frame);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(aboutPicture());
    // QLabel has no clicked signal, so the dialog watches its mouse events instead.
    Image1->installEventFilter(this);
    inner->addWidget(Image1);
    // A child of the picture and in no layout, so its size and place are set by hand in
    // FormActivate.
    homeUrl = new QLabel(Image1);
    homeUrl->setObjectName(QStringLiteral("homeUrl"));
    homeUrl->setCursor(Qt::PointingHandCursor);
    homeUrl->installEventFilter(this);
    setUrlColour("black");
}

void TF_About::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_About::FormActivate()
{
    homeUrl->setText(softWeb);
    homeUrl->setToolTip(softWeb);
    homeUrl->adjustSize();
    // adjustSize must come first, since the width is used here: a label 120 wide in the 420
    // picture starts at x 150.
    homeUrl->move((Image1->pixmap().width() - homeUrl->width()) / 2, 222);
}

void TF_About::homeUrlClick()
{
    ShellOpen::open(QUrl(softWeb));
}

void TF_About::setUrlColour(const char* colour)
{
    // Each call replaces the whole style sheet, so underline and transparent background are
    // repeated with the colour.
    homeUrl->setStyleSheet(QStringLiteral("color: %1; text-decoration: underline; background: transparent;").arg(QLatin1String(colour)));
}

bool TF_About::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == homeUrl) {
        if (event->type() == QEvent::Enter)
            setUrlColour("red");
        else if (event->type() == QEvent::Leave)
            setUrlColour("black");
        else if (event->type() == QEvent::MouseButtonRelease) {
            homeUrlClick();
            // Consuming the release keeps it from passing to the picture beneath, where it would
            // close the box.
            return true;
        }
    } else if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        accept();
        return true;
    }
    // Enter and Leave also arrive here after the colour change, so the label still gets them.
    return KeyedDialog::eventFilter(watched, event);
}
