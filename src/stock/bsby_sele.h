#pragma once
#include <QSqlQueryModel>

#include "core/doc/lineeditor.h"
#include "stock/bsbyrules.h"

class CurrencyEdit;
class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;

// "商品信息(商品报损)" / "商品信息(商品报溢)": the quantity, batch and note of one loss or
// overflow line. The batch is taken from the warehouse's batches with stock and cannot be typed;
// the price is the line's own and is not edited here.
class TF_Bsby_Sele : public LineEditor {
    Q_OBJECT
public:
    explicit TF_Bsby_Sele(QWidget* parent = nullptr);

    void FormActivate() override;
    // A click in the batch list takes that batch with quantity 1.
    void chooseBatch(int row);
    // "确定(F5)": the quantity above zero, then written where the opener said; true when written.
    bool btnOkClick();
    BsbyLine line() const;

    QLabel *lblSn, *lblName, *lblGg, *lblDw, *lblSccs, *lblColor, *lblBz, *lblKc;
    CurrencyEdit* tsl;
    QLineEdit *tph, *tmjph, *tyxq, *tscrq, *gkc1, *tnote;
    DataGrid* batchGrid;
    QSqlQueryModel Q_Tkc;
    QPushButton *btnOk, *btnExit;

private:
    void setBatch(const QString& ph, const QString& mjph, const QString& yxq, const QString& scrq, double stock);
};
