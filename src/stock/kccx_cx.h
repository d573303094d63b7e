#pragma once
#include <QSqlQueryModel>

#include "platform/dialogkit.h"
#include "stock/kccxrules.h"

class DataGrid;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

// "查找": the stock list of one supplier's goods, over one warehouse or all, with the stock
// compared against a number.
class TF_Kccx_Cx : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Cx(QWidget* parent = nullptr);

    void FormActivate();
    // Typing into the supplier edit filters the supplier panel and shows it.
    void filterSuppliers(const QString& text);
    // The panel's "确定": the supplier under the cursor becomes the choice.
    void chooseSupplier();
    // "确定(F5)".
    void btnOkClick();
    // The list the window loads after "确定(F5)".
    StockListQuery query() const;

    bool confirmed = false;
    QString ghsSn;  // the supplier chosen from the panel; text typed alone chooses none

    QComboBox *comCk, *comKc;
    QLineEdit *tGhs, *tkc;
    QPushButton *btnGhs, *btnOk, *btnExit;
    QFrame* RzPanel_Ghs;
    DataGrid* ghsGrid;
    QSqlQueryModel Q_Ghsxx;
};
