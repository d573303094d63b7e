/*
 * Runs the window that splits one stocked goods into several others, or bundles several into one.
 * Its wizard stacks the entry tab, the result page and the goods panel: the panel fills the header
 * goods, the entry tab collects the lines, and Next turns both into work rows that the result page
 * shows for saving. What was chosen in the panel lives in m_goodsSn, m_cbj, m_factor and m_bzq,
 * and header() joins these with the input widgets whenever a check, the save or a preview needs
 * them. A pending tab and a query tab are built per kind. The window itself decides little:
 * refusals, rescaling, work rows and saving are calls to the cfkb rule functions with the current
 * kind.
 */
#include "stock/cfkb.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/doc/modidate.h"
#include "core/doc/partnerside.h"
#include "core/formats.h"
#include "core/ledger/poststock.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "stock/cfkb_add.h"
#include "stock/cfkb_cx.h"
#include "stock/cfkb_sele.h"
#include "core/values.h"
#include "stock/stocktabs.h"
#include "core/doc/stationlines.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// Same order as the select list of the entry's linesSql, because gridColumn() positions are used
// as column numbers; a column added here must be added there at the same place.
const QList<GridColumn> kEntryColumns = {
    {"g_sn", "商品编号", K::Text, 80},    {"g_name", "商品名称", K::Text, 150}, {"dw_name", "单位", K::Text, 45},
    {"gg_name", "规格型号", K::Text, 90}, {"t_ph", "生产批号", K::Text, 90},   {"t_scrq", "生产日期", K::Text, 80},
    {"t_yxq", "有效期至", K::Text, 70},  {"t_mjph", "灭菌批号", K::Text, 80},  {"g_sccs", "生产厂商", K::Text, 140},
    {"dj", "单价", K::Amount, 70, S::Cost}, {"sl", "数量", K::Quantity, 60, true}, {"zje", "总金额", K::Amount, 80, true, S::Cost},
    {"ck_name", "仓库", K::Text, 90},     {"id", "id", K::Hidden},
};

// choosePanelRow reads the chosen row through positions in this list. The hidden kc_cbj and g_clxs
// supply a split's cost and factor, and g_bzq a bundle's shelf life, so they must stay although
// nobody sees them.
const QList<GridColumn> kPanelColumns = {
    {"g_sn", "商品编号", K::Text, 80},    {"g_name", "商品名称", K::Text, 150}, {"dw_name", "单位", K::Text, 45},
    {"gg_name", "规格型号", K::Text, 90}, {"kc", "库存数量", K::Quantity, 70},  {"t_ph", "生产批号", K::Text, 90},
    {"t_scrq", "生产日期", K::Text, 80},  {"t_yxq", "有效期至", K::Text, 70},  {"t_mjph", "灭菌批号", K::Text, 80},
    {"g_sccs", "生产厂商", K::Text, 140}, {"kc_cbj", "kc_cbj", K::Hidden},     {"g_clxs", "g_clxs", K::Hidden},
    {"g_bzq", "g_bzq", K::Hidden},        {"ck_sn", "ck_sn", K::Hidden},
};

// Follows the select in btnNextClick column by column. The caption of tmp_kc is the split's;
// showKindTexts replaces it for a bundle.
const QList<GridColumn> kResultColumns = {
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150},
    {"tmp_cksl", "出库数量", K::Quantity, 70, true}, {"tmp_ckje", "出库金额", K::Amount, 80, true, S::Cost},
    {"tmp_rksl", "入库数量", K::Quantity, 70, true}, {"tmp_rkje", "入库金额", K::Amount, 80, true, S::Cost},
    {"tmp_currkc", "当前库存数量", K::Quantity, 90}, {"tmp_kc", "拆分后库存数量", K::Quantity, 100},
};

// Follows the outer select of the pending tab's listSql, where djlx is a constant word and not a
// stored column.
const QList<GridColumn> kPendingColumns = {
    {"gl_djh", "单据号", K::Text, 120},  {"rq", "日期", K::Text, 80},            {"djlx", "单据类型", K::Text, 70},
    {"ck_name", "仓库", K::Text, 90},    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 140},
    {"cbj", "成本价", K::Amount, 70, S::Cost}, {"sl", "数量", K::Quantity, 60, true}, {"zje", "总金额", K::Amount, 80, true, S::Cost},
    {"u_name", "经办人", K::Text, 70},   {"a_name", "操作员", K::Text, 70},      {"dnote", "备注", K::Text, 150},
    {"ck_sn", "ck_sn", K::Hidden},
};

// g_sn stands twice on purpose, shown first and hidden last, and the pending tab's linesSql ends
// with a second a.g_sn to match.
const QList<GridColumn> kLineColumns = {
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150}, {"dj", "单价", K::Amount, 70, S::Cost},
    {"sl", "数量", K::Quantity, 60, true}, {"zje", "总金额", K::Amount, 80, true, S::Cost}, {"dw_name", "单位", K::Text, 45},
    {"gg_name", "规格型号", K::Text, 90}, {"ck_name", "仓库", K::Text, 90},    {"t_ph", "生产批号", K::Text, 90},
    {"t_scrq", "生产日期", K::Text, 80},  {"t_yxq", "有效期至", K::Text, 70},  {"t_mjph", "灭菌批号", K::Text, 80},
    {"id", "id", K::Hidden},              {"g_sn", "g_sn", K::Hidden},
};

