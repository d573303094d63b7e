#pragma once
#include <QDate>
#include <QList>
#include <QSet>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>
#include <functional>

#include "core/doc/dockind.h"
#include "core/db/pagedquerymodel.h"
#include "platform/dialogkit.h"
#include "platform/report/report.h"

class DataGrid;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
struct GridColumn;
struct ListReport;

// What every statistics window shares: the conditions its queries are built from, the list
// model with ratio columns, the filter bar, the class and partner panels, printing and reprinting.

// ---- Conditions ----

// Profit rate and the other percentages: part × 100 ÷ base, rounded half away from zero to two
// decimals, 0 when the base is 0. Computed here from the sums, so both engines give one figure.
double statRate(double part, double base);

// "yyyy-MM-dd" of a date.
QString statDate(const QDate& date);

// The goods key or a partner text as the queries take it: trimmed, sanitised, upper case.
QString statKey(const QString& typed);

// The class condition on `column`: containment (the code anywhere in the goods' class code),
// prefix (the class and its subclasses) or equality (the class itself, no subclasses). The empty
// code gives the empty text.
enum class ClassTest { Contains, Prefix, Equals };
QString classCondition(const QString& column, const QString& classSn, ClassTest test, QVariantList& params);

// Sums of ledger rows (aliased x in `tables`: the ledger or its per-day summary) per month "yyyy-MM" as yf: each (expression, name)
// summed per kind and day first, in the order of the kind-and-date index, then per month, so no
// sort of every row is needed. `conditions` selects the rows.
QString ledgerMonthSums(const QList<QPair<QString, QString>>& sums, const QString& tables, const QString& conditions);

// The period on a date column: from d1 to d2 inclusive; ledger dates hold no time, so the end
// compares with the end date + " 23:59:59" as the windows always did.
QString periodCondition(const QString& column, const QDate& d1, const QDate& d2, QVariantList& params);

// The column equal to the value; the empty text for an empty value (no condition).
QString equalsCondition(const QString& column, const QString& value, QVariantList& params);

// Joins conditions with " and ", skipping empty ones.
QString joinConditions(const QStringList& conditions);

// The ledger's sale kinds a filter's document kind lists, as "in" takes them: "销售单" the sales,
// "退货单" the customer returns, anything else both.
QString saleKindFlags(const QString& kind);

// ---- Lists ----

// The rows of one goods a per-goods list sums: the tables, the goods column in them, and the
// conditions, each call appending its values. A list of every goods with rows can then be found
// goods by goods in code order, each asked for a row, and summed for its shown goods only, instead
// of grouping the whole period before the first page shows.
struct GoodsRows {
    QString from, goods;
    std::function<QStringList(QVariantList& params)> conditions;
    // "exists (...)": `outer` (a goods code column) has a row.
    QString exists(const QString& outer, QVariantList& params) const;
    // "(select expr ...) as name" over the rows of `outer`.
    QString sum(const QString& expr, const QString& name, const QString& outer, QVariantList& params) const;

private:
    // " from ... where ..." of the rows of `outer`.
    QString rowsOf(const QString& outer, QVariantList& params) const;
};

// The count and the sums of `fields` over a grouped select's rows, for a list that finds the same
// rows goods by goods; `columns` are the fields' columns in the list.
PagedSummaryStatement groupedSummary(const PagedSelect& grouped, const QStringList& fields, const QList<int>& columns);

// The sale sums sl, je, taxje, zje and lr of the per-day sums' rows (jxc_glday d) meeting
// `conditions`, as one row: "(select ... from jxc_glday d where ...)".
QString daySaleSums(const QString& conditions);

// The footer of a list of every goods with sale rows in the period, where every such row belongs
// to a listed goods (a goods with ledger rows is never deleted): the count and `goodsFigures`
// ("sum(g.g_kc) as kc"; may be empty) over the goods `rows` finds, then the period's sale sums of
// quantity, amount, tax amount, total and profit from the per-day sums, the rows of jxc_glday d
// meeting `days`. `columns` are the figures' columns in the list, in that order.
PagedSummaryStatement listedGoodsDaySummary(const GoodsRows& rows, const QString& goodsFigures,
                                            const std::function<QStringList(QVariantList& params)>& days, const QList<int>& columns);

