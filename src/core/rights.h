#pragma once
#include <QString>

// May the logged-in operator use function `position` (from 1) of the menu group `group`
// (cggl, xsgl, kcgl, wlzk, tjgl, rcgl, gspgl, qtcz)? With operators bound to warehouses, an
// operator bound to none is refused everything unless the role is the administrator's.
bool checkRight(const QString& group, int position);

// Whether price columns are shown: the yes/no parameter and the price rights of `kind`
// ("all", "cj" purchase side, "xs" sales side).
bool isPriceVisible(const QString& parameter, const QString& kind);

// Appends a row to the operation log for the logged-in operator.
void writeLog(const QString& text);

// The refusal shown when a function is not permitted.
QString noRightText(const QString& functionName);