// The query tab's detail finds the document number through the position of gl_djh in this list.
const QList<GridColumn> kDocumentColumns = {
    {"gl_djh", "单据号", K::Text, 120},  {"rq", "日期", K::Text, 80},              {"ck_name", "仓库", K::Text, 90},
    {"g_sn", "商品编号", K::Text, 80},   {"g_name", "商品名称", K::Text, 140},    {"cbj", "成本价", K::Amount, 70, S::Cost},
    {"sl", "数量", K::Quantity, 60, true}, {"zje", "总金额", K::Amount, 80, true, S::Cost}, {"checker", "审核人", K::Text, 70},
    {"chkrq", "审核日期", K::Text, 80},  {"u_name", "经办人", K::Text, 70},        {"a_name", "操作员", K::Text, 70},
    {"dnote", "备注", K::Text, 150},     {"id", "id", K::Hidden},
};

// Lines of both kinds under their shared names; a number belongs to one kind only.
QString linesOfBoth(const QString& columns, const QString& where)
{
    // The two tables number their ids separately, so an id alone does not identify a line here;
    // callers narrow the result by document number in `where`, which may use the aliases a, b and
    // c.
    QStringList parts;
    // The prefix fills both the columns and the table: "cf" reads cf_sl, cf_dj and cf_zje from
    // jxc_cfsp, "kb" reads kb_sl, kb_dj and kb_zje from jxc_kbsp. The shared aliases let one grid
    // show either kind.
    for (const char* p : {"cf", "kb"})
        parts << QStringLiteral("select id, gl_djh, g_sn, a_name, a_station, ck_sn, %1_sl as sl, %1_dj as dj, %1_zje as zje, t_ph, t_scrq, t_yxq, "
                                "t_mjph from jxc_%1sp")
                     .arg(QLatin1String(p));
    // Left joins keep a line in the list even when its goods or warehouse row no longer exists;
    // only the joined names are then empty.
    return QStringLiteral("select ") + columns + QStringLiteral(" from (") + parts.join(QStringLiteral(" union all "))
           + QStringLiteral(") a left join jxc_goods b on b.g_sn=a.g_sn left join jxc_ckxx c on c.ck_sn=a.ck_sn ") + where
           + QStringLiteral(" order by a.id");
}

// The first day of the month `months` after `d`, as a shelf life gives the expiry.
QString expiryAfter(const QDate& d, int months) { return d.addMonths(months).toString(QStringLiteral("yyyy-MM")); }

}  // namespace

