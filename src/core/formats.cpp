/*
 * Writes numbers by format strings with up to three forms (positive, negative, zero) and reads
 * typed numbers back. formatFloat is the centre: it picks a form, measures it with shapeOf, rounds
 * through roundedDigits and lets render fill in the digits. CurrencyEdit shows a bare number while
 * it has the focus and the formatted one otherwise, keeping the exact value beside the text.
 * FormatDelegate gives grid cells the same display and editor. The setters at the end copy the
 * current digit settings into an edit or column, so they have to be called again when those
 * settings change.
 */
#include "core/formats.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QRegularExpressionValidator>
#include <cmath>

#include "core/sysvars.h"

namespace {

const QChar kYuan(0xFFE5);  // ￥, full-width: GB18030 has no half-width ¥

// Outside 0 to 6 the format builders return an empty format, which formatFloat answers with up to
// 15 significant digits.
bool inRange(int digits) { return digits >= 0 && digits <= 6; }

QString zeros(int n) { return QString(n, QLatin1Char('0')); }

bool isQuote(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }

// The positive, negative and zero forms; a ';' inside quotes belongs to the text.
QStringList splitSections(const QString& format)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : format) {
        // A quotation closes only with the mark that opened it, so an apostrophe may stand inside
        // double quotes.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        // Quote marks stay in the section, because shapeOf and render parse them again.
        current += c;
    }
    // The last piece is added even when empty, so the result has at least one section and index 0
    // can be read without a test.
    sections << current;
    return sections.mid(0, 3);
}

// What a form demands of the digits. "#0.0#" gives minInt 1, minDec 1 and maxDec 2; ",0.00" gives
// 1, 2 and 2 with grouping.
struct Shape {
    int minInt = 0;  // integer digits always shown: the placeholders from the first '0' to the point
    int minDec = 0;  // decimals always shown: up to the last '0' after the point
    int maxDec = 0;  // decimals shown when significant; the value is rounded here
    bool grouping = false;
};

Shape shapeOf(const QString& section)
{
    Shape s;
    QChar quote;
    bool inDecimals = false;
    bool zeroSeen = false;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char(',')) {
            // The place of the comma does not matter: one anywhere outside quotes groups the
            // integer part by thousands.
            s.grouping = true;
        } else if (c == QLatin1Char('.') && !inDecimals) {
            inDecimals = true;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (inDecimals) {
                ++s.maxDec;
                if (c == QLatin1Char('0'))
                    s.minDec = s.maxDec;
            } else {
                // After the first '0' a '#' counts as well, so "0#" asks for two integer digits
                // and "#0" for one.
                zeroSeen = zeroSeen || c == QLatin1Char('0');
                if (zeroSeen)
                    ++s.minInt;
            }
        }
    }
    return s;
}

// |value| rounded half away from zero to `decimals`: the integer digits without leading zeros and
// exactly `decimals` fraction digits. Works on the 15 significant digits a double holds reliably,
// so 2.675 (stored as 2.67499...) rounds up as the operator expects.
void roundedDigits(double value, int decimals, QString& intPart, QString& fracPart)
{
    // One digit before the point and 14 after it make the 15: 2.675 becomes 2.67500000000000e+00.
    const QString sci = QString::number(std::fabs(value), 'e', 14);
    const int ePos = sci.indexOf(QLatin1Char('e'));
    QString digits = sci.left(ePos).remove(QLatin1Char('.'));
    int point = sci.mid(ePos + 1).toInt() + 1;  // digits before the decimal point
    // Small values get leading zeros so that one integer digit exists: 0.05 has point -1, gains
    // two zeros, and its digits read 005 with the point after the first.
    if (point < 1) {
        digits.prepend(zeros(1 - point));
        point = 1;
    }
    const int keep = point + decimals;
    // The digit at `keep` decides the rounding and must exist; a large value runs out of its 15
    // digits before that.
    if (digits.size() < keep + 1)
        digits += zeros(keep + 1 - digits.size());
    const bool up = digits.at(keep) >= QLatin1Char('5');
    digits.truncate(keep);
    // The carry runs left through the nines. 9.996 at two decimals keeps 999, turns it into 000,
    // gains a leading 1 and moves the point, giving 10 and 00.
    if (up) {
        int i = keep - 1;
        while (i >= 0 && digits.at(i) == QLatin1Char('9'))
            digits[i--] = QLatin1Char('0');
        if (i < 0) {
            digits.prepend(QLatin1Char('1'));
            ++point;
        } else {
            digits[i] = QChar(digits.at(i).unicode() + 1);
        }
    }
    intPart = digits.left(point);
    // A value below 1 ends with an empty integer part; render puts zeros back as far as minInt
    // asks, and formatFloat uses the emptiness to recognise zero.
    while (intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
    fracPart = digits.mid(point);
}

// Fills one form with digits that are already rounded; the sign is not its concern, apart from a
// '-' written in the form itself.
QString render(const QString& section, const Shape& shape, QString intPart, QString fracPart)
{
    if (intPart.size() < shape.minInt)
        intPart.prepend(zeros(shape.minInt - intPart.size()));
    // Grouping follows the padding, so padded zeros are grouped too. For 1234567 commas go in at 4
    // and then at 1; stopping above 0 keeps 123456 from starting with a comma.
    if (shape.grouping)
        for (int i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, QLatin1Char(','));
    while (fracPart.size() > shape.minDec && fracPart.endsWith(QLatin1Char('0')))
        fracPart.chop(1);

    QString out;
    QChar quote;
    bool intDone = false;
    bool inDecimals = false;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (isQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char(',')) {
            // a flag, not a character of the output
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            // The whole integer part goes out at the first placeholder and later ones add nothing,
            // so literal text among them lands after the number's integer digits.
            if (!inDecimals && !intDone) {
                out += intPart;
                intDone = true;
            }
        } else if (c == QLatin1Char('.') && !inDecimals) {
            // A form such as ".00" has no integer placeholder, yet the integer digits must not be
            // lost: 12.5 still gives 12.50.
            if (!intDone) {
                out += intPart;
                intDone = true;
            }
            inDecimals = true;
            // The point goes out together with the decimals or not at all: "0.##" shows 3 as "3",
            // without a trailing point.
            if (!fracPart.isEmpty())
                out += QLatin1Char('.') + fracPart;
        } else {
            out += c;
        }
    }
    return out;
}

