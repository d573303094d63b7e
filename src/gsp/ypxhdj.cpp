#include "gsp/ypxhdj.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/partnerside.h"
#include "core/formats.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "core/values.h"
#include "gsp/ypxhdj_add.h"
#include "gsp/ypxhdj_sele.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/report/reportpreview.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

const QList<GridColumn> kEntryColumns = {
    {"g_sn", "商品编号", K::Text, 80},       {"g_name", "商品名称", K::Text, 150},   {"dw_name", "单位", K::Text, 45},
    {"gg_name", "产品规格", K::Text, 90},    {"g_yjlx", "药剂类型", K::Text, 70},    {"t_sl", "数量", K::Quantity, 60, true},
    {"t_dj", "单价", K::Amount, 70, S::Cost}, {"t_zje", "总金额", K::Amount, 80, true, S::Cost},
    {"color_name", "批准文号", K::Text, 110}, {"t_bhgyy", "不合格原因", K::Text, 120}, {"t_bz", "备注", K::Text, 100},
    {"ghs_name", "供货商名称", K::Text, 140}, {"t_ph", "产品批号", K::Text, 90},     {"t_scrq", "生产日期", K::Text, 80},
    {"t_yxq", "有效期至", K::Text, 70},      {"t_mjph", "灭菌批号", K::Text, 80},    {"g_sccs", "生产厂商", K::Text, 140},
    {"g_tym", "通用名", K::Text, 100},       {"id", "id", K::Hidden},
};

const QList<GridColumn> kPendingColumns = {
    {"gl_djh", "单据号", K::Text, 120},      {"t_rq", "开单日期", K::Text, 80},       {"t_zsl", "总数量", K::Quantity, 70, true},
    {"t_yfje", "药品金额", K::Amount, 80, true, S::Cost}, {"ck_name", "仓库", K::Text, 90}, {"t_xhyy", "销毁原因", K::Text, 120},
    {"t_xhfs", "销毁方式", K::Text, 80},     {"t_xhdd", "销毁地点", K::Text, 90},     {"t_ysgj", "运输工具", K::Text, 80},
    {"t_ysr", "运输人员", K::Text, 80},      {"t_xhxcqk", "销毁后现场情况", K::Text, 120}, {"t_zxryj", "销毁执行人意见", K::Text, 120},
    {"t_xhjdyj", "销毁监督意见", K::Text, 120}, {"a_name", "操作员", K::Text, 70},    {"ck_sn", "ck_sn", K::Hidden},
};

const QList<GridColumn> kLineColumns = {
    {"g_sn", "商品编号", K::Text, 80},       {"g_name", "商品名称", K::Text, 150},   {"gg_name", "规格型号", K::Text, 90},
    {"dw_name", "单位", K::Text, 45},        {"t_dj", "单价", K::Amount, 70, S::Cost}, {"t_sl", "数量", K::Quantity, 60, true},
    {"t_zje", "总金额", K::Amount, 80, true, S::Cost}, {"ghs_name", "供货商名称", K::Text, 140},
    {"t_bhgyy", "不合格原因", K::Text, 120}, {"t_bz", "备注", K::Text, 100},         {"t_ph", "生产批号", K::Text, 90},
    {"t_scrq", "生产日期", K::Text, 80},     {"t_yxq", "有效期", K::Text, 70},       {"t_mjph", "灭菌批号", K::Text, 80},
    {"id", "id", K::Hidden},                {"g_sn", "g_sn", K::Hidden},
};

const QList<GridColumn> kDocumentColumns = {
    {"gl_djh", "单据号", K::Text, 120},      {"t_rq", "开单日期", K::Text, 80},       {"ck_name", "仓库名称", K::Text, 90},
    {"t_yfje", "药品金额", K::Amount, 80, true, S::Cost}, {"t_zsl", "总数量", K::Quantity, 70, true},
    {"t_xhyy", "销毁原因", K::Text, 120},    {"t_xhfs", "销毁方式", K::Text, 80},     {"t_xhdd", "销毁地点", K::Text, 90},
    {"t_ysgj", "运输工具", K::Text, 80},     {"t_ysr", "运输人员", K::Text, 80},      {"t_xhxcqk", "销毁后现场情况", K::Text, 120},
    {"t_zxryj", "销毁执行人意见", K::Text, 120}, {"t_xhjdyj", "销毁监督意见", K::Text, 120}, {"t_yjyj", "药监部门人员意见", K::Text, 120},
    {"t_checker", "审核人", K::Text, 70},    {"t_chkrq", "审核时间", K::Text, 80},    {"a_name", "操作员", K::Text, 70},
    {"id", "id", K::Hidden},
};