// The order of construction matters: goodsBox and btnNext go into the entry setup, so they come
// before buildEntryTab, and the save button is moved to the result page only after that call.
// Signals are connected last, when the widgets on all three pages exist.
TF_Cfkb::TF_Cfkb(QWidget* parent) : DocWindow(cfKind(), parent)
{
    setObjectName(QStringLiteral("TF_Cfkb"));
    setWindowTitle(QStringLiteral("商品拆分捆绑"));
    resize(1100, 680);

    // The header goods under the lines.
    auto* goodsBox = new QGroupBox(QStringLiteral("被拆分的商品信息"), this);
    // showKindTexts finds the box by this object name to change its title; a rename here must be
    // made there too.
    goodsBox->setObjectName(QStringLiteral("goodsBox"));
    auto* g = new QGridLayout(goodsBox);
    tsp = makeEdit(goodsBox, "tsp", 32);
    tsp->setReadOnly(true);
    btnGoodsSele = new QToolButton(goodsBox);
    btnGoodsSele->setObjectName(QStringLiteral("btnGoodsSele"));
    btnGoodsSele->setText(QStringLiteral("…"));
    tslHead = new CurrencyEdit(goodsBox);
    tslHead->setObjectName(QStringLiteral("tslHead"));
    tslHead->setMaxInputLength(9);
    for (QLabel** l : {&lblName, &lblGg, &lblDw, &lblKc, &lblCbj, &lblZje, &lblSccs})
        *l = makeValueLabel(goodsBox);
    tph = makeEdit(goodsBox, "tph", 32);
    tyxq = makeEdit(goodsBox, "tyxq", 7);
    tscrq = makeEdit(goodsBox, "tscrq", 10);
    tmjph = makeEdit(goodsBox, "tmjph", 32);
    addField(g, 0, 0, QStringLiteral("商品编号："), fieldRow(goodsBox, {tsp, btnGoodsSele}));
    // The caption label is kept because its words change with the kind, as does that of the total
    // below.
    lblSlCaption = addField(g, 0, 1, QStringLiteral("拆分数量："), tslHead);
    addField(g, 0, 2, QStringLiteral("商品名称："), lblName);
    addField(g, 1, 0, QStringLiteral("规格型号："), lblGg);
    addField(g, 1, 1, QStringLiteral("单        位："), lblDw);
    addField(g, 1, 2, QStringLiteral("生产厂商："), lblSccs);
    addField(g, 2, 0, QStringLiteral("当前库存："), lblKc);
    addField(g, 2, 1, QStringLiteral("成  本  价："), lblCbj);
    lblZjeCaption = addField(g, 2, 2, QStringLiteral("拆分总额："), lblZje);
    addField(g, 3, 0, QStringLiteral("生产批号："), tph);
    addField(g, 3, 1, QStringLiteral("有效期至："), tyxq);
    addField(g, 3, 2, QStringLiteral("生产日期："), tscrq);
    addField(g, 4, 0, QStringLiteral("灭菌批号："), tmjph);
    lblNote = new QLabel(goodsBox);
    g->addWidget(lblNote, 5, 0, 1, 6);

    btnNext = makeButton(this, "btnNext", QStringLiteral("下一步(&N)"));

    EntryTabSetup e = entryTabWithoutPartner();
    // The split comes first and the bundle second. FormActivate's switchKind(0) and queryKind()'s
    // look at the second query tab rely on this order.
    e.kinds = {&cfKind(), &kbKind()};
    e.lockWarehouse = false;
    // The warehouse and date captions start with the split's words. showKindTexts recognises these
    // labels by their exact text, so a new wording must be entered there as well or the captions
    // stop following the kind.
    e.warehouse = QStringLiteral("出库仓库：");
    e.date = QStringLiteral("拆分日期：");
    e.note = QStringLiteral("备 注：");
    e.noteColumn = QStringLiteral("cf_note");
    e.addCaption = QStringLiteral("新增商品(F2)");
    e.grid = kEntryColumns;
    // The first two placeholders take the document number and the operator; the station condition
    // is appended last, so its values come after those.
    e.linesSql = linesOfBoth(QStringLiteral("a.g_sn, b.g_name, b.dw_name, b.gg_name, a.t_ph, a.t_scrq, a.t_yxq, a.t_mjph, b.g_sccs, "
                                            "a.dj, a.sl, a.zje, c.ck_name, a.id"),
                             QStringLiteral("where a.gl_djh=? and a.a_name=? and ") + docStationLine(QStringLiteral("a.")));
    e.lineIdColumn = gridColumn(kEntryColumns, "id");
    e.menu = {QStringLiteral("新增商品(&W)"), QStringLiteral("修改(&X)"), QStringLiteral("删除(&Y)"), QStringLiteral("打印(&Z)"),
              QStringLiteral("打印单据(&Y)"), QStringLiteral("预览单据(&Z)")};
    e.printButtonItem = QStringLiteral("打印单据(&Y)");
    e.previewButtonItem = QStringLiteral("预览单据(&Z)");
    e.beforeSave = {btnNext};
    e.footWidgets = {goodsBox};

    e.tabPerKind = true;

    QList<KindTabs> tabs;
    // The lambdas below copy the pointer k. It points at the kind object itself, not into the
    // local setup, so it stays valid after the constructor returns.
    for (const DocKind* k : e.kinds) {
        const bool split = isSplit(*k);
        const QString word = cfkbWord(*k);  // 商品拆分 / 商品捆绑
        const QString verb = split ? QStringLiteral("拆分") : QStringLiteral("捆绑");
        PendingTabSetup p = stockPendingTab();
        p.linesPartner = QStringLiteral("单据编号：");
        p.note = QStringLiteral("说明：“待审核”的%1单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。“已审核”状态"
                                "的单据不允许再修改，“待审核”的允许修改。")
                     .arg(word);
        p.useColumns(*k, kPendingColumns, kLineColumns, QStringLiteral("rq"));
        p.linesSql = linesOfBoth(QStringLiteral("a.g_sn, b.g_name, a.dj, a.sl, a.zje, b.dw_name, b.gg_name, c.ck_name, a.t_ph, a.t_scrq, "
                                                "a.t_yxq, a.t_mjph, a.id, a.g_sn"),
                                 QStringLiteral("where a.gl_djh=?"));
        // The kind's pending documents, searched by their header goods.
        p.listSql = [k](const QString&, const QString& key, QVariantList* params) {
            params->clear();
            // The two-argument arg() fills both places in one pass, so a percent sign inside the
            // inner select is not taken for a placeholder. The inner call also receives params,
            // which is why the list is cleared before it.
            return QStringLiteral("select t.gl_djh, t.rq, '%1' as djlx, t.ck_name, t.g_sn, t.g_name, t.cbj, t.sl, t.zje, t.u_name, "
                                  "t.a_name, t.dnote, t.ck_sn from (%2) t order by t.gl_djh desc")
                .arg(cfkbWord(*k), cfkbPendingListSql(*k, key, params));
        };
        // The kind is worked out from the number being deleted rather than from the tab, and the
        // line removal below does the same.
        p.remove = [](const QString& n) { docDeletePending(cfkbKindOf(n), n); };
        p.removeLine = [](qint64 id, const QString& n) { return docDeletePendingLine(cfkbKindOf(n), id, n, {}); };
        p.redate = redateDocument;
        p.list.title = QStringLiteral("待审核%1单据表").arg(word);
        p.list.columns = {{"单据号", "gl_djh", 32}, {"日期", "rq", 22},   {"仓库", "ck_name", 28}, {"商品编号", "g_sn", 24},
                          {"商品名称", "g_name", 50}, {"数量", "sl", 22, slDigits, true}, {"总金额", "zje", 26, jeDigits, true}};
        p.exportTitle = QStringLiteral("待审核%1单").arg(word);

        QueryTabSetup q;
        q.unapproveDigit = 11;
        q.advanced = true;
        q.keyToolTip = QStringLiteral("回车键开始查询");
        QueryViewSetup documents;
        documents.caption = QStringLiteral("单据表");
        documents.keyCaption = QStringLiteral("商品编号：");
        documents.columns = kDocumentColumns;
        // Two sources meet here: warehouse and handler from the last advanced query, the goods key
        // from the tab's own field. The end of the period is cut to its first ten characters, the
        // yyyy-MM-dd part, so a time of day after it does not reach the query.
        documents.list = [this, k](const QueryPeriod& r) {
            CfkbQueryCriteria c = queryCriteria();
            c.goodsKey = r.key;
            return cfkbDocumentsQuery(*k, r.from, r.to.left(10), c);
        };
        documents.detailCaption = QStringLiteral("单据详细信息：");
        documents.detailColumns = kLineColumns;
        documents.detail = [k](const QueryPeriod&, const QVariantList& row) {
            return cfkbDocumentLinesQuery(*k, sqlText(row.value(gridColumn(kDocumentColumns, "gl_djh"))));
        };
        documents.print = [word] {
            return queryListReport(word + QStringLiteral("单据表"),
                                   {{"单据号", "gl_djh", 32}, {"日期", "rq", 22}, {"仓库", "ck_name", 28}, {"商品编号", "g_sn", 24},
                                    {"商品名称", "g_name", 50}, {"单价", "cbj", 22, jeDigits}, {"数量", "sl", 22, slDigits, true},
                                    {"总金额", "zje", 26, jeDigits, true}});
        };
        documents.exportTitle = word + QStringLiteral("单据表");
        q.views = {documents};
        tabs << KindTabs{word, QStringLiteral("待审核%1单").arg(verb), verb + QStringLiteral("查询"), buildPendingTab(p, k),
                         buildQueryTab(q)};
    }

    QWidget* entry = buildEntryTab(e);
    // The save button belongs to the result page.
    btnOK->setText(QStringLiteral("确定(F5)"));

    // The wizard: the first page, the result page and the goods panel.
    wizard = new QStackedWidget(this);
    wizard->setObjectName(QStringLiteral("wizard"));
    // The order of the addWidget calls fixes the page numbers: 0 is the entry, 1 the result, 2 the
    // goods panel. panelShown, resultShown and the setCurrentIndex calls use these bare numbers.
    wizard->addWidget(entry);

    auto* result = new QWidget(wizard);
    result->setObjectName(QStringLiteral("resultPage"));
    auto* rv = new QVBoxLayout(result);
    rv->addWidget(new QLabel(QStringLiteral("拆分结果"), result));
    gridResult = new DataGrid(result);
    gridResult->setObjectName(QStringLiteral("gridResult"));
    gridResult->setModel(&Q_Result);
    setupGridColumns(gridResult, kResultColumns);
    gridResult->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    // The totals let the operator compare the amount going out with the amount coming in; the note
    // under the grid tells where a difference is booked.
    for (const char* f : {"tmp_cksl", "tmp_ckje", "tmp_rksl", "tmp_rkje"})
        gridResult->setSummary(gridColumn(kResultColumns, f), DataGrid::SummaryKind::Sum);
    rv->addWidget(gridResult, 1);
    auto* resultNote = new QLabel(result);
    // Looked up by this name in showKindTexts, which writes the text; the label is empty until
    // then.
    resultNote->setObjectName(QStringLiteral("resultNote"));
    resultNote->setWordWrap(true);
    rv->addWidget(resultNote);
    auto* rb = new QHBoxLayout;
    btnPrior = makeButton(result, "btnPrior", QStringLiteral("上一步(&P)"));
    btnExit3 = makeButton(result, "btnExit3", QStringLiteral("取消(Esc)"));
    rb->addStretch();
    rb->addWidget(btnPrior);
    // Taking the button out of the entry page makes it show only together with the result page, so
    // the operator sees the calculated rows before confirming.
    btnOK->setParent(result);
    rb->addWidget(btnOK);
    rb->addWidget(btnExit3);
    rv->addLayout(rb);
    wizard->addWidget(result);

    auto* panel = new QWidget(wizard);
    panel->setObjectName(QStringLiteral("goodsPanel"));
    auto* pv = new QVBoxLayout(panel);
    tGoods = makeEdit(panel, "tGoods", 50, isSwallowedKey);
    pv->addWidget(fieldRow(panel, {new QLabel(QStringLiteral("查找商品："), panel), tGoods}));
    gridPanel = new DataGrid(panel);
    gridPanel->setObjectName(QStringLiteral("gridPanel"));
    gridPanel->setModel(&P_Panel);
    setupGridColumns(gridPanel, kPanelColumns);
    gridPanel->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridPanel->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    pv->addWidget(gridPanel, 1);
    auto* pb = new QHBoxLayout;
    btnPanelOk = makeButton(panel, "btnPanelOk", QStringLiteral("确定(F5)"));
    btnPanelExit = makeButton(panel, "btnPanelExit", QStringLiteral("退出(Esc)"));
    pb->addStretch();
    pb->addWidget(btnPanelOk);
    pb->addWidget(btnPanelExit);
    pv->addLayout(pb);
    wizard->addWidget(panel);

    setUpKindTabs(wizard, tabs);
    tnote->setMaxLength(100);

    connect(btnGoodsSele, &QToolButton::clicked, this, [this] { guard([this] { btnGoodsSeleClick(); }); });
    connect(tGoods, &QLineEdit::textChanged, this, [this] { guard([this] { panelFilter(); }); });
    connect(btnPanelOk, &QPushButton::clicked, this, [this] { guard([this] { choosePanelRow(); }); });
    connect(btnPanelExit, &QPushButton::clicked, this, [this] { closePanel(); });
    connect(gridPanel->view(), &QTableView::doubleClicked, this, [this] { guard([this] { choosePanelRow(); }); });
    connect(btnNext, &QPushButton::clicked, this, [this] { guard([this] { btnNextClick(); }); });
    connect(btnPrior, &QPushButton::clicked, this, [this] { btnPriorClick(); });
    connect(btnExit3, &QPushButton::clicked, this, &DocWindow::reject);
    // textEdited fires for typing only, so the setValue(1) in clearHeaderGoods does not rescale
    // lines.
    connect(tslHead, &QLineEdit::textEdited, this, [this] { guard([this] { quantityChanged(); }); });
    // Again typing only: when choosePanelRow fills in the production date, the expiry of the
    // chosen batch is not recalculated over it.
    connect(tscrq, &QLineEdit::textEdited, this, [this] { productionDateChanged(); });
    // currentIndexChanged also fires when code changes the combo. The flag keeps FormActivate's
    // filling from running the cost and stock queries, and without header goods there is nothing
    // to look up.
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        if (m_initialising || m_goodsSn.isEmpty())
            return;
        // The header goods' cost is its cost in the warehouse it leaves or enters.
        guard([this] {
            m_cbj = cfkbHeaderCost(m_goodsSn, warehouseSn());
            lblCbj->setText(formatJe(m_cbj));
            lblKc->setText(formatSl(getKcsl(warehouseSn(), m_goodsSn).toDouble()));
            showTotal();
        });
    });
}

