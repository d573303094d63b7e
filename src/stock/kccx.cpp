/*
 * Shows stock in a three-tab dialog: stock per goods, stock by batch, and stock as of a chosen
 * date. Each tab has a filter bar whose query method reads the widgets, fills that tab's paged
 * model and lays the columns out again on its grid. The class choice in m_classSn is shared by the
 * three tabs, and m_settingUp holds back the queries that combo, check box and tab changes would
 * otherwise start. The stock tab also keeps its last filter and sort order, so a header click can
 * repeat the query without reading the widgets again. The tool buttons take the goods or batch
 * from the current row, open a dialog through runModal, and re-query where the dialog may have
 * changed the data.
 */
#include "stock/kccx.h"

#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/ui/classtree.h"
#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/doc/gridcolumns.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "platform/asknofirst.h"
#include "platform/dberror.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/listreport.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "stock/kccx_cx.h"
#include "stock/kccx_hd.h"
#include "stock/kccx_jj.h"
#include "stock/kccx_mx.h"
#include "stock/kccx_pc.h"
#include "platform/dbguard.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// Stock list columns, in the order of kccxStockQuery.
const QList<GridColumn> kStockColumns = {
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150},
    {"kcsl", "当前库存", K::Quantity, 70},  {"kczsl", "帐面库存", K::Quantity, 70},
    {"xssl", "销售总数", K::Quantity, 70},  {"g_scjj", "上次进价", K::Amount, 70, S::Cost},
    {"cbjj", "成本均价", K::Amount, 70, S::Cost},        {"g_sj", "预设售价", K::Amount, 70, S::SalePrice},
    {"xszje", "售价总值", K::Amount, 80, S::SalePrice},  {"kczje", "库存总值", K::Amount, 80, S::Cost},
    {"dw_name", "单位", K::Text, 45},       {"gg_name", "商品规格", K::Text, 90},
    {"color_name", "批准文号", K::Text, 120}, {"g_sccs", "生产厂商", K::Text, 150},
    {"g_jy", "禁用", K::Text, 40},          {"g_bz", "备注", K::Text, 100},
    {"g_zdkc", "g_zdkc", K::Hidden},        {"g_kc", "g_kc", K::Hidden},
};

// No column here is marked as cost or sale price, which is why applyVisibility has nothing to do
// for the batch grid. A column added here with such a mark would also need an applyGridRights call
// for cxGrid3.
const QList<GridColumn> kBatchColumns = {
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150},
    {"gc_name", "商品类别", K::Text, 80},   {"dw_name", "单位", K::Text, 45},
    {"gg_name", "商品规格", K::Text, 90},   {"color_name", "批准文号", K::Text, 120},
    {"g_sccs", "生产厂商", K::Text, 150},   {"t_ph", "生产批号", K::Text, 90},
    {"t_scrq", "生产日期", K::Text, 80},    {"t_yxq", "有效期至", K::Text, 70},
    {"t_mjph", "灭菌批号", K::Text, 80},    {"t_sl", "库存数量", K::Quantity, 70, true},
    {"ck_name", "所在仓库", K::Text, 90},   {"g_bz", "备注", K::Text, 100},
};

// The average cost and the stock value carry S::Cost, so applyVisibility can apply the user's cost
// right to them.
const QList<GridColumn> kHistoryColumns = {
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150},
    {"gc_name", "商品类别", K::Text, 80},   {"dw_name", "单位", K::Text, 45},
    {"gg_name", "规格型号", K::Text, 90},   {"color_name", "批准文号", K::Text, 120},
    {"gl_pjjj", "商品均价", K::Amount, 70, S::Cost},     {"gl_kc", "库存数量", K::Quantity, 70, true},
    {"gl_kczje", "库存总值", K::Amount, 80, true, S::Cost},
};

// The stock list's column of select name `field`.
int stockColumn(const QString& field) { return gridColumn(kStockColumns, field); }

// The model is passed in and not created here, because the three models are members of the dialog.
// Column titles, widths and kinds come from the column list, which the query methods pass again to
// applyGridColumns after each query.
DataGrid* makeGrid(QWidget* parent, QAbstractItemModel* model, const QList<GridColumn>& columns)
{
    auto* g = new DataGrid(parent);
    g->setModel(model);
    setupGridColumns(g, columns);
    g->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Sizing a column to its contents examines at most this many rows. Without the limit a larger
    // precision would make the header read further into a paged result just to measure text.
    g->view()->horizontalHeader()->setResizeContentsPrecision(PagedQueryModel::kPageSize);
    g->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    return g;
}

// Read-only, because the text is just the name of the class. The queries filter by m_classSn, so
// code that changes the class has to set both.
QLineEdit* classEdit(QWidget* parent, const char* name)
{
    QLineEdit* e = makeEdit(parent, name, 64, isSwallowedKey);
    e->setReadOnly(true);
    e->setText(QStringLiteral("所有类别"));
    return e;
}

