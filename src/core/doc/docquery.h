#pragma once
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/doc/gridcolumns.h"
#include "core/db/pagedquerymodel.h"
#include "platform/report/listreport.h"

class DataGrid;
class QComboBox;
class QDateEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class Report;

// The query of approved documents, as a tab of a document window or as the whole of a query window
// (querywindow.h): the documents of a period in up to three views (单据表 documents with the lines
// of the current one, 汇总表 goods with the documents of the current one, 明细表 lines), each a
// paged list whose count and sums come from SQL. What each kind lists is its own, given as the
// selects of its views; what the buttons do beyond the lists (viewing, un-approving, the advanced
// search, a kind's own buttons) the window decides through the hooks.

// What a view's select is built from: the period and the typed key.
struct QueryPeriod {
    QString from;  // yyyy-MM-dd
    QString to;    // yyyy-MM-dd 23:59:59, so the whole last day counts
    QString key;   // trimmed, as typed; empty without a key box
    QString filter;  // the value of the filter menu's choice; empty for all
    QString warehouse;  // the warehouse box's code; empty for all
    QString partner;    // the supplier box's code; empty for all
};

// The lines of one document over line alias a, in the order they were entered; `select` names
// their columns and tables.
PagedSelect documentLines(const QString& select, const QString& number);

// A cell of the row being drawn, by column.
using QueryCell = std::function<QVariant(int column)>;

// An item of a list's context menu: clicks the tab's button of that object name, shown and
// enabled as the button is. An item without a button runs `action` instead, enabled while the
// list has rows and `enabled` (when given) says so of the current row.
struct QueryMenuItem {
    QString caption;
    QString button;
    std::function<void()> action = {};
    std::function<bool()> enabled = {};
};

struct QueryViewSetup {
    QString caption;     // the view's choice: "单据表"
    QString keyCaption;  // the key box's label in this view; the tab has no key box when no view names one
    QList<GridColumn> columns;
    std::function<PagedSelect(const QueryPeriod&)> list;
    // Where a row keeps the number of its document; -1: the current row of the grid under it.
    int numberColumn = 0;
    // A list of a few hundred grouped rows (a chart's days): read whole in one go, so the grouping
    // runs once rather than for the count, the sums and the page.
    bool readWhole = false;
    QString toolTip;
    // The text colour of a cell of the list; an invalid colour keeps the grid's.
    std::function<QColor(int column, const QueryCell& row)> foreground;
    // The list's context menu, offered over a list with rows; and that of the grid under it.
    QList<QueryMenuItem> menu, detailMenu;
    // The grid under the list, for its current row, when `detail` is set: the caption with the
    // value of `detailLabelColumn` after it ("单据详细信息：" and the number or the goods name).
    QString detailCaption;
    int detailLabelColumn = 0;
    QList<GridColumn> detailColumns;
    std::function<PagedSelect(const QueryPeriod&, const QVariantList& row)> detail;
    int detailNumberColumn = 0;
    // What follows the caption; empty: the value of `detailLabelColumn`, in red.
    std::function<QString(const QVariantList& row)> detailText;
    // The caption and what follows it in one plain label.
    bool detailInCaption = false;
    // The printed list of the view, made when printing; the date caption with the period, print
    // time, the count and page numbers are added. Or, when `printTemplate` names one, that
    // report over the list's rows with the period in [date1] and [date2].
    std::function<ListReport()> print;
    QString printTemplate;
    QString exportTitle;
    // "导出" offers the list and the grid under it by these captions; empty: the list alone.
    QString exportListChoice, exportDetailChoice;
};

// A button of the row under the period: one of the tab's, a gap pushing the rest right, or one a
// window adds with its own object name, caption and click.
struct QueryButton {
    enum Role { View, Advanced, Print, Export, Unapprove, Exit, Stretch, Own };
    Role role = Own;
    const char* objectName = nullptr;
    QString caption;
    std::function<void()> click;
};

// A choice of the filter menu; an empty caption is a separator.
struct QueryFilter {
    QString caption;
    QString value;
};

struct QueryTabSetup {
    QList<QueryViewSetup> views;
    QString dateCaption = QStringLiteral("查询日期：");
    bool viewsFirst = false;            // the view choices open the row, before the period
    QString keyToolTip;
    bool advanced = false;              // a "高级查询" button
    bool resetPeriodOnShow = true;      // showing the tab sets this month up to today
    int periodMonthsBack = 0;           // the reset period starts on the first of the month this far back
    // A menu button after "查询(F2)" whose choice the selects find in QueryPeriod::filter; none
    // without choices.
    QString filterCaption = QStringLiteral("数据过滤");
    QList<QueryFilter> filters;
    QList<QueryButton> buttons = {{QueryButton::View},   {QueryButton::Advanced},  {QueryButton::Print}, {QueryButton::Export},
                                  {QueryButton::Unapprove}, {QueryButton::Stretch}, {QueryButton::Exit}};
    bool printNeedsCbj = true;          // "打印" only with the cost right (rightCbj)
    int unapproveDigit = 0;             // the right (in the kind's group) that enables "取消审核"
    QString unapproveOnlyFirst = QStringLiteral("取消审核操作只能在“单据表”进行。");
    // A warehouse combo (the operator's warehouses, "所有仓库" first where all are open) and a
    // supplier combo ("全部供货商" first) after the period.
    bool warehouseBox = false;
    bool partnerBox = false;
};

