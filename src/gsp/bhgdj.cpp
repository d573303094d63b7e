#include "gsp/bhgdj.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/partnerside.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "core/values.h"
#include "gsp/bhgdj_add.h"
#include "gsp/bhgdj_import.h"
#include "gsp/bhgdj_sele.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/report/reportpreview.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

const QList<GridColumn> kEntryColumns = {
    {"g_sn", "商品编号", K::Text, 80},        {"g_name", "商品名称", K::Text, 150},    {"dw_name", "单位", K::Text, 45},
    {"gg_name", "产品规格", K::Text, 90},     {"g_yjlx", "药剂类型", K::Text, 70},     {"t_sl2", "供货数量", K::Quantity, 70},
    {"t_sl", "不合格数量", K::Quantity, 70, true}, {"t_dj", "单价", K::Amount, 70, S::Cost}, {"t_zje", "总金额", K::Amount, 80, true, S::Cost},
    {"color_name", "批准文号", K::Text, 110}, {"t_zlbz", "质量标准", K::Text, 80},     {"t_ysrq", "验收日期", K::Text, 80},
    {"t_ph", "产品批号", K::Text, 90},        {"t_scrq", "生产日期", K::Text, 80},     {"t_yxq", "有效期至", K::Text, 70},
    {"t_mjph", "灭菌批号", K::Text, 80},      {"g_sccs", "生产厂商", K::Text, 140},    {"g_tym", "通用名", K::Text, 100},
    {"id", "id", K::Hidden},
};

const QList<GridColumn> kPendingColumns = {
    {"gl_djh", "单据号", K::Text, 120},    {"t_rq", "开单日期", K::Text, 80},     {"ghs_name", "供货商", K::Text, 150},
    {"t_yfje", "药品金额", K::Amount, 80, true, S::Cost}, {"dcck", "移出仓库", K::Text, 90}, {"drck", "移入仓库", K::Text, 90},
    {"t_bhgxm", "不合格项目", K::Text, 150}, {"t_tjr", "提交人", K::Text, 70},    {"t_zlyj", "质管部意见", K::Text, 120},
    {"t_zlr", "质管负责人", K::Text, 70},  {"t_glyj", "管理代表意见", K::Text, 120}, {"t_jlyj", "经理意见", K::Text, 120},
    {"t_yjyj", "药监部门意见", K::Text, 120}, {"a_name", "操作员", K::Text, 70},  {"ghs_sn", "ghs_sn", K::Hidden},
    {"ck_out", "ck_out", K::Hidden},
};

const QList<GridColumn> kLineColumns = {
    {"gl_djh", "单据号", K::Text, 120},    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150},
    {"gg_name", "规格型号", K::Text, 90},  {"dw_name", "单位", K::Text, 45},       {"t_dj", "单价", K::Amount, 70, S::Cost},
    {"t_sl2", "供货数量", K::Quantity, 70}, {"t_sl", "不合格数量", K::Quantity, 70, true},
    {"t_zje", "总金额", K::Amount, 80, true, S::Cost}, {"t_ph", "生产批号", K::Text, 90}, {"t_zlbz", "质量标准", K::Text, 80},
    {"t_scrq", "生产日期", K::Text, 80},   {"t_yxq", "有效期", K::Text, 70},       {"t_mjph", "灭菌批号", K::Text, 80},
    {"t_ysrq", "验收日期", K::Text, 80},   {"id", "id", K::Hidden},               {"g_sn", "g_sn", K::Hidden},
};

const QList<GridColumn> kDocumentColumns = {
    {"gl_djh", "单据号", K::Text, 120},     {"t_rq", "开单日期", K::Text, 80},      {"ghs_name", "供货商名称", K::Text, 150},
    {"t_yfje", "药品金额", K::Amount, 80, true, S::Cost}, {"dcck", "移出仓库", K::Text, 90}, {"drck", "移入仓库", K::Text, 90},
    {"t_bhgxm", "不合格项目", K::Text, 150}, {"t_tjr", "提交人", K::Text, 70},     {"t_zlyj", "质量部意见", K::Text, 120},
    {"t_zlr", "质量负责人", K::Text, 70},   {"t_glyj", "管理代表意见", K::Text, 120}, {"t_jlyj", "总经理意见", K::Text, 120},
    {"t_yjyj", "药监部门意见", K::Text, 120}, {"t_checker", "审核人", K::Text, 70}, {"t_chkrq", "审核时间", K::Text, 80},
    {"a_name", "操作员", K::Text, 70},      {"id", "id", K::Hidden},
};

