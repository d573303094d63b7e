#pragma once
#include "platform/dialogkit.h"
#include "stock/bsbyrules.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// "库存报损查询" / "库存报溢查询": the warehouse and handler restricting the loss or overflow query,
// and whether only the stocktake's losses are summed. An "all" item (code "-1") is no condition.
class TF_Bsby_Cx : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Bsby_Cx(QWidget* parent = nullptr);

    // Captions for the kind the query lists, the combos filled; the check box keeps its state.
    void FormActivate(const DocKind& kind);
    void btnOkClick();

    bool confirmed = false;
    BsbyQueryCriteria criteria() const;

    QLabel* lblCk;
    QComboBox *comCk, *comUser;
    QCheckBox* chkPd;
    QPushButton *btnOk, *btnExit;
};