// Anything but the second query tab counts as the split. The null test is needed because value(1)
// returns null while the list has fewer than two tabs, and a null queryTab would then compare
// equal and yield the bundle.
const DocKind& TF_Cfkb::queryKind() const { return queryTab && queryTab == queryTabs().value(1) ? kbKind() : cfKind(); }

CfkbQueryCriteria TF_Cfkb::queryCriteria() const { return m_criteria; }

// The dialog is told the kind of the current query tab before it opens. Its warehouse and handler
// go into the one m_criteria that the queries of both kinds read, so a choice made on one tab also
// narrows the other.
bool TF_Cfkb::advancedQuery()
{
    TF_Cfkb_Cx* cx = kept(m_cx);
    cx->FormActivate(isSplit(queryKind()));
    runModal(*cx);
    m_criteria.ckSn = cx->ckSn();
    m_criteria.uSn = cx->uSn();
    return true;
}

// Raises m_initialising while the kind is switched and the combos are filled, so that neither
// kindSwitched nor the warehouse combo acts on half-filled widgets. The header goods are therefore
// cleared once, explicitly, before the flag drops.
void TF_Cfkb::FormActivate()
{
    if (!beginActivate())
        return;
    m_initialising = true;
    wizard->setCurrentIndex(0);
    switchKind(0);
    fillHandlerCombo();
    fillWarehouseCombo();
    endActivate(QStringLiteral("cg"));
    clearHeaderGoods();
    m_initialising = false;
    // The printed pending list carries a total amount column, so printing it takes the same right
    // as seeing costs.
    for (DocPendingTab* t : pendingTabs())
        t->btnPrintList->setEnabled(rightCbj);
    showColumnsFor({.cost = rightCbj});
    // The result grid gets its rights here and again in btnNextClick, after its columns have been
    // applied to the fresh query.
    applyGridRights(gridResult, kResultColumns, {.cost = rightCbj});
    for (DocQueryTab* t : queryTabs())
        applyGridRights(t->detailGrid(0), kLineColumns, {.cost = rightCbj});
    setSlEdit(tslHead);
    // Only the display is hidden. m_cbj keeps its value and still goes into header() and so into
    // the checks and the save.
    for (QLabel* l : {lblCbj, lblZje})
        l->setVisible(rightCbj);
}

