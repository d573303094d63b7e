#pragma once
#include <QSqlQueryModel>

#include "core/doc/handoffdialog.h"
#include "core/widgetsfwd.h"

// "选择进货单": the receipt chooser of the acceptance record. It lists the approved receipts of the
// record's supplier and warehouse in a period (those accepted before marked), several of which
// may be chosen at once, and "选中单据" copies all their lines into the record named by the
// hand-off (`tab`: the entry, or a pending record) with the chosen inspector; lines taken
// from the same receipts before are replaced. For the entry it hands back where the lines went.
class TF_Jhys_Add : public HandOffDialog {
    Q_OBJECT
public:
    explicit TF_Jhys_Add(QWidget* parent = nullptr);

    void FormActivate() override;
    // "查询(F2)": the receipts, then the lines of the current one.
    void search();
    void showLines();
    // "选中单据": copies the selected receipts and closes; nothing chosen closes without copying.
    void btnOKClick();
    // The receipts selected, in the order chosen.
    QStringList selectedReceipts() const;

    QDateEdit *date1, *date2;
    QLineEdit* tkey;
    QComboBox* comYsr;
    DataGrid *gridDj, *gridSp;
    QLabel* lsp;
    QPushButton *btnSearch, *btnOK, *btnExport, *btnExit;
    QSqlQueryModel Q_Jhd, Q_Jhsp;
};
