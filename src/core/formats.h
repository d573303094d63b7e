#pragma once
#include <QLineEdit>
#include <QString>
#include <QStyledItemDelegate>

class QAbstractItemView;

// Display formats of amounts, prices and quantities. Values are stored with six decimals but shown
// with the decimals of the system parameters: jeDigits for amounts and prices, slDigits for
// quantities, each 0 to 6.
//
// Formats are written in the number-format notation the windows have always used:
//   "0" a digit always shown, "#" a digit shown only when significant, "," thousands grouping
//   (anywhere in the section), "." the decimal point, ";" separating the positive, negative and
//   (optional) zero forms; anything else, and text in quotes, is shown as it stands.
// So with two decimals an amount reads ￥1,234.50 or -￥1,234.50, an amount total .50 below one yuan
// and a negative quantity -.50.

// ---- Format texts for a number of decimals; the empty text when digits is outside 0..6 ----

// Amount edits and columns: "￥,0.00;-￥,0.00".
QString jeDisplayFormat(int digits);
// Amount footer totals: "#.00;-#.00".
QString jeFooterFormat(int digits);
// Quantity edits, columns and footers: "#0.00;-#.00".
QString slDisplayFormat(int digits);
// Amount footers of banded grids: as jeFooterFormat, but "#0.000000;-#.000000" with six decimals.
QString jeBandFooterFormat(int digits);

// A value in the given format. Rounds half away from zero at the format's last decimal, reading the
// value to 15 significant digits so 2.675 rounds as written. A value that rounds to zero takes the
// zero form when there is one, else the positive form (never "-.00"). An empty format gives the
// plain number.
QString formatFloat(const QString& format, double value);

// The same with the decimals now in force, for grids, footers and reports that draw their own text.
QString formatJe(double value);
QString formatJeFooter(double value);
QString formatSl(double value);

// ---- Controls ----

// The currency edit field: while focused it holds the bare number, limited to its decimal places
// and maximum input length; otherwise it shows the value in its display format. Its value is the
// one given, to all its decimals, until the user changes the text.
class CurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CurrencyEdit(QWidget* parent = nullptr);

    double value() const;
    void setValue(double value);

    int decimalPlaces() const { return m_places; }
    void setDecimalPlaces(int places);
    // Applies to typing only: the formatted text may be longer than what can be typed.
    int maxInputLength() const { return m_maxInput; }
    void setMaxInputLength(int length);
    QString displayFormat() const { return m_format; }
    void setDisplayFormat(const QString& format);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showValue();
    void takeTypedValue();

    double m_value = 0;
    QString m_shown;  // the text showValue gave m_value
    int m_places = 2;
    int m_maxInput = 32767;
    QString m_format;
    bool m_editing = false;
};

// What a grid column shows: numbers in its display format and a currency edit to change them,
// and the format its footer total is to be drawn in. The grid layer draws the footer and asks
// for the format with columnFooterFormat.
class FormatDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit FormatDelegate(QObject* parent = nullptr);

    QString displayFormat;  // empty: the column is shown as the model gives it
    int decimalPlaces = 6;
    QString footerFormat;

    QString displayText(const QVariant& value, const QLocale& locale) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    // Formatted figures stand to the right, over the grid's footer sums.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// The column's FormatDelegate, or nullptr when no routine below has formatted it.
FormatDelegate* columnFormat(const QAbstractItemView* view, int column);
// The footer format of the column; empty when none is set.
QString columnFooterFormat(const QAbstractItemView* view, int column);

// Each routine reads its decimals at the moment it is called, so windows call them when they
// activate; controls keep their format until then. With decimals outside 0..6 the edits still
// take the decimal places and input length but keep their format; columns and footers are left
// untouched.

// Amount edit: decimal places jeDigits, input length jeDigits + 13, amount format.
void setJeEdit(CurrencyEdit* edit);
// Quantity edit: decimal places slDigits, input length slDigits + 13, quantity format.
void setSlEdit(CurrencyEdit* edit);
// Columns become currency columns in the amount or quantity format.
void setJeColumn(QAbstractItemView* view, int column);
void setSlColumn(QAbstractItemView* view, int column);
// The footer total of the column in the amount footer or quantity format.
void setJeFooter(QAbstractItemView* view, int column);
void setSlFooter(QAbstractItemView* view, int column);
// Banded grids (stock movement summary, staff statistics) are plain grids here.
void setJeBandColumn(QAbstractItemView* view, int column);
void setJeBandFooter(QAbstractItemView* view, int column);
void setSlBandColumn(QAbstractItemView* view, int column);
void setSlBandFooter(QAbstractItemView* view, int column);