// Returns an empty string when there is no current row (row is -1) or the result has no such
// field, for example before the first query. Callers use the empty string as their "nothing
// selected" test. The field is looked up in the query's record, so it need not be a visible grid
// column.
QString rowValue(const PagedQueryModel& m, int row, const QString& field)
{
    const int c = m.record().indexOf(field);
    return row < 0 || c < 0 ? QString() : m.data(m.index(row, c)).toString();
}

}  // namespace

// Only the text colour is decided here; other roles go to the base model. With a total of 3 and a
// minimum of 5 the row is red, while 5 against 5 keeps the default colour, as the comparison is
// strict. Q_Tkc and Q_Kccx2 share this class but leave markBelowMinimum false, so their rows are
// never coloured.
QVariant StockListModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::ForegroundRole && markBelowMinimum) {
        // Looked up once, since the positions in kStockColumns are fixed. They serve as model
        // columns too, so the list must stay in the order of the query's fields; a column inserted
        // in only one of the two would compare the wrong values.
        static const int gkc = stockColumn("g_kc"), zdkc = stockColumn("g_zdkc");
        const double total = PagedQueryModel::data(this->index(index.row(), gkc)).toDouble();
        const double minimum = PagedQueryModel::data(this->index(index.row(), zdkc)).toDouble();
        return total < minimum ? QVariant(QBrush(Qt::red)) : QVariant();
    }
    return PagedQueryModel::data(index, role);
}

