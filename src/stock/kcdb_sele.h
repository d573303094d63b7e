#pragma once
#include <QSqlQueryModel>

#include "core/doc/dockind.h"
#include "platform/dialogkit.h"
#include "stock/kcdbrules.h"

class CurrencyEdit;
class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "商品信息(库存调拨)": one transfer line with its batch of the source warehouse, unit, prices and
// quantity, checked against the batch's stock and written where the opener says.
class TF_Kcdb_Sele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Kcdb_Sele(QWidget* parent = nullptr);

    // Fills the editor: `target` says where it writes, `rowId` the line or basket row changed,
    // `ckSn` the source warehouse, `stock` the goods' stock there as the picker listed it.
    void open(LineTarget target, const QString& gSn, const QString& ckSn, qint64 rowId = 0, double stock = 0,
              const QString& pendingNumber = {});
    // A click in the batch list takes that batch with quantity 1 and the first unit.
    void chooseBatch(int row);
    // A change of unit reloads the prices of that unit.
    void unitChanged();
    // "确定(F5)": checks, asks when negative stock is allowed, writes and closes.
    void btnOkClick();
    // The line as the editor shows it.
    TransferLine line() const;

    // How questions are asked; tests replace it.
    std::function<bool(const QString&)> ask;

    QLabel *lblSn, *lblName, *lblGg, *lblDw, *lblSccs, *lblColor, *lblBz, *lblKc;
    CurrencyEdit *tgpjjj, *tgsj, *tsl;
    QComboBox* comDw;
    QLabel* lblUnit;
    QLineEdit *tph, *tmjph, *tyxq, *tscrq, *gkc1;
    DataGrid* batchGrid;
    QSqlQueryModel Q_Tkc;
    QPushButton *btnOk, *btnExit;

private:
    void setBatch(const QString& ph, const QString& mjph, const QString& yxq, const QString& scrq, double stock);
    // The batch of a row of the batch list, as setBatch takes it.
    void showBatchOfRow(int row);
    LineTarget m_target = LineTarget::NewBasketRow;
    QString m_gSn, m_ckSn, m_pending;
    qint64 m_rowId = 0;
};
