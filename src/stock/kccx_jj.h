#pragma once
#include "platform/dialogkit.h"

class CurrencyEdit;
class QLabel;
class QPushButton;

// "修改当前库存均价": a new average cost for a goods in one warehouse or in all ("-1").
class TF_Kccx_Jj : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Jj(QWidget* parent = nullptr);

    // The opener's row: goods, warehouse (name shown, code kept) and its current average.
    void open(const QString& gSn, const QString& gName, const QString& ckName, const QString& ckSn, double cost);
    // Sets the average; a refusal is shown and the dialog stays open.
    bool btnOKClick();

    QLabel *gsn, *gname, *gkc, *gbz;
    CurrencyEdit* txjj;
    QPushButton *btnOK, *btnCancel;

protected:
    QString m_ckSn;
};

// "库存核对-单品核对": a new quantity for one batch row; the warehouse and goods stock follow.
class TF_Kccx_Dphd : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Dphd(QWidget* parent = nullptr);

    // Shows the batch row `batchId` with its goods.
    void open(qint64 batchId);
    bool btnOKClick();

    QLabel *gsn, *gname, *dw, *gg, *sccs, *ph, *yxq, *scrq, *mjph;
    CurrencyEdit* tsl;
    QPushButton *btnOK, *btnCancel;

private:
    qint64 m_id = 0;
};