// Puts the header goods back to "none chosen"; an empty m_goodsSn is what the warehouse combo and
// quantityChanged test for. The quantity returns to 1 and not to 0.
void TF_Cfkb::clearHeaderGoods()
{
    m_goodsSn.clear();
    m_factor = 0;
    m_cbj = 0;
    m_bzq = 0;
    tsp->clear();
    for (QLabel* l : {lblName, lblGg, lblDw, lblKc, lblCbj, lblZje, lblSccs})
        l->clear();
    tslHead->setValue(1);
    for (QLineEdit* e : {tph, tmjph})
        e->clear();
    tscrq->setText(day(QDate::currentDate()));
    // A split takes its expiry from the batch chosen later, so it starts empty. A bundle starts
    // with the current month: adding 0 months, as no shelf life is known before goods are chosen.
    tyxq->setText(isSplit(kind()) ? QString() : expiryAfter(QDate::currentDate(), 0));
}

// Goods chosen for one kind must not carry over to the other, since the panel fills cost, factor
// and shelf life differently for each. During FormActivate only the texts change here.
void TF_Cfkb::kindSwitched()
{
    showKindTexts();
    if (!m_initialising)
        clearHeaderGoods();
}

// Puts every kind-dependent wording in place and sets whether the batch fields can be typed in. It
// can be run again at any time, and btnNextClick does so after opening the result.
void TF_Cfkb::showKindTexts()
{
    const bool split = isSplit(kind());
    // These two captions have no member pointer, so the labels are searched by text. Testing for
    // both wordings makes the change work in either direction and on a repeated call.
    for (QLabel* l : findChildren<QLabel*>()) {
        if (l->text() == QStringLiteral("出库仓库：") || l->text() == QStringLiteral("入库仓库："))
            l->setText(split ? QStringLiteral("出库仓库：") : QStringLiteral("入库仓库："));
        else if (l->text() == QStringLiteral("拆分日期：") || l->text() == QStringLiteral("捆绑日期："))
            l->setText(split ? QStringLiteral("拆分日期：") : QStringLiteral("捆绑日期："));
    }
    lblSlCaption->setText(split ? QStringLiteral("拆分数量：") : QStringLiteral("捆绑数量："));
    lblZjeCaption->setText(split ? QStringLiteral("拆分总额：") : QStringLiteral("捆绑总额："));
    if (auto* box = findChild<QGroupBox*>(QStringLiteral("goodsBox")))
        box->setTitle(split ? QStringLiteral("被拆分的商品信息") : QStringLiteral("捆绑成的商品信息"));
    lblNote->setText(split ? QStringLiteral("商品拆分是把库存中已有的某种商品拆分成其他几种商品!")
                           : QStringLiteral("商品捆绑是把库存中已有的几种商品捆绑成其他某种商品!"));
    if (auto* note = findChild<QLabel*>(QStringLiteral("resultNote")))
        note->setText(QStringLiteral("在确定%1结果没有错误后，点击“确定”按钮完成%1。仓库金额与入库金额不相符时，差价将写入营业费用--%1差价中，"
                                     "可在营业情况表中查询。")
                          .arg(split ? QStringLiteral("拆分") : QStringLiteral("捆绑")));
    // The caption is held by the model, so it has to be set after btnNextClick has opened the
    // query and applied the columns, whose fixed caption is the split's.
    Q_Result.setHeaderData(gridColumn(kResultColumns, "tmp_kc"), Qt::Horizontal,
                           split ? QStringLiteral("拆分后库存数量") : QStringLiteral("捆绑后库存数量"));
    // A split's batch is the one chosen from stock; a bundle's result batch is typed.
    for (QLineEdit* e : {tph, tyxq, tscrq, tmjph})
        e->setReadOnly(split);
}

