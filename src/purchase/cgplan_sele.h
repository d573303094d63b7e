#pragma once
#include <QSqlQueryModel>

#include "purchase/cgplanrules.h"
#include "purchase/purchaselinebase.h"

class CurrencyEdit;
class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The line editor of purchase plans and orders: unit, quantity, price, tax, discount and total of
// one line, beside the goods' details, its recent approved lines of the family and the
// supplier's quotes. `TF_Cgplan_Sele` and `TF_Cgd_Sele` are its two configurations; the order's
// also takes an earlier order line over by a double click on the history.
class PurchaseLineEditor : public PurchaseLineBase {
    Q_OBJECT
public:
    PurchaseLineEditor(const PlanFamily& family, QWidget* parent = nullptr);

    void FormActivate() override;
    // "确定(F5)": refuses a quantity of zero or less, else writes where the opener said.
    bool btnOKClick();
    void historyRowDoubleClick(int row);
    PlanLineValues values() const;

    QComboBox* unitBox() const { return comDw; }
    CurrencyEdit *tgpjjj, *tsl, *ttaxdj, *tzje;
    QLineEdit *tdzl, *ttax;
    QLabel *gsn, *gname, *ggname, *colorname, *gkc, *gsccs, *gbz, *gscjj, *dwname;
    QPushButton *btnOK, *btnExit;

private:
    const PlanFamily& m_family;
};

class TF_Cgplan_Sele : public PurchaseLineEditor {
    Q_OBJECT
public:
    explicit TF_Cgplan_Sele(QWidget* parent = nullptr) : PurchaseLineEditor(planFamily(), parent) {}
};

class TF_Cgd_Sele : public PurchaseLineEditor {
    Q_OBJECT
public:
    explicit TF_Cgd_Sele(QWidget* parent = nullptr) : PurchaseLineEditor(orderFamily(), parent) {}
};