// Creates the widgets, then the class panel, then the connections. No query runs here: the combos
// are filled and the first list is loaded by FormActivate when the dialog is shown.
TF_Kccx::TF_Kccx(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kccx"));
    setWindowTitle(QStringLiteral("当前库存查询"));
    resize(1150, 680);
    runModal = [](QDialog& d) { return d.exec(); };
    runReport = [this](const Report& r) { previewReport(r, this); };

    cxTab = new QTabWidget(this);

    // ---- 库存变动情况 ----
    cxTab1 = new QWidget(cxTab);
    comCk = makeCombo(cxTab1, "comCk");
    tsplb = classEdit(cxTab1, "tsplb");
    tkey = makeEdit(cxTab1, "tkey", 50, isSwallowedKey);
    btnCx1 = makeButton(cxTab1, "btnCx1", QStringLiteral("查询(F2)"));
    chk0 = makeCheckBox(cxTab1, "chk0", QStringLiteral("不显示库存为零的商品"));
    chkJy = makeCheckBox(cxTab1, "chkJy", QStringLiteral("显示禁用商品"));
    auto* bar1 = new QHBoxLayout;
    bar1->addWidget(new QLabel(QStringLiteral("仓库："), cxTab1));
    bar1->addWidget(comCk);
    bar1->addWidget(new QLabel(QStringLiteral("商品类别："), cxTab1));
    bar1->addWidget(tsplb);
    bar1->addWidget(new QLabel(QStringLiteral("商品编号或名称："), cxTab1));
    bar1->addWidget(tkey, 1);
    bar1->addWidget(btnCx1);
    bar1->addWidget(chk0);
    bar1->addWidget(chkJy);
    btnAll = makeButton(cxTab1, "btnAll", QStringLiteral("全部"));
    btnJj = makeButton(cxTab1, "btnJj", QStringLiteral("修改均价"));
    btnPrint = makeButton(cxTab1, "btnPrint", QStringLiteral("打印"));
    btnFind = makeButton(cxTab1, "btnFind", QStringLiteral("查找"));
    btnExport = makeButton(cxTab1, "btnExport", QStringLiteral("导出"));
    btnMx = makeButton(cxTab1, "btnMx", QStringLiteral("查看明细"));
    btnPc = makeButton(cxTab1, "btnPc", QStringLiteral("库存批次"));
    btnHd = makeButton(cxTab1, "btnHd", QStringLiteral("库存核对"));
    btnExit = makeButton(cxTab1, "btnExit", QStringLiteral("退出"));
    auto* buttons1 = new QHBoxLayout;
    for (QPushButton* b : {btnAll, btnJj, btnPrint, btnFind, btnExport, btnMx, btnPc, btnHd, btnExit})
        buttons1->addWidget(b);
    buttons1->addStretch(1);
    cxGrid1 = makeGrid(cxTab1, &Q_Kccx1, kStockColumns);
    cxGrid1->view()->setToolTip(QStringLiteral("红色代表当前库存小于最低库存"));
    // The formatter follows the column's kind: kcsl, kczsl and xssl are quantities and use
    // formatSl, while xszje and kczje are amounts and use formatJeFooter.
    for (const char* f : {"kcsl", "kczsl", "xssl", "xszje", "kczje"})
        cxGrid1->setSummary(stockColumn(f), DataGrid::SummaryKind::Sum, {},
                            kStockColumns.at(stockColumn(f)).kind == K::Amount
                                ? DataGrid::Formatter([](double v) { return formatJeFooter(v); })
                                : DataGrid::Formatter([](double v) { return formatSl(v); }));
    cxGrid1->setSummary(stockColumn("g_name"), DataGrid::SummaryKind::Count);
    auto* l1 = new QVBoxLayout(cxTab1);
    l1->addLayout(bar1);
    l1->addLayout(buttons1);
    l1->addWidget(cxGrid1, 1);
    cxTab->addTab(cxTab1, QStringLiteral("库存变动情况"));

    // ---- 库存商品明细 ----
    cxTab2 = new QWidget(cxTab);
    tName = makeEdit(cxTab2, "tName", 50, isSwallowedKey);
    comCk2 = makeCombo(cxTab2, "comCk2");
    tsplb2 = classEdit(cxTab2, "tsplb2");
    btnSearch1 = makeButton(cxTab2, "btnSearch1", QStringLiteral("查询(F2)"));
    btnDele0 = makeButton(cxTab2, "btnDele0", QStringLiteral("删除库存为0 的数据"));
    auto* bar2 = new QHBoxLayout;
    bar2->addWidget(new QLabel(QStringLiteral("商品名称或编号："), cxTab2));
    bar2->addWidget(tName, 1);
    bar2->addWidget(new QLabel(QStringLiteral("仓库："), cxTab2));
    bar2->addWidget(comCk2);
    bar2->addWidget(new QLabel(QStringLiteral("商品类别："), cxTab2));
    bar2->addWidget(tsplb2);
    bar2->addWidget(btnSearch1);
    bar2->addWidget(btnDele0);
    btnDphd = makeButton(cxTab2, "btnDphd", QStringLiteral("单品核对"));
    btnExport2 = makeButton(cxTab2, "btnExport2", QStringLiteral("导出"));
    btnPrint2 = makeButton(cxTab2, "btnPrint2", QStringLiteral("打印"));
    btnExit2 = makeButton(cxTab2, "btnExit2", QStringLiteral("退出"));
    auto* buttons2 = new QHBoxLayout;
    for (QPushButton* b : {btnDphd, btnExport2, btnPrint2, btnExit2})
        buttons2->addWidget(b);
    buttons2->addStretch(1);
    cxGrid3 = makeGrid(cxTab2, &Q_Tkc, kBatchColumns);
    cxGrid3->setSummary(gridColumn(kBatchColumns, "g_name"), DataGrid::SummaryKind::Count);
    auto* l2 = new QVBoxLayout(cxTab2);
    l2->addLayout(bar2);
    l2->addLayout(buttons2);
    l2->addWidget(cxGrid3, 1);
    cxTab->addTab(cxTab2, QStringLiteral("库存商品明细"));

    // ---- 历史库存查询 ----
    cxTab3 = new QWidget(cxTab);
    tdate1 = makeDateEdit(cxTab3, "tdate1", QDate::currentDate());
    tName3 = makeEdit(cxTab3, "tName3", 50, isSwallowedKey);
    comCk3 = makeCombo(cxTab3, "comCk3");
    tsplb3 = classEdit(cxTab3, "tsplb3");
    btnSearch3 = makeButton(cxTab3, "btnSearch3", QStringLiteral("查询(F2)"));
    auto* bar3 = new QHBoxLayout;
    bar3->addWidget(new QLabel(QStringLiteral("截止时间："), cxTab3));
    bar3->addWidget(tdate1);
    bar3->addWidget(new QLabel(QStringLiteral("商品名称或编号："), cxTab3));
    bar3->addWidget(tName3, 1);
    bar3->addWidget(new QLabel(QStringLiteral("仓库："), cxTab3));
    bar3->addWidget(comCk3);
    bar3->addWidget(new QLabel(QStringLiteral("商品类别："), cxTab3));
    bar3->addWidget(tsplb3);
    bar3->addWidget(btnSearch3);
    btnExport3 = makeButton(cxTab3, "btnExport3", QStringLiteral("导出"));
    btnExit3 = makeButton(cxTab3, "btnExit3", QStringLiteral("退出"));
    auto* buttons3 = new QHBoxLayout;
    buttons3->addWidget(btnExport3);
    buttons3->addWidget(btnExit3);
    buttons3->addStretch(1);
    cxGrid2 = makeGrid(cxTab3, &Q_Kccx2, kHistoryColumns);
    auto* l3 = new QVBoxLayout(cxTab3);
    l3->addLayout(bar3);
    l3->addLayout(buttons3);
    l3->addWidget(cxGrid2, 1);
    cxTab->addTab(cxTab3, QStringLiteral("历史库存查询"));

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(cxTab);

    // ---- class tree panel, floating over the tabs ----
    RzPanel_GClass = new QFrame(this);
    RzPanel_GClass->setObjectName(QStringLiteral("RzPanel_GClass"));
    RzPanel_GClass->setFrameShape(QFrame::Box);
    RzPanel_GClass->setAutoFillBackground(true);
    classTree = new QTreeWidget(RzPanel_GClass);
    classTree->setHeaderHidden(true);
    auto* classOkButton = makeButton(RzPanel_GClass, "btnClassOk", QStringLiteral("确定"));
    auto* classExit = makeButton(RzPanel_GClass, "btnClassExit", QStringLiteral("退出"));
    auto* pl = new QVBoxLayout(RzPanel_GClass);
    pl->addWidget(classTree, 1);
    auto* pb = new QHBoxLayout;
    pb->addStretch(1);
    pb->addWidget(classOkButton);
    pb->addWidget(classExit);
    pl->addLayout(pb);
    // The panel belongs to the dialog and sits in no layout, so it needs a size of its own;
    // showClassPanel sets its position before showing it. One panel can thus serve all the tabs.
    RzPanel_GClass->resize(260, 340);
    RzPanel_GClass->hide();
    connect(classOkButton, &QPushButton::clicked, this, &TF_Kccx::classOk);
    connect(classExit, &QPushButton::clicked, RzPanel_GClass, &QWidget::hide);
    connect(classTree, &QTreeWidget::itemDoubleClicked, this, [this] { classOk(); });
    // Moving in the tree changes the class choice, confirmed or not.
    connect(classTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The current item is null when the tree is emptied, and the choice then stays as it was.
        // Code that refills the tree or selects an item must therefore set m_classSn afterwards,
        // as FormActivate and btnAllClick do.
        if (item)
            m_classSn = item->data(0, Qt::UserRole).toString();
    });
    // QLineEdit has no clicked signal, so the mouse press that opens the class panel is caught in
    // eventFilter.
    for (QLineEdit* e : {tsplb, tsplb2, tsplb3})
        e->installEventFilter(this);

    // ---- wiring ----
    connect(btnCx1, &QPushButton::clicked, this, &TF_Kccx::btnCx1Click);
    connect(btnAll, &QPushButton::clicked, this, &TF_Kccx::btnAllClick);
    connect(btnFind, &QPushButton::clicked, this, &TF_Kccx::btnFindClick);
    connect(btnPc, &QPushButton::clicked, this, &TF_Kccx::btnPcClick);
    connect(btnPrint, &QPushButton::clicked, this, &TF_Kccx::btnPrintClick);
    connect(btnExport, &QPushButton::clicked, this, &TF_Kccx::exportShown);
    connect(btnSearch1, &QPushButton::clicked, this, &TF_Kccx::btnSearch1Click);
    connect(btnDele0, &QPushButton::clicked, this, &TF_Kccx::btnDele0Click);
    connect(btnExport2, &QPushButton::clicked, this, &TF_Kccx::exportShown);
    connect(btnPrint2, &QPushButton::clicked, this, &TF_Kccx::btnPrint2Click);
    connect(btnSearch3, &QPushButton::clicked, this, &TF_Kccx::btnSearch3Click);
    connect(btnExport3, &QPushButton::clicked, this, &TF_Kccx::exportShown);
    for (QPushButton* b : {btnExit, btnExit2, btnExit3})
        connect(b, &QPushButton::clicked, this, &QDialog::reject);
    // The check keeps FormActivate, btnAllClick and btnFindClick from starting a query of their
    // own for every widget they set.
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_settingUp)
            btnCx1Click();
    });
    for (QCheckBox* c : {chk0, chkJy})
        connect(c, &QCheckBox::toggled, this, [this] {
            if (!m_settingUp)
                btnCx1Click();
        });
    connect(comCk2, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_settingUp)
            btnSearch1Click();
    });
    connect(comCk3, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_settingUp)
            btnSearch3Click();
    });
    connect(cxTab, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_settingUp)
            return;
        // Entering the batch or history tab queries it afresh, which also brings in a class chosen
        // on another tab. Going back to the first tab keeps the list it had.
        if (index == 1)
            btnSearch1Click();
        else if (index == 2)
            btnSearch3Click();
    });
    QHeaderView* header = cxGrid1->view()->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, [this, header](int column) {
        const bool descending = header->sortIndicatorSection() == column && header->sortIndicatorOrder() == Qt::AscendingOrder;
        header->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        // The order is applied by a new query and not by the view, because the model is paged and
        // the sort has to cover the whole result.
        sortStock(column, descending);
    });

    m_menu = new QMenu(this);
    m_menu->addAction(QStringLiteral("查看该商品变动情况(&X)"), this, &TF_Kccx::btnMxClick);
    m_menu->addAction(QStringLiteral("复制商品名称(&Y)"), this, [this] { copyCurrent(QStringLiteral("g_name")); });
    m_menu->addAction(QStringLiteral("复制商品编号(&Z)"), this, [this] { copyCurrent(QStringLiteral("g_sn")); });
    m_menu->addAction(QStringLiteral("导出为Excel(&E)"), this, &TF_Kccx::exportShown);
    cxGrid1->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as a table view, the signal's position is relative to the viewport.
    // Mapping it from the view itself would shift the menu by the size of the headers.
    connect(cxGrid1->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_menu->popup(cxGrid1->view()->viewport()->mapToGlobal(p)); });

    connect(btnMx, &QPushButton::clicked, this, &TF_Kccx::btnMxClick);
    connect(btnHd, &QPushButton::clicked, this, &TF_Kccx::btnHdClick);
    connect(btnJj, &QPushButton::clicked, this, &TF_Kccx::btnJjClick);
    connect(btnDphd, &QPushButton::clicked, this, &TF_Kccx::btnDphdClick);
    connect(cxGrid1->view(), &QAbstractItemView::doubleClicked, this, &TF_Kccx::btnMxClick);
}

