#pragma once
#include "platform/dialogkit.h"

class QComboBox;
class QLabel;
class QPushButton;

// "拆分/捆绑查询": the warehouse and handler restricting the split or bundle query. An "all" item
// (code "-1") means no condition and comes back empty. Closed either way, its choice applies.
class TF_Cfkb_Cx : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Cfkb_Cx(QWidget* parent = nullptr);

    // `split` names the warehouse "拆分仓库：", else "捆绑仓库：".
    void FormActivate(bool split);
    QString ckSn() const;
    QString uSn() const;

    QComboBox *comCk, *comUser;
    QLabel* lblCk;
    QPushButton *btnOk, *btnExit;
};
