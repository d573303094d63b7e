#include "tests/support/tablerows.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/db/dcomm.h"

QStringList tableRows(std::initializer_list<const char*> selects, RowNumbers numbers)
{
    QStringList out;
    int place = 0;
    static const QRegularExpression fromTable(QStringLiteral("\\bfrom\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption);
    for (const char* sql : selects) {
        ++place;
        const QString text = QString::fromUtf8(sql);
        const QRegularExpressionMatch m = fromTable.match(text);
        // A differing row names its table and each field, so a failure reads without the select.
        const QString label = QString::number(place) + QLatin1Char(' ') + (m.hasMatch() ? m.captured(1) : QString()) + QLatin1Char(':');
        QSqlQuery& q = openSelect(text);
        while (q.next()) {
            QStringList row;
            const QSqlRecord fields = q.record();
            for (int i = 0; i < fields.count(); ++i) {
                bool isNumber = false;
                const double v = numbers == RowNumbers::Rounded ? q.value(i).toString().toDouble(&isNumber) : 0;
                row << fields.fieldName(i) + QLatin1Char('=') + (isNumber ? QString::number(v, 'f', 4) : sqlText(q.value(i)));
            }
            out << label + row.join(QLatin1Char('|'));
        }
        q.finish();
    }
    return out;
}