// The press is passed on to the base class after the panel opens. Which edit was hit doesn't
// matter further, as showClassPanel picks its anchor by the current tab.
bool TF_Kccx::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == tsplb || watched == tsplb2 || watched == tsplb3))
        showClassPanel();
    return QDialog::eventFilter(watched, event);
}

// Runs on each show event and not just the first, so showing the dialog again goes back to the
// first tab and resets its warehouse, class, key and sort order.
void TF_Kccx::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Kccx::guard(const std::function<void()>& work) { tellDbErrors(this, work); }

// Fills the choices first, then resets them, then queries once. The steps run with m_settingUp on,
// because filling combos and switching tabs emit the same signals as a user's change.
void TF_Kccx::FormActivate()
{
    m_settingUp = true;
    guard([this] {
        cxTab->setCurrentIndex(0);
        fillOperatorWarehouses(comCk, QStringLiteral("所有仓库"));
        fillOperatorWarehouses(comCk2, QStringLiteral("所有仓库"));
        // Filled without the "all warehouses" entry that the other two combos get.
        fillOperatorWarehouses(comCk3);
        // An empty combo gets -1, meaning no selection, since index 0 would not exist.
        for (QComboBox* c : {comCk, comCk2, comCk3})
            c->setCurrentIndex(c->count() > 0 ? 0 : -1);
        tsplb->setText(QStringLiteral("所有类别"));
        tkey->clear();
        tdate1->setDate(QDate::currentDate());
        fillGoodsClassTree(classTree, true, false);
        // Has to follow the filling of the tree, which can change the current item and so write a
        // class into m_classSn.
        m_classSn.clear();
        RzPanel_GClass->hide();
        applyVisibility();
        m_orderBy = QStringLiteral("g_sn");
        m_descending = false;
        // Called directly because the signals are held back; this is the one query of the whole
        // setup.
        btnCx1Click();
    });
    // Stands outside the guarded work, so it doesn't depend on that work reaching its last line.
    // Left on, the flag would silence the combos, check boxes and tab changes.
    m_settingUp = false;
}

