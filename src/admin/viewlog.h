#pragma once
#include <QDialog>

#include "core/db/pagedquerymodel.h"

class DataGrid;
class QDateEdit;
class QLineEdit;
class QPushButton;

// "查看日志": the operation log by period and text; "清空" empties the whole log.
class TF_ViewLog : public QDialog {
    Q_OBJECT
public:
    explicit TF_ViewLog(QWidget* parent = nullptr);

    // Each showing: "清空" only with its right, this month, no text, searched.
    void FormActivate();
    void btnSearchClick();
    void btnClearClick();

    QDateEdit *tdate1, *tdate2;
    QLineEdit* tName;
    QPushButton *btnSearch, *btnClear, *btnExit;
    PagedQueryModel Q_Log;
    DataGrid* cxGrid1;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
