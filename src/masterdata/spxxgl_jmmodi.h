#pragma once
#include "masterdata/goodsui.h"

class QLabel;

// Mnemonic code change (spxxgl_jmmodi, 简码修改): the mnemonic code of the current goods, typed by hand.
class TF_Spxxgl_JmModi : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_JmModi(QWidget* parent = nullptr);

    void setGoods(qint64 id, const QString& name, const QString& jm);
    // "保存(F5)": stores the code upper-cased and closes.
    bool btnOKClick();

    QLabel* lName = nullptr;
    QLineEdit* tJm = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

private:
    qint64 m_id = 0;
};
