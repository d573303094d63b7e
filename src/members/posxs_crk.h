#pragma once
#include <functional>

#include "members/posreport.h"
#include "platform/dialogkit.h"
#include "statistics/statpattern.h"

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Report;

// The till's own cash entry form is called TF_Posxs_Crk too: the back office's windows keep their
// names inside this namespace so both programs' classes can live in one test program.
namespace members {

// "入款" or "出款" from the back office: an entry for a cashier, numbered when it is saved, naming
// the till whose drawer it concerns when the operator picks one of the cashier's tills of today.
class TF_Posxs_Crk_Add : public KeyedDialog {
    Q_OBJECT
public:
    // `flag`: "r" cash in, "c" cash out.
    TF_Posxs_Crk_Add(QWidget* parent, const QString& flag);

    void FormActivate();
    // The tills the chosen cashier worked today, after "不指定"; called when the cashier changes.
    void fillTills();
    // "确定(F5)": true when the entry was written (the dialog then closes).
    bool btnOKClick();

    const QString flag;
    QString savedDjh;
    QLabel* gldjh;
    QLineEdit* tje;
    QComboBox* comAdmin;
    QComboBox* comTill;  // data: the till's station, 0 for none
    QPushButton *btnOK, *btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
};

// "POS 出入款管理": the cash entries of the tills and the back office.
class TF_Posxs_Crk : public PosReportWindow {
    Q_OBJECT
public:
    explicit TF_Posxs_Crk(QWidget* parent = nullptr);

    void FormActivate() override;
    void search();
    // "入款" ("r") and "出款" ("c").
    void addEntry(const QString& flag);
    void print();

    PosRange range;
    QComboBox* comAdmin;
    QPushButton *btnSearch, *btnIn, *btnOut, *btnPrint, *btnExport, *btnExit;
    StatModel Q_Poscrk;
    DataGrid* grid;

    // Replaces the modal entry dialog (tests).
    std::function<void(TF_Posxs_Crk_Add&)> runAdd;
};

}  // namespace members
