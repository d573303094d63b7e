#include "core/ui/columnedit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextEdit>
#include <QValidator>

#include "core/comm.h"
#include "core/db/schema/schema.h"
#include "platform/dialogkit.h"
#include "platform/textwidth.h"

namespace {

int codePoints(const QString& text)
{
    int n = 0;
    for (QChar c : text)
        if (!c.isLowSurrogate())
            ++n;
    return n;
}

// Fits a text over `width` characters: what was just put in (the text before the cursor at
// `pos`) is cut between whole characters, so the text that was there stays and typing into a
// full box does nothing.
bool fitToWidth(QString& text, int& pos, int width)
{
    if (codePoints(text) <= width)
        return false;
    pos = qBound(0, pos, int(text.size()));
    const QString tail = text.mid(pos);
    const QString head = cutToWidth(text.left(pos), qMax(0, width - codePoints(tail)));
    text = head + cutToWidth(tail, width - codePoints(head));
    pos = int(head.size());
    return true;
}

// Keeps a box within its column's width in characters, as varchar counts them. The box's own
// maximum length counts UTF-16 units and cuts inside an emoji. setText() passes here too.
class ColumnWidthValidator : public QValidator {
public:
    ColumnWidthValidator(int width, QObject* parent) : QValidator(parent), m_width(width) {}

    State validate(QString& input, int& pos) const override
    {
        fitToWidth(input, pos, m_width);
        return Acceptable;
    }

private:
    int m_width;
};

}  // namespace

int columnWidth(const QString& table, const QString& column)
{
    const Schema::TableDef* def = Schema::table(table);
    const ColumnDef* c = def ? def->column(column.toLower()) : nullptr;
    if (!c || (c->type != ColumnType::Varchar && c->type != ColumnType::Text))
        qFatal("No text column %s.%s in the schema", qPrintable(table), qPrintable(column));
    return c->type == ColumnType::Varchar ? c->width : 0;
}

void bindColumn(QLineEdit* edit, const QString& table, const QString& column)
{
    const int width = columnWidth(table, column);
    if (width <= 0) {
        edit->setMaxLength(32767);
    } else if (edit->validator()) {
        // A box with a validator of its own holds digits or codes: a length in units is exact.
        edit->setMaxLength(width);
    } else {
        // Room for the width in emoji; the validator holds the count of characters.
        edit->setMaxLength(qMin(2 * width, 32767));
        edit->setValidator(new ColumnWidthValidator(width, edit));
    }
    // Tests find the binding again from here.
    edit->setProperty("column", table + QLatin1Char('.') + column);
}

void bindColumn(QTextEdit* edit, const QString& table, const QString& column)
{
    const int width = columnWidth(table, column);
    edit->setProperty("column", table + QLatin1Char('.') + column);
    if (width <= 0)
        return;
    QObject::connect(edit, &QTextEdit::textChanged, edit, [edit, width] {
        QString text = edit->toPlainText();
        int pos = edit->textCursor().position();
        if (!fitToWidth(text, pos, width))
            return;
        const QSignalBlocker block(edit);
        edit->setPlainText(text);
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(pos);
        edit->setTextCursor(cursor);
    });
}

void bindColumn(QComboBox* combo, const QString& table, const QString& column)
{
    if (combo->lineEdit())
        bindColumn(combo->lineEdit(), table, column);
}

QLineEdit* columnEdit(QWidget* parent, const char* objectName, const QString& table, const QString& column, bool swallow)
{
    QLineEdit* e = makeEdit(parent, objectName, 0, swallow ? KeyFilter::Predicate(isSwallowedKey) : KeyFilter::Predicate());
    bindColumn(e, table, column);
    return e;
}
