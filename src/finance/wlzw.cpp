/*
 * Shows the documents, document lines and freight totals exchanged with suppliers or customers;
 * one view serves both sides, and m_customer picks field names, captions and rules. A query
 * gathers the controls into a WlzwFilter, turns it into a select and reopens a model, after which
 * the first document's lines are read. The partner chooser, the list of grids and the F2 key are
 * shared with the further tabs, which are reached through their index. Reads from the database run
 * inside guarded() or a local catch, which turn a DbError into a message box.
 */
#include "finance/wlzw.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockind.h"
#include "core/doc/partnerlookup.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "core/ui/partnerhandoff.h"
#include "core/ui/columnedit.h"
#include "core/ui/ledgerregister.h"
#include "core/ui/period.h"
#include "finance/yfkgl.h"
#include "finance/yfkglform.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/listreport.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"

namespace {

using GC = GridColumn;

// Field names follow the side: a customer gives kh_sn and ls_yf, a supplier ghs_sn and j_yf. Other
// methods find these columns by field name, so a renamed field must also change there. The Hidden
// kind also keeps a column out of reach of the display settings in applyVisibility.
QList<GridColumn> docColumns(bool kh)
{
    const QString p = kh ? "kh_" : "ghs_";
    const QString f = kh ? "ls_" : "j_";
    return {{"djh", "单据号", GC::Text, 130},
            {p + "sn", "", GC::Hidden},
            {"ck_sn", "", GC::Hidden},
            {"u_sn", "", GC::Hidden},
            {"a_name", "操作员", GC::Text, 70},
            {"rq", "日期", GC::Text, 90},
            {"yfje", kh ? "应收金额" : "应付金额", GC::Amount, 90, true},
            {"sfje", kh ? "实收金额" : "实付金额", GC::Amount, 90, true},
            {"wfje", "欠款金额", GC::Amount, 90, true},
            {"yhje", "优惠金额", GC::Amount, 80, true},
            {kh ? "fktype" : "zflx", kh ? "付款类型" : "支付类型", GC::Text, 90},
            {"dnote", "备注", GC::Text, 120},
            {p + "name", kh ? "客户名称" : "供货商名称", GC::Text, 150},
            {p + "jm", "", GC::Hidden},
            {"u_name", "经办人", GC::Text, 70},
            {"ck_name", "", GC::Hidden},
            {"dsort", "", GC::Hidden},
            {"checker", "审核人", GC::Text, 70},
            {"chkrq", "审核日期", GC::Text, 90},
            {"hkje", kh ? "回款金额" : "付款金额", GC::Amount, 80, true},
            {f + "yf", "运费", GC::Amount, 70, true},
            {f + "bzf", "包装费", GC::Amount, 70, true},
            {f + "yffs", "付费方式", GC::Text, 80}};
}

// Both sides share the same field names here; only two captions and the last flag of gl_zcb depend
// on the side.
QList<GridColumn> lineColumns(bool kh)
{
    return {{"g_sn", "商品编号", GC::Text, 80},
            {"g_name", "商品名称", GC::Text, 150},
            {"dw_name", "单位", GC::Text, 50},
            {"gl_cbj", "成本价", GC::Amount, 70},
            {"gl_lsj", "零售价", GC::Amount, 70},
            {"gl_dj", "单价", GC::Amount, 70},
            {"gl_dzl", "打折率", GC::Rate, 60},
            {"sl", "数量", GC::Quantity, 70, true},
            {"gl_zcb", "总成本", GC::Amount, 80, kh},
            {"gl_je", "金额", GC::Amount, 80, true},
            {"gl_tax", "税率", GC::Rate, 60},
            {"gl_taxdj", "含税单价", GC::Amount, 70},
            {"gl_taxje", "税额", GC::Amount, 70, true},
            {"zje", "总金额", GC::Amount, 90, true},
            {"gg_name", kh ? "商品规格" : "产品规格", GC::Text, 90},
            {"color_name", "批准文号", GC::Text, 110},
            {"t_ph", "生产批号", GC::Text, 80},
            {"t_scrq", "生产日期", GC::Text, 80},
            {"t_yxq", kh ? "有效期至" : "有效期", GC::Text, 70},
            {"t_mjph", "灭菌批号", GC::Text, 80},
            {"id", "", GC::Hidden}};
}

// makeReport names the same fields again for the printed freight table, so the two lists have to
// change together.
QList<GridColumn> freightColumns(bool kh)
{
    const QString p = kh ? "kh_" : "ghs_";
    return {{p + "name", kh ? "客户名称" : "供货商名称", GC::Text, 180},
            {p + "sn", "", GC::Hidden},
            {kh ? "ls_yffs" : "j_yffs", "付费方式", GC::Text, 90},
            {"yfje", "消费金额", GC::Amount, 100, true},
            {"sfje", "", GC::Hidden},
            {"yhje", "", GC::Hidden},
            {"yf", "运费", GC::Amount, 90, true},
            {"bzf", "包装费", GC::Amount, 90, true},
            {"sl", "消费数量", GC::Quantity, 90, true}};
}

// The single quotes match the form in which makeReport passes the title and the balance, so the
// template gets its four variables alike.
QString quoted(const QDate& d) { return QLatin1Char('\'') + statDate(d) + QLatin1Char('\''); }

}  // namespace

