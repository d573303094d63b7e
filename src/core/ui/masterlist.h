#pragma once
#include <QDialog>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "core/db/pagedquerymodel.h"
#include "platform/dialogkit.h"

class DataGrid;
class QAction;
class QBoxLayout;
class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;
class Report;

// What the warehouse, supplier, salesman and customer lists share: a search row, a button bar,
// the grid over one select that is filtered in SQL, a right-click menu and the printed list.

// A filter of a list: conditions joined with "and", their values for the placeholders.
struct ListFilter {
    QStringList conditions;
    QVariantList params;

    bool isEmpty() const { return conditions.isEmpty(); }
    // Adds "(upper(c1) like ? or upper(c2) like ? ...)" for the text anywhere in any column;
    // nothing for an empty text.
    void addContainsAny(const QStringList& columns, const QString& text);
    // Adds one condition: any of the (column, text) pairs whose text is not empty holds the text.
    void addAnyContains(const QList<std::pair<QString, QString>>& columnTexts);
    QString whereClause() const;
};

class MasterList : public KeyedDialog {
    Q_OBJECT
public:
    using JmAsk = std::function<bool(const QString& name, const QString& jm, QString* typed)>;

    DataGrid* grid = nullptr;
    QLineEdit* tKey = nullptr;
    QPushButton* btnQuery = nullptr;
    QMenu* popupMenu = nullptr;
    // The rows of a short list, read whole; long lists (usePaging) read `pages` instead.
    QSqlQueryModel model;
    PagedQueryModel pages;

    // Every row of the list under its filter.
    int rowCount() const;
    // The named query column on the current row; empty without rows.
    QString currentText(const QString& column) const;
    // Makes the row with that value in the query column current; false when it is not listed.
    bool selectRow(const QString& column, const QString& value);
    // The current filter, and the list reread under it (the current row goes back to the first).
    void setFilter(const ListFilter& filter);
    const ListFilter& filter() const { return m_filter; }
    void reload();
    // "全部": the key box emptied and every row listed.
    void showAll();

    // The printed list: the template report/<base>.xml with the rows the grid shows. False,
    // after telling the user, when the template cannot be loaded.
    bool prepareListReport(Report& report, const QString& templateBase);

protected:
    MasterList(const QString& objectName, const QString& caption, QWidget* parent);

    // The select (columns and from, no where or order), its order and the captions of the shown
    // columns; the columns after the captioned ones are hidden.
    void setListQuery(const QString& select, const QString& orderBy, const QStringList& captions);
    // The list reads a page at a time, counting in SQL: for lists that grow to a hundred thousand
    // rows (customers, suppliers). The order must end with a unique column.
    void usePaging();
    QPushButton* addButton(const char* objectName, const QString& text, const std::function<void()>& action);
    QAction* addMenuItem(const QString& text, const std::function<void()>& action);
    void finishLayout();
    // The row over the grid: the prompt, the key box, the query button and a red hint if given.
    void addSearchRow(const QString& prompt, const QString& hint = {});
    // The checkable "禁用(&V)" menu item; the action gets the new state.
    QAction* addForbidItem(const std::function<void(bool)>& action);
    void setMoneyColumn(int column);

    // A database step whose failure is told to the user instead of thrown.
    void guarded(const std::function<void()>& step);
    void showFiltered(const ListFilter& filter);
    // The quick search: the key anywhere in any of the columns.
    void searchKey(const QStringList& columns, const QString& key);
    // The list reread with the row of that value current again.
    void reloadAt(const QString& column, const QString& value);
    // The search dialog's filter; an empty one lists everything.
    void showSearchResult(const ListFilter& result);
    // Deletes the current row: the guard's refusal is told, else the question is asked and the
    // delete runs; its own refusal is told too.
    void deleteCurrent(const QString& codeColumn, const std::function<QString(const QString&)>& refusal,
                       const QString& question, const std::function<QString(const QString&)>& remove);
    void forbidCurrent(const QString& codeColumn, bool forbid, const std::function<void(const QString&, bool)>& setForbid);
    // The mnemonic of the current row: `ask` shows the name and mnemonic and, confirmed, gives the typed one.
    void changeCurrentJm(const JmAsk& ask, const QString& codeColumn, const QString& nameColumn, const QString& jmColumn,
                         const std::function<void(const QString&, const QString&)>& setJm);
    // The printed list of the shown rows; nothing without rows.
    void printList(const QString& templateBase);
    // Runs after the list is shown or its key is pressed; both return when there is nothing to do.
    virtual void FormActivate() = 0;
    virtual void quickSearch() = 0;
    // Before the menu pops up: the toggles are set from the current row.
    virtual void preparePopup() {}

    void showEvent(QShowEvent* event) override;

    QVBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_searchRow = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;

private:
    void applyCaptions();
    QAbstractItemModel* listModel();
    const QAbstractItemModel* listModel() const;
    int fieldIndex(const QString& column) const;

    QString m_select, m_orderBy;
    QStringList m_captions;
    ListFilter m_filter;
    bool m_paged = false;
};
