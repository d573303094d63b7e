#pragma once
#include <QDialog>
#include <functional>

#include "core/db/pagedquerymodel.h"
#include "stock/kccx_jj.h"

class DataGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class Report;

// "修改当前库存均价" as the average-cost list opens it: the same dialog and rule as the stock
// query's, on one stock row.
class TF_Spjjxg_Modi : public TF_Kccx_Jj {
    Q_OBJECT
public:
    explicit TF_Spjjxg_Modi(QWidget* parent = nullptr);
};

// "商品均价修改": the stock rows with their average cost; one row's average is overwritten.
class TF_Spjjxg : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spjjxg(QWidget* parent = nullptr);

    std::function<int(QDialog&)> runModal;
    std::function<void(const Report&)> runReport;

    void FormActivate();
    void search();
    void btnModiClick();
    void btnPrinClick();
    void btnExportClick();

    QComboBox* comCk;
    QLineEdit* tName;
    QCheckBox* chkZero;
    QPushButton *btn_Modi, *btn_Export, *btn_Prin, *btn_Exit, *btnSearch1;
    DataGrid* cxGrid1;
    PagedQueryModel Q_Spjj;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_settingUp = false;
};
