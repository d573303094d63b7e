#pragma once
#include <QSqlQueryModel>
#include <QStringList>
#include <functional>

#include "core/db/pagedquerymodel.h"
#include "core/doc/gridcolumns.h"
#include "core/doc/handoffdialog.h"
#include "core/doc/lineeditor.h"

class DataGrid;
class QBoxLayout;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// What the goods pickers of document windows share: goods are chosen from a list of all offered
// goods ("商品清单") or of one class ("商品列表"), each into the operator's basket
// (jxc_tempspxf2) through the kind's line editor, and "确定(F5)" copies the basket into the
// document named by the opener's hand-off (`tab`: the entry or a pending document) while
// closing with a basket asks whether to keep it; for the entry the lines may go to a free number,
// handed back in `handOff.djh`. Each kind lists its own goods, lays out its basket and says where
// the basket goes; the options below are what some kinds ask of the lists and the closing.
class BasketPicker : public HandOffDialog {
    Q_OBJECT
public:
    explicit BasketPicker(QWidget* parent = nullptr);

    // Lines copied by the last "确定(F5)".
    int copiedLines = 0;
    // How the line editor is shown; tests replace it.
    std::function<int(QDialog&)> runModal;

    // Reopens the goods lists from the search, the class and the sort order.
    virtual void buildLists() = 0;
    // The goods of the current row of the shown list; empty when the list is empty.
    QString currentGoods() const;
    // Double click on a goods: with csTmzdsc straight into the basket (`quickAdd`), else the line
    // editor.
    bool goodsDoubleClick();

    // A click on a column header of a goods list: sorted by it, descending on a second click.
    void sortBy(int column);
    // "加入所选商品(F8)", or Enter on a row of the goods list: the goods into the basket through
    // the line editor.
    bool addCurrentGoods();
    // Enter in the search box: the only goods found goes into the basket, several move the focus
    // into the list; the picker never closes on it.
    void searchEntered();
    // "修改(F9)", "删除(Del)", "删除全部(&Z)" of the basket.
    void editBasketRow();
    void deleteBasketRow();
    void deleteAllBasket();
    // "确定(F5)": copies the basket into the document and closes.
    bool btnOKClick();
    int basketCount() const;

    QLineEdit* tkey = nullptr;
    QPushButton *btnAdd = nullptr, *btnModi = nullptr, *btnDel = nullptr, *btnOK = nullptr, *btnExit = nullptr;
    QTabWidget* pages = nullptr;
    QTreeWidget* treeClass = nullptr;
    DataGrid *gridGoods = nullptr, *gridGoods2 = nullptr, *gridBasket = nullptr;
    QSqlQueryModel Q_Goods, Q_Goods2, Q_Tempspxf;
    // The goods lists of a kind that pages them (`GoodsLists::Paged`).
    PagedQueryModel P_Goods, P_Goods2;

public Q_SLOTS:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    // How the goods lists read: all rows at once, or a page at a time for kinds that list every
    // goods of a warehouse.
    enum class GoodsLists { Whole, Paged };

    // The search row: `caption`, the search box `tkey` and "加入所选商品" `btnAdd`.
    QHBoxLayout* makeSearchRow(const QString& caption);
    // The two goods pages over Q_Goods and Q_Goods2, the class tree beside the second; a tab
    // change, a class click or a header click rebuilds the lists, a double click calls
    // `goodsDoubleClick`.
    QTabWidget* makeGoodsPages(const QList<GridColumn>& columns, const QList<GridColumn>& classColumns,
                               GoodsLists lists = GoodsLists::Whole);
    // Reads the goods of the page shown (every goods, or the chosen class's) from `sql`, showing
    // the columns `rights` may see.
    void showShownGoods(const QString& sql, const QVariantList& params, const QList<GridColumn>& columns, const GridRights& rights);
    // The class chosen in the tree stands out in bold red.
    void markChosenClass();
    // The basket grid over Q_Tempspxf, a double click edits its row.
    DataGrid* makeBasketGrid(const QList<GridColumn>& columns);
    // The basket's context menu: change, delete, delete all.
    void addBasketMenu();
    // Under `body` the row "修改(F9)" "删除(Del)" … "确定(F5)" "取消(Esc)", wired by
    // `connectBasketButtons`.
    void layOutBasketButtons(QLayout* body);
    // The rest of a picker over a warehouse's paged goods, under its search row: the search taking
    // 50 characters, the goods pages with the class tree narrow, "所选商品" over the basket, each
    // list counting its goods, then the basket's buttons and menu.
    void layOutPagedLists(QBoxLayout* body, const QList<GridColumn>& goodsColumns, const QList<GridColumn>& basketColumns);
    // F8, F9 and Del on their buttons, the buttons' clicks, Enter in the search and on the goods
    // lists, and typing in the search rebuilding the lists; for a picker that lays out its buttons
    // itself.
    void connectBasketButtons();

