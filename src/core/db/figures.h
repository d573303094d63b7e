#pragma once
#include <QString>
#include <QVariantList>

// The figures the tables keep. Every figure column keeps six decimals (numeric(28,6)) and SQLite
// keeps it as a double of 15 significant digits, so a figure keeps its decimals on both engines
// only below 10^9, as much as the line editors' nine-character edits type. A figure beyond that
// is a typing slip or a broken caller, never goods or money of a pharmacy.
inline constexpr double kFigureLimit = 1e9;

// Finite and below the limit either way.
bool figureFits(double v);

// What is wrong with a figure that does not fit: "无效" (inf, NaN) or "超出允许的范围（须小于1000000000）".
QString figureFault(double v);

// Why a figure the clerk typed cannot be written, named as the window names it ("数量", "成本价"):
// no number, below 0 (at 0 too unless `zeroAllowed`), or not below the limit. Empty when it may.
QString typedFigureRefusal(const QString& what, double v, bool zeroAllowed);
// The same as a DbError.
void refuseTypedFigure(const QString& what, double v, bool zeroAllowed);

// Why figures handed to a writer of lines, baskets, the cash journal or a ledger cannot be stored:
// a double among `values` that does not fit. Empty when all fit; texts and other values pass.
QString unfitFiguresRefusal(const QVariantList& values);
// The same as a DbError.
void refuseUnfitFigures(const QVariantList& values);
