#pragma once
#include <QDialog>
#include <functional>

#include "core/db/pagedquerymodel.h"
#include "platform/dialogkit.h"
#include "core/widgetsfwd.h"

class Report;
class TF_Kccx_Pc;

// "修改商品库存下限": a new minimum stock for one goods.
class TF_Kcbj_Modi : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Kcbj_Modi(QWidget* parent = nullptr);
    void open(const QString& gSn);
    // Saves the whole number typed; an empty box saves nothing and the dialog stays.
    bool btnOKClick();

    QLabel *gsn, *gname, *ggname, *colorname, *gkc, *dwname, *gzdkc, *gbz;
    QLineEdit* tsl;
    QPushButton *btnOK, *btnCancel;
};

// "库存报警查询": goods below their minimum stock over all warehouses or in one, with the
// selected goods' purchases and sales in a date range.
class TF_Kcbj : public QDialog {
    Q_OBJECT
public:
    explicit TF_Kcbj(QWidget* parent = nullptr);

    std::function<int(QDialog&)> runModal;
    std::function<void(const Report&)> runReport;

    void FormActivate();
    void search();
    void showHistory();
    void btnModi1Click();
    void btnKcpcClick();
    void btnPrinClick();
    void btnExportClick();
    QString currentGoods() const;

    QComboBox* comCk;
    QLineEdit* tkey;
    QLabel* khmsg;
    QDateEdit *tdate1, *tdate2;
    QPushButton *btnModi1, *btn_Kcpc, *btn_Prin, *btn_Export, *btn_Exit, *btnCx, *btnSearch1;
    DataGrid *cxGrid1, *cxGrid2;
    PagedQueryModel Q_Goods5, Q_Jhxsmx;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool guard(const std::function<void()>& work);
    QString warehouse() const;
    bool m_settingUp = false;
};
