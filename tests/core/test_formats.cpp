#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>

#include "core/formats.h"
#include "core/sysvars.h"

namespace {

const QString Y = QString(QChar(0xFFE5));  // ￥

// Sets the decimals for one test and puts them back, as the state is global.
class FormatsTest : public ::testing::Test {
protected:
    void TearDown() override { jeDigits = slDigits = 0; }
};

void focusIn(QWidget* w)
{
    QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

void focusOut(QWidget* w)
{
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

TEST_F(FormatsTest, FormatTextsFollowTheDecimals)
{
    struct Case {
        int digits;
        QString je, jeFooter, sl, jeBandFooter;
    };
    const Case cases[] = {
        {0, Y + ",0;-" + Y + ",0", "#;-#", "#;-#", "#;-#"},
        {2, Y + ",0.00;-" + Y + ",0.00", "#.00;-#.00", "#0.00;-#.00", "#.00;-#.00"},
        {6, Y + ",0.000000;-" + Y + ",0.000000", "#.000000;-#.000000", "#0.000000;-#.000000", "#0.000000;-#.000000"},
        {-1, {}, {}, {}, {}},
        {7, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(jeDisplayFormat(c.digits), c.je);
        EXPECT_EQ(jeFooterFormat(c.digits), c.jeFooter);
        EXPECT_EQ(slDisplayFormat(c.digits), c.sl);
        EXPECT_EQ(jeBandFooterFormat(c.digits), c.jeBandFooter);
    }
}

TEST_F(FormatsTest, ValuesShowInTheirFormat)
{
    struct Case {
        QString format;
        double value;
        QString shown;
    };
    const Case cases[] = {
        // amounts: symbol, grouping, the sign before the symbol
        {jeDisplayFormat(2), 1234.5, Y + "1,234.50"},
        {jeDisplayFormat(2), -1234.5, "-" + Y + "1,234.50"},
        {jeDisplayFormat(2), 1234567.891, Y + "1,234,567.89"},
        {jeDisplayFormat(2), 0, Y + "0.00"},
        {jeDisplayFormat(0), 1234.5, Y + "1,235"},
        {jeDisplayFormat(0), 999.5, Y + "1,000"},  // the carry reaches the grouping
        {jeDisplayFormat(6), 1234.5, Y + "1,234.500000"},
        // footers: no leading zero below one
        {jeFooterFormat(2), 1234.5, "1234.50"},
        {jeFooterFormat(2), 0.5, ".50"},
        {jeFooterFormat(2), -0.5, "-.50"},
        {jeFooterFormat(6), 0.5, ".500000"},
        {jeBandFooterFormat(6), 0.5, "0.500000"},
        // quantities: a leading zero when positive only
        {slDisplayFormat(3), 2.5, "2.500"},
        {slDisplayFormat(3), 0.25, "0.250"},
        {slDisplayFormat(2), -0.5, "-.50"},
        {slDisplayFormat(0), 2.5, "3"},
        {slDisplayFormat(0), -2.5, "-3"},
        // rounding as written, not as the binary value happens to fall
        {jeFooterFormat(2), 2.675, "2.68"},
        {jeFooterFormat(2), 1.005, "1.01"},
        {slDisplayFormat(6), 0.0000005, "0.000001"},
        // a negative that rounds to nothing shows no sign
        {jeFooterFormat(2), -0.004, ".00"},
        {jeDisplayFormat(2), -0.001, Y + "0.00"},
        // one form: the sign goes in front; a zero form; quoted text
        {"0.00", -1.5, "-1.50"},
        {"0.00;-0.00;\"无\"", 0, "无"},
        {"0.0\"元;\"", 3, "3.0元;"},
        {"0.##", 1.5, "1.5"},
        {"0.##", 1, "1"},
        {{}, 12.5, "12.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.format + " " + QString::number(c.value)));
        EXPECT_EQ(formatFloat(c.format, c.value), c.shown);
    }
}

TEST_F(FormatsTest, AmountFootersShowZeroWithItsLeadingDigit)
{
    struct Case {
        int digits;
        double value;
        QString shown;
    };
    const Case cases[] = {{2, 0, "0.00"}, {2, -0.004, "0.00"}, {2, 0.5, ".50"}, {2, -12.5, "-12.50"}, {0, 0, "0"}, {6, 0, "0.000000"}};
    for (const Case& c : cases) {
        jeDigits = c.digits;
        EXPECT_EQ(formatJeFooter(c.value), c.shown) << c.digits << " " << c.value;
    }
}

// Windows take a typed figure on editingFinished: leaving the edit by Tab or a click must
// finish the edit as Enter does, though leaving it shows the value formatted.
TEST_F(FormatsTest, LeavingATypedFigureFinishesTheEdit)
{
    jeDigits = 2;
    CurrencyEdit edit;
    setJeEdit(&edit);
    QSignalSpy finished(&edit, &QLineEdit::editingFinished);
    focusIn(&edit);
    edit.clear();
    QTest::keyClicks(&edit, "15");
    focusOut(&edit);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_DOUBLE_EQ(edit.value(), 15);

    // Enter finishes it once; leaving afterwards does not finish it again.
    focusIn(&edit);
    edit.clear();
    QTest::keyClicks(&edit, "7.5");
    QTest::keyClick(&edit, Qt::Key_Return);
    focusOut(&edit);
    EXPECT_EQ(finished.count(), 2);
    EXPECT_DOUBLE_EQ(edit.value(), 7.5);
}

// A value of more decimals than the edit shows stays whole through a visit that changes nothing;
// a figure typed over it is taken as typed.
TEST_F(FormatsTest, AnUntouchedEditKeepsTheValueItWasGiven)
{
    jeDigits = 2;
    struct Case {
        const char* name;
        const char* typed;  // nullptr: only visited
        double value;
    };
    for (const Case& c : {Case{"visited", nullptr, 107.65652}, Case{"typed over", "107.6", 107.6}, Case{"typed as shown", "107.66", 107.65652}}) {
        SCOPED_TRACE(c.name);
        CurrencyEdit edit;
        setJeEdit(&edit);
        edit.setValue(107.65652);
        focusIn(&edit);
        EXPECT_EQ(edit.text(), "107.66");
        if (c.typed) {
            edit.clear();
            QTest::keyClicks(&edit, c.typed);
        }
        EXPECT_DOUBLE_EQ(edit.value(), c.value);
        focusOut(&edit);
        EXPECT_DOUBLE_EQ(edit.value(), c.value);
        focusIn(&edit);
        EXPECT_DOUBLE_EQ(edit.value(), c.value);
    }
}

TEST_F(FormatsTest, EditTakesDecimalsLengthAndFormatWhenFormatted)
{
    CurrencyEdit edit;
    edit.setValue(1234.5);

    jeDigits = 0;
    setJeEdit(&edit);
    EXPECT_EQ(edit.text(), Y + "1,235");
    EXPECT_EQ(edit.maxInputLength(), 13);
    EXPECT_DOUBLE_EQ(edit.value(), 1234.5);  // the display rounds, the value stays

    jeDigits = 6;
    setJeEdit(&edit);
    EXPECT_EQ(edit.text(), Y + "1,234.500000");  // longer than what may be typed, still whole
    EXPECT_EQ(edit.maxInputLength(), 19);

    // Typing: the bare number, no more decimals and characters than allowed.
    jeDigits = 2;
    setJeEdit(&edit);
    focusIn(&edit);
    EXPECT_EQ(edit.text(), "1234.50");
    edit.clear();
    QTest::keyClicks(&edit, "-12.3456");
    EXPECT_EQ(edit.text(), "-12.34");
    focusOut(&edit);
    EXPECT_DOUBLE_EQ(edit.value(), -12.34);
    EXPECT_EQ(edit.text(), "-" + Y + "12.34");

    focusIn(&edit);
    edit.clear();
    QTest::keyClicks(&edit, "12345678901234567890");
    EXPECT_EQ(edit.text().size(), 15);
    focusOut(&edit);

    // A later change of the parameter reaches the edit only when its window formats it again;
    // decimals out of range still set places and length but keep the format.
    edit.setValue(0.5);
    jeDigits = 4;
    EXPECT_EQ(edit.text(), Y + "0.50");
    setJeEdit(&edit);
    EXPECT_EQ(edit.text(), Y + "0.5000");
    jeDigits = 9;
    setJeEdit(&edit);
    EXPECT_EQ(edit.decimalPlaces(), 9);
    EXPECT_EQ(edit.maxInputLength(), 22);
    EXPECT_EQ(edit.displayFormat(), jeDisplayFormat(4));

    slDigits = 3;
    setSlEdit(&edit);
    edit.setValue(-0.25);
    EXPECT_EQ(edit.text(), "-.250");
    EXPECT_EQ(edit.maxInputLength(), 16);
}

TEST_F(FormatsTest, GridColumnsAndFootersTakeTheirFormats)
{
    QStandardItemModel model(1, 4);
    model.setData(model.index(0, 1), 1234.5);
    model.setData(model.index(0, 2), 2.5);
    model.setData(model.index(0, 3), 0.123456);
    QTableView view;
    view.setModel(&model);
    auto shown = [&](int column) {
        QAbstractItemDelegate* d = view.itemDelegateForColumn(column);
        auto* styled = qobject_cast<QStyledItemDelegate*>(d ? d : view.itemDelegate());
        return styled->displayText(model.data(model.index(0, column)), QLocale::c());
    };

    jeDigits = 2;
    slDigits = 3;
    setJeColumn(&view, 1);
    setJeFooter(&view, 1);
    setSlColumn(&view, 2);
    setSlFooter(&view, 2);
    setJeBandFooter(&view, 3);
    EXPECT_EQ(shown(1), Y + "1,234.50");
    EXPECT_EQ(shown(2), "2.500");
    EXPECT_EQ(shown(3), "0.123456");  // a footer alone leaves the cells as they are
    EXPECT_EQ(formatFloat(columnFooterFormat(&view, 1), 0.5), ".50");
    EXPECT_EQ(formatFloat(columnFooterFormat(&view, 2), 0.25), "0.250");
    EXPECT_EQ(columnFooterFormat(&view, 3), "#.00;-#.00");
    EXPECT_TRUE(columnFooterFormat(&view, 0).isEmpty());

    jeDigits = 6;
    setJeBandFooter(&view, 3);
    EXPECT_EQ(columnFooterFormat(&view, 3), "#0.000000;-#.000000");

    // Out of range: columns and footers keep what they had.
    jeDigits = 8;
    setJeColumn(&view, 1);
    setJeFooter(&view, 1);
    EXPECT_EQ(shown(1), Y + "1,234.50");
    EXPECT_EQ(columnFooterFormat(&view, 1), "#.00;-#.00");
    setJeColumn(&view, 0);
    EXPECT_EQ(columnFormat(&view, 0), nullptr);

    // The column's editor keeps the stored decimals: nothing is cut to a default of two.
    model.setData(model.index(0, 2), 2.125);
    FormatDelegate* delegate = columnFormat(&view, 2);
    QWidget* editor = delegate->createEditor(view.viewport(), QStyleOptionViewItem(), model.index(0, 2));
    auto* edit = qobject_cast<CurrencyEdit*>(editor);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->decimalPlaces(), 3);
    delegate->setEditorData(edit, model.index(0, 2));
    model.setData(model.index(0, 2), 0.0);
    delegate->setModelData(edit, &model, model.index(0, 2));
    EXPECT_NEAR(model.data(model.index(0, 2)).toDouble(), 2.125, 1e-9);
    delete editor;
}

}  // namespace
