#include "purchase/jthcx.h"

#include "core/ui/period.h"

#include <QBrush>
#include <QButtonGroup>
#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/doc/dockinds.h"
#include "core/doc/gridcolumns.h"
#include "core/ui/htgl.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/windowregistry.h"
#include "platform/dberror.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/listreport.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "purchase/cgth.h"
#include "purchase/cgth_zdth_search.h"

namespace {

using C = GridColumn;

using S = GridColumn::Shown;

// Documents: the columns of jthDocumentsSql.
const QList<GridColumn> kDocColumns = {
    {"djh", "单据号", C::Text, 110},        {"rq", "开单日期", C::Text, 80},       {"ghs_name", "供货商名称", C::Text, 160},
    {"ck_name", "仓库名称", C::Text, 80},   {"yfje", "应付金额", C::Amount, 80, true, S::Cost},
    {"sfje", "实付金额", C::Amount, 80, true, S::Cost},  {"wfje", "欠款金额", C::Amount, 80, true, S::Cost},
    {"hkje", "付款金额", C::Amount, 80, true},           {"yhje", "优惠金额", C::Amount, 70, true, S::Cost},
    {"gtype", "单据类型", C::Text, 70},     {"j_yf", "运费", C::Amount, 60},       {"j_bzf", "包装费", C::Amount, 60},
    {"j_yffs", "付费方式", C::Text, 80},    {"checker", "审核人", C::Text, 60},    {"chkrq", "审核日期", C::Text, 80},
    {"u_name", "经办人", C::Text, 60},      {"a_name", "操作员", C::Text, 60},     {"j_sn2", "原始单号", C::Text, 90},
    {"dnote", "备注", C::Text, 150},        {"j_th", "j_th", C::Hidden},           {"dsort", "dsort", C::Hidden},
    {"ghs_sn", "ghs_sn", C::Hidden},        {"ck_sn", "ck_sn", C::Hidden}};

// Ledger rows: the columns of jthDetailSql.
const QList<GridColumn> kLineColumns = {
    {"gl_kdrq", "开单日期", C::Text, 80},   {"gl_djh", "单据号", C::Text, 110},    {"g_sn", "商品编号", C::Text, 80},
    {"g_name", "商品名称", C::Text, 140},   {"dw_name", "单位", C::Text, 40},      {"gg_name", "规格型号", C::Text, 90},
    {"gl_dj", "单价", C::Amount, 70, S::Cost},           {"gl_sl", "数量", C::Quantity, 60, true},
    {"gl_je", "金额", C::Amount, 80, true, S::Tax},      {"gl_tax", "税率", C::Rate, 50, S::Tax},
    {"gl_taxdj", "含税单价", C::Amount, 70, S::Tax},     {"gl_taxje", "税额", C::Amount, 70, true, S::Tax},
    {"gl_zje", "总金额", C::Amount, 80, true, S::Cost},  {"ck_name", "仓库", C::Text, 80},
    {"ghs_name", "供货商名称", C::Text, 150}, {"t_ph", "生产批号", C::Text, 80},   {"t_scrq", "生产日期", C::Text, 80},
    {"t_yxq", "有效期", C::Text, 60},       {"t_mjph", "灭菌批号", C::Text, 80},   {"gl_djh2", "原始单号", C::Text, 90},
    {"u_name", "经办人", C::Text, 60},      {"gl_checker", "审核人", C::Text, 60}, {"gl_chkrq", "审核日期", C::Text, 80},
    {"color_name", "批准文号", C::Text, 120}};

// Totals: the columns of jthTotalsSql.
const QList<GridColumn> kTotalColumns = {
    {"g_sn", "商品编号", C::Text, 80},      {"g_name", "商品名称", C::Text, 150},  {"dw_name", "单位", C::Text, 40},
    {"sl", "数量", C::Quantity, 70, true},  {"je", "金额", C::Amount, 80, true, S::Tax},
    {"taxje", "税额", C::Amount, 70, true, S::Tax},      {"zje", "总金额", C::Amount, 90, true, S::Cost},
    {"g_kc", "库存数量", C::Quantity, 70},  {"gg_name", "规格型号", C::Text, 90},  {"color_name", "批准文号", C::Text, 120},
    {"g_sccs", "生产厂商", C::Text, 150},   {"gc_name", "商品类别", C::Text, 80},  {"g_bz", "备注", C::Text, 120}};

// The cell of `row` in the column of select name `field`, as text.
QString text(const QSqlQueryModel& m, const QList<GridColumn>& columns, int row, const QString& field)
{
    return sqlText(m.data(m.index(row, gridColumn(columns, field)), Qt::EditRole));
}

int currentRow(DataGrid* grid)
{
    const QModelIndex i = grid->view()->currentIndex();
    return i.isValid() ? i.row() : 0;
}

DataGrid* makeGrid(QWidget* parent, QSqlQueryModel* model, const QList<GridColumn>& columns)
{
    auto* g = new DataGrid(parent);
    g->setModel(model);
    setupGridColumns(g, columns);
    g->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    return g;
}

}  // namespace