// ---- the goods filter dialog ----

WlzwGoodsDialog::WlzwGoodsDialog(bool customer, QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(customer ? QStringLiteral("TF_WlzwKh_Cx") : QStringLiteral("TF_WlzwGhs_GhsGh"));
    setWindowTitle(customer ? QStringLiteral("客户消费情况高级查询") : QStringLiteral("供货商供货情况高级查询"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("以下是您所选择的查询条件："), this));
    auto* g = new QGridLayout;
    LCxsj = makeValueLabel(this);
    LGhsName = makeValueLabel(this);
    addField(g, 0, 0, QStringLiteral("查询时间："), LCxsj);
    addField(g, 1, 0, customer ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："), LGhsName);
    v->addLayout(g);
    v->addWidget(new QLabel(QStringLiteral("请在下面输入您要查询的商品信息："), this));
    tkey = columnEdit(this, "tkey", QStringLiteral("jxc_goods"), QStringLiteral("g_name"), true);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("商品信息："), this));
    row->addWidget(tkey, 1);
    v->addLayout(row);
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    v->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setOkCancelButtons(btnOk, btnCancel);
    resize(380, 200);
}

void WlzwGoodsDialog::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

// Runs at each show, so a dialog that is used again does not start with the previous search text.
void WlzwGoodsDialog::FormActivate()
{
    tkey->clear();
    tkey->setFocus();
}

void WlzwGoodsDialog::btnOkClick()
{
    // Set before accept(), because accept() emits its signals at once and their handlers may
    // already read the flag.
    confirmed = true;
    accept();
}

// ---- the frame and the first tab ----

