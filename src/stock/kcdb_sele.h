#pragma once
#include <QSqlQueryModel>

#include "core/doc/lineeditor.h"
#include "stock/kcdbrules.h"

class CurrencyEdit;
class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "商品信息(库存调拨)": one transfer line with its batch of the source warehouse, unit, prices and
// quantity, checked against the batch's stock and written where the opener says.
class TF_Kcdb_Sele : public LineEditor {
    Q_OBJECT
public:
    explicit TF_Kcdb_Sele(QWidget* parent = nullptr);

    // Fills the editor for the line the hand-off names, `ckSn` being the source warehouse.
    void FormActivate() override;
    // A click in the batch list takes that batch with quantity 1 and the first unit.
    void chooseBatch(int row);
    // A change of unit reloads the prices of that unit.
    void unitChanged();
    // "确定(F5)": checks, asks when negative stock is allowed, writes and closes; true when written.
    bool btnOkClick();
    // The line as the editor shows it.
    TransferLine line() const;

    // How questions are asked; tests replace it.
    std::function<bool(const QString&)> ask;

    QLabel *lblSn, *lblName, *lblGg, *lblDw, *lblSccs, *lblColor, *lblBz, *lblKc;
    CurrencyEdit *tgpjjj, *tgsj, *tsl;
    QLabel* lblUnit;
    QLineEdit *tph, *tmjph, *tyxq, *tscrq, *gkc1;
    DataGrid* batchGrid;
    QSqlQueryModel Q_Tkc;
    QPushButton *btnOk, *btnExit;

private:
    void setBatch(const QString& ph, const QString& mjph, const QString& yxq, const QString& scrq, double stock);
    // The batch of a row of the batch list, as setBatch takes it.
    void showBatchOfRow(int row);
};
