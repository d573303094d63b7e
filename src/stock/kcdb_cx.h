#pragma once
#include "platform/dialogkit.h"

class QComboBox;
class QPushButton;

// "库存调拨高级查询": source warehouse, target warehouse and handler restricting the transfer
// query. An "all" item (code "-1") means no condition and comes back empty.
class TF_Kcdb_Cx : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Kcdb_Cx(QWidget* parent = nullptr);

    void FormActivate();
    void btnOkClick();

    bool confirmed = false;
    QString ckOut() const;
    QString ckIn() const;
    QString uSn() const;

    QComboBox *comCk, *comCk2, *comUser;
    QPushButton *btnOk, *btnExit;
};
