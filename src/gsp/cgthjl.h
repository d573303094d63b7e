#pragma once
#include "core/db/pagedquerymodel.h"
#include "core/doc/docquery.h"
#include "core/doc/querywindow.h"

// "购进药品退出记录": the quality register of goods returned to suppliers, the stock-ledger rows
// the approved purchase returns wrote ('ct', quantities and amounts negative), by period and a key
// in the return's number, the supplier or the remark. An operator bound to warehouses sees only
// theirs. It reads the ledger and changes nothing.

// The register's rows over the period (the return's date, the end day included).
PagedSelect cgthRecordList(const QueryPeriod& period);

class TF_CgthJl : public DocQueryWindow {
    Q_OBJECT
public:
    explicit TF_CgthJl(QWidget* parent = nullptr);
    void FormActivate() override;
};