// The bare number an operator types: no symbol, no grouping.
QString bareNumber(double value, int places)
{
    if (!inRange(places))
        return QString::number(value, 'g', 15);
    // A single form without a symbol or comma, so formatFloat puts the minus in front: -1234.5 at
    // two places gives -1234.50, which the edit's validator accepts.
    return formatFloat(places == 0 ? QStringLiteral("0") : QStringLiteral("0.") + zeros(places), value);
}

}  // namespace

// For two digits "￥,0.00;-￥,0.00": 1234.5 reads ￥1,234.50 and -1234.5 reads -￥1,234.50. The
// negative form carries its own sign before the symbol.
QString jeDisplayFormat(int digits)
{
    if (!inRange(digits))
        return {};
    const QString body = digits == 0 ? QStringLiteral(",0") : QStringLiteral(",0.") + zeros(digits);
    return kYuan + body + QStringLiteral(";-") + kYuan + body;
}

// No symbol and no grouping. '#' asks for no integer digit, so at two digits 0.5 reads .50; at
// zero digits a zero gives empty text.
QString jeFooterFormat(int digits)
{
    if (!inRange(digits))
        return {};
    if (digits == 0)
        return QStringLiteral("#;-#");
    return QStringLiteral("#.") + zeros(digits) + QStringLiteral(";-#.") + zeros(digits);
}

// Quantities have no grouping; at two digits 0.5 reads 0.50, as the positive form has a '0' before
// the point.
QString slDisplayFormat(int digits)
{
    if (!inRange(digits))
        return {};
    if (digits == 0)
        return QStringLiteral("#;-#");
    return QStringLiteral("#0.") + zeros(digits) + QStringLiteral(";-#.") + zeros(digits);
}

// Differs from the plain money footer only at six digits, where 0.5 reads 0.500000 instead of
// .500000.
QString jeBandFooterFormat(int digits)
{
    if (digits == 6)
        return QStringLiteral("#0.000000;-#.000000");
    return jeFooterFormat(digits);
}

