#include "tests/support/tablerows.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/db/dcomm.h"

QStringList tableRows(std::initializer_list<const char*> selects, RowNumbers numbers)
{
    QStringList out;
    int place = 0;
    for (const char* sql : selects) {
        ++place;
        QSqlQuery& q = openSelect(QString::fromUtf8(sql));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i) {
                bool isNumber = false;
                const double v = numbers == RowNumbers::Rounded ? q.value(i).toString().toDouble(&isNumber) : 0;
                row << (isNumber ? QString::number(v, 'f', 4) : sqlText(q.value(i)));
            }
            out << QString::number(place) + QLatin1Char(':') + row.join(QLatin1Char('|'));
        }
        q.finish();
    }
    return out;
}
