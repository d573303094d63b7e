#pragma once
#include <QDialog>
#include <QStandardItemModel>
#include <functional>
#include <vector>

#include "platform/dialogkit.h"
#include "stock/kctoolsrules.h"

class CurrencyEdit;
class DataGrid;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// "库存核对": the goods and warehouses whose stock differs from the closing balance of their
// ledger, with the two repairs: recomputing the ledger and the stock sync.
class TF_kccx_Hd : public QDialog {
    Q_OBJECT
public:
    explicit TF_kccx_Hd(QWidget* parent = nullptr);

    std::function<int(QDialog&)> runModal;

    void FormActivate();
    void query();
    void btnJsClick();
    void btnTbClick();
    void exportGrid();

    const std::vector<StockMismatch>& rows() const { return m_rows; }

    QLineEdit* tKey;
    QComboBox* comCk;
    QPushButton *btnJs, *btnTb, *btnExport, *btnExit, *btnQuery;
    DataGrid* grid;
    QStandardItemModel Q_GhsDjFk;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::vector<StockMismatch> m_rows;
};

// "重新计算结存数据": recomputes the ledger from a date for one warehouse or all.
class TF_Kccx_Js : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Js(QWidget* parent = nullptr);
    void FormActivate();
    // Asks, recomputes, tells; true when the ledger was recomputed.
    bool btnOKClick();

    QDateEdit* tdate1;
    QComboBox* comCk;
    QPushButton *btnOK, *btnCancel;
};

// "库存同步": forces one side onto the other for every listed row.
class TF_Kccx_Tb : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Tb(QWidget* parent = nullptr);
    void FormActivate(const std::vector<LedgerKey>& listed);
    bool btnOKClick();

    QComboBox* comKctb;
    QPushButton *btnOK, *btnCancel;

private:
    std::vector<LedgerKey> m_listed;
};
