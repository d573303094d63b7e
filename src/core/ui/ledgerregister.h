#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "core/db/pagedquerymodel.h"
#include "core/ui/masterlist.h"

class DataGrid;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class Report;
struct DocKind;

// A ledger list: a filter bar (period, choice boxes such as the warehouse, partner or account,
// a key) over a paged list whose count and money sums come from SQL, and the document of a row
// opened by its number's prefix.

// A box of the filter bar that narrows the list to one value of a column; its first item (the
// "all" item) narrows nothing.
struct RegisterChoice {
    const char* objectName;
    QString caption;                        // "账户名称："
    QString column;                         // compared with the chosen item's text
    QString allText;                        // "全部账户"
    std::function<void(QComboBox*)> fill;   // refills the items, the all item first
};

struct LedgerRegisterSetup {
    // The period on a date column; empty for none. The end day is compared with the date and
    // `periodEndSuffix` (" 23:59:59" where the column holds times).
    QString periodColumn;
    QString periodCaption = QStringLiteral("查询日期：");
    QString periodEndSuffix;
    QList<RegisterChoice> choices;
    // The key: contained in any of the columns (upper-cased, taken literally); none without columns.
    QStringList keyColumns;
    QString keyCaption, keyPlaceholder;
    int keyMaxLength = 0;

    // "select <columns> from <tables>", conditions every row meets, the order (ending with a unique
    // column), the captions of the shown columns (the rest are hidden).
    QString select;
    QStringList conditions;
    QString orderBy;
    QStringList captions;
    // Money columns: shown as amounts and summed in the footer under the record count.
    QList<int> moneyColumns;
    // Lists of a year of lines whose count and footer cost more than the first page: the page
    // shows first, the count and footer follow off the window's thread.
    bool countAfterFirstPage = false;
    // Running balances: shown as amounts, never summed (a sum of balances means nothing).
    QList<int> balanceColumns;
    // The document number of a row, for opening its document; -1 for none.
    int numberColumn = -1;
    const char* gridName = "cxGrid1";
    // Conditions known only when the list is read, with their values (the warehouses bound to the
    // operator logged in then).
    std::function<void(ListFilter&)> narrow;
};

class LedgerRegister : public QWidget {
    Q_OBJECT
public:
    // The list is read into `model`, which the caller owns (its window's query).
    LedgerRegister(QWidget* parent, PagedQueryModel* model, const LedgerRegisterSetup& setup);

    QHBoxLayout* filterRow = nullptr;
    QDateEdit* dateFrom = nullptr;
    QDateEdit* dateTo = nullptr;
    QList<QComboBox*> choiceBoxes;
    QLineEdit* key = nullptr;
    QPushButton* btnQuery = nullptr;
    DataGrid* grid = nullptr;
    // The bar over the grid; a window may add its own widgets below the grid.
    QVBoxLayout* body = nullptr;

    PagedQueryModel& model() const { return *m_model; }

    // This month up to today, every choice on its all item, the key emptied. Runs no query.
    void reset(const QDate& today);
    // The bar's conditions, the fixed ones first; `alias` prefixes every column ("a.").
    ListFilter filter(const QString& alias = {}) const;
    // Rereads the list under the bar; throws DbError.
    void search();
    // The same, a failure told to the user.
    void searchTold();
    void setCaptions(const QStringList& captions);

    // A column of the current row, the first row when none is current; empty without rows.
    QString currentText(int column) const;
    // Opens the current row's document; false when none was shown.
    bool openCurrentDocument(const std::function<void(const Report&)>& show) const;

Q_SIGNALS:
    void searchRequested();

private:
    void applyCaptions();

    PagedQueryModel* m_model;
    LedgerRegisterSetup m_setup;
};

// Prints the document of number `djh` as its kind prints it, the kind found by the number's
// prefix among the kinds whose tables hold it (kindOfNumber), when `offered` accepts the kind (any
// kind with a print when empty): its lines, template and variables as every document print has
// them, handed to `show`. False when nothing was shown (no number, no kind holding it, a kind not
// offered or without a print, a template that did not load). Database errors are thrown as DbError.
bool openDocumentByNumber(const QString& djh, const std::function<bool(const DocKind&)>& offered,
                          const std::function<void(const Report&)>& show);
// The template base name and variable kind of a prefix ("" when the prefix is none with a print).
QPair<QString, QString> documentPrintTemplate(const QString& prefix);
