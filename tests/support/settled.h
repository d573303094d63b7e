#pragma once
#include <QString>

#include "core/db/dcomm.h"

// The mark a year-end settlement of `year` leaves, without the settlement: one summary row.
inline void markYearSettled(int year)
{
    execSql(QStringLiteral("insert into jxc_nj (nj_jsrq, nj_year, nj_xm, nj_ds, nj_sl, nj_je) values (?, ?, '采购进货单', 0, 0, 0)"),
            {QStringLiteral("%1-01-05").arg(year + 1), QString::number(year)});
}