const QList<GridColumn> kDocumentLineColumns = {
    {"g_sn", "商品编号", K::Text, 80},     {"g_name", "商品名称", K::Text, 150},   {"dw_name", "单位", K::Text, 45},
    {"gg_name", "产品规格", K::Text, 90},  {"color_name", "批准文号", K::Text, 110}, {"g_yjlx", "药剂类型", K::Text, 70},
    {"t_sl2", "供货数量", K::Quantity, 70}, {"t_sl", "不合格数量", K::Quantity, 70, true}, {"t_dj", "单价", K::Amount, 70, S::Cost},
    {"t_zje", "总金额", K::Amount, 80, true, S::Cost}, {"t_zlbz", "质量标准", K::Text, 80}, {"t_ysrq", "验收日期", K::Text, 80},
    {"id", "id", K::Hidden},
};

const QList<GridColumn> kDetailColumns = {
    {"gl_djh", "单据号", K::Text, 120},     {"t_rq", "开单日期", K::Text, 80},      {"ghs_name", "供货商名称", K::Text, 150},
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150},   {"gg_name", "规格型号", K::Text, 90},
    {"dw_name", "单位", K::Text, 45},       {"color_name", "批准文号", K::Text, 110}, {"g_yjlx", "药剂类型", K::Text, 70},
    {"t_dj", "单价", K::Amount, 70, S::Cost}, {"t_sl2", "供货数量", K::Quantity, 70}, {"dcck", "移出仓库", K::Text, 90},
    {"drck", "调入仓库", K::Text, 90},      {"t_sl", "不合格数量", K::Quantity, 70, true}, {"t_zje", "总金额", K::Amount, 80, true, S::Cost},
    {"t_zlbz", "质量标准", K::Text, 80},    {"t_ysrq", "验收日期", K::Text, 80},    {"t_ph", "生产批号", K::Text, 90},
    {"t_mjph", "灭菌批号", K::Text, 80},    {"t_scrq", "生产日期", K::Text, 80},    {"t_yxq", "有效期至", K::Text, 70},
    {"t_bhgxm", "不合格项目", K::Text, 150}, {"t_zlyj", "质量部意见", K::Text, 120}, {"t_tjr", "提交人", K::Text, 70},
    {"t_zlr", "质量负责人", K::Text, 70},   {"t_glyj", "管理代表意见", K::Text, 120}, {"t_jlyj", "经理意见", K::Text, 120},
    {"t_yjyj", "药监部门意见", K::Text, 120}, {"a_name", "操作员", K::Text, 70},  {"id", "id", K::Hidden},
};

// A register's whole select in the order of a grid's columns, newest first.
PagedSelect paged(const QList<GridColumn>& columns, const QString& sql, const QVariantList& params)
{
    return {selectInColumnOrder(columns, sql), QString(), QStringLiteral("q.id desc"), params};
}

QString staffOf(const QComboBox* box) { return box->currentIndex() >= 0 ? box->currentText().trimmed() : QString(); }

}  // namespace

