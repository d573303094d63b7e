#pragma once
#include <functional>

#include "core/db/pagedquerymodel.h"
#include "platform/dialogkit.h"

class LedgerRegister;
class QPushButton;
class Report;

// "销售药品退货台账": the stock ledger's rows of approved customer returns over a period, searched
// by number, customer or note; it changes nothing.
class TF_XsthJl : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_XsthJl(QWidget* parent = nullptr);

    PagedQueryModel Q_GoodsList;
    LedgerRegister* list = nullptr;
    QPushButton *btnPrin = nullptr, *btnExport = nullptr, *btnExit = nullptr;
    std::function<void(const Report&)> runReport;

    void FormActivate();
    void search();
    // The printed ledger of the rows listed; false without rows or the right.
    bool btnPrinClick();
    void btnExportClick();

protected:
    void showEvent(QShowEvent* event) override;
};
