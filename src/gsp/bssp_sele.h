#pragma once
#include <QSqlQueryModel>

#include "core/doc/lineeditor.h"
#include "gsp/gspui.h"
#include "gsp/bssprules.h"

class CurrencyEdit;
class DataGrid;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// "商品信息(商品报损审批)": one line of a drug-loss approval sheet: a batch of the sheet's
// warehouse taken from the batch list (or typed), price, quantity, the reason why the goods are
// unqualified and their supplier. The opener's hand-off tells where the line lives (`target`),
// the goods, the row, the warehouse and the sheet.
class TF_Bssp_Sele : public LineEditor, public GoodsCardLabels {
    Q_OBJECT
public:
    explicit TF_Bssp_Sele(QWidget* parent = nullptr);

    void FormActivate() override;
    // A click on a batch row takes its batch, quantity 1 and its stock.
    void setYpph(int row);
    // The supplier panel: shown by the button, filtered by the edit, a row taken by "确定".
    void showSuppliers();
    void filterSuppliers(const QString& text);
    bool takeSupplier();
    // "确定(F5)": the checks with their question, or the line written and the editor closed.
    bool btnOKClick();
    BsspLineValues values() const;
    BsspLineTarget target() const;

    QLabel *lyxq, *lscrq;
    CurrencyEdit *tdj, *tsl;
    QLineEdit *tph, *tmjph, *tbhgyy, *tghs, *tghsKey;
    DataGrid *gridPc, *gridGhs;
    QFrame* panelGhs;
    QPushButton *btnGhs, *btnGhsOk, *btnGhsExit, *btnOK, *btnExit;
    QSqlQueryModel Q_Pc, Q_Ghs;

private:
    QString m_ghsSn;
};