// Next needs lines to calculate from, so it follows the same condition as the base class's
// buttons.
void TF_Cfkb::setEntryButtons(bool hasLines)
{
    DocWindow::setEntryButtons(hasLines);
    btnNext->setEnabled(hasLines);
}

bool TF_Cfkb::panelShown() const { return wizard->currentIndex() == 2; }

bool TF_Cfkb::resultShown() const { return wizard->currentIndex() == 1; }

// Without a warehouse the panel has nothing to select by, so the operator is told and stays on the
// entry page.
void TF_Cfkb::btnGoodsSeleClick()
{
    if (comCk->count() == 0) {
        tell(QStringLiteral("请添加仓库信息！"));
        return;
    }
    {
        // Clearing the field would run panelFilter through textChanged, but only if it held text.
        // Blocking the signal and calling panelFilter afterwards runs the query exactly once in
        // both cases.
        const QSignalBlocker b(tGoods);
        tGoods->clear();
    }
    panelFilter();
    wizard->setCurrentIndex(2);
    tGoods->setFocus();
}

// Runs anew on each change of the search text, with the kind, warehouse and document number of
// that moment.
void TF_Cfkb::panelFilter()
{
    const PagedSelect q = cfkbPanelQuery(kind(), warehouseSn(), number(), tGoods->text());
    P_Panel.setQuery(q.select, q.where, q.orderBy, q.params);
    applyGridColumns(gridPanel, &P_Panel, kPanelColumns);
    // Makes the first match current, so that typing a key and pressing F5 takes it without a
    // click.
    if (P_Panel.rowCount() > 0)
        gridPanel->view()->setCurrentIndex(P_Panel.index(0, 0));
}

void TF_Cfkb::closePanel() { wizard->setCurrentIndex(0); }

// Copies the panel's current row into the header goods and returns to the entry page. False means
// no row was current, and then nothing has changed and the panel stays open.
bool TF_Cfkb::choosePanelRow()
{
    const int row = currentRow(gridPanel);
    if (row < 0)
        return false;
    const auto v = [&](const char* field) { return P_Panel.data(P_Panel.index(row, gridColumn(kPanelColumns, field))); };
    m_goodsSn = v("g_sn").toString();
    tsp->setText(m_goodsSn);
    lblName->setText(v("g_name").toString());
    lblGg->setText(v("gg_name").toString());
    lblDw->setText(v("dw_name").toString());
    lblSccs->setText(v("g_sccs").toString());
    tph->setText(v("t_ph").toString());
    tmjph->setText(v("t_mjph").toString());
    if (isSplit(kind())) {
        // A split removes goods from this very stock row, so cost, quantity in stock and batch
        // dates are taken from it as they stand. The factor is kept for quantityChanged, which
        // uses it for splits only.
        m_factor = v("g_clxs").toDouble();
        m_cbj = v("kc_cbj").toDouble();
        lblKc->setText(formatSl(v("kc").toDouble()));
        tyxq->setText(v("t_yxq").toString());
        tscrq->setText(v("t_scrq").toString());
    } else {
        // A bundle's result enters the header's warehouse at its cost there, 0 without a stock row.
        m_bzq = v("g_bzq").toInt();
        const QString scrq = v("t_scrq").toString();
        // A bundle creates a new batch, so a missing production date becomes today's; a date in
        // the row is kept as a proposal that the operator can overwrite.
        tscrq->setText(scrq.isEmpty() ? day(QDate::currentDate()) : scrq);
        const QString yxq = v("t_yxq").toString();
        // Both the placeholder "0000-00" and an empty expiry become the current month; any other
        // value is kept as it is.
        tyxq->setText(yxq == QLatin1String("0000-00") || yxq.isEmpty() ? QDate::currentDate().toString(QStringLiteral("yyyy-MM")) : yxq);
        m_cbj = cfkbHeaderCost(m_goodsSn, warehouseSn());
        lblKc->setText(formatSl(getKcsl(warehouseSn(), m_goodsSn).toDouble()));
    }
    lblCbj->setText(formatJe(m_cbj));
    showTotal();
    closePanel();
    return true;
}

