/*
 * Runs each select in turn and flattens its rows into lines of text that begin with the select's
 * place, keeping the column names aside. The printer later reads that place back to find the names
 * and label each value.
 */
#include "tests/support/tablerows.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/db/dcomm.h"

TableRows tableRows(std::initializer_list<const char*> selects, RowNumbers numbers)
{
    TableRows out;
    int place = 0;
    for (const char* sql : selects) {
        ++place;
        QSqlQuery& q = openSelect(QString::fromUtf8(sql));
        QStringList names;
        for (int i = 0; i < q.record().count(); ++i)
            names << q.record().fieldName(i);
        out.fields << names;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i) {
                bool isNumber = false;
                // The test is on the value's text, so a text column holding "007" also becomes
                // "7.0000"; what does not parse, or AsRead, goes through sqlText().
                const double v = numbers == RowNumbers::Rounded ? q.value(i).toString().toDouble(&isNumber) : 0;
                row << (isNumber ? QString::number(v, 'f', 4) : sqlText(q.value(i)));
            }
            out << QString::number(place) + QLatin1Char(':') + row.join(QLatin1Char('|'));
        }
        q.finish();
    }
    return out;
}

void PrintTo(const TableRows& rows, std::ostream* os)
{
    *os << "{";
    for (const QString& line : rows) {
        // Only the first colon ends the place: "2:10:30" gives place 2 and the value "10:30".
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        const int place = line.left(colon).toInt();
        const QStringList values = line.mid(colon + 1).split(QLatin1Char('|'));
        const QStringList names = place >= 1 && place <= rows.fields.size() ? rows.fields.at(place - 1) : QStringList();
        *os << "\n  " << place << ":";
        for (int i = 0; i < values.size(); ++i)
            *os << (i ? " | " : " ") << (i < names.size() ? names.at(i).toStdString() + "=" : std::string()) << values.at(i).toStdString();
    }
    *os << "\n}";
}