const QList<GridColumn> kDetailColumns = {
    {"gl_djh", "单据号", K::Text, 120},      {"t_rq", "开单日期", K::Text, 80},       {"ghs_name", "供货商名称", K::Text, 140},
    {"g_sn", "商品编号", K::Text, 80},       {"g_name", "商品名称", K::Text, 150},   {"gg_name", "规格型号", K::Text, 90},
    {"dw_name", "单位", K::Text, 45},        {"t_dj", "单价", K::Amount, 70, S::Cost}, {"t_sl", "数量", K::Quantity, 60, true},
    {"t_zje", "金额", K::Amount, 80, true, S::Cost}, {"ck_name", "仓库名称", K::Text, 90}, {"t_bhgyy", "不合格原因", K::Text, 120},
    {"t_bz", "备注", K::Text, 100},          {"t_xhyy", "销毁原因", K::Text, 120},    {"t_xhfs", "销毁方式", K::Text, 80},
    {"t_xhdd", "销毁地点", K::Text, 90},     {"t_ysgj", "运输工具", K::Text, 80},     {"t_ysr", "运输人员", K::Text, 80},
    {"t_xhxcqk", "销毁后现场情况", K::Text, 120}, {"t_zxryj", "销毁执行人意见", K::Text, 120}, {"t_zxr", "执行人签字", K::Text, 70},
    {"t_xhjdyj", "销毁监督意见", K::Text, 120}, {"t_jdr", "监督人签字", K::Text, 70}, {"t_yjyj", "药监部门人员意见", K::Text, 120},
    {"id", "id", K::Hidden},
};

// A register's whole select in the order of a grid's columns, newest first.
PagedSelect paged(const QList<GridColumn>& columns, const QString& sql, const QVariantList& params)
{
    return {selectInColumnOrder(columns, sql), QString(), QStringLiteral("q.id desc"), params};
}

const char* const kLinesSelect =
    "select a.g_sn,b.g_name,b.gg_name,b.dw_name,a.t_dj,a.t_sl,a.t_zje,coalesce(c.ghs_name,'') as ghs_name,a.t_bhgyy,a.t_bz,a.t_ph,"
    "a.t_scrq,a.t_yxq,a.t_mjph,a.id,a.g_sn from jxc_xhsp a left join jxc_goods b on b.g_sn=a.g_sn "
    "left join jxc_ghsxx c on c.ghs_sn=a.ghs_sn";

}  // namespace

