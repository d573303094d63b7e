#pragma once
#include "core/doc/dockind.h"
#include "platform/dialogkit.h"

class CurrencyEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "盘点商品设置": the counted quantity of one batch, for a new basket row, a basket row, a line
// of the entry or a line of a pending sheet. The book quantity and cost the row was taken with
// never change here.
class TF_Kcpd_Sele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Kcpd_Sele(QWidget* parent = nullptr);

    // Fills the editor: `target` says where it writes; a new basket row names its batch by number
    // and expiry, the others by `rowId`; a pending line names its sheet.
    void open(LineTarget target, const QString& gSn, const QString& ckSn, const QString& ph = {}, const QString& yxq = {},
              qint64 rowId = 0, const QString& pendingNumber = {});
    // "确定(F5)": refuses a negative count, else writes and closes.
    bool btnOkClick();

    QLabel *lblSn, *lblName, *lblGg, *lblDw, *lblSccs, *lblColor, *lblKc, *lblBz;
    CurrencyEdit* tsl;
    QLineEdit *tph, *tmjph, *tyxq, *tscrq;
    QPushButton *btnOk, *btnExit;

private:
    LineTarget m_target = LineTarget::NewBasketRow;
    QString m_gSn, m_ckSn, m_pending;
    qint64 m_rowId = 0;
    double m_book = 0;
    QString m_scrq;
};
