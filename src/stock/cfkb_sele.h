#pragma once
#include <QSqlQueryModel>

#include "core/doc/lineeditor.h"
#include "stock/cfkbrules.h"

class CurrencyEdit;
class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "商品信息(商品拆分)" (TF_Cfkb_Sele) and "商品信息(商品捆绑)" (TF_Cfkb_Sele2): the price,
// quantity, warehouse and batch of one split result or bundle component. A split result's
// quantity is the split's (its quantity × the source's factor) and cannot be typed; its warehouse
// and batch are chosen or typed. A bundle component leaves the warehouse its picker named, from
// one of its batches with stock, no more than that batch holds.
class CfkbLineEditor : public LineEditor {
    Q_OBJECT
public:
    CfkbLineEditor(bool split, QWidget* parent);

    // The document's header goods and quantity: what a split result's quantity and price follow.
    QString sourceSn;
    double splitQuantity = 1;

    void FormActivate() override;
    // A click in the batch list takes that batch.
    void chooseBatch(int row);
    // "确定(F5)": the checks, then written where the opener said; true when written.
    bool btnOkClick();
    CfkbLine line() const;
    const DocKind& kind() const { return m_split ? cfKind() : kbKind(); }

    QLabel *lblSn, *lblName, *lblGg, *lblDw, *lblSccs, *lblKc;
    CurrencyEdit *tgpjjj, *tsl;
    QComboBox* comCk = nullptr;  // split only: "入库仓库："
    QLineEdit *tph, *tyxq, *tscrq, *tmjph;
    DataGrid* batchGrid;
    QSqlQueryModel Q_Tkc;
    QPushButton *btnOk, *btnExit;

private:
    QString warehouse() const;
    void warehouseChanged();
    void loadBatches();
    bool m_split;
    bool m_initialising = false;
    QString m_lineCk;  // a bundle line's own warehouse
    double m_batchStock = 0;
};

class TF_Cfkb_Sele : public CfkbLineEditor {
    Q_OBJECT
public:
    explicit TF_Cfkb_Sele(QWidget* parent = nullptr) : CfkbLineEditor(true, parent) {}
};

class TF_Cfkb_Sele2 : public CfkbLineEditor {
    Q_OBJECT
public:
    explicit TF_Cfkb_Sele2(QWidget* parent = nullptr) : CfkbLineEditor(false, parent) {}
};