TF_Ypxhdj::TF_Ypxhdj(QWidget* parent) : DocWindow(ypxhdjKind(), parent)
{
    setObjectName(QStringLiteral("TF_Ypxhdj"));
    setWindowTitle(QStringLiteral("药品销毁登记"));
    resize(1150, 700);

    auto* foot = new QWidget(this);
    auto* g = new QGridLayout(foot);
    g->setContentsMargins(0, 0, 0, 0);
    const auto text = [&](const char* name, int width) { return makeEdit(foot, name, width, isSwallowedKey); };
    txhyy = text("txhyy", 200);
    txhfs = text("txhfs", 32);
    txhdd = text("txhdd", 64);
    tysgj = text("tysgj", 32);
    tysr = text("tysr", 32);
    txhxcqk = text("txhxcqk", 200);
    tzxryj = text("tzxryj", 200);
    txhjdyj = text("txhjdyj", 200);
    tyjyj = text("tyjyj", 200);
    comUserZx = new QComboBox(foot);
    comUserZx->setObjectName(QStringLiteral("comUserZx"));
    comUserJd = new QComboBox(foot);
    comUserJd->setObjectName(QStringLiteral("comUserJd"));
    for (QDateEdit** d : {&zxdate, &jddate}) {
        *d = new QDateEdit(foot);
        (*d)->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        (*d)->setCalendarPopup(true);
    }
    zxdate->setObjectName(QStringLiteral("zxdate"));
    jddate->setObjectName(QStringLiteral("jddate"));
    tzsl = makeValueLabel(foot);
    tyfje = makeValueLabel(foot);
    addField(g, 0, 0, QStringLiteral("销毁原因："), txhyy, 3);
    addField(g, 1, 0, QStringLiteral("销毁方式："), txhfs);
    addField(g, 1, 1, QStringLiteral("销毁地点："), txhdd);
    addField(g, 2, 0, QStringLiteral("运输工具："), tysgj);
    addField(g, 2, 1, QStringLiteral("运输人员："), tysr);
    addField(g, 3, 0, QStringLiteral("销毁后现场情况："), txhxcqk, 3);
    addField(g, 4, 0, QStringLiteral("销毁执行人意见："), tzxryj, 3);
    addField(g, 5, 0, QStringLiteral("销毁监督人意见："), txhjdyj, 3);
    addField(g, 6, 0, QStringLiteral("药品部门意见："), tyjyj, 3);
    addField(g, 0, 4, QStringLiteral("执行人签字："), comUserZx);
    addField(g, 0, 5, QStringLiteral("日期："), zxdate);
    addField(g, 1, 4, QStringLiteral("监督人签字："), comUserJd);
    addField(g, 1, 5, QStringLiteral("日期："), jddate);
    addField(g, 2, 4, QStringLiteral("销毁数量："), tzsl);
    addField(g, 3, 4, QStringLiteral("合计金额："), tyfje);

    EntryTabSetup e = entryTabWithoutPartner();
    e.warehouse = QStringLiteral("所在仓库：");
    e.date = QStringLiteral("销毁日期：");
    e.handler = false;
    e.notePart = false;
    e.lockWarehouse = true;
    e.addNeedsWarehouse = true;
    e.grid = kEntryColumns;
    e.linesSql = QStringLiteral("select a.g_sn,b.g_name,b.dw_name,b.gg_name,b.g_yjlx,a.t_sl,a.t_dj,a.t_zje,b.color_name,a.t_bhgyy,a.t_bz,"
                                "coalesce(c.ghs_name,'') as ghs_name,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,b.g_sccs,b.g_tym,a.id from jxc_xhsp a "
                                "left join jxc_goods b on b.g_sn=a.g_sn left join jxc_ghsxx c on c.ghs_sn=a.ghs_sn "
                                "where a.gl_djh=? and a.a_name=? order by a.id");
    e.lineIdColumn = gridColumn(kEntryColumns, "id");
    e.footWidgets = {foot};

    PendingTabSetup p = pendingTabWithoutPartner();
    p.linesPartner = QStringLiteral("单据号：");
    p.note = QStringLiteral("说明：“待审核”的销毁单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。“已审核”状态"
                            "的单据不允许再修改，“待审核”的允许修改。");
    p.columns = kPendingColumns;
    p.lineColumns = kLineColumns;
    p.warehouseSnColumn = gridColumn(kPendingColumns, "ck_sn");
    p.lineIdColumn = gridColumn(kLineColumns, "id");
    p.lineGoodsColumn = gridColumn(kLineColumns, "g_sn");
    p.linesSql = QString::fromUtf8(kLinesSelect) + QStringLiteral(" where a.gl_djh=? order by a.id");
    p.listSql = [](const QString&, const QString& key, QVariantList* params) { return selectInColumnOrder(kPendingColumns, xhPendingListSql(key, params)) + QStringLiteral(" order by q.id desc"); };
    p.recompute = updateXhTotals;
    p.list.title = QStringLiteral("待审核药品销毁登记单");
    p.list.columns = {{"单据号", "gl_djh", 32}, {"开单日期", "t_rq", 22}, {"销毁数量", "t_zsl", 22, slDigits, true},
                      {"药品金额", "t_yfje", 24, jeDigits, true}, {"销毁原因", "t_xhyy", 45}, {"销毁地点", "t_xhdd", 35},
                      {"销毁方式", "t_xhfs", 30}, {"销毁执行人意见", "t_zxryj", 45}};
    p.exportTitle = QStringLiteral("待审核药品销毁登记单");
    p.redateCaption = QStringLiteral("更改日期");
    p.approveQuestion = QStringLiteral("您的操作将审核当前选中的单据，确认吗？");

    QueryTabSetup q;
    q.unapproveDigit = 9;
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
        const QString sql = xhDocumentsSql(r.from, r.to.left(10), r.key, &params);
        return paged(kDocumentColumns, sql, params);
    };
    documents.detailCaption = QStringLiteral("单据的详细信息：");
    documents.detailColumns = kLineColumns;
    documents.detail = [](const QueryPeriod&, const QVariantList& row) {
        return PagedSelect{QString::fromUtf8(kLinesSelect), QStringLiteral(" where a.gl_djh=?"), QStringLiteral("a.id"),
                           {sqlText(row.value(gridColumn(kDocumentColumns, "gl_djh")))}};
    };
    documents.print = [] {
        return queryListReport(QStringLiteral("药品销毁单据表"),
                               {{"单据号", "gl_djh", 32}, {"开单日期", "t_rq", 22}, {"销毁数量", "t_zsl", 22, slDigits, true},
                                {"药品金额", "t_yfje", 24, jeDigits, true}, {"销毁原因", "t_xhyy", 45}, {"销毁地点", "t_xhdd", 35},
                                {"销毁方式", "t_xhfs", 30}, {"销毁执行人意见", "t_zxryj", 45}});
    };
    documents.exportTitle = QStringLiteral("药品销毁单据表");
    QueryViewSetup lines;
    lines.caption = QStringLiteral("明细表");
    lines.keyCaption = QStringLiteral("单据号：");
    lines.columns = kDetailColumns;
    lines.list = [](const QueryPeriod& r) {
        QVariantList params;
        const QString sql = xhLinesSql(r.from, r.to.left(10), r.key, &params);
        return paged(kDetailColumns, sql, params);
    };
    lines.print = [] {
        return queryListReport(QStringLiteral("药品销毁记录"),
                               {{"单据号", "gl_djh", 30}, {"开单日期", "t_rq", 20}, {"供货商名称", "ghs_name", 35}, {"商品编号", "g_sn", 20},
                                {"商品名称", "g_name", 35}, {"单价", "t_dj", 18, jeDigits}, {"数量", "t_sl", 18, slDigits, true},
                                {"金额", "t_zje", 20, jeDigits, true}, {"销毁原因", "t_xhyy", 30}, {"销毁地点", "t_xhdd", 25},
                                {"销毁后现场情况", "t_xhxcqk", 30}, {"执行人意见", "t_zxryj", 30}});
    };
    lines.exportTitle = QStringLiteral("药品销毁记录");
    q.views = {documents, lines};

    QWidget* entry = buildEntryTab(e);
    DocPendingTab* pending = buildPendingTab(p);
    DocQueryTab* query = buildQueryTab(q);
    setUpTabs(entry, QStringLiteral("药品销毁登记"), pending, QStringLiteral("待审核销毁单"), query, QStringLiteral("药品销毁登记表"));
}

