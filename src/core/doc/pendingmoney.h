#pragma once
#include <QList>
#include <QString>

#include "core/doc/dockind.h"
#include "core/doc/gridcolumns.h"

// The money of each pending document as its own header stores it, for a kind with money columns:
// payable or receivable, paid or received, the discount where the header keeps one (its payable
// column's prefix with "yhje"), what is still owed, the settlement in words and the account.
// `select` reads them over header alias a in the order of `columns`; a pending list puts both
// where its money goes. `payableCaption` replaces "应付金额" or "应收金额".
struct PendingMoney {
    QString select;
    QList<GridColumn> columns;
};
PendingMoney pendingMoney(const DocKind& kind, GridColumn::Shown shown, const QString& payableCaption = {});
