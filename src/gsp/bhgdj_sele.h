#pragma once
#include <QSqlQueryModel>

#include "core/doc/lineeditor.h"
#include "gsp/bhgdjrules.h"

class CurrencyEdit;
class DataGrid;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "商品信息(不合格商品登记)": one unqualified line: price, quantity in a unit, the quantity
// supplied, the batch taken from the source warehouse's batches (never typed), the quality texts
// and the purchase and acceptance dates.
class TF_Bhgdj_Sele : public LineEditor {
    Q_OBJECT
public:
    explicit TF_Bhgdj_Sele(QWidget* parent = nullptr);

    void FormActivate() override;
    // A click in the batch list takes that batch with quantity 1 in the first unit.
    void chooseBatch(int row);
    // "确定(F5)": the line's tests (questions asked), then written; true when written.
    bool btnOkClick();
    BhgLine line() const;
    // Where the stock test looks.
    RegisterLineProbe probe() const;

    QLabel *lblSn, *lblName, *lblGg, *lblDw, *lblSccs, *lblColor, *lblBz, *lblKc;
    CurrencyEdit *tgsj, *tsl, *tsl2;
    QLineEdit *tph, *tmjph, *tyxq, *tscrq, *gkc1, *txt1, *txt2, *txt3;
    QDateEdit *date1, *date2;
    DataGrid* batchGrid;
    QSqlQueryModel Q_Tkcpc;
    QPushButton *btnOk, *btnExit;

private:
    void setBatch(const QString& ph, const QString& mjph, const QString& yxq, const QString& scrq, double stock);
    void unitChanged();
};
