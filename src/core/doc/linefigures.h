#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <initializer_list>

#include "core/db/figures.h"
#include "core/doc/dockind.h"

// The figures of a return's or a return notice's line (see figures.h for what fits).

// How a side words a negative line: the return editors' own refusals.
struct LineFigureWords {
    QString quantity;  // a quantity below 0
    QString price;     // a price below 0
    QString zero;      // a quantity of 0: a line that brings nothing back is no line
};
// A customer return's: "退货数量不能小于0！", "退货单价不能小于0！", "退货数量必须大于0！".
const LineFigureWords& customerReturnWords();
// A purchase return's: "数量不能为0或负数！", "单价不能为负数！".
const LineFigureWords& supplierReturnWords();

// Why a return's or a return notice's line cannot carry these figures: a quantity or price that is
// no number, below 0 (a quantity also at 0), or with the amount they make not below the limit.
// Empty when it may. Every editor of such lines and every writer of them
// asks this one check.
QString lineFiguresRefusal(double quantity, std::initializer_list<double> prices, const LineFigureWords& words);
// The same as a DbError, for the writers: nothing is written then.
void refuseLineFigures(double quantity, std::initializer_list<double> prices, const LineFigureWords& words);

// Why a return's goods lines cannot be booked: one with a quantity or price below 0, or a figure
// that does not fit (a line imported or stored as no editor writes it). `quantity` and `prices`
// name columns of the kind's line table. Empty when they may. Asked by the return postings.
QString returnLinesFiguresRefusal(const DocKind& kind, const QString& number, const QString& quantity, const QStringList& prices);