// Applies the user's rights to the grids and buttons. The cost right governs the S::Cost columns
// and the sale price right the S::SalePrice ones.
void TF_Kccx::applyVisibility()
{
    const GridRights rights{.cost = rightCbj, .salePrice = rightSj};
    applyGridRights(cxGrid1, kStockColumns, rights);
    applyGridRights(cxGrid2, kHistoryColumns, rights);
    // This column depends on two system settings and not on a user right: it shows if either
    // csSprk or csSpck is on.
    showGridColumn(cxGrid1, stockColumn("kczsl"), isTrue(csSprk) || isTrue(csSpck));
    // Printing needs both rights because the built-in layout contains cost and sale price columns
    // whatever the grid shows.
    btnPrint->setEnabled(rightCbj && rightSj);
    btnJj->setEnabled(rightCbj);
    btnHd->setEnabled(roleSn == QLatin1String("100001"));
}

// Reads the widgets as they stand now, while m_filter holds what btnCx1Click last read. The values
// are matched to KccxFilter by position, so swapping its two flags there would still compile and
// would exchange the meaning of the check boxes.
KccxFilter TF_Kccx::filter() const
{
    return {getComboSn(comCk, comCk->currentIndex()), m_classSn, tkey->text(), chk0->isChecked(), chkJy->isChecked()};
}

