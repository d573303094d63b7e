#pragma once
#include <QSqlQueryModel>
#include <functional>

#include "platform/dialogkit.h"

class DataGrid;
class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TF_Cgth_Zdth_Search_GhsSele;

// "高级查询": the conditions of an advanced search of the purchase and return query, or (set up for
// customers) of the sales and return query: dates, supplier or customer text, warehouse, operator
// and goods class. It queries nothing; the query window reads `conditions()` when `dlgResult` is
// "1".
class TF_Cgth_Zdth_Search : public KeyedDialog {
    Q_OBJECT
public:
    // Whose names the partner box and its picker offer.
    enum class Partner { Supplier, Customer };
    explicit TF_Cgth_Zdth_Search(QWidget* parent = nullptr, Partner partner = Partner::Supplier);
    Partner partner() const { return m_partner; }

    // The customer picker's "修改(F9)": edits the customer of that code; set by the sales side.
    std::function<void(const QString& khSn)> modifyCustomer;

    // Hand-off: "1" once "查询(F5)" confirmed; the class code picked in the class panel.
    QString dlgResult;
    QString classSn;

    // What the query window takes: the supplier text is a keyword, an empty warehouse or
    // operator means all.
    struct Conditions {
        QString date1, date2, keyword, ckSn, operatorName, classSn;
    };
    Conditions conditions() const;

    // How the supplier picker is shown; tests replace it.
    std::function<int(QDialog&)> runModal;

    void FormActivate();
    // "查询(F5)".
    void btnSearchClick();
    // The class panel: shown by a click in the class box; "确定" or a double click takes the class.
    void showClassPanel();
    void chooseClass();
    // The button beside the supplier box.
    void btnGhsClick();

    QLineEdit *tghs, *tsplb;
    QPushButton *btnGhs, *btnSearch, *btnExit, *btnClassOK, *btnClassExit;
    QDateEdit *tdate1, *tdate2;
    QComboBox *comCk, *comAdmin;
    QFrame* panelClass;
    QTreeWidget* treeClass;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Partner m_partner;
    TF_Cgth_Zdth_Search_GhsSele* m_ghsSele = nullptr;
};

// The small partner picker of the advanced search: all suppliers, the disabled ones too, or the
// customers not disabled, filtered as typed; "确定(F5)" writes the name into the search's partner
// box; for customers "修改(F9)" edits the current one.
class TF_Cgth_Zdth_Search_GhsSele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Cgth_Zdth_Search_GhsSele(TF_Cgth_Zdth_Search* search);

    void FormActivate();
    void filter();
    bool btnOKClick();
    void btnModiClick();

    QLineEdit* tkey;
    DataGrid* gridGhs;
    QPushButton *btnOK, *btnExit, *btnModi = nullptr;
    QSqlQueryModel Q_Ghsxx;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TF_Cgth_Zdth_Search* m_search;
};