// A split's dates belong to the chosen batch and are left alone.
void TF_Cfkb::productionDateChanged()
{
    if (isSplit(kind()))
        return;
    // The bundle's expiry follows its production date by the result's shelf life.
    const QDate d = QDate::fromString(tscrq->text().trimmed(), QStringLiteral("yyyy-MM-dd"));
    // While the date is only half typed it does not parse, and the expiry keeps its last value.
    // With m_bzq at 18, a production date in March gives September of the following year; with 0
    // it gives the production month itself.
    if (d.isValid())
        tyxq->setText(expiryAfter(d, m_bzq));
}

// Quantity times cost: 3 at 12.50 shows 37.50. The label is for display only; the preview
// multiplies again from the header's figures.
void TF_Cfkb::showTotal() { lblZje->setText(formatJe(tslHead->value() * m_cbj)); }

// For a bundle only the total changes. A split's lines depend on the split quantity, so they are
// rescaled first and then read again; the other way round the grid would show the old quantities.
void TF_Cfkb::quantityChanged()
{
    showTotal();
    if (!isSplit(kind()) || m_goodsSn.isEmpty())
        return;
    rescaleSplitLines(number(), tslHead->value(), m_factor);
    showEntryLines();
}

// Reads the page afresh on each call, so a check, the save and the preview each see the widgets as
// they are at that moment. Texts are passed on untrimmed.
CfkbHeader TF_Cfkb::header() const
{
    CfkbHeader h;
    // With no warehouses the combo has no current entry to look up, so the code stays empty and is
    // left to the refusal checks.
    h.ckSn = comCk->count() > 0 ? getComboSn(comCk, comCk->currentIndex()) : QString();
    h.uSn = getComboSn(comUser, comUser->currentIndex());
    h.uName = comUser->currentText();
    h.date = day(dateDoc->date());
    h.note = tnote->text();
    h.gSn = m_goodsSn;
    h.sl = tslHead->value();
    h.cbj = m_cbj;
    h.ph = tph->text();
    h.mjph = tmjph->text();
    h.scrq = tscrq->text();
    h.yxq = tyxq->text();
    return h;
}

// Moves from entry to result: check, rebuild the work rows, show them. On a refusal it returns
// before any work row is touched.
bool TF_Cfkb::btnNextClick()
{
    const CfkbHeader h = header();
    if (!passes(cfkbNextRefusal(kind(), h)))
        return false;
    // The rows must be rebuilt before the query opens, as header and lines may have changed since
    // the last visit to the result page.
    rebuildCfkbWorkRows(kind(), number(), h);
    // basketRows() gives the condition and basketOwner() the values bound to it, so the two must
    // be used together.
    openQuery(Q_Result, QStringLiteral("select g_sn, g_name, tmp_cksl, tmp_ckje, tmp_rksl, tmp_rkje, tmp_currkc, tmp_kc from jxc_cfsptmp "
                                       "where ")
                                + basketRows() + QStringLiteral(" order by id"),
              basketOwner());
    applyGridColumns(gridResult, &Q_Result, kResultColumns);
    applyGridRights(gridResult, kResultColumns, {.cost = rightCbj});
    showKindTexts();
    wizard->setCurrentIndex(1);
    return true;
}

// Leaves the work rows as they are; pressing Next again rebuilds them.
void TF_Cfkb::btnPriorClick() { wizard->setCurrentIndex(0); }

// The base class's header is ignored in favour of this window's own, which also holds the goods,
// batch and cost. The confirmation is asked only when nothing was refused.
bool TF_Cfkb::saveChecks(DocEntryHeader&, bool&)
{
    return passes(cfkbSaveRefusal(header())) && confirmSave();
}

void TF_Cfkb::saveDocument(const DocEntryHeader&, bool) { saveCfkb(kind(), number(), entryFigures(), header()); }