QVariant JthDocumentModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::ForegroundRole) {
        static const int gtype = gridColumn(kDocColumns, "gtype"), th = gridColumn(kDocColumns, "j_th"),
                         hkje = gridColumn(kDocColumns, "hkje"), wfje = gridColumn(kDocColumns, "wfje");
        const auto at = [&](int c) { return QSqlQueryModel::data(this->index(index.row(), c), Qt::EditRole); };
        if (index.column() == gtype && at(th).toInt() == 1)
            return QBrush(Qt::red);
        if (index.column() == hkje && at(hkje).toDouble() != 0)
            return QBrush(Qt::blue);
        if (index.column() == wfje && at(wfje).toDouble() != 0)
            return QBrush(Qt::red);
    }
    return QSqlQueryModel::data(index, role);
}

TF_Jthcx::TF_Jthcx(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Jthcx"));
    setWindowTitle(QStringLiteral("进退货查询"));
    resize(1100, 680);
    runModal = [](QDialog& d) { return d.exec(); };
    runReport = [this](const Report& r) { previewReport(r, this); };

    auto* top = new QHBoxLayout;
    rbDjb = new QRadioButton(QStringLiteral("单据表"), this);
    rbHzb = new QRadioButton(QStringLiteral("汇总表"), this);
    rbMxb = new QRadioButton(QStringLiteral("明细表"), this);
    auto* views = new QButtonGroup(this);
    for (QRadioButton* b : {rbDjb, rbHzb, rbMxb}) {
        views->addButton(b);
        top->addWidget(b);
    }
    rbDjb->setChecked(true);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("日期："), this));
    tdate1 = makeDateEdit(this, "tdate1");
    tdate2 = makeDateEdit(this, "tdate2");
    top->addWidget(tdate1);
    top->addWidget(new QLabel(QStringLiteral("至"), this));
    top->addWidget(tdate2);
    btnDate = makeButton(this, "btnDate", QStringLiteral("▼"));
    btnDate->setFixedWidth(28);
    top->addWidget(btnDate);
    top->addWidget(new QLabel(QStringLiteral("关键字："), this));
    tkey = makeEdit(this, "tkey", 50, isSwallowedKey);
    tkey->setToolTip(QStringLiteral("供货商编号、名称、简码，单据号，原始单号或备注"));
    top->addWidget(tkey, 1);
    btnSearch2 = makeButton(this, "btnSearch2", QStringLiteral("查询(F2)"));
    btnFilter = makeButton(this, "btnFilter", QStringLiteral("数据过滤"));
    top->addWidget(btnSearch2);
    top->addWidget(btnFilter);

    auto* buttons = new QHBoxLayout;
    btn_UnChk = makeButton(this, "btn_UnChk", QStringLiteral("取消审核"));
    btn_Zdth = makeButton(this, "btn_Zdth", QStringLiteral("整单退货"));
    btn_ChaKan = makeButton(this, "btn_ChaKan", QStringLiteral("查看单据"));
    btn_Fukuan = makeButton(this, "btn_Fukuan", QStringLiteral("采购付款"));
    btn_ChaZhao = makeButton(this, "btn_ChaZhao", QStringLiteral("高级查询"));
    btn_Prin = makeButton(this, "btn_Prin", QStringLiteral("打印"));
    btn_Export = makeButton(this, "btn_Export", QStringLiteral("导出"));
    btn_Exit = makeButton(this, "btn_Exit", QStringLiteral("退出"));
    // A hidden button leaves no gap: the row closes up.
    for (QPushButton* b : {btn_UnChk, btn_Zdth, btn_ChaKan, btn_Fukuan, btn_ChaZhao, btn_Prin, btn_Export, btn_Exit})
        buttons->addWidget(b);
    buttons->addStretch(1);

    panels = new QStackedWidget(this);
    auto* docPanel = new QWidget(panels);
    auto* docLayout = new QVBoxLayout(docPanel);
    docLayout->setContentsMargins(0, 0, 0, 0);
    gridJhd = makeGrid(docPanel, &Q_Jhd, kDocColumns);
    gridJhd->view()->setToolTip(QStringLiteral("已做过“整单退货”的采购单，“类型”字段显示为红色文字。"));
    lblJhsp = new QLabel(QStringLiteral("单据详细信息："), docPanel);
    gridJhsp2 = makeGrid(docPanel, &Q_Jhsp2, kLineColumns);
    for (const char* f : {"gl_kdrq", "gl_djh", "ck_name", "ghs_name"})
        showGridColumn(gridJhsp2, gridColumn(kLineColumns, f), false);
    docLayout->addWidget(gridJhd, 3);
    docLayout->addWidget(lblJhsp);
    docLayout->addWidget(gridJhsp2, 2);

    auto* totalPanel = new QWidget(panels);
    auto* totalLayout = new QVBoxLayout(totalPanel);
    totalLayout->setContentsMargins(0, 0, 0, 0);
    gridGoodsHZ = makeGrid(totalPanel, &Q_GoodsHZ, kTotalColumns);
    lblGoods = new QLabel(QStringLiteral("单据详细信息："), totalPanel);
    gridGoodsList = makeGrid(totalPanel, &Q_GoodsList, kLineColumns);
    totalLayout->addWidget(gridGoodsHZ, 3);
    totalLayout->addWidget(lblGoods);
    totalLayout->addWidget(gridGoodsList, 2);

    gridMx = makeGrid(panels, &Q_Mx, kLineColumns);
    panels->addWidget(docPanel);
    panels->addWidget(totalPanel);
    panels->addWidget(gridMx);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(buttons);
    outer->addWidget(panels, 1);

    menuDate = makePeriodMenu(this, tdate1, tdate2, [this] { btnSearch2Click(); });
    connect(btnDate, &QPushButton::clicked, this, [this] { menuDate->popup(btnDate->mapToGlobal(QPoint(0, btnDate->height()))); });

    menuFilter = new QMenu(this);
    menuFilter->addAction(QStringLiteral("所有单据(&W)"), this, [this] { setKindFilter({}); });
    menuFilter->addAction(QStringLiteral("进货单(&X)"), this, [this] { setKindFilter(QStringLiteral("cj")); });
    menuFilter->addAction(QStringLiteral("退货单(&Y)"), this, [this] { setKindFilter(QStringLiteral("ct")); });
    menuFilter->addSeparator();
    menuFilter->addAction(QStringLiteral("欠款单据查询(&Z)"), this, [this] { setKindFilter(QStringLiteral("qk")); });
    btnFilter->setMenu(menuFilter);

    menuContext = new QMenu(this);
    QAction* unChk = menuContext->addAction(QStringLiteral("取消审核(&X)"), this, [this] { btn_UnChkClick(); });
    QAction* zdth = menuContext->addAction(QStringLiteral("整单退货(&Y)"), this, [this] { btn_ZdthClick(); });
    QAction* pay = menuContext->addAction(QStringLiteral("单据付款(&Z)"), this, [this] { btn_FukuanClick(); });
    gridJhd->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridJhd->view(), &QWidget::customContextMenuRequested, this, [this, unChk, zdth, pay](const QPoint& p) {
        if (Q_Jhd.rowCount() == 0)
            return;
        unChk->setEnabled(btn_UnChk->isEnabled());
        zdth->setEnabled(btn_Zdth->isEnabled());
        pay->setVisible(!btn_Fukuan->isHidden());
        pay->setEnabled(btn_Fukuan->isEnabled());
        menuContext->popup(gridJhd->view()->viewport()->mapToGlobal(p));
    });
    gridJhsp2->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridJhsp2->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu m(this);
        QAction* a = m.addAction(QStringLiteral("退货(&Z)"), this, [this] { btn_ZdthClick(); });
        a->setEnabled(Q_Jhsp2.rowCount() > 0 && btn_Zdth->isEnabled());
        m.exec(gridJhsp2->view()->viewport()->mapToGlobal(p));
    });

    connect(views, &QButtonGroup::buttonClicked, this, [this] {
        panels->setCurrentIndex(static_cast<int>(view()));
        btnSearch2Click();
    });
    connect(btnSearch2, &QPushButton::clicked, this, [this] { btnSearch2Click(); });
    connect(tkey, &QLineEdit::returnPressed, this, [this] { btnSearch2Click(); });
    connect(gridJhd->view(), &QTableView::clicked, this, [this] { setJhspList(); });
    connect(gridGoodsHZ->view(), &QTableView::clicked, this, [this] { setGoodsList(); });
    for (DataGrid* g : {gridJhd, gridGoodsList, gridMx})
        connect(g->view(), &QTableView::doubleClicked, this, [this] { btn_ChaKanClick(); });
    connect(btn_UnChk, &QPushButton::clicked, this, [this] { btn_UnChkClick(); });
    connect(btn_Zdth, &QPushButton::clicked, this, [this] { btn_ZdthClick(); });
    connect(btn_Fukuan, &QPushButton::clicked, this, [this] { btn_FukuanClick(); });
    connect(btn_ChaKan, &QPushButton::clicked, this, [this] { btn_ChaKanClick(); });
    connect(btn_ChaZhao, &QPushButton::clicked, this, [this] { btn_ChaZhaoClick(); });
    connect(btn_Prin, &QPushButton::clicked, this, [this] { btn_PrinClick(); });
    connect(btn_Export, &QPushButton::clicked, this, [this] {
        if (view() == JthView::Detail) {
            btn_ExportClick(false);
            return;
        }
        QMenu m(this);
        const bool docs = view() == JthView::Documents;
        m.addAction(docs ? QStringLiteral("采购单据表(&Y)") : QStringLiteral("汇总表(&Y)"), this, [this] { btn_ExportClick(false); });
        m.addAction(docs ? QStringLiteral("单据的详细信息(&Z)") : QStringLiteral("商品采购明细表(&Z)"), this,
                    [this] { btn_ExportClick(true); });
        m.exec(btn_Export->mapToGlobal(QPoint(0, btn_Export->height())));
    });
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, [this] {
        for (QSqlQueryModel* m : std::initializer_list<QSqlQueryModel*>{&Q_Jhd, &Q_Jhsp2, &Q_GoodsList, &Q_GoodsHZ, &Q_Mx})
            m->clear();
    });
}

