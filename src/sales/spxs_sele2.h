#pragma once
#include <QSqlQueryModel>

#include "core/doc/lineeditor.h"
#include "sales/salelinesrules.h"

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class CurrencyEdit;

// "商品信息(商品销售)" of a gift: quantity and batch of a gift line, free of charge. Opened by the
// gift picker for a basket row and by the sale window's "修改" on a line marked "(赠品)".
class TF_Spxs_Sele2 : public LineEditor {
    Q_OBJECT
public:
    explicit TF_Spxs_Sele2(QWidget* parent = nullptr);

    void FormActivate() override;
    // Takes the batch of the row clicked in the batch list.
    void chooseBatch(int row);
    // Checks and writes; true when written (the dialog then closes).
    bool btnOKClick();
    GiftLineValues values() const;

    QLabel *lgsn, *lgname, *lggg, *ldw, *lsccs, *lcolor, *lbz, *lkc;
    CurrencyEdit* tsl;
    QLineEdit *tph, *tmjph, *tyxq, *tscrq;
    QPushButton *btnOK, *btnExit;
    DataGrid* gridTkc;
    QSqlQueryModel Q_Tkc;

private:
    double m_stock = 0;
};
