#pragma once
#include <QDate>
#include <QString>

#include "core/db/pagedquerymodel.h"

class StatModel;

// The stock movement summary over the ledger: every movement of a period as a detail list with
// its side, or per goods the opening, the period's in and out and the closing balance.
//
// A stocktake row holds counted minus book: a positive difference counts as in, a negative one
// as out with its size, as transfers do, so opening + in − out meets closing.

// The period, the goods key as typed, the class by equality (a class without its subclasses;
// empty for all), the warehouse code ("-1" for all) and "统计本期" (opening and closing only for
// goods that moved in the period).
struct MovementFilter {
    QDate from, to;
    QString goodsKey, classSn;
    QString warehouseSn = QStringLiteral("-1");
    bool periodOnly = true;
};

// The ledger's rows of the period with their document type dnote and the in side (rkdj, rksl,
// rkje) or the out side (ckdj, cksl, ckje), by warehouse name, goods, date and id.
PagedSelect movementDetailQuery(const MovementFilter& f);
// The select the detail's count and footer sums read, over the values of movementDetailQuery.
QString movementDetailSums(const MovementFilter& f);
// Opens the detail in the model: first page, count and footer sums.
void showMovementDetail(StatModel& model, const MovementFilter& f);

// Replaces the operator's work rows of jxc_jxchz at this station with the summary of the filter, in one
// transaction; throws DbError (nothing is kept then).
void runMovementSummary(const MovementFilter& f, const QString& operatorName);

// The operator's work rows per goods: gl_kc, gl_kczje (opening), rksl, rkzje, cksl, ckzje, glkc,
// glkczje (closing), by goods code.
PagedSelect movementSummaryQuery(const MovementFilter& f, const QString& operatorName);