void TF_Kccx::loadStock(const StockListQuery& q)
{
    // The footer follows the tab's own filter bar, also under the search dialog's list.
    openKccxSearchList(Q_Kccx1, q, filter());
    showStock();
}

// Uses the stored m_filter and not the widgets, so a key typed but not yet searched for doesn't
// slip in when the user sorts or changes a cost. The search dialog's list doesn't touch m_filter,
// so the next call opens the filter bar's list again.
void TF_Kccx::loadOwnStock()
{
    openKccxStock(Q_Kccx1, m_filter, m_orderBy, m_descending);
    showStock();
}

// Must follow the opening of a list. Rows are marked red only with all warehouses selected, since
// the minimum is compared with the goods' total and not with the stock of one warehouse.
void TF_Kccx::showStock()
{
    Q_Kccx1.markBelowMinimum = getComboSn(comCk, comCk->currentIndex()) == kAllWarehouses;
    applyGridColumns(cxGrid1, &Q_Kccx1, kStockColumns);
}

void TF_Kccx::btnCx1Click()
{
    guard([this] {
        m_filter = filter();
        loadOwnStock();
    });
}

// Turns the clicked column into its field name for the query: column 2 of the stock list gives
// "kcsl". The order stays in force for later searches until another header is clicked or
// FormActivate sets it back to g_sn.
void TF_Kccx::sortStock(int column, bool descending)
{
    m_orderBy = Q_Kccx1.record().fieldName(column);
    m_descending = descending;
    guard([this] { loadOwnStock(); });
}

// Resets the warehouse of the first two tabs, the class and the key, then runs one stock query.
// The check boxes and the sort order stay as they are.
void TF_Kccx::btnAllClick()
{
    m_settingUp = true;
    comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
    comCk2->setCurrentIndex(comCk2->count() > 0 ? 0 : -1);
    m_classSn.clear();
    if (classTree->topLevelItemCount() > 0)
        classTree->setCurrentItem(classTree->topLevelItem(0));
    // Selecting the top item can fire currentItemChanged, which stores that item's class. Clearing
    // again makes sure the query runs without a class filter.
    m_classSn.clear();
    tsplb->setText(QStringLiteral("所有类别"));
    tkey->clear();
    btnCx1Click();
    m_settingUp = false;
}

// Combines this tab's own name and warehouse with the class shared by all tabs. The columns are
// applied after setQuery, because that replaces the result they belong to.
void TF_Kccx::btnSearch1Click()
{
    guard([this] {
        const QString ck = getComboSn(comCk2, comCk2->currentIndex());
        Q_Tkc.setQuery(kccxBatchQuery(tName->text(), ck, m_classSn));
        applyGridColumns(cxGrid3, &Q_Tkc, kBatchColumns);
    });
}

// Asks before deleting, and does nothing while the batch list is empty. The question comes before
// the guarded work, so answering no leaves both the data and the list alone.
void TF_Kccx::btnDele0Click()
{
    if (Q_Tkc.totalRows() == 0)
        return;
    if (!Prompt::yesNoNoFirst(QStringLiteral("您的操作将删除库存数量等于零的信息，\r\n\r\n并且不可恢复。是否继续？"), Prompt::kInfoTitle, this))
        return;
    guard([this] {
        // Gets no arguments: the name, warehouse and class on the tab are not passed on and don't
        // narrow what is deleted. The list is queried again afterwards so that removed batches
        // disappear from it.
        deleteZeroBatches();
        btnSearch1Click();
    });
}

void TF_Kccx::btnSearch3Click()
{
    guard([this] {
        const QString ck = getComboSn(comCk3, comCk3->currentIndex());
        // The date goes in as fixed year-month-day text, such as 2024-03-09, independent of how
        // the date edit displays it.
        Q_Kccx2.setQuery(kccxHistoryQuery(tdate1->date().toString(QStringLiteral("yyyy-MM-dd")), tName3->text(), ck, m_classSn));
        applyGridColumns(cxGrid2, &Q_Kccx2, kHistoryColumns);
    });
}

QString TF_Kccx::currentGoods() const
{
    return rowValue(Q_Kccx1, cxGrid1->view()->currentIndex().row(), QStringLiteral("g_sn"));
}

// Passes the warehouse twice: its caption and its key as getComboSn returns it, which may be the
// one for all warehouses.
void TF_Kccx::btnPcClick()
{
    const QString g = currentGoods();
    if (g.isEmpty())
        return;
    TF_Kccx_Pc dialog(this);
    guard([&] { dialog.open(g, comCk->currentText(), getComboSn(comCk, comCk->currentIndex())); });
    runModal(dialog);
}