// Gives the header goods and quantity that the lines depend on: from the page for the entry, from
// the stored header for a pending document. A number without a header row gives an empty code and
// 0.
std::pair<QString, double> TF_Cfkb::headerGoodsOf(const HandOff& h) const
{
    if (h.tab == DocTab::Entry)
        return {m_goodsSn, tslHead->value()};
    // A pending document's lines follow its own header goods.
    const DocKind& k = cfkbKindOf(h.djh);
    // The quantity column carries the kind's prefix, cf_sl or kb_sl, and the table name comes from
    // the same kind, so both always belong together.
    QSqlQuery& q = openSelect(QStringLiteral("select g_sn, %1_sl from %2 where gl_djh=?")
                                  .arg(isSplit(k) ? QStringLiteral("cf") : QStringLiteral("kb"), k.header),
                              {h.djh});
    std::pair<QString, double> out;
    if (q.next())
        out = {q.value(0).toString(), q.value(1).toDouble()};
    // The query is a reference held elsewhere, so the values are copied out before it is released.
    q.finish();
    return out;
}

// The two kinds use different pickers, and only the split's needs the header quantity. Opening is
// refused on the entry alone, because header() describes the page and not a pending document.
QString TF_Cfkb::addGoods(const HandOff& h)
{
    const DocKind& k = h.tab == DocTab::Entry ? kind() : cfkbKindOf(h.djh);
    const auto [goods, quantity] = headerGoodsOf(h);
    if (h.tab == DocTab::Entry && !passes(cfkbAddRefusal(k, header())))
        return h.djh;
    HandOff o = h;
    o.goodsSn = goods;
    if (isSplit(k)) {
        // Has to be set before openOn shows the picker.
        kept(m_picker)->splitQuantity = quantity;
        return openOn(m_picker, o);
    }
    return openOn(kept(m_picker2), o);
}

bool TF_Cfkb::editLine(const HandOff& h)
{
    const DocKind& k = h.tab == DocTab::Entry ? kind() : cfkbKindOf(h.djh);
    const auto [goods, quantity] = headerGoodsOf(h);
    // The two editors are of different types, so the first is cast to their common base to give
    // the conditional one type.
    CfkbLineEditor* editor = isSplit(k) ? static_cast<CfkbLineEditor*>(kept(m_editor)) : kept(m_editor2);
    // Set before each opening, since the editors are held in members and could still carry the
    // goods and quantity of an earlier line.
    editor->sourceSn = goods;
    editor->splitQuantity = quantity;
    return editOn(*editor, h);
}

// Flag "2" means a stored document, whose variables are read by the kind's own query. For any
// other flag that query is left out and the variables are filled from the page. The template
// itself depends on the right to see costs.
bool TF_Cfkb::setPrinPara(const QString& djh, const QString& flag)
{
    const DocKind& k = kindOf(djh);
    const bool stored = flag == QLatin1String("2");
    if (!prepareDocumentReport(report, k.printTemplate(rightCbj), djh, stored ? k.print.variables : QString(), k.prefix))
        return false;
    setCompanyVariables(report);
    if (!stored) {
        // The entry previews what the page shows before it is saved.
        const CfkbHeader h = header();
        report.setVariable(QStringLiteral("jhDate"), h.date);
        report.setVariable(QStringLiteral("aName"), adminName);
        report.setVariable(QStringLiteral("ckName"), comCk->currentText().trimmed());
        report.setVariable(QStringLiteral("uName"), comUser->currentText().trimmed());
        report.setVariable(QStringLiteral("gName"), lblName->text());
        report.setVariable(QStringLiteral("gSn"), h.gSn);
        report.setVariable(QStringLiteral("dwName"), lblDw->text());
        report.setVariable(QStringLiteral("ggName"), lblGg->text());
        report.setVariable(QStringLiteral("colorName"), QString());
        report.setVariable(QStringLiteral("cfCbj"), formatJe(h.cbj));
        report.setVariable(QStringLiteral("cfSl"), formatSl(h.sl));
        report.setVariable(QStringLiteral("cfZje"), formatJe(h.sl * h.cbj));
        report.setVariable(QStringLiteral("cfNote"), h.note.trimmed());
        report.setVariable(QStringLiteral("tYxq"), h.yxq);
        // A split's batch number comes from stock and is printed as it stands; a bundle's is
        // typed, so it is trimmed and passed through filterStr first.
        report.setVariable(QStringLiteral("tPh"), isSplit(k) ? h.ph : filterStr(h.ph.trimmed()));
        report.setVariable(QStringLiteral("tSccs"), lblSccs->text());
    }
    return true;
}

// The wizard pages share one window, so keys are sorted by page before the base class sees them;
// its shortcuts would otherwise act on an entry page that is hidden.
void TF_Cfkb::keyPressEvent(QKeyEvent* event)
{
    const bool onEntry = onEntryTab();
    if (onEntry && panelShown()) {
        // The panel takes F5 and Esc, and no other key acts.
        if (event->key() == Qt::Key_F5)
            guard([this] { choosePanelRow(); });
        else if (event->key() == Qt::Key_Escape)
            closePanel();
        // Returning for every key, handled or not, keeps the base class's shortcuts out while the
        // panel is open.
        return;
    }
    // F2 adds goods. On the result page that would change the lines after the work rows were
    // calculated from them.
    if (onEntry && resultShown() && event->key() == Qt::Key_F2)
        return;
    // Esc does what the page's cancel button does, and nothing when that button cannot be pressed.
    // Other keys on this page, F5 among them, go on to the base class.
    if (onEntry && resultShown() && event->key() == Qt::Key_Escape) {
        if (pressable(btnExit3))
            btnExit3->click();
        return;
    }
    DocWindow::keyPressEvent(event);
}