void TF_Ypxhdj::FormActivate()
{
    if (!beginActivate())
        return;
    // A fresh number; lines this operator left under it before are dropped, so the entry starts empty.
    lsn->setText(docOpeningNumber(kind()));
    docDiscardEntry(kind(), number());
    showEntryLines();
    fillComboSn(comCk, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"), {});
    const int own = comCk->findText(getDefaultCkName());
    comCk->setCurrentIndex(own >= 0 ? own : 0);
    for (QComboBox* c : {comUserZx, comUserJd}) {
        fillComboSn(c, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"), {});
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    }
    zxdate->setDate(QDate::currentDate());
    jddate->setDate(QDate::currentDate());
    for (QLineEdit* t : {txhyy, txhfs, txhdd, tysgj, tysr, txhxcqk, tzxryj, txhjdyj, tyjyj})
        t->clear();
    endActivate(QStringLiteral("cg"));
    showColumnsFor({.cost = rightCbj});
}

void TF_Ypxhdj::setEntryButtons(bool hasLines)
{
    DocWindow::setEntryButtons(hasLines);
    double sl = 0, je = 0;
    for (int r = 0; r < Q_Lines.rowCount(); ++r) {
        sl += Q_Lines.data(Q_Lines.index(r, gridColumn(kEntryColumns, "t_sl"))).toDouble();
        je += Q_Lines.data(Q_Lines.index(r, gridColumn(kEntryColumns, "t_zje"))).toDouble();
    }
    tzsl->setText(formatSl(sl));
    tyfje->setText(formatJe(je));
}

XhHeader TF_Ypxhdj::header() const
{
    XhHeader h;
    h.date = day(dateDoc->date());
    h.ckSn = getComboSn(comCk, comCk->currentIndex());
    h.xhyy = txhyy->text();
    h.xhfs = txhfs->text();
    h.xhdd = txhdd->text();
    h.ysgj = tysgj->text();
    h.ysr = tysr->text();
    h.xhxcqk = txhxcqk->text();
    h.zxryj = tzxryj->text();
    h.xhjdyj = txhjdyj->text();
    h.yjyj = tyjyj->text();
    h.zxr = comUserZx->currentIndex() >= 0 ? comUserZx->currentText().trimmed() : QString();
    h.jdr = comUserJd->currentIndex() >= 0 ? comUserJd->currentText().trimmed() : QString();
    h.zxrq = day(zxdate->date());
    h.jdrq = day(jddate->date());
    return h;
}

bool TF_Ypxhdj::saveChecks(DocEntryHeader&, bool&) { return passes(xhSaveRefusal(lineCount(), header())) && confirmSave(); }

void TF_Ypxhdj::saveDocument(const DocEntryHeader&, bool) { saveYpxhdj(number(), header()); }

QString TF_Ypxhdj::addGoods(const HandOff& h) { return openOn(kept(m_picker), h); }

bool TF_Ypxhdj::editLine(const HandOff& h) { return editOn(*kept(m_editor), h); }

bool TF_Ypxhdj::setPrinPara(const QString& djh, const QString& flag)
{
    if (!loadReportTemplate(report, QStringLiteral("ypxhd"), this))
        return false;
    setCompanyVariables(report);
    const char* names[] = {"jhDate", "ckName", "zxName", "jdName", "xhyy", "xhfs", "xhdd", "ysgj", "ysr",
                           "xhxcqk", "zxryj", "xhjdyj", "yjyj", "zxrq", "jdrq"};
    QStringList values;
    if (flag == QLatin1String("2")) {
        QSqlQuery& q = openSelect(QStringLiteral("select a.t_rq,coalesce(b.ck_name,''),a.t_zxr,a.t_jdr,a.t_xhyy,a.t_xhfs,a.t_xhdd,a.t_ysgj,"
                                                 "a.t_ysr,a.t_xhxcqk,a.t_zxryj,a.t_xhjdyj,a.t_yjyj,a.t_zxrq,a.t_jdrq from jxc_xhd a "
                                                 "left join jxc_ckxx b on b.ck_sn=a.ck_sn where a.gl_djh=?"),
                                  {djh});
        if (q.next())
            for (int i = 0; i < 15; ++i)
                values << sqlText(q.value(i));
        q.finish();
    } else {
        const XhHeader h = header();
        values = {h.date, comCk->currentText(), h.zxr, h.jdr, h.xhyy.trimmed(), h.xhfs.trimmed(), h.xhdd.trimmed(), h.ysgj.trimmed(),
                  h.ysr.trimmed(), h.xhxcqk.trimmed(), h.zxryj.trimmed(), h.xhjdyj.trimmed(), h.yjyj.trimmed(), h.zxrq, h.jdrq};
    }
    for (int i = 0; i < 15; ++i)
        report.setVariable(QLatin1String(names[i]), values.value(i));
    QVariantList params;
    QSqlQuery& lines = openSelect(xhRegisterLinesSql(djh, &params), params);
    report.data = ReportData::fromQuery(lines);
    lines.finish();
    return true;
}