QString formatFloat(const QString& format, double value)
{
    // Infinity and NaN have no digits to lay out and take the plain conversion too.
    if (format.isEmpty() || !std::isfinite(value))
        return QString::number(value, 'g', 15);
    const QStringList sections = splitSections(format);
    // An empty negative or zero form falls back to the positive one.
    auto usable = [&](int i) { return i < sections.size() && !sections.at(i).isEmpty(); };

    bool negative = value < 0;
    // The form is chosen before rounding because the number of decimals comes from it; a result of
    // zero is corrected below.
    int index = negative && usable(1) ? 1 : 0;
    Shape shape = shapeOf(sections.at(index));
    QString intPart, fracPart;
    roundedDigits(value, shape.maxDec, intPart, fracPart);

    // -0.004 at two decimals rounds to nothing: the sign is dropped and the zero form used, or the
    // positive one if there is none, so no "-0.00" appears.
    const bool roundsToZero = intPart.isEmpty() && fracPart.count(QLatin1Char('0')) == fracPart.size();
    if (roundsToZero) {
        negative = false;
        const int zeroIndex = usable(2) ? 2 : 0;
        if (zeroIndex != index) {
            index = zeroIndex;
            shape = shapeOf(sections.at(index));
            intPart.clear();
            // The other form may show a different number of decimals, so the zeros are laid out
            // anew for it.
            fracPart = zeros(shape.maxDec);
        }
    }
    QString text = render(sections.at(index), shape, intPart, fracPart);
    // With a single form the sign goes in front, as the form cannot say where.
    if (negative && index == 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

QString formatJe(double value) { return formatFloat(jeDisplayFormat(jeDigits), value); }
QString formatJeFooter(double value)
{
    // A total of nothing reads 0.00, not a bare .00 that looks like a lost figure.
    const QString format = jeFooterFormat(jeDigits);
    // With a zero form appended the format would no longer be empty, and a positive figure would
    // go through its blank first form and show nothing.
    if (format.isEmpty())
        return formatFloat(format, value);
    return formatFloat(format + QLatin1Char(';') + (jeDigits == 0 ? QStringLiteral("0") : QStringLiteral("0.") + zeros(jeDigits)), value);
}
QString formatSl(double value) { return formatFloat(slDisplayFormat(slDigits), value); }

// ---- CurrencyEdit ----

CurrencyEdit::CurrencyEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setDecimalPlaces(m_places);
}

// A value of 1.23456 shown as 1.23 is still returned as 1.23456; once the text differs from what
// was shown, the text counts.
double CurrencyEdit::value() const
{
    // The text shows the value cut to the places; until the user changes it the value stands as given.
    if (!m_editing || text() == m_shown)
        return m_value;
    return text().toDouble();  // "" and "-" read as 0
}

// Also replaces text being typed: what the user has entered so far is dropped in favour of the new
// value.
void CurrencyEdit::setValue(double value)
{
    m_value = value;
    showValue();
}

// Two places allow up to two decimals, zero allows no point at all, and a negative number allows
// any count of decimals.
void CurrencyEdit::setDecimalPlaces(int places)
{
    m_places = places;
    QString pattern = QStringLiteral("-?\\d*");
    if (places > 0)
        pattern += QStringLiteral("(\\.\\d{0,%1})?").arg(places);
    else if (places < 0)
        pattern += QStringLiteral("(\\.\\d*)?");
    QValidator* old = const_cast<QValidator*>(validator());
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
    // setValidator does not delete the validator it replaces, so the old one is removed here, once
    // the new one is in place.
    delete old;
    showValue();
}

void CurrencyEdit::setMaxInputLength(int length)
{
    m_maxInput = length;
    // Applied only during editing, because a maximum length also cuts text already shown, and the
    // formatted text may be longer.
    if (m_editing)
        setMaxLength(length);
}

void CurrencyEdit::setDisplayFormat(const QString& format)
{
    m_format = format;
    showValue();
}

void CurrencyEdit::showValue()
{
    if (m_editing)
        setText(bareNumber(m_value, m_places));
    else
        setText(m_format.isEmpty() ? bareNumber(m_value, m_places) : formatFloat(m_format, m_value));
    // Read back from the field, which may have cut the text to its maximum length; comparing with
    // the uncut string would look like a change by the user.
    m_shown = text();
}

void CurrencyEdit::takeTypedValue()
{
    // Untouched text leaves the value alone, so merely passing through a field does not round it
    // to the shown places.
    if (text() != m_shown)
        m_value = text().toDouble();
}

// The bare number is set before the base class runs, since that selects the whole text on entry by
// Tab and a later setText would undo the selection.
void CurrencyEdit::focusInEvent(QFocusEvent* event)
{
    if (!m_editing) {
        m_editing = true;
        setMaxLength(m_maxInput);
        showValue();
    }
    QLineEdit::focusInEvent(event);
}

void CurrencyEdit::focusOutEvent(QFocusEvent* event)
{
    if (!m_editing) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    // Taken before the base call emits editingFinished, so a slot that calls setValue there has
    // the last word and its value is what gets formatted below.
    takeTypedValue();
    // The line edit finishes the edit only while the typed text stands: formatting it first would
    // drop editingFinished, and a figure left by Tab would never reach its window.
    QLineEdit::focusOutEvent(event);
    m_editing = false;
    // The formatted text may be longer than what may be typed.
    setMaxLength(32767);
    showValue();
}

// ---- Grid columns ----

FormatDelegate::FormatDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// A null stays blank rather than reading as zero, and text that is no number is shown unchanged;
// text such as "12.5" is formatted like a number.
QString FormatDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    if (displayFormat.isEmpty())
        return QStyledItemDelegate::displayText(value, locale);
    if (value.isNull())
        return {};
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return QStyledItemDelegate::displayText(value, locale);
    return formatFloat(displayFormat, number);
}

void FormatDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!displayFormat.isEmpty())
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

QWidget* FormatDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (displayFormat.isEmpty())
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* edit = new CurrencyEdit(parent);
    edit->setDecimalPlaces(decimalPlaces);
    // The length counts sign and point: two places allow 15 characters, for example 12 digits, the
    // point and 2 decimals.
    edit->setMaxInputLength(decimalPlaces + 13);
    edit->setDisplayFormat(displayFormat);
    return edit;
}

void FormatDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<CurrencyEdit*>(editor))
        edit->setValue(index.data(Qt::EditRole).toDouble());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void FormatDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // A commit may come while the editor still has the focus; value() reads the typed text then,
    // and gives back the unrounded number if nothing was changed.
    if (auto* edit = qobject_cast<CurrencyEdit*>(editor))
        model->setData(index, edit->value(), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

// Null without a view, and also when the column has no delegate or one of another class.
FormatDelegate* columnFormat(const QAbstractItemView* view, int column)
{
    return view ? qobject_cast<FormatDelegate*>(view->itemDelegateForColumn(column)) : nullptr;
}

QString columnFooterFormat(const QAbstractItemView* view, int column)
{
    const FormatDelegate* delegate = columnFormat(view, column);
    return delegate ? delegate->footerFormat : QString();
}

namespace {

// One delegate per column carries both the cell and the footer format, so setting one keeps the
// other. The view does not own its column delegates; making it the parent is what frees them.
FormatDelegate* delegateFor(QAbstractItemView* view, int column)
{
    FormatDelegate* delegate = columnFormat(view, column);
    if (!delegate) {
        delegate = new FormatDelegate(view);
        view->setItemDelegateForColumn(column, delegate);
    }
    return delegate;
}

void formatEdit(CurrencyEdit* edit, int digits, const QString& format)
{
    if (!edit)
        return;
    edit->setDecimalPlaces(digits);
    edit->setMaxInputLength(digits + 13);
    // With digits out of range the edit keeps the display format it had, while places and length
    // are still set.
    if (inRange(digits))
        edit->setDisplayFormat(format);
}

void formatColumn(QAbstractItemView* view, int column, int digits, const QString& format)
{
    if (!view || !inRange(digits))
        return;
    FormatDelegate* delegate = delegateFor(view, column);
    delegate->displayFormat = format;
    delegate->decimalPlaces = digits;
    // The view is not told when a delegate's fields change, so it has to be asked to repaint.
    view->viewport()->update();
}

// If the footer is set first, the new delegate has no display format and the cells keep their
// ordinary look until formatColumn runs.
void formatFooter(QAbstractItemView* view, int column, int digits, const QString& format)
{
    if (!view || !inRange(digits))
        return;
    delegateFor(view, column)->footerFormat = format;
}

}  // namespace

void setJeEdit(CurrencyEdit* edit) { formatEdit(edit, jeDigits, jeDisplayFormat(jeDigits)); }
void setSlEdit(CurrencyEdit* edit) { formatEdit(edit, slDigits, slDisplayFormat(slDigits)); }
void setJeColumn(QAbstractItemView* view, int column) { formatColumn(view, column, jeDigits, jeDisplayFormat(jeDigits)); }
void setSlColumn(QAbstractItemView* view, int column) { formatColumn(view, column, slDigits, slDisplayFormat(slDigits)); }
void setJeFooter(QAbstractItemView* view, int column) { formatFooter(view, column, jeDigits, jeFooterFormat(jeDigits)); }
// Quantity footers use the cell format itself, while money has a separate footer format without
// symbol and grouping.
void setSlFooter(QAbstractItemView* view, int column) { formatFooter(view, column, slDigits, slDisplayFormat(slDigits)); }
void setJeBandColumn(QAbstractItemView* view, int column) { setJeColumn(view, column); }
void setJeBandFooter(QAbstractItemView* view, int column) { formatFooter(view, column, jeDigits, jeBandFooterFormat(jeDigits)); }
void setSlBandColumn(QAbstractItemView* view, int column) { setSlColumn(view, column); }
void setSlBandFooter(QAbstractItemView* view, int column) { setSlFooter(view, column); }