void TF_Jthcx::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        btnSearch2Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_Jthcx::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

JthView TF_Jthcx::view() const
{
    return rbHzb->isChecked() ? JthView::Totals : rbMxb->isChecked() ? JthView::Detail : JthView::Documents;
}

void TF_Jthcx::setView(JthView v)
{
    (v == JthView::Totals ? rbHzb : v == JthView::Detail ? rbMxb : rbDjb)->setChecked(true);
    panels->setCurrentIndex(static_cast<int>(v));
    btnSearch2Click();
}

void TF_Jthcx::guard(const std::function<void()>& work)
{
    try {
        work();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

JthFilter TF_Jthcx::filter() const
{
    return {m_kind, tdate1->date().toString(QStringLiteral("yyyy-MM-dd")), tdate2->date().toString(QStringLiteral("yyyy-MM-dd")),
            tkey->text(), m_ckSn, m_aName, m_classSn};
}

void TF_Jthcx::FormActivate()
{
    rbDjb->setChecked(true);
    panels->setCurrentIndex(0);
    zdthDjh.clear();
    m_kind.clear();
    const QDate today = QDate::currentDate();
    tdate1->setDate(today.addMonths(-1).addDays(1 - today.addMonths(-1).day()));
    tdate2->setDate(today);
    guard([this] {
        btn_UnChk->setEnabled(checkRight(QStringLiteral("cggl"), 6) || checkRight(QStringLiteral("cggl"), 7));
        // The whole return fills the purchase return window, the payment the payment dialog.
        btn_Zdth->setEnabled(checkRight(QStringLiteral("cggl"), 7) && isWindowAvailable(QStringLiteral("TF_Cgth")));
        btn_Fukuan->setEnabled(isWindowAvailable(QStringLiteral("TF_Yfkgl_Fk")));
    });
    btnSearch2Click();
    applyVisibility();
}

void TF_Jthcx::applyVisibility()
{
    const bool pay = isTrue(csBarunique);
    btn_Fukuan->setVisible(pay);
    showGridColumn(gridJhd, gridColumn(kDocColumns, "hkje"), pay);
    btn_Prin->setVisible(rightCbj);
    bool tax = false;
    guard([&] { tax = isPriceVisible(csHs, QStringLiteral("cj")); });
    const GridRights rights{.cost = rightCbj, .tax = tax};
    applyGridRights(gridJhd, kDocColumns, rights);
    for (DataGrid* g : {gridJhsp2, gridGoodsList, gridMx})
        applyGridRights(g, kLineColumns, rights);
    applyGridRights(gridGoodsHZ, kTotalColumns, rights);
    for (const char* f : {"j_yf", "j_bzf", "j_yffs"})
        showGridColumn(gridJhd, gridColumn(kDocColumns, f), isTrue(csKddy));
    showGridColumn(gridJhd, gridColumn(kDocColumns, "j_sn2"), isTrue(csYsdh));
    showGridColumn(gridMx, gridColumn(kLineColumns, "gl_djh2"), isTrue(csYsdh));
    applyGridColumns(gridJhd, &Q_Jhd, kDocColumns);
    applyGridColumns(gridGoodsHZ, &Q_GoodsHZ, kTotalColumns);
    applyGridColumns(gridJhsp2, &Q_Jhsp2, kLineColumns);
    applyGridColumns(gridGoodsList, &Q_GoodsList, kLineColumns);
    applyGridColumns(gridMx, &Q_Mx, kLineColumns);
}

void TF_Jthcx::btnSearch2Click()
{
    guard([this] {
        QVariantList p;
        const JthFilter f = filter();
        switch (view()) {
        case JthView::Documents:
            openQuery(Q_Jhd, jthDocumentsSql(f, &p), p);
            applyGridColumns(gridJhd, &Q_Jhd, kDocColumns);
            setJhspList();
            break;
        case JthView::Totals:
            openQuery(Q_GoodsHZ, jthTotalsSql(f, &p), p);
            applyGridColumns(gridGoodsHZ, &Q_GoodsHZ, kTotalColumns);
            setGoodsList();
            break;
        case JthView::Detail:
            openQuery(Q_Mx, jthDetailSql(f, &p), p);
            applyGridColumns(gridMx, &Q_Mx, kLineColumns);
            break;
        }
    });
}

void TF_Jthcx::setJhspList()
{
    guard([this] {
        if (Q_Jhd.rowCount() == 0) {
            Q_Jhsp2.clear();
            lblJhsp->setText(QStringLiteral("单据详细信息："));
            return;
        }
        const int row = currentRow(gridJhd);
        QVariantList p;
        openQuery(Q_Jhsp2, jthDocumentLinesSql(text(Q_Jhd, kDocColumns, row, "djh"), &p), p);
        applyGridColumns(gridJhsp2, &Q_Jhsp2, kLineColumns);
        lblJhsp->setText(QStringLiteral("单据详细信息：") + text(Q_Jhd, kDocColumns, row, "djh") + QStringLiteral("  ")
                         + text(Q_Jhd, kDocColumns, row, "ghs_name"));
    });
}

void TF_Jthcx::setGoodsList()
{
    guard([this] {
        if (Q_GoodsHZ.rowCount() == 0) {
            Q_GoodsList.clear();
            lblGoods->setText(QStringLiteral("单据详细信息："));
            return;
        }
        const int row = currentRow(gridGoodsHZ);
        QVariantList p;
        openQuery(Q_GoodsList, jthDetailSql(filter(), &p, text(Q_GoodsHZ, kTotalColumns, row, "g_sn")), p);
        applyGridColumns(gridGoodsList, &Q_GoodsList, kLineColumns);
        lblGoods->setText(QStringLiteral("单据详细信息：") + text(Q_GoodsHZ, kTotalColumns, row, "g_name"));
    });
}

void TF_Jthcx::setKindFilter(const QString& kind)
{
    m_kind = kind;
    btnSearch2Click();
}

DataGrid* TF_Jthcx::visibleGrid() const
{
    switch (view()) {
    case JthView::Documents: return gridJhd;
    case JthView::Totals: return gridGoodsList;
    case JthView::Detail: return gridMx;
    }
    return gridJhd;
}

QString TF_Jthcx::currentDjh() const
{
    DataGrid* g = visibleGrid();
    auto* m = static_cast<QSqlQueryModel*>(g->model());
    if (m->rowCount() == 0)
        return {};
    return g == gridJhd ? text(*m, kDocColumns, currentRow(g), "djh") : text(*m, kLineColumns, currentRow(g), "gl_djh");
}

void TF_Jthcx::btn_UnChkClick()
{
    // Tested here, not through the button: the rights may have changed since it was enabled.
    try {
        if (!checkRight(QStringLiteral("cggl"), 6) && !checkRight(QStringLiteral("cggl"), 7)) {
            Prompt::info(noRightText(QStringLiteral("取消审核")), Prompt::kSystemTitle, this);
            return;
        }
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return;
    }
    if (Q_Jhd.rowCount() == 0)
        return;
    const QString djh = text(Q_Jhd, kDocColumns, currentRow(gridJhd), "djh");
    const DocOutcome o = unCheckDocument(
        view(), djh, [this](const QString& q) { return Prompt::yesNo(q, Prompt::kInfoTitle, this); },
        [this](const QString& q) { return Prompt::yesNo(q, Prompt::kInfoTitle, this); });
    switch (o.result) {
    case DocResult::Refused: Prompt::info(o.message, Prompt::kSystemTitle, this); return;
    case DocResult::Failed: Prompt::error(o.message, Prompt::kSystemTitle, this); return;
    case DocResult::Cancelled: return;
    case DocResult::Done:
    case DocResult::AlreadyDone:
        btnSearch2Click();
        return;
    }
}

void TF_Jthcx::btn_ZdthClick()
{
    if (!btn_Zdth->isEnabled())
        return;
    const QString djh = currentDjh();
    if (djh.isEmpty())
        return;
    guard([&] {
        const QString refusal = zdthRefusal(djh);
        if (!refusal.isEmpty()) {
            Prompt::info(refusal, Prompt::kSystemTitle, this);
            return;
        }
        const bool fromReturnWindow = modeFlag == QLatin1String("cgth");
        const ZdthPrepared p = prepareZdth(djh, fromReturnWindow ? returnWindowNumber : QString());
        if (!p.found)
            return;
        zdth = p;
        if (fromReturnWindow) {
            accept();
        } else if (QDialog* w = createWindow(QStringLiteral("TF_Cgth"), this)) {
            // The return window shows what was prepared; its activation keeps it.
            if (auto* r = qobject_cast<TF_Cgth*>(w))
                r->applyZdth(p);
            runModal(*w);
            delete w;
        }
        openGhsxx();
    });
}

void TF_Jthcx::btn_FukuanClick()
{
    if (btn_Fukuan->isHidden() || !btn_Fukuan->isEnabled())
        return;
    if (view() != JthView::Documents) {
        Prompt::info(QStringLiteral("付款只能在“单据表”进行！"), Prompt::kSystemTitle, this);
        return;
    }
    if (Q_Jhd.rowCount() == 0)
        return;
    curGoodsSn = text(Q_Jhd, kDocColumns, currentRow(gridJhd), "djh");
    fkResult.clear();
    if (QDialog* w = createWindow(QStringLiteral("TF_Yfkgl_Fk"), this)) {
        runModal(*w);
        delete w;
    }
    if (!fkResult.isEmpty())
        btnSearch2Click();
}

void TF_Jthcx::btn_ChaKanClick()
{
    const QString djh = currentDjh();
    if (djh.isEmpty())
        return;
    guard([&] {
        const DocKind& kind = djh.startsWith(cgjhKind().prefix) ? cgjhKind() : cgthKind();
        Report report;
        if (prepareDocumentReport(report, kind.printTemplate(rightCbj), djh, kind.print.variables, kind.prefix))
            runReport(report);
    });
}

void TF_Jthcx::btn_ChaZhaoClick()
{
    TF_Cgth_Zdth_Search s(this);
    s.runModal = runModal;
    s.FormActivate();
    runModal(s);
    if (s.dlgResult != QLatin1String("1"))
        return;
    const TF_Cgth_Zdth_Search::Conditions c = s.conditions();
    tdate1->setDate(QDate::fromString(c.date1, QStringLiteral("yyyy-MM-dd")));
    tdate2->setDate(QDate::fromString(c.date2, QStringLiteral("yyyy-MM-dd")));
    tkey->setText(c.keyword);
    m_ckSn = c.ckSn;
    m_aName = c.operatorName;
    m_classSn = c.classSn;
    btnSearch2Click();
}

void TF_Jthcx::btn_PrinClick()
{
    guard([this] {
        const QString d1 = QLatin1Char('\'') + tdate1->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
        const QString d2 = QLatin1Char('\'') + tdate2->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
        const int je = qBound(0, jeDigits, 6);
        Report report;
        if (view() == JthView::Detail) {
            if (!loadReportTemplate(report, QStringLiteral("jthmxb"), this))
                return;
            report.data = reportData(Q_Mx);
        } else {
            ListReport setup;
            setup.landscape = true;
            setup.stretch = false;
            setup.subtitle = QStringLiteral("日期：[date1] 至 [date2]");
            if (view() == JthView::Documents) {
                setup.title = QStringLiteral("进退货单据表");
                setup.columns = {{"单据号", "djh", 30},       {"开单日期", "rq", 22},         {"供货商", "ghs_name", 56},
                                {"类型", "gtype", 18},       {"应付金额", "yfje", 25, je, true}, {"实付金额", "sfje", 25, je, true},
                                {"经办人", "u_name", 20},    {"操作员", "a_name", 20},       {"备注", "dnote", 60}};
                report = buildListReport(setup);
                report.data = reportData(Q_Jhd);
            } else {
                setup.title = QStringLiteral("进退货汇总表");
                setup.columns = {{"商品编号", "g_sn", 22},   {"商品名称", "g_name", 55},   {"单位", "dw_name", 12},
                                {"数量", "sl", 20, 3, true}, {"总金额", "zje", 26, je, true}, {"库存数量", "g_kc", 20, 3},
                                {"规格型号", "gg_name", 35}, {"批准文号", "color_name", 45}};
                report = buildListReport(setup);
                report.data = reportData(Q_GoodsHZ);
            }
        }
        report.setVariable(QStringLiteral("date1"), d1);
        report.setVariable(QStringLiteral("date2"), d2);
        runReport(report);
    });
}

void TF_Jthcx::btn_ExportClick(bool lower)
{
    DataGrid* g = view() == JthView::Documents ? (lower ? gridJhsp2 : gridJhd)
                  : view() == JthView::Totals  ? (lower ? gridGoodsList : gridGoodsHZ)
                                               : gridMx;
    if (g->model()->rowCount() == 0)
        return;
    g->exportToExcel(windowTitle(), this);
}
