#pragma once
#include <functional>

#include "statistics/statpattern.h"
#include "statistics/statwindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "单据查询": every approved stock-moving document in one list, the lines of the chosen one, and
// the reprint of most kinds.
class TF_Djcx : public StatWindow {
    Q_OBJECT
public:
    explicit TF_Djcx(QWidget* parent = nullptr);


    // Each showing: the search emptied and the whole list read again.
    void FormActivate() override;
    void btnSearchClick();
    // The lines of the current document (none when the list is empty).
    void showLines();
    // "查看单据": false when the document's kind has no reprint or nothing is listed.
    bool btnViewClick();

    QLineEdit* tname;
    QPushButton *btnSearch, *btnView, *btnExit;
    QLabel* lblLines;
    StatModel Q_Djcx1, Q_Djcx2;
    DataGrid *cxGrid1, *cxGrid2;

protected:
    void searchKey() override { btnSearchClick(); }
};