TF_Bhgdj::TF_Bhgdj(QWidget* parent) : DocWindow(bhgdjKind(), parent)
{
    setObjectName(QStringLiteral("TF_Bhgdj"));
    setWindowTitle(QStringLiteral("不合格药品登记"));
    resize(1150, 700);

    btnImport = makeButton(this, "btnImport", QStringLiteral("从草稿导入"));

    // The opinions and their signers under the grid.
    auto* foot = new QWidget(this);
    auto* g = new QGridLayout(foot);
    g->setContentsMargins(0, 0, 0, 0);
    const auto opinion = [&](const char* name) { return makeEdit(foot, name, 200, isSwallowedKey); };
    tbhgxm = opinion("tbhgxm");
    tzlyj = opinion("tzlyj");
    tglyj = opinion("tglyj");
    tjlyj = opinion("tjlyj");
    tyjyj = opinion("tyjyj");
    const auto combo = [&](const char* name) {
        auto* c = new QComboBox(foot);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    const auto date = [&](const char* name) {
        auto* d = new QDateEdit(foot);
        d->setObjectName(QLatin1String(name));
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        return d;
    };
    comUserTj = combo("comUserTj");
    comUserZl = combo("comUserZl");
    comUserGl = combo("comUserGl");
    comUserJl = combo("comUserJl");
    comUserYj = combo("comUserYj");
    tjdate = date("tjdate");
    zldate = date("zldate");
    gldate = date("gldate");
    jldate = date("jldate");
    yjdate = date("yjdate");
    addField(g, 0, 0, QStringLiteral("不合格项目："), tbhgxm, 3);
    const std::pair<const char*, QLineEdit*> opinions[] = {
        {"质管部意见：", tzlyj}, {"管理代表意见：", tglyj}, {"总经理意见：", tjlyj}, {"药品监督意见：", tyjyj}};
    int row = 1;
    for (const auto& [caption, edit] : opinions)
        addField(g, row++, 0, QString::fromUtf8(caption), edit, 3);
    const std::tuple<const char*, QComboBox*, QDateEdit*> signers[] = {{"提交人：", comUserTj, tjdate},
                                                                       {"质管部负责人：", comUserZl, zldate},
                                                                       {"管理代表签字：", comUserGl, gldate},
                                                                       {"总经理签字：", comUserJl, jldate},
                                                                       {"申请人签字：", comUserYj, yjdate}};
    row = 0;
    for (const auto& [caption, box, day] : signers) {
        addField(g, row, 4, QString::fromUtf8(caption), box);
        addField(g, row++, 5, QStringLiteral("日期："), day);
    }

    EntryTabSetup e = entryTabFor(supplierSide());
    e.warehouse = QStringLiteral("移出仓库：");
    e.secondWarehouse = QStringLiteral("移人仓库：");
    e.date = QStringLiteral("开单日期：");
    e.money = false;
    e.barcodePanel = false;
    e.handler = false;
    e.notePart = false;
    e.settlement = false;
    e.freightBoxes = false;
    e.lockWarehouse = true;
    e.addNeedsWarehouse = true;
    e.addNeedsPartner = QStringLiteral("请选择供货商！");
    e.grid = kEntryColumns;
    e.linesSql = QStringLiteral("select a.g_sn,b.g_name,a.dw_name,b.gg_name,b.g_yjlx,a.t_sl2,a.t_sl,a.t_dj,a.t_zje,b.color_name,a.t_zlbz,"
                                "a.t_ysrq,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,b.g_sccs,b.g_tym,a.id from jxc_bhgyp a "
                                "left join jxc_goods b on b.g_sn=a.g_sn where a.gl_djh=? and a.a_name=? order by a.id");
    e.lineIdColumn = gridColumn(kEntryColumns, "id");
    e.afterAdd = {btnImport};
    e.footWidgets = {foot};

    PendingTabSetup p = pendingTabFor(supplierSide());
    p.note = QStringLiteral("说明：“待审核”的登记单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。“已审核”状态"
                            "的单据不允许再修改，“待审核”的允许修改。");
    p.partnerFilter = false;
    p.columns = kPendingColumns;
    p.lineColumns = kLineColumns;
    p.partnerColumn = gridColumn(kPendingColumns, "ghs_name");
    p.partnerSnColumn = gridColumn(kPendingColumns, "ghs_sn");
    p.warehouseSnColumn = gridColumn(kPendingColumns, "ck_out");
    p.lineIdColumn = gridColumn(kLineColumns, "id");
    p.lineGoodsColumn = gridColumn(kLineColumns, "g_sn");
    p.linesSql = QStringLiteral("select a.gl_djh,a.g_sn,b.g_name,b.gg_name,a.dw_name,a.t_dj,a.t_sl2,a.t_sl,a.t_zje,a.t_ph,a.t_zlbz,a.t_scrq,"
                                "a.t_yxq,a.t_mjph,a.t_ysrq,a.id,a.g_sn from jxc_bhgyp a left join jxc_goods b on b.g_sn=a.g_sn "
                                "where a.gl_djh=? order by a.id");
    p.listSql = [](const QString&, const QString& key, QVariantList* params) { return selectInColumnOrder(kPendingColumns, bhgPendingListSql(key, params)) + QStringLiteral(" order by q.id desc"); };
    p.recompute = updateBhgTotals;
    p.list.title = QStringLiteral("待审核不合格药品登记单");
    p.list.columns = {{"单据号", "gl_djh", 32}, {"开单日期", "t_rq", 22}, {"供货商", "ghs_name", 45}, {"不合格数量", "t_zsl", 24, slDigits, true},
                      {"不合格项目", "t_bhgxm", 50}, {"质量部意见", "t_zlyj", 45}, {"经理意见", "t_jlyj", 45}};
    p.exportTitle = QStringLiteral("待审核不合格药品登记单");
    p.redateCaption = QStringLiteral("更改日期");
    p.approveQuestion = QStringLiteral("您的操作将审核当前选中的单据，确认吗？");

    QueryTabSetup q;
    q.unapproveDigit = 17;
    q.printNeedsCbj = false;
    q.buttons = {{QueryButton::View}, {QueryButton::Print}, {QueryButton::Export}, {QueryButton::Unapprove}, {QueryButton::Stretch},
                 {QueryButton::Exit}};
    q.unapproveOnlyFirst = QStringLiteral("取消审核只能在单据表进行！");
    QueryViewSetup documents;
    documents.caption = QStringLiteral("单据表");
    documents.keyCaption = QStringLiteral("单据号：");
    documents.columns = kDocumentColumns;
    documents.list = [](const QueryPeriod& r) {
        QVariantList params;
        const QString sql = bhgDocumentsSql(r.from, r.to.left(10), r.key, &params);
        return paged(kDocumentColumns, sql, params);
    };
    documents.detailCaption = QStringLiteral("单据的详细信息：");
    documents.detailColumns = kDocumentLineColumns;
    documents.detailText = [](const QVariantList& row) {
        return sqlText(row.value(gridColumn(kDocumentColumns, "gl_djh"))) + QStringLiteral(" ")
               + sqlText(row.value(gridColumn(kDocumentColumns, "ghs_name")));
    };
    documents.detail = [](const QueryPeriod&, const QVariantList& row) {
        return PagedSelect{QStringLiteral("select a.g_sn,b.g_name,a.dw_name,b.gg_name,b.color_name,b.g_yjlx,a.t_sl2,a.t_sl,a.t_dj,a.t_zje,"
                                          "a.t_zlbz,a.t_ysrq,a.id from jxc_bhgyp a left join jxc_goods b on b.g_sn=a.g_sn"),
                           QStringLiteral(" where a.gl_djh=?"), QStringLiteral("a.id"),
                           {sqlText(row.value(gridColumn(kDocumentColumns, "gl_djh")))}};
    };
    documents.print = [] {
        return queryListReport(QStringLiteral("不合格药品登记单据表"),
                               {{"单据号", "gl_djh", 32}, {"开单日期", "t_rq", 22}, {"供货商名称", "ghs_name", 45},
                                {"药品金额", "t_yfje", 26, jeDigits, true}, {"不合格项目", "t_bhgxm", 55}, {"质量部意见", "t_zlyj", 45},
                                {"经理意见", "t_jlyj", 45}});
    };
    documents.exportTitle = QStringLiteral("不合格药品登记单据表");
    QueryViewSetup lines;
    lines.caption = QStringLiteral("明细表");
    lines.keyCaption = QStringLiteral("单据号：");
    lines.columns = kDetailColumns;
    lines.list = [](const QueryPeriod& r) {
        QVariantList params;
        const QString sql = bhgLinesSql(r.from, r.to.left(10), r.key, &params);
        return paged(kDetailColumns, sql, params);
    };
    lines.print = [] {
        return queryListReport(QStringLiteral("不合格药品验收记录"),
                               {{"单据号", "gl_djh", 30}, {"开单日期", "t_rq", 20}, {"供货商名称", "ghs_name", 35}, {"商品编号", "g_sn", 20},
                                {"商品名称", "g_name", 35}, {"单价", "t_dj", 18, jeDigits}, {"数量", "t_sl", 18, slDigits, true},
                                {"金额", "t_zje", 20, jeDigits, true}, {"不合格项目", "t_bhgxm", 30}, {"质量部意见", "t_zlyj", 25},
                                {"管理部门意见", "t_glyj", 25}, {"经理意见", "t_jlyj", 25}});
    };
    lines.exportTitle = QStringLiteral("不合格药品验收记录");
    q.views = {documents, lines};

    QWidget* entry = buildEntryTab(e);
    DocPendingTab* pending = buildPendingTab(p);
    DocQueryTab* query = buildQueryTab(q);
    connect(btnImport, &QPushButton::clicked, this, [this] { guard([this] { btnImportClick(); }); });
    setUpTabs(entry, QStringLiteral("不合格药品登记"), pending, QStringLiteral("待审核登记单"), query, QStringLiteral("不合格药品登记表"));
}

void TF_Bhgdj::FormActivate()
{
    if (!beginActivate())
        return;
    // A fresh number; lines this operator left under it before are dropped, so the entry starts empty.
    lsn->setText(docOpeningNumber(kind()));
    docDiscardEntry(kind(), number());
    showEntryLines();
    showDefaultPartner();
    fillComboSn(comCk, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"), {});
    const int own = comCk->findText(getDefaultCkName());
    comCk->setCurrentIndex(own >= 0 ? own : 0);
    fillComboSnWhere(comCk2, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"),
                     QStringLiteral("where ck_sn=?"), {}, {kUnqualifiedWarehouse});
    comCk2->setCurrentIndex(0);
    for (QComboBox* c : {comUserTj, comUserZl, comUserGl, comUserJl, comUserYj}) {
        fillComboSn(c, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"), {});
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    }
    for (QDateEdit* d : {tjdate, zldate, gldate, jldate, yjdate})
        d->setDate(QDate::currentDate());
    for (QLineEdit* t : {tbhgxm, tzlyj, tglyj, tjlyj, tyjyj})
        t->clear();
    endActivate(QStringLiteral("cg"));
    showColumnsFor({.cost = rightCbj});
}

BhgHeader TF_Bhgdj::header() const
{
    BhgHeader h;
    h.ghsSn = partnerSn();
    h.ghsName = tpartner->text().trimmed();
    h.date = day(dateDoc->date());
    h.ckOut = getComboSn(comCk, comCk->currentIndex());
    h.ckIn = getComboSn(comCk2, comCk2->currentIndex());
    h.bhgxm = tbhgxm->text();
    h.zlyj = tzlyj->text();
    h.glyj = tglyj->text();
    h.jlyj = tjlyj->text();
    h.yjyj = tyjyj->text();
    h.tjr = staffOf(comUserTj);
    h.zlr = staffOf(comUserZl);
    h.glr = staffOf(comUserGl);
    h.jlr = staffOf(comUserJl);
    h.yjr = staffOf(comUserYj);
    h.tjrq = day(tjdate->date());
    h.zlrq = day(zldate->date());
    h.glrq = day(gldate->date());
    h.jlrq = day(jldate->date());
    h.yjrq = day(yjdate->date());
    return h;
}

QString TF_Bhgdj::importDrafts(const QStringList& drafts)
{
    const QString n = importBhgDrafts(number(), day(dateDoc->date()), drafts);
    lsn->setText(n);
    showEntryLines();
    return n;
}

void TF_Bhgdj::btnImportClick()
{
    TF_Bhgdj_Import* d = kept(m_import);
    d->take = [this](const QStringList& drafts) { importDrafts(drafts); };
    d->exportGrid = [this](DataGrid* g, const QString& title) { return exportGrid(g, title); };
    d->FormActivate(partnerSn(), getComboSn(comCk, comCk->currentIndex()));
    runModal(*d);
}

bool TF_Bhgdj::saveChecks(DocEntryHeader&, bool&) { return passes(bhgSaveRefusal(lineCount(), header())) && confirmSave(); }

void TF_Bhgdj::saveDocument(const DocEntryHeader&, bool) { saveBhgdj(number(), header()); }

QString TF_Bhgdj::addGoods(const HandOff& h) { return openOn(kept(m_picker), h); }

bool TF_Bhgdj::editLine(const HandOff& h) { return editOn(*kept(m_editor), h); }

bool TF_Bhgdj::setPrinPara(const QString& djh, const QString& flag)
{
    if (!loadReportTemplate(report, QStringLiteral("bhgdjd"), this))
        return false;
    setCompanyVariables(report);
    const auto set = [&](const char* name, const QString& v) { report.setVariable(QLatin1String(name), v); };
    QString ghsSn;
    if (flag == QLatin1String("2")) {
        QSqlQuery& q = openSelect(QStringLiteral("select a.t_rq,coalesce(b.ck_name,''),coalesce(c.ck_name,''),a.t_tjr,a.t_zlr,a.t_glr,a.t_jlr,"
                                                 "a.t_yjr,a.t_bhgxm,a.t_zlyj,a.t_glyj,a.t_jlyj,a.t_yjyj,a.t_tjrq,a.t_zlrq,a.t_glrq,a.t_jlrq,"
                                                 "a.t_yjrq,a.ghs_sn from jxc_bhgd a left join jxc_ckxx b on b.ck_sn=a.ck_out "
                                                 "left join jxc_ckxx c on c.ck_sn=a.ck_in where a.gl_djh=?"),
                                  {djh});
        const char* names[] = {"jhDate", "ckOut", "ckIn", "tjName", "zlName", "glName", "jlName", "yjName", "bhgxm", "zlyj",
                               "glyj", "jlyj", "yjyj", "tjrq", "zlrq", "glrq", "jlrq", "yjrq"};
        if (q.next()) {
            for (int i = 0; i < 18; ++i)
                set(names[i], sqlText(q.value(i)));
            ghsSn = sqlText(q.value(18));
        }
        q.finish();
    } else {
        const BhgHeader h = header();
        ghsSn = h.ghsSn;
        set("jhDate", h.date);
        set("ckOut", comCk->currentText());
        set("ckIn", comCk2->currentText());
        set("tjName", h.tjr);
        set("zlName", h.zlr);
        set("glName", h.glr);
        set("jlName", h.jlr);
        set("yjName", h.yjr);
        set("bhgxm", h.bhgxm.trimmed());
        set("zlyj", h.zlyj.trimmed());
        set("glyj", h.glyj.trimmed());
        set("jlyj", h.jlyj.trimmed());
        set("yjyj", h.yjyj.trimmed());
        set("tjrq", h.tjrq);
        set("zlrq", h.zlrq);
        set("glrq", h.glrq);
        set("jlrq", h.jlrq);
        set("yjrq", h.yjrq);
    }
    QSqlQuery& s = openSelect(QStringLiteral("select ghs_name,ghs_lxr,ghs_tele,ghs_address from jxc_ghsxx where ghs_sn=?"), {ghsSn});
    const bool found = s.next();
    set("ghsName", found ? sqlText(s.value(0)) : QString());
    set("ghsLxr", found ? sqlText(s.value(1)) : QString());
    set("ghsTele", found ? sqlText(s.value(2)) : QString());
    set("ghsAddress", found ? sqlText(s.value(3)) : QString());
    s.finish();
    QSqlQuery& lines = openSelect(QStringLiteral("select a.*,b.g_name,b.gg_name,b.color_name,b.g_bzq,b.g_sccs,b.g_yjlx,b.g_bz,b.g_jc,b.g_tym "
                                                 "from jxc_bhgyp a join jxc_goods b on b.g_sn=a.g_sn where a.g_sn<>'' and a.gl_djh=? "
                                                 "order by a.id"),
                                  {djh});
    report.data = ReportData::fromQuery(lines);
    lines.finish();
    return true;
}