    // How every picker opens: search emptied, classes refilled, first page, basket emptied, lists
    // and basket read.
    void startPicking();

    // The class of the selected tree node ("" for none: every class), and that class only while
    // the class page is shown (null on the first page).
    QString selectedClass() const;
    QString shownClass() const;
    // The cell of `column` in the current row of the shown goods list, and its text; null when the
    // list is empty.
    QVariant currentCell(int column) const;
    QString currentText(int column) const;

    // The kind's line editor, made on first use (`keptEditor`).
    virtual LineEditor* lineEditor() = 0;
    template <class E>
    E* keptEditor(E*& slot)
    {
        if (!slot) {
            slot = new E(this);
            slot->runModal = [this](QDialog& d) { return runModal(d); };
        }
        return slot;
    }
    // What the editor of a new line needs besides the goods, from the row of the goods list.
    virtual void describeNewLine(HandOff& h) const {}
    // Why the goods may not be picked (already in the basket or on the document); empty when it may.
    virtual QString pickRefusal(const QString& goods) { return {}; }
    // Why it may not go through the line editor, besides; empty when it may.
    virtual QString editorRefusal(const QString& goods) { return {}; }
    // The kind's checks and questions before "确定(F5)" lets the basket go; false keeps the picker
    // open with its basket (also when closing answered Yes to keeping it).
    virtual bool basketMayGo() { return true; }
    // Puts the goods into the basket at once; false when refused (and said so).
    virtual bool quickAdd(const QString& goods) = 0;
    virtual void openBasket() = 0;
    // Copies the basket into the pending document `djh`, or into the entry shown as `shown`
    // (returning the number the lines went to).
    virtual int copyToPending(const QString& djh) = 0;
    virtual QString copyToEntry(const QString& shown, const QString& date, int* copied) = 0;

    // The row under the cursor of a grid, -1 when it is empty.
    static int currentRowOf(const DataGrid* grid);

    // Columns of the basket query holding the row's id and goods, and of the goods lists holding
    // the goods; the goods lists' fields by column for sorting.
    int m_basketIdColumn = 0, m_basketGoodsColumn = 0, m_goodsColumn = 0;
    QStringList m_sortFields;
    // Finds those columns by their fields ("id", "g_sn"); with `sortable` a header click sorts the
    // goods lists by the goods columns' fields.
    void findColumns(const QList<GridColumn>& goods, const QList<GridColumn>& basket, bool sortable = false);
    // The operator's rows of this table are the basket; the stocktake keeps its own.
    QString m_basketTable = QStringLiteral("jxc_tempspxf2");
    QString m_sortField;
    bool m_sortDesc = false;
    // The header of the sorted list shows the order.
    bool m_showSortOrder = false;
    // Asked when the picker closes with a basket.
    QString m_unsavedQuestion = QStringLiteral("当前单据还未保存，是否保存？");

private:
    // A goods that is empty or refused (said so) is not picked.
    bool canPick(const QString& goods, const std::function<QString(const QString&)>& refusal);
    bool shownByClass() const;
    const QAbstractItemModel& shownGoodsModel() const;
    DataGrid* shownGoodsGrid() const;
    void showChosenClass(QTreeWidgetItem* now, QTreeWidgetItem* before);
    bool m_marksClass = false;
};

// Picking goods whose stock is not above 0 unless the parameters allow selling without stock:
// "库存为零不能销售！"; else empty.
QString zeroStockRefusal(double stock);