WlzwView::WlzwView(bool customer, QWidget* parent) : KeyedDialog(parent), m_customer(customer)
{
    const bool kh = customer;
    setWindowTitle(kh ? QStringLiteral("往来账务(客户)") : QStringLiteral("往来账务(供货商)"));
    // Printing and opening a document both go through this function object, so replacing it
    // redirects the output of both.
    runReport = [this](const Report& r) { previewReport(r, this); };
    auto* outer = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    outer->addWidget(pages);

    auto* tab = new QWidget(pages);
    auto* v = new QVBoxLayout(tab);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("往来时间："), tab));
    tdate1 = makeDateEdit(tab, kh ? "tdate11" : "tdate1");
    tdate2 = makeDateEdit(tab, kh ? "tdate12" : "tdate2");
    bar->addWidget(tdate1);
    bar->addWidget(new QLabel(QStringLiteral("至"), tab));
    bar->addWidget(tdate2);
    // The button changes the two date boxes, and the callback then runs the query for the new
    // period.
    btnMenu = makePeriodButton(tab, tdate1, tdate2, [this] { btnQueryClick(); });
    btnMenu->setObjectName(kh ? QStringLiteral("btnMenu1") : QStringLiteral("btnMenu"));
    bar->addWidget(btnMenu);
    bar->addWidget(new QLabel(kh ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："), tab));
    tName = columnEdit(tab, kh ? "tKhName1" : "tGhsName", kh ? QStringLiteral("jxc_khxx") : QStringLiteral("jxc_ghsxx"),
                       kh ? QStringLiteral("kh_name") : QStringLiteral("ghs_name"), true);
    bar->addWidget(tName);
    btnSele = new QToolButton(tab);
    btnSele->setObjectName(kh ? QStringLiteral("btnGhsSele") : QStringLiteral("btnGhsSele"));
    btnSele->setText(QStringLiteral("…"));
    bar->addWidget(btnSele);
    bar->addWidget(new QLabel(QStringLiteral("单据号："), tab));
    tKey1 = columnEdit(tab, "tKey1", QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh"), true);
    bar->addWidget(tKey1);
    btnQuery = makeButton(tab, "btnQuery", QStringLiteral("查询(F2)"));
    bar->addWidget(btnQuery);
    RzGroupBox_Kdd = new QGroupBox(tab);
    RzGroupBox_Kdd->setObjectName(QStringLiteral("RzGroupBox_Kdd"));
    auto* radios = new QHBoxLayout(RzGroupBox_Kdd);
    radios->setContentsMargins(4, 0, 4, 0);
    rDjb = new QRadioButton(QStringLiteral("单据表"), RzGroupBox_Kdd);
    rFyb = new QRadioButton(QStringLiteral("费用汇总表"), RzGroupBox_Kdd);
    rDjb->setChecked(true);
    radios->addWidget(rDjb);
    radios->addWidget(rFyb);
    bar->addWidget(RzGroupBox_Kdd);
    bar->addStretch();
    v->addLayout(bar);

    auto* buttons = new QHBoxLayout;
    btnView = makeButton(tab, "btnView", QStringLiteral("查看单据"));
    btnPay = makeButton(tab, "btnPay", kh ? QStringLiteral("销售收款") : QStringLiteral("采购付款"));
    btnExport = makeButton(tab, "btnExport", QStringLiteral("导出"));
    btnPrint = makeButton(tab, "btnPrint", QStringLiteral("打印"));
    btnFilter = makeButton(tab, "btnFilter", QStringLiteral("数据过滤"));
    btnExit = makeButton(tab, "btnExit", QStringLiteral("退出"));
    for (QPushButton* b : {btnView, btnPay, btnExport, btnPrint, btnFilter, btnExit})
        buttons->addWidget(b);
    buttons->addStretch();
    v->addLayout(buttons);

    // Page 0 holds the documents with their lines and page 1 the freight totals. The code switches
    // by these numbers, so the order of the two addWidget calls matters.
    docStack = new QStackedWidget(tab);
    auto* docPanel = new QWidget(docStack);
    auto* dv = new QVBoxLayout(docPanel);
    dv->setContentsMargins(0, 0, 0, 0);
    // The name given to addGrid is more than a label: applyVisibility passes it to wlzwColumnShown
    // to decide which columns appear.
    gridDocs = addGrid(QStringLiteral("docs"), &Q_Docs, docPanel, docColumns(kh)).grid;
    gridDocs->setObjectName(kh ? QStringLiteral("cxGrid11") : QStringLiteral("cxGrid1"));
    dv->addWidget(gridDocs, 3);
    auto* lineBar = new QHBoxLayout;
    lineBar->addWidget(new QLabel(QStringLiteral("单据的详细信息："), docPanel));
    Label4 = new QLabel(docPanel);
    Label4->setObjectName(kh ? QStringLiteral("khmsg") : QStringLiteral("Label4"));
    Label4->setStyleSheet(QStringLiteral("color:#1040a0;"));
    lineBar->addWidget(Label4, 1);
    dv->addLayout(lineBar);
    gridLines = addGrid(QStringLiteral("lines"), &Q_Lines, docPanel, lineColumns(kh)).grid;
    gridLines->setObjectName(kh ? QStringLiteral("cxGrid12") : QStringLiteral("cxGrid11"));
    dv->addWidget(gridLines, 2);
    docStack->addWidget(docPanel);
    gridFreight = addGrid(QStringLiteral("freight"), &Q_Freight, docStack, freightColumns(kh)).grid;
    gridFreight->setObjectName(QStringLiteral("cxGrid13"));
    docStack->addWidget(gridFreight);
    v->addWidget(docStack, 1);
    pages->addTab(tab, kh ? QStringLiteral("客户所有单据") : QStringLiteral("供货商所有单据"));

    // The column's position is looked up by field, so reordering docColumns does not move the
    // count to another column.
    gridDocs->setSummary(gridColumn(docColumns(kh), kh ? "kh_name" : "ghs_name"), DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    gridLines->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    gridFreight->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    // What is still owed in red, what was paid afterwards in blue.
    markNonZero(gridDocs->view(), gridColumn(docColumns(kh), "wfje"), Qt::red);
    markNonZero(gridDocs->view(), gridColumn(docColumns(kh), "hkje"), Qt::blue);

    // The chooser lies over the tabs; the customer's has "查询全部客户".
    PartnerLookupSetup setup = statementLookup(kh ? QStringLiteral("kh") : QStringLiteral("ghs"));
    setup.searchPlain = {kh ? QStringLiteral("kh_sn") : QStringLiteral("ghs_sn")};
    // The parent is the dialog and not the tab page, so the same panel can open under the name box
    // of whichever tab is current.
    chooser = new PartnerLookupPanel(setup, kh ? QStringLiteral("RzPanelKh") : QStringLiteral("RzPanel_Ghs1"), this);
    chooser->resize(620, 320);
    chooser->onChoose = [this] { chooseCurrent(); };
    // Only the customer side creates chkAll, which is why its other uses test the pointer first.
    if (kh) {
        chkAll = new QCheckBox(QStringLiteral("查询全部客户"), chooser);
        chkAll->setObjectName(QStringLiteral("chkAll"));
        chkAll->setStyleSheet(QStringLiteral("color:red;"));
        chooser->layout()->addWidget(chkAll);
        // clicked is emitted for the user's action and not for setChecked, so unticking the box
        // from code starts no query. The text put into the name box is what lifts the restriction
        // to one partner.
        connect(chkAll, &QCheckBox::clicked, this, [this](bool on) {
            if (!on)
                return;
            if (QLineEdit* box = activeNameBox())
                box->setText(QStringLiteral("全部客户"));
            chooser->hide();
            runActiveQuery();
        });
    }

    PopupMenu_Filter = new QMenu(this);
    // Each entry carries its own WlzwRows value, so the button's menu and the grid's submenu both
    // end in setRows.
    auto addFilter = [this](QMenu* menu, const QString& text, WlzwRows r) { menu->addAction(text, this, [this, r] { setRows(r); }); };
    addFilter(PopupMenu_Filter, kh ? "所有单据(&U)" : "所有单据(&V)", WlzwRows::All);
    addFilter(PopupMenu_Filter, kh ? "销售单(&V)" : "进货单(&W)", WlzwRows::Receipts);
    addFilter(PopupMenu_Filter, kh ? "退货单(&W)" : "退货单(&X)", WlzwRows::Returns);
    PopupMenu_Filter->addSeparator();
    addFilter(PopupMenu_Filter, QStringLiteral("欠款单据查询(&Y)"), WlzwRows::Owing);
    addFilter(PopupMenu_Filter, QStringLiteral("优惠单据查询(&Z)"), WlzwRows::Discounted);
    gridMenu = new QMenu(this);
    gridMenu->addAction(QStringLiteral("查看单据(&X)"), this, [this] { viewDocument(); });
    QAction* payItem = gridMenu->addAction(kh ? QStringLiteral("单据收款(&Y)") : QStringLiteral("单据付款(&Y)"), this, [this] { btnPayClick(); });
    payItem->setObjectName(QStringLiteral("payItem"));
    QMenu* sub = gridMenu->addMenu(QStringLiteral("单据过滤(&Z)"));
    addFilter(sub, kh ? "所有单据(&U)" : "所有单据(&W)", WlzwRows::All);
    addFilter(sub, kh ? "销售单(&V)" : "进货单(&X)", WlzwRows::Receipts);
    addFilter(sub, kh ? "退货单(&W)" : "退货单(&Y)", WlzwRows::Returns);
    if (kh) {
        sub->addSeparator();
        addFilter(sub, QStringLiteral("欠款单(&Y)"), WlzwRows::Owing);
    }
    addFilter(sub, QStringLiteral("优惠单(&Z)"), WlzwRows::Discounted);
    gridMenu->addAction(QStringLiteral("导出为Excel(&E)"), this, [this] { btnExportClick(); });

    gridDocs->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position comes in viewport coordinates and is mapped from there; with no documents the
    // menu stays shut.
    connect(gridDocs->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (Q_Docs.rowCount() > 0)
            gridMenu->popup(gridDocs->view()->viewport()->mapToGlobal(pos));
    });
    connect(gridDocs->view(), &QTableView::clicked, this, [this](const QModelIndex& i) { showLines(i.row()); });
    connect(gridDocs->view(), &QTableView::doubleClicked, this, [this] { viewDocument(); });
    connect(btnQuery, &QPushButton::clicked, this, [this] { btnQueryClick(); });
    // The radio buttons also use clicked, so setting them from code in FormActivate or
    // applyVisibility does not run a second query.
    connect(rDjb, &QRadioButton::clicked, this, [this] { btnQueryClick(); });
    connect(rFyb, &QRadioButton::clicked, this, [this] { btnQueryClick(); });
    connect(btnView, &QPushButton::clicked, this, [this] { viewDocument(); });
    connect(btnPay, &QPushButton::clicked, this, [this] { btnPayClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnFilter, &QPushButton::clicked, this, [this] {
        if (rDjb->isChecked())
            PopupMenu_Filter->popup(btnFilter->mapToGlobal(QPoint(0, btnFilter->height())));
    });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // Opening the chooser by its button means one partner is wanted, so the tick for all customers
    // is taken off first.
    connect(btnSele, &QToolButton::clicked, this, [this] {
        if (chkAll)
            chkAll->setChecked(false);
        showChooser();
    });
    // textEdited reports typing only. With textChanged, the setText calls that fill in a chosen
    // name would open the chooser again.
    connect(tName, &QLineEdit::textEdited, this, [this] { showChooser(); });
    // F5 takes the current partner while the chooser is open and does nothing otherwise.
    bindKey(Qt::Key_F5, [this] {
        if (chooser->isVisible())
            chooseCurrent();
    });
    bindKey(Qt::Key_F2, [this] { runActiveQuery(); });
    // The first Esc closes an open chooser; only with the chooser hidden does it leave the dialog.
    bindKey(Qt::Key_Escape, [this] {
        if (chooser->isVisible())
            chooser->hide();
        else
            reject();
    });
    resize(1100, 700);
}

// The returned reference points into grids, and the next append may move the elements. Take what
// is needed from it at once, as the constructor does with .grid, and do not keep it.
WlzwGrid& WlzwView::addGrid(const QString& name, StatModel* model, QWidget* parent, const QList<GridColumn>& columns)
{
    DataGrid* g = makeStatGrid(parent, model, columns);
    g->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    grids.append({name, model, g, columns});
    return grids.last();
}

// Finds the grid by the address of its model, so a model has to be registered through addGrid
// before its columns are applied here. Selecting the first row does not emit clicked, so a caller
// that needs the document lines must call showLines itself.
void WlzwView::reopen(StatModel& model, const PagedSelect& select)
{
    model.setQuery(select);
    for (const WlzwGrid& g : grids)
        if (g.model == &model) {
            applyStatColumns(g.grid, g.model, g.columns);
            if (model.rowCount() > 0)
                g.grid->view()->selectRow(0);
        }
}

// Only DbError is caught; other exceptions pass through. The rest of the step is dropped after an
// error while the caller carries on, so results set inside a step need a sensible value
// beforehand, as ok in viewDocument has. When calls are nested, the inner one shows the message
// and the outer step continues.
void WlzwView::guarded(const std::function<void()>& step)
{
    try {
        step();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void WlzwView::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

// May be null for a tab without a name box, so callers test the result.
QLineEdit* WlzwView::activeNameBox() const { return nameBoxOf(pages->currentIndex()); }

void WlzwView::FormActivate()
{
    tKey1->clear();
    rDjb->setChecked(true);
    docStack->setCurrentIndex(0);
    const QDate today = QDate::currentDate();
    // The period starts as the current month up to today: opened on 15 March, it runs from 1 March
    // to 15 March.
    tdate1->setDate(QDate(today.year(), today.month(), 1));
    tdate2->setDate(today);
    pages->setCurrentIndex(0);
    // A name handed over by another caller is used for one activation and then cleared. Without
    // one, the box keeps its present text.
    if (!m_handedName.isEmpty())
        tName->setText(m_handedName);
    m_handedName.clear();
    chooser->hide();
    activateTabs();
    // If reading the settings fails, the query and the column display are both skipped. A failing
    // query reports its own error inside openDocuments, so applyVisibility still runs after it.
    guarded([this] {
        m_settings = wlzwCurrentSettings(m_customer);
        btnPay->setVisible(m_settings.settle);
        // The menu entry is found by the object name given in the constructor, so the two strings
        // must stay equal. It is greyed out, while the button for the same action disappears.
        for (QAction* a : gridMenu->actions())
            if (a->objectName() == QLatin1String("payItem"))
                a->setEnabled(m_settings.settle);
        btnQueryClick();
        applyVisibility(m_settings);
    });
}

void WlzwView::applyVisibility(const WlzwSettings& s)
{
    // Walks every registered grid, so one added through addGrid by another tab follows the
    // settings too.
    for (const WlzwGrid& g : grids)
        for (int i = 0; i < g.columns.size(); ++i) {
            // Columns of the Hidden kind hold internal values and are left alone, whatever the
            // settings say.
            if (g.columns.at(i).kind == GridColumn::Hidden)
                continue;
            showGridColumn(g.grid, i, wlzwColumnShown(m_customer, g.name, g.columns.at(i).field, s));
        }
    RzGroupBox_Kdd->setVisible(s.kddy);
    // When the choice disappears while the freight table is selected, the view must return to the
    // documents. setChecked does not emit clicked, so the stack page is switched by hand.
    if (!s.kddy && rFyb->isChecked()) {
        rDjb->setChecked(true);
        docStack->setCurrentIndex(0);
    }
    // Without the tax columns the detail's columns fill the grid.
    const bool tax = m_customer ? s.hs : s.hsCj;
    // Stretch is used in one case only: the customer side with s.hs off. The supplier side stays
    // Interactive whether or not its tax columns show.
    gridLines->view()->horizontalHeader()->setSectionResizeMode(tax || !m_customer ? QHeaderView::Interactive : QHeaderView::Stretch);
}

// Common entry for F2, a chosen partner and the tick for all customers, so each acts on the tab in
// front. Tab 0 is handled here and other indexes go to runTabQuery.
void WlzwView::runActiveQuery()
{
    const int tab = pages->currentIndex();
    if (tab == 0)
        btnQueryClick();
    else
        runTabQuery(tab);
}

WlzwFilter WlzwView::currentFilter() const
{
    // The document list, the freight table and the refresh after a payment all build their select
    // from this snapshot, so they agree on period, partner and number.
    WlzwFilter f;
    f.customer = m_customer;
    f.from = tdate1->date();
    f.to = tdate2->date();
    // The name box only switches the restriction on: the partner is the one chosen last.
    f.onePartner = !wlzwCoversAll(m_customer, filterStr(tName->text().trimmed()));
    // Filled in even when the name box covers all partners; onePartner tells whether it counts.
    f.partnerSn = partnerSn();
    f.number = filterStr(tKey1->text().trimmed());
    f.rows = m_rows;
    return f;
}

// On the customer side a new query drops the row filter, while the supplier side keeps it. After
// choosing returns, F2 shows all documents for customers but still only returns for suppliers.
void WlzwView::btnQueryClick()
{
    chooser->hide();
    if (m_customer)
        m_rows = WlzwRows::All;
    openDocuments();
}

void WlzwView::openDocuments()
{
    guarded([this] {
        const WlzwFilter f = currentFilter();
        // The freight table has no document lines, so this branch ends without calling showLines.
        if (rFyb->isChecked()) {
            docStack->setCurrentIndex(1);
            reopen(Q_Freight, wlzwFreightSelect(f));
            return;
        }
        docStack->setCurrentIndex(0);
        if (!m_customer)
            Label4->clear();
        reopen(Q_Docs, wlzwDocumentsSelect(f));
        // Needed because selecting row 0 in reopen does not trigger the click handler. With an
        // empty result it clears the lines of the previous query.
        showLines(0);
    });
}

void WlzwView::setRows(WlzwRows rows)
{
    // The row filter applies to documents only, so it is ignored while the freight table is shown.
    if (!rDjb->isChecked())
        return;
    m_rows = rows;
    // Calls openDocuments directly, since btnQueryClick would set the customer's filter back to
    // All at once.
    openDocuments();
}

void WlzwView::showLines(int row)
{
    // Row -1 is a valid input: btnPayClick passes it when the paid document is no longer in the
    // list. Any row outside the list empties the lines.
    if (Q_Docs.rowCount() == 0 || row < 0 || row >= Q_Docs.rowCount()) {
        Q_Lines.clear();
        if (!m_customer)
            Label4->clear();
        return;
    }
    const QString djh = Q_Docs.text(row, QStringLiteral("djh"));
    const QString name = Q_Docs.text(row, m_customer ? QStringLiteral("kh_name") : QStringLiteral("ghs_name"));
    const QString out = m_customer ? QStringLiteral("XS") : QStringLiteral("CJ");
    // The number's prefix decides the warehouse caption. A customer number beginning with XS, or a
    // supplier number beginning with CJ, gets the outgoing caption; other numbers get the incoming
    // one.
    Label4->setText(djh + QLatin1Char(' ') + name + (djh.startsWith(out) ? QStringLiteral("  出货仓库：") : QStringLiteral("  入货仓库："))
                    + Q_Docs.text(row, QStringLiteral("ck_name")));
    guarded([&] { reopen(Q_Lines, wlzwLinesSelect(m_customer, djh)); });
}

// True only if openDocumentByNumber reports success; the freight view, an empty list or a database
// error gives false.
bool WlzwView::viewDocument()
{
    if (!rDjb->isChecked() || Q_Docs.rowCount() == 0)
        return false;
    const QString djh = Q_Docs.text(statCurrentRow(gridDocs), QStringLiteral("djh"));
    const DocPartner side = m_customer ? DocPartner::Customer : DocPartner::Supplier;
    bool ok = false;
    // The predicate limits the lookup to document kinds of this side, so a customer view does not
    // open a supplier kind.
    guarded([&] { ok = openDocumentByNumber(djh, [side](const DocKind& k) { return k.partner == side; }, runReport); });
    return ok;
}

void WlzwView::btnPayClick()
{
    if (rFyb->isChecked()) {
        Prompt::info(m_customer ? QStringLiteral("收款只能在单据表进行！") : QStringLiteral("付款只能在单据表进行！"), Prompt::kSystemTitle, this);
        return;
    }
    if (Q_Docs.rowCount() == 0)
        return;
    const int row = statCurrentRow(gridDocs);
    // The number is taken now because the list is read again after the payment, when the row may
    // stand elsewhere.
    const QString djh = Q_Docs.text(row, QStringLiteral("djh"));
    std::optional<double> settled;
    guarded([&] { settled = settleDocument(djh, this); });
    // Empty when settleDocument returned nothing or a DbError was reported; the list is then left
    // as it is.
    if (!settled)
        return;
    // Read again, so what was paid and what is owed are fresh; the cursor stays on the document.
    guarded([&] {
        // Reopens the model directly to keep the row filter, which btnQueryClick would reset for
        // customers. reopen selects the first row, so the paid document has to be searched by
        // number and selected again.
        reopen(Q_Docs, wlzwDocumentsSelect(currentFilter()));
        const int again = Q_Docs.rowOf(QStringLiteral("djh"), djh);
        if (again >= 0)
            gridDocs->view()->selectRow(again);
        showLines(again);
    });
}

// Fills the report for the table in view and returns false when there is nothing to print, the
// statement cannot be read or the template does not load. The freight table is laid out here in
// code, while the documents use a template per side.
bool WlzwView::makeReport(Report& report)
{
    if (rFyb->isChecked()) {
        if (Q_Freight.rowCount() == 0)
            return false;
        ListReport setup;
        setup.title = m_customer ? QStringLiteral("客户消费统计表") : QStringLiteral("供货商消费统计表");
        setup.leftNote = QStringLiteral("统计日期：[date1] 至 [date2]");
        setup.rightNote = QStringLiteral("打印日期：[DATE] [TIME]");
        setup.columns = {{m_customer ? "客户名称" : "供货商名称", m_customer ? "kh_name" : "ghs_name", 40},
                         {"消费金额", "yfje", 20, 2, true},
                         {"消费数量", "sl", 18, 2, true},
                         {"运费", "yf", 16, 2, true},
                         {"包装费", "bzf", 16, 2, true},
                         {"付费方式", m_customer ? "ls_yffs" : "j_yffs", 18}};
        report = statListReport(setup, Q_Freight, tdate1->date(), tdate2->date());
        return true;
    }
    if (Q_Docs.rowCount() == 0)
        return false;
    WlzwStatement st;
    try {
        // Takes the partner and the end date but neither the start date, the number nor the row
        // filter. The balance therefore need not match the sum of the rows printed below it.
        st = wlzwStatement(m_customer, filterStr(tName->text().trimmed()), partnerSn(), tdate2->date());
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    if (!loadReportTemplate(report, m_customer ? QStringLiteral("khdzd") : QStringLiteral("ghsdzd"), this))
        return false;
    report.data = statReportData(Q_Docs);
    report.setVariable(QStringLiteral("bTitle"), QLatin1Char('\'') + st.title + QLatin1Char('\''));
    // Passed as text with two decimals, so 1234.5 arrives as '1234.50'.
    report.setVariable(QStringLiteral("sLjjeAll"), QLatin1Char('\'') + QString::number(st.balance, 'f', 2) + QLatin1Char('\''));
    report.setVariable(QStringLiteral("date1"), quoted(tdate1->date()));
    report.setVariable(QStringLiteral("date2"), quoted(tdate2->date()));
    return true;
}

void WlzwView::btnPrintClick()
{
    Report report;
    if (makeReport(report))
        runReport(report);
}

void WlzwView::btnExportClick()
{
    DataGrid* g = rFyb->isChecked() ? gridFreight : gridDocs;
    // An empty table returns before exportToExcel is called.
    if (g->recordCount() == 0)
        return;
    g->exportToExcel(windowTitle(), this);
}

void WlzwView::showChooser()
{
    QLineEdit* box = activeNameBox();
    if (!box)
        return;
    // The tick for all customers is offered on the first tab only, though the panel itself is
    // shared between tabs.
    if (chkAll)
        chkAll->setVisible(pages->currentIndex() == 0);
    guarded([&] {
        // The text typed so far goes along as the search text. As textEdited leads here, this runs
        // again with each edit.
        chooser->showUnder(box, this, box->text().trimmed());
        chooser->raise();
    });
}

void WlzwView::chooseCurrent()
{
    const int row = chooser->currentRow();
    if (row < 0)
        return;
    // Column 0 gives the partner's number and column 1 the name, so the chooser's column order
    // must keep these two in front. The number is stored before the query runs because the filter
    // takes the partner from it and not from the name.
    m_partnerSn = chooser->text(row, 0);
    chooser->hide();
    // The name must be in the box before the query, as currentFilter reads it to decide whether
    // one partner is meant.
    if (QLineEdit* box = activeNameBox())
        box->setText(chooser->text(row, 1));
    runActiveQuery();
}
