#pragma once
#include "core/doc/lineeditor.h"

class CurrencyEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "盘点商品设置": the counted quantity of one batch, for a new basket row, a basket row, a line
// of the entry or a line of a pending sheet. The book quantity and cost the row was taken with
// never change here.
class TF_Kcpd_Sele : public LineEditor {
    Q_OBJECT
public:
    explicit TF_Kcpd_Sele(QWidget* parent = nullptr);

    // Fills the editor: a new basket row names its batch in the hand-off by number and expiry,
    // the others by `rowId`.
    void FormActivate() override;
    // "确定(F5)": refuses a negative count, else writes and closes.
    bool btnOkClick();

    QLabel *lblSn, *lblName, *lblGg, *lblDw, *lblSccs, *lblColor, *lblKc, *lblBz;
    CurrencyEdit* tsl;
    QLineEdit *tph, *tmjph, *tyxq, *tscrq;
    QPushButton *btnOk, *btnExit;

private:
    double m_book = 0;
    QString m_scrq;
};