// A view's printed list: landscape, widths in millimetres.
ListReport queryListReport(const QString& title, std::vector<ListReportColumn> columns);

class DocQueryTab : public QWidget {
    Q_OBJECT
public:
    DocQueryTab(const QueryTabSetup& setup, QWidget* parent);

    // What the window does for the tab; set once by the window.
    std::function<void(const QString& number)> viewDocument;  // previews the stored document
    std::function<bool()> advancedQuery;                      // true when the criteria changed
    std::function<void()> clearCriteria;                      // a view was chosen
    std::function<void()> unapprove;                          // "取消审核"
    std::function<void(const Report&)> runReport;
    std::function<bool(DataGrid*, const QString& title)> exportGrid;
    std::function<void(const std::function<void()>&)> guard;  // tells the operator when the database refuses

    // The tab was shown: the period reset when the kind wants it, the first view chosen and run.
    void tabShown();
    // Shows the view's panel, empties the advanced criteria and runs the query.
    void setView(int index);
    int view() const { return m_view; }
    // "查询(F2)": the current view's list, then the grid under it.
    void search();
    void setPeriod(const QDate& from, const QDate& to);
    // The first day of the current month (or as far back as the kind says) up to today.
    void resetPeriod();
    // The filter menu's choice; runs the query.
    void setFilter(const QString& value);
    QString filter() const { return m_filter; }
    void clearFilter() { m_filter.clear(); }
    // Forgets every list's rows.
    void clearLists();
    QueryPeriod period() const;
    // The grid under the list for the list's current row.
    void showDetail();

    // The document number of the current row of the current view (of the grid under it where the
    // view says so); empty when that list is empty.
    QString currentNumber() const;
    // The number of the current row of the first view's list.
    QString currentDocument() const;

    void btnViewClick();
    void btnAdvancedClick();
    void btnPrintClick();
    void btnExportClick();
    // Exports the current view's list, or the grid under it.
    void exportList(bool detail);

    DataGrid* grid(int view) const { return m_views.at(view).grid; }
    DataGrid* detailGrid(int view) const { return m_views.at(view).detailGrid; }
    PagedQueryModel& model(int view) const { return *m_views.at(view).model; }
    PagedQueryModel& detailModel(int view) const { return *m_views.at(view).detailModel; }
    // The caption over the grid under the list, with its value.
    QString detailText(int view) const;
    QLabel* detailLabel(int view) const { return m_views.at(view).detailLabel; }
    // The button of that object name in the row, the tab's or one the setup added.
    QPushButton* button(const QString& objectName) const;
    // The context menu of a view's list (none without items); its items are set as it shows.
    QMenu* listMenu(int view) const { return m_views.at(view).menu; }

    QDateEdit *tdate1, *tdate2;
    QToolButton* btnPeriod;
    QList<QRadioButton*> rbViews;
    QLabel* lkey;
    QLineEdit* tkey;
    QPushButton *btnSearch, *btnView, *btnAdvanced, *btnPrint, *btnExport, *btnUnChk, *btnExit;
    QPushButton* btnFilter = nullptr;
    QComboBox *comCk3 = nullptr, *comPartner3 = nullptr;
    const QueryTabSetup& setup() const { return m_setup; }

private:
    struct View {
        DataGrid* grid = nullptr;
        DataGrid* detailGrid = nullptr;
        QLabel* detailLabel = nullptr;
        QLabel* detailValue = nullptr;  // none when the value follows the caption
        std::unique_ptr<PagedQueryModel> model, detailModel;
        QMenu* menu = nullptr;
    };
    void run(const std::function<void()>& work);
    static QVariantList rowValues(const PagedQueryModel& m, int row);
    static int currentRow(const DataGrid* grid);
    QMenu* setUpMenu(DataGrid* grid, const QList<QueryMenuItem>& items, bool needsRows);

    QueryTabSetup m_setup;
    std::vector<View> m_views;
    QStackedWidget* m_panels = nullptr;
    int m_view = 0;
    QString m_filter;
    QList<QPushButton*> m_buttons;
};
