#pragma once
#include "platform/dialogkit.h"
#include "stock/qcjzrules.h"

class CurrencyEdit;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "库存商品期初建帐": the quantity, cost and batch of one goods entered into (or changed in) a
// warehouse. The quantity typed last is kept for the next goods.
class TF_Qcjz_Add : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Qcjz_Add(QWidget* parent = nullptr);

    // Adding: the goods' preset purchase price as cost, today as production date.
    void openForAdd(const QString& gSn, const QString& ckSn, const QString& ckName);
    // Changing: the stored quantity, cost and batch; a stored date that does not read shows today.
    void openForChange(const QString& gSn, const QString& ckSn, const QString& ckName, double sl, const QString& ph,
                       const QString& mjph, const QString& scrq, const QString& yxq);
    // "确定(F5)": stored, or the refusal told and the dialog kept open.
    bool btnOKClick();
    OpeningEntry entry() const;

    QLabel *lblSn, *lblName, *lblDw, *lblGg, *lblCk, *lblSccs;
    CurrencyEdit *tsl, *tcbj;
    QLineEdit *tph, *tmjph;
    QDateEdit *tdate1, *tyxq;
    QPushButton *btnOK, *btnCancel;
    bool adding = true;

private:
    void showGoods(const QString& gSn);
    QString m_gSn, m_ckSn, m_ckName;
    int m_bzq = 0;
};
