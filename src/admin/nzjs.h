#pragma once
#include <QSqlQueryModel>

#include "platform/dialogkit.h"

class DataGrid;
class QLabel;
class QPushButton;
class QSpinBox;

// The year-end settlement "年终结算" (nzjs): the year to settle, the summary rows of every
// settlement so far, and the settlement itself.
class TF_Nzjs : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Nzjs(QWidget* parent = nullptr);

    void FormActivate();
    void refreshGrid();
    // "确定结算": refuses a settled year, asks, offers a backup (a failed one stops it), settles.
    // True when the year was settled.
    bool btnOkClick();
    bool btnExportClick();

    QSpinBox* tyear;
    QLabel* ldate;
    DataGrid* cxGrid1;
    QPushButton* btnOk;
    QPushButton* btnExport;
    QPushButton* btnExit;
    QSqlQueryModel Q_Nzjs;
    // Where the offered backup goes; the program's folder when empty.
    QString backupFolder;

protected:
    void showEvent(QShowEvent* event) override;
};