void TF_Kccx::btnMxClick()
{
    const QString g = currentGoods();
    if (g.isEmpty())
        return;
    // Created on first use and then kept, unlike the other dialogs, which live on the stack for
    // one call. The window is its parent and deletes it; card() returns null until this line has
    // run.
    if (!m_card)
        m_card = new TF_Kccx_Mx(this);
    const QString name = rowValue(Q_Kccx1, cxGrid1->view()->currentIndex().row(), QStringLiteral("g_name"));
    m_card->open(g, name);
    runModal(*m_card);
}

// Checks the role again although the button is disabled for others, because the method is public
// and can be called without the button.
void TF_Kccx::btnHdClick()
{
    if (roleSn != QLatin1String("100001"))
        return;
    TF_kccx_Hd dialog(this);
    // Hands on the replaceable runner, so dialogs opened from within this one are shown the same
    // way.
    dialog.runModal = runModal;
    runModal(dialog);
    // Runs whatever the dialog's result was, unlike the cost and batch dialogs, which lead to a
    // new query only when accepted.
    btnCx1Click();
}

// Needs a current row and the cost right, the latter tested here as well as on the button. The
// present cost is read from the row as text; an empty value becomes 0.
void TF_Kccx::btnJjClick()
{
    const QString g = currentGoods();
    if (g.isEmpty() || !rightCbj)
        return;
    const int row = cxGrid1->view()->currentIndex().row();
    TF_Kccx_Jj dialog(this);
    dialog.open(g, rowValue(Q_Kccx1, row, QStringLiteral("g_name")), comCk->currentText(),
                getComboSn(comCk, comCk->currentIndex()), rowValue(Q_Kccx1, row, QStringLiteral("cbjj")).toDouble());
    if (runModal(dialog) == QDialog::Accepted)
        guard([this] { loadOwnStock(); });
}

void TF_Kccx::btnDphdClick()
{
    const int row = cxGrid3->view()->currentIndex().row();
    // The id is not among kBatchColumns; it is read from the query's record by name. Dropping it
    // from kccxBatchQuery would leave this empty and make the button do nothing.
    const QString id = rowValue(Q_Tkc, row, QStringLiteral("id"));
    if (id.isEmpty())
        return;
    TF_Kccx_Dphd dialog(this);
    guard([&] { dialog.open(id.toLongLong()); });
    if (runModal(dialog) == QDialog::Accepted)
        btnSearch1Click();
}

// Goes on only if the dialog was accepted and also set its confirmed flag. The warehouse is taken
// over before the list is loaded, because the footer and the red marking both read comCk.
void TF_Kccx::btnFindClick()
{
    TF_Kccx_Cx dialog(this);
    guard([&] { dialog.FormActivate(); });
    if (runModal(dialog) != QDialog::Accepted || !dialog.confirmed)
        return;
    // The dialog's list stays: taking over its warehouse runs no query of the window's own.
    m_settingUp = true;
    // Copies the position and not the warehouse key, so both combos must list the same warehouses
    // in the same order. The test skips a position that comCk doesn't have.
    if (dialog.comCk->currentIndex() < comCk->count())
        comCk->setCurrentIndex(dialog.comCk->currentIndex());
    m_settingUp = false;
    guard([&] { loadStock(dialog.query()); });
}

// Amount columns use the given number of decimals, quantities a fixed 2. The field names must
// match those of the stock query, and [ckName] is filled in by btnPrintClick.
ListReport kccxBuiltInLayout(int amountDecimals)
{
    const int je = amountDecimals;
    ListReport setup;
    setup.title = QStringLiteral("库存信息表");
    setup.landscape = true;
    setup.leftNote = QStringLiteral("仓库名称：[ckName]");
    setup.rightNote = QStringLiteral("打印日期：[DATE] [TIME]");
    setup.columns = {{"货品编号", "g_sn", 20},           {"商品名称", "g_name", 40},          {"销售总数", "xssl", 16, 2},
                     {"库存量", "kcsl", 16, 2, true},    {"上次进价", "g_scjj", 16, je},      {"成本均价", "cbjj", 16, je},
                     {"预设售价", "g_sj", 16, je},       {"售价总值", "xszje", 18, je, true}, {"库存总值", "kczje", 18, je, true},
                     {"单位", "dw_name", 10},            {"商品规格", "gg_name", 24},         {"生产厂商", "g_sccs", 36},
                     {"备注", "g_bz", 24}};
    setup.footer = {QStringLiteral("当前页：[PAGE]")};
    return setup;
}

