/*
 * Renders widgets offscreen under the application's skins and judges the pixels rather than the
 * style settings. Each test switches the skin, builds a small panel, shows it and lets pending
 * events run, then grabs widgets as images; the grab has to come last, because layout and styling
 * settle only once the panel is shown. Differences are measured as contrast ratios from relative
 * luminance, so one threshold serves light and dark skins alike. The skin is state of the whole
 * application, which is why each test ends with another skin change.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QStyleOptionButton>
#include <QtMath>

#include "core/ui/skin.h"
#include "platform/dialogkit.h"

namespace {

double luminance(QRgb rgb)
{
    // Undoes the sRGB gamma of one 0-255 channel. Values up to 10 (10/255 = 0.0392) take the
    // linear branch, and from 11 on the power curve applies.
    auto channel = [](int c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : qPow((v + 0.055) / 1.055, 2.4);
    };
    // The weights sum to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    // Lighter over darker makes the order of the arguments irrelevant and the result at least 1.
    // The 0.05 keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The strongest contrast any pixel of the area has with the colour.
double strongest(const QImage& image, const QRect& area, QRgb against)
{
    // 1 is the lowest possible contrast, so an area wholly outside the image yields 1.
    double best = 1;
    // QRect's bottom() and right() are the last row and column inside it, hence <=.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.rect().contains(x, y))
                best = qMax(best, contrast(image.pixel(x, y), against));
    return best;
}

QImage shot(QWidget* w, const QString& name)
{
    // One opaque format for every grab, so comparing two images compares colours only.
    QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString dir = qEnvironmentVariable("PHARVEL_SHOTS");
    // Pictures are written only when the variable names a folder. The result of the save is
    // ignored, so a failed write does not fail a test.
    if (!dir.isEmpty())
        image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
    return image;
}

}  // namespace

// In every skin, as drawn: a disabled button looks unlike an enabled one, and a check box shows
// its box when unchecked and a mark when checked.
TEST(Skins, DisabledButtonsAndCheckBoxesShowInEverySkin)
{
    for (const QString& name : TF_Skin::skinNames()) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(TF_Skin::ChangeSkin(name));
        QWidget panel;
        auto* row = new QHBoxLayout(&panel);
        auto* enabled = new QPushButton(QStringLiteral("确定(F5)"), &panel);
        auto* disabled = new QPushButton(QStringLiteral("确定(F5)"), &panel);
        disabled->setEnabled(false);
        auto* unchecked = new QCheckBox(QStringLiteral("禁用"), &panel);
        auto* checked = new QCheckBox(QStringLiteral("禁用"), &panel);
        checked->setChecked(true);
        for (QWidget* w : {static_cast<QWidget*>(enabled), static_cast<QWidget*>(disabled), static_cast<QWidget*>(unchecked),
                           static_cast<QWidget*>(checked)})
            row->addWidget(w);
        panel.show();
        QCoreApplication::processEvents();

        const QImage on = shot(enabled, name + QStringLiteral("-enabled"));
        const QImage off = shot(disabled, name + QStringLiteral("-disabled"));
        // A single differing pixel satisfies this; the contrast check below asks for a visible
        // difference.
        EXPECT_NE(on, off);
        // The caption's darkest/lightest pixels against the button face differ between the two.
        const QRgb face = on.pixel(3, on.height() / 2);
        // Both images are measured against the enabled button's face. On a white face, a black
        // caption reaches 21 and a mid-grey one (128) about 3.9, a gap far above 0.5.
        EXPECT_GT(qAbs(strongest(on, on.rect(), face) - strongest(off, off.rect(), face)), 0.5);

        QStyleOptionButton option;
        option.initFrom(unchecked);
        // The style itself says where the indicator lies, in the widget's own coordinates. Both
        // check boxes carry the same caption, so this rectangle serves for the ticked one too.
        const QRect box = unchecked->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, unchecked);
        const QImage empty = shot(unchecked, name + QStringLiteral("-unchecked"));
        const QImage ticked = shot(checked, name + QStringLiteral("-checked"));
        const QRgb ground = empty.pixel(empty.width() - 1, empty.height() / 2);
        // Measured on the unchecked box, so its outline or fill must stand out without help from a
        // mark.
        EXPECT_GE(strongest(empty, box, ground), 3.0);
        EXPECT_NE(empty.copy(box), ticked.copy(box));
    }
    TF_Skin::ChangeSkin(QString());
}

// In every skin a main-window tile or top button with the keyboard focus is framed apart from
// one without, checked (the panel shown) or not.
TEST(Skins, FocusedTilesShowTheirFocus)
{
    for (const QString& name : TF_Skin::skinNames()) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(TF_Skin::ChangeSkin(name));
        for (bool checked : {false, true}) {
            QWidget panel;
            auto* row = new QHBoxLayout(&panel);
            auto* tile = new QToolButton(&panel);
            auto* other = new QToolButton(&panel);
            // Both buttons get the same text, state and policy, leaving focus as the only intended
            // difference between their pictures.
            for (QToolButton* b : {tile, other}) {
                b->setText(QStringLiteral("采购进货"));
                b->setCheckable(true);
                b->setChecked(checked);
                b->setFocusPolicy(Qt::StrongFocus);
                row->addWidget(b);
            }
            panel.show();
            panel.activateWindow();
            // Activation is asynchronous, and a widget reports hasFocus() only in the active
            // window.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
            tile->setFocus();
            QCoreApplication::processEvents();
            ASSERT_TRUE(tile->hasFocus());
            const QImage focused = shot(tile, name + QStringLiteral("-focus"));
            const QImage plain = shot(other, name + QStringLiteral("-nofocus"));
            ASSERT_EQ(focused.size(), plain.size());
            // The frame's pixels (just inside the edge) stand out from the face beside them.
            const QRgb face = plain.pixel(plain.width() / 2, 4);
            // Compares rows 0 to 2 only, so a change elsewhere in the button cannot pass for a
            // frame. The face colour comes from row 4, below that strip.
            EXPECT_NE(focused.copy(0, 0, focused.width(), 3), plain.copy(0, 0, plain.width(), 3)) << checked;
            EXPECT_GE(strongest(focused, QRect(0, 0, focused.width(), 3), face), 3.0) << checked;
        }
    }
    TF_Skin::ChangeSkin(QString());
}

// The calendar pop-up of a date box shows its last week row whole under the skins' paddings.
TEST(Skins, CalendarPopUpShowsEveryWeekRow)
{
    for (const QString& name : {QStringLiteral("iMaginary"), QStringLiteral("DarkSide"), QStringLiteral("HighContrast"),
                                QStringLiteral("Office2010Blue")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(TF_Skin::ChangeSkin(name));
        KeyedDialog dialog;
        auto* row = new QHBoxLayout(&dialog);
        // 1 August 2026 is a Saturday: with weeks starting on Monday, 5 leading days plus 31 make
        // 36, one more than five rows hold.
        QDateEdit* date = makeDateEdit(&dialog, "date", QDate(2026, 8, 1));  // a month over six week rows
        row->addWidget(date);
        dialog.show();
        QCalendarWidget* calendar = date->calendarWidget();
        // The pop-up is sized and shown directly through the calendar's window, without a click on
        // the date box.
        QWidget* popup = calendar->window();
        popup->adjustSize();
        popup->show();
        QCoreApplication::processEvents();
        // QCalendarWidget offers no accessor for its inner table, so it is looked up by type.
        auto* view = calendar->findChild<QTableView*>();
        ASSERT_NE(view, nullptr);
        const int last = view->model()->rowCount() - 1;
        // The last row's bottom edge must lie within the viewport: a row at 150 that is 25 high
        // needs a viewport of at least 175.
        EXPECT_LE(view->rowViewportPosition(last) + view->rowHeight(last), view->viewport()->height());
        shot(popup, name + QStringLiteral("-calendar"));
        popup->hide();
    }
    TF_Skin::ChangeSkin(QString());
}