// A statistics list: paged from SQL, footers from one aggregate query, and percentage columns
// computed from the columns of their row (the select gives them as a placeholder 0).
class StatModel : public PagedQueryModel {
    Q_OBJECT
public:
    using PagedQueryModel::PagedQueryModel;
    void addRatio(int column, int partColumn, int baseColumn);
    // The same by the select's field names, once the model holds its select.
    void addRatio(const QString& column, const QString& part, const QString& base);
    // A text column whose footer shows a caption only: it is never summed.
    void addLabel(int column);
    // A column computed from other cells of its row (the select gives it as a placeholder 0); its
    // footer sums the computed values, so it suits short lists.
    using RowValue = std::function<double(const StatModel& model, int row)>;
    void addComputed(int column, RowValue value);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    double columnSum(int column) const override;

    // A cell of the list by field name, as text or number.
    QString text(int row, const QString& field) const;
    double number(int row, const QString& field) const;

private:
    struct Ratio {
        int part, base;
    };
    QHash<int, Ratio> m_ratios;
    QSet<int> m_labels;
    QHash<int, RowValue> m_computed;
};

// Every row of the model for a printed layout, with the select's field names.
ReportData statReportData(StatModel& model);

// The grid of a list: columns by the select's order, formats, footer sums, a count or a label.
DataGrid* makeStatGrid(QWidget* parent, StatModel* model, const QList<GridColumn>& columns);
// After the model was reopened: captions and hidden columns again.
void applyStatColumns(DataGrid* grid, StatModel* model, const QList<GridColumn>& columns);
// The row of the grid's current cell, 0 when none.
int statCurrentRow(DataGrid* grid);

// ---- Filter bar ----

// "查询日期：" from "至" to, the date menu, "商品名称或编号：", "商品类别：", "仓库：" and the search
// button; parts a window lacks are left out by `withKey`, `withWarehouse`.
class StatFilterBar : public QWidget {
    Q_OBJECT
public:
    // Without `withClass` the class box stays hidden and always reads "所有类别".
    StatFilterBar(QWidget* parent, const QString& dateCaption, const QString& searchCaption, bool withKey, bool withWarehouse,
                  bool withClass = true);

    QDateEdit *tdate1, *tdate2;
    QToolButton* btnMenu;
    QLineEdit* tName = nullptr;   // goods key
    QLineEdit* tsplb;             // class box; a click opens the class panel
    QComboBox* comCk = nullptr;   // warehouse
    QPushButton* btnSearch;

    // This month, all classes, an empty key.
    void reset();
    QDate date1() const;
    QDate date2() const;
    // The class box reads "所有类别".
    bool allClasses() const;

Q_SIGNALS:
    void searchRequested();
    void classBoxClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Fills the warehouse box: "所有仓库" and every warehouse, or only the operator's warehouses
// (no all item) when warehouses are bound to operators; the first item chosen.
void fillStatWarehouses(QComboBox* box);
// The warehouse restriction on a joined jxc_ckxx of alias `alias`; empty when all are open.
QString warehouseRestriction(const QString& alias, QVariantList& params);
// The same, with the warehouse's existence, as a test of a ledger row's own warehouse code
// (`column`) against a set read once, where a join would seek the warehouse row by row.
QString ledgerWarehouseRestriction(const QString& column, QVariantList& params);

// ---- Class panel ----

// The class tree over jxc_goodsclass with "确定" and "退出". The class last confirmed (or first
// shown, the root) is the window's class code; the selected node is drawn red and bold.
class ClassPanel : public QWidget {
    Q_OBJECT
public:
    explicit ClassPanel(QWidget* parent);
    // Rereads the tree: the first node without children is opened, then the root selected.
    void reload();
    // Code and name of the selected node.
    QString classSn() const;
    QString className() const;
    // Selects the node of that class code; false when there is none.
    bool selectClass(const QString& classSn);
    // "确定": hides the panel and reports the selected node.
    void confirm();