void TF_Kccx::btnPrintClick()
{
    if (Q_Kccx1.totalRows() == 0)
        return;
    guard([this] {
        Report report;
        // The template is loaded only if its file exists; if it is missing or fails to load, the
        // built-in layout takes its place. qBound keeps the decimals within 0 to 6, so a setting
        // of 8 prints with 6.
        if (!QFile::exists(Report::templatePath(QStringLiteral("kccx"))) || !loadReportTemplate(report, QStringLiteral("kccx"), this))
            report = buildListReport(kccxBuiltInLayout(qBound(0, jeDigits, 6)));
        // Data and variables are set after the layout is chosen, because assigning the built-in
        // layout replaces the whole report object.
        report.data = pagedReportData(Q_Kccx1);
        report.setVariable(QStringLiteral("ckName"), comCk->currentText());
        runReport(report);
    });
}

void TF_Kccx::btnPrint2Click()
{
    if (Q_Tkc.totalRows() == 0)
        return;
    guard([this] {
        ListReport setup;
        setup.title = QStringLiteral("库存商品明细表");
        setup.landscape = true;
        setup.leftNote = QStringLiteral("仓库名称：[ckName]  商品类别：[gcname]");
        setup.rightNote = QStringLiteral("打印日期：[DATE] [TIME]");
        setup.columns = {{"序号", "xh", 8},        {"商品编号", "g_sn", 20},     {"商品名称", "g_name", 40},
                         {"商品类别", "gc_name", 20},  {"商品规格", "gg_name", 24},  {"单位", "dw_name", 10},
                         {"生产批号", "t_ph", 20},     {"生产日期", "t_scrq", 18},   {"生产厂商", "g_sccs", 36},
                         {"所在仓库", "ck_name", 20},  {"库存数量", "t_sl", 16, 2, true}};
        setup.footer = {QStringLiteral("当前页：[PAGE]")};
        Report report = buildListReport(setup);
        report.data = pagedReportData(Q_Tkc, true);
        // The printed class is the caption of this tab's class edit, with the "all classes"
        // wording used if that is blank.
        const QString gc = tsplb2->text().trimmed().isEmpty() ? QStringLiteral("所有类别") : tsplb2->text().trimmed();
        report.setVariable(QStringLiteral("gcname"), gc);
        report.setVariable(QStringLiteral("ckName"), comCk2->currentText());
        runReport(report);
    });
}

void TF_Kccx::exportShown()
{
    // Grid numbers don't follow the tab order: the second tab shows cxGrid3 and the third cxGrid2.
    DataGrid* g = cxTab->currentIndex() == 0 ? cxGrid1 : cxTab->currentIndex() == 1 ? cxGrid3 : cxGrid2;
    if (g->model()->rowCount() == 0)
        return;
    g->exportToExcel(windowTitle(), this);
}

// Places the panel just below the class edit of the current tab. The point is mapped to the dialog
// because the panel is the dialog's child while the edit lies deep inside a tab page. Focus goes
// to the tree so that the arrow keys move the choice at once.
void TF_Kccx::showClassPanel()
{
    QLineEdit* anchor = cxTab->currentIndex() == 0 ? tsplb : cxTab->currentIndex() == 1 ? tsplb2 : tsplb3;
    RzPanel_GClass->move(anchor->mapTo(this, QPoint(0, anchor->height())));
    RzPanel_GClass->show();
    RzPanel_GClass->raise();
    classTree->setFocus();
}

void TF_Kccx::classOk()
{
    QTreeWidgetItem* item = classTree->currentItem();
    // Needed although moving in the tree already stores the class: FormActivate and btnAllClick
    // clear m_classSn while an item may stay current, and confirming that same item fires no
    // change signal.
    if (item)
        m_classSn = item->data(0, Qt::UserRole).toString();
    const QString name = item ? item->text(0) : QStringLiteral("所有类别");
    RzPanel_GClass->hide();
    // Writes the name only into the current tab's edit and queries only that tab; the others use
    // the new class at their next query.
    switch (cxTab->currentIndex()) {
    case 0: tsplb->setText(name); btnCx1Click(); break;
    case 1: tsplb2->setText(name); btnSearch1Click(); break;
    default: tsplb3->setText(name); btnSearch3Click(); break;
    }
}

// An empty value leaves the clipboard as it was, so a call with no current row doesn't wipe what
// the user copied before.
void TF_Kccx::copyCurrent(const QString& field)
{
    const QString text = rowValue(Q_Kccx1, cxGrid1->view()->currentIndex().row(), field);
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void TF_Kccx::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        if (cxTab->currentIndex() == 0)
            btnCx1Click();
        else if (cxTab->currentIndex() == 1)
            btnSearch1Click();
        return;
    }
    // The first Escape just closes the class panel. Passed on to QDialog, the key would reject and
    // so close the whole window.
    if (event->key() == Qt::Key_Escape && RzPanel_GClass->isVisible()) {
        RzPanel_GClass->hide();
        return;
    }
    QDialog::keyPressEvent(event);
}
