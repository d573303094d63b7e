#pragma once
#include <QString>
#include <QVariantList>

// Rights: may the logged-in operator use function `position` (from 1) of the menu group `group`
// (cggl, xsgl, kcgl, wlzk, tjgl, rcgl, gspgl, qtcz)? With operators bound to warehouses, an
// operator bound to none is refused everything unless the role is the administrator's.
bool checkRight(const QString& group, int position);

// Warehouse binding (cs_cgyh '1'): an operator outside the administrator's role works only in the
// warehouses whose operator list ck_asn names him. Returns the condition on `asnColumn` (the
// ck_asn of jxc_ckxx as the caller's statement names it) that keeps the warehouses open to the
// logged-in operator and appends its value to `params`; the empty text when all are open.
QString boundWarehouseCondition(const QString& asnColumn, QVariantList& params);

// Whether price columns are shown: the yes/no parameter and the price rights of `kind`
// ("all", "cj" purchase side, "xs" sales side).
bool isPriceVisible(const QString& parameter, const QString& kind);

// Appends a row to the operation log for the logged-in operator.
void writeLog(const QString& text);

// The refusal shown when a function is not permitted.
QString noRightText(const QString& functionName);