    QTreeWidget* tree;
    QPushButton *btnOk, *btnExit;

Q_SIGNALS:
    void confirmed(const QString& name);

private:
    void paintSelection(QTreeWidgetItem* current, QTreeWidgetItem* previous);
};

// ---- Partner search list ----

// A panel over the customers, the suppliers or the goods (not disabled, with their class name):
// each key release in the field filters it (any listed column contains the text); "确定" or a
// double click picks the current row.
class PartnerPanel : public QWidget {
    Q_OBJECT
public:
    enum Kind { Customers, Suppliers, Goods };
    // `columns`: field, caption pairs of the grid; `searched`: the fields the text is sought in.
    PartnerPanel(QWidget* parent, Kind kind, const QList<QPair<QString, QString>>& columns, const QStringList& searched);

    // Opens the whole list.
    void open();
    void close();
    // Filters to the rows whose searched fields contain the text.
    void filter(const QString& text);
    // The current row's code and name; empty when the list is empty.
    QString currentCode() const;
    QString currentName() const;
    // Makes the row of that code current; false when it is not listed.
    bool selectCode(const QString& code);
    // A field of the current row; empty when the list is empty.
    QString currentField(const QString& field) const;
    // "确定": hides the panel and reports the current row (nothing when the list is empty).
    void pick();

    QSqlQueryModel model;
    QTableView* view;
    QPushButton *btnOk, *btnExit;
    QWidget* extra;   // a row above the buttons for a window's own controls

Q_SIGNALS:
    void picked(const QString& code, const QString& name);

private:
    QString select() const;
    Kind m_kind;
    QList<QPair<QString, QString>> m_columns;
    QStringList m_searched;
};

// Keeps a partner field and its panel together: a key release shows the panel and filters it.
void bindPartnerField(QLineEdit* field, PartnerPanel* panel);

// The search dialog of a statistics window: warehouse, document kind, staff and a partner typed
// or picked from its panel. A partner picked counts at once, whichever button closes it.
struct StatSearchSetup {
    QString objectName, title;
    QStringList kinds;                        // after "所有单据"
    QString partnerLabel, allStaff;
    PartnerPanel::Kind partnerKind;
    QList<QPair<QString, QString>> columns;   // of the partner panel
    QStringList searched;
    bool resetKind = false;                   // each opening starts from "所有单据"
    int hiddenColumn = -1;                    // a panel column kept for searching only
    QString staffLabel = QStringLiteral("经 办 人：");  // empty: the dialog has no staff box
};

class StatSearchDialog : public KeyedDialog {
    Q_OBJECT
public:
    StatSearchDialog(QWidget* parent, const StatSearchSetup& setup);
    // Every opening: warehouses and staff refilled (first item), the partner emptied.
    void FormActivate();

    QComboBox *comCk, *comDj, *comUser;
    QLineEdit* tPartner;
    QPushButton *btnSearch, *btnOk, *btnExit;
    PartnerPanel* panelPartner;
    QString partnerSn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    StatSearchSetup m_setup;
};

// ---- Printing ----

// A layout of a statistics list with the date variables set ('yyyy-MM-dd' in quotes) and, when
// given, the warehouse `ckName`.
Report statListReport(const ListReport& setup, StatModel& model, const QDate& d1, const QDate& d2, const QString& ckName = {});

// Reprints the document of a detail row, when its number's prefix is that of one of the kinds
// `offered`: its lines, template and variables as every document print has them. Returns false
// when nothing was shown (no number, a kind not offered, a template that did not load).
bool reprintStatDocument(const QString& djh, const QList<const DocKind*>& offered, const std::function<void(const Report&)>& show);
// The template base name and variable kind of a prefix ("" when the prefix is none of them).
QPair<QString, QString> reprintTemplate(const QString& prefix);
