/*
 * Runs the window that records the inspection of received goods, with headers in jxc_jhysd and
 * lines in jxc_jhyssp. The constructor describes an entry tab, a pending tab and a register tab,
 * and the DocWindow base builds them. Entry lines are already rows of jxc_jhyssp before the save;
 * saveChecks can refuse the save or drop the immediate approval, and saveDocument then passes the
 * rest to saveJhys. The register reads approved documents only (t_status=1). After an approval the
 * operator is told what jhysDraftNotice has to say about the number.
 */
#include "purchase/jhys.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>

#include "core/doc/approval.h"
#include "core/doc/docquery.h"
#include "core/doc/approvalquestions.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/partnerside.h"
#include "core/doc/printdata.h"
#include "core/doc/registertab.h"
#include "core/formats.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "platform/report/reportpreview.h"
#include "purchase/jhys_add.h"
#include "purchase/jhys_sele.h"
#include "core/doc/stationlines.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// The keys follow the select list of the entry tab's linesSql in the constructor one for one, from
// g_sn to id. Add, drop or move a field in both places together. The hidden id identifies the row
// in jxc_jhyssp.
const QList<GridColumn> kEntryColumns = {
    {"g_sn", "商品编号", K::Text, 75},        {"g_name", "商品名称", K::Text, 150},    {"dw_name", "单位", K::Text, 40},
    {"t_sl", "到货数量", K::Quantity, 65, true}, {"t_sl2", "合格数量", K::Quantity, 65, true},
    {"t_sl3", "不合格数量", K::Quantity, 70, true}, {"t_dhrq", "到货日期", K::Text, 80}, {"t_ccbg", "出厂检验报告", K::Text, 90},
    {"t_zlzk", "质量状况", K::Text, 70},      {"t_ysjl", "验收结论", K::Text, 70},     {"t_ysr", "验收员签字", K::Text, 70},
    {"t_ysrq", "验收日期", K::Text, 80},      {"gg_name", "规格型号", K::Text, 100},   {"g_yjlx", "药剂类型", K::Text, 60},
    {"color_name", "批准文号", K::Text, 110}, {"t_taxdj", "单价", K::Amount, 70},      {"t_zje", "总金额", K::Amount, 80, true, S::Cost},
    {"t_ph", "生产批号", K::Text, 80},        {"t_scrq", "生产日期", K::Text, 80},     {"t_yxq", "有效期至", K::Text, 65},
    {"gl_djh2", "进货单号", K::Text, 115},    {"t_dj", "单价", K::Amount, 70, false, S::Cost}, {"id", "id", K::Hidden},
};

// The list shows supplier and warehouse by name; ghs_sn and ck_sn ride along hidden so that a row
// also carries their codes.
const QList<GridColumn> kPendingColumns = {
    {"gl_djh", "单据号", K::Text, 115},       {"t_rq", "验收日期", K::Text, 80},       {"t_zsl", "总数量", K::Quantity, 70, true},
    {"t_yfje", "药品金额", K::Amount, 90, true, S::Cost}, {"ghs_name", "供货商名称", K::Text, 160},
    {"ck_name", "仓库名称", K::Text, 80},     {"a_name", "操作员", K::Text, 60},       {"ghs_sn", "ghs_sn", K::Hidden},
    {"ck_sn", "ck_sn", K::Hidden},
};

const QList<GridColumn> kPendingLineColumns = {
    {"g_sn", "商品编号", K::Text, 75},        {"g_name", "商品名称", K::Text, 150},    {"dw_name", "单位", K::Text, 40},
    {"t_sl", "到货数量", K::Quantity, 65, true}, {"t_sl2", "合格数量", K::Quantity, 65, true},
    {"t_sl3", "不合格数量", K::Quantity, 70, true}, {"t_dhrq", "到货日期", K::Text, 80}, {"t_ccbg", "出厂报告", K::Text, 90},
    {"t_zlzk", "质量状况", K::Text, 70},      {"t_ysjl", "验收结论", K::Text, 70},     {"t_ysr", "验收人", K::Text, 60},
    {"t_ysrq", "验收日期", K::Text, 80},      {"t_taxdj", "单价", K::Amount, 70, false, S::Cost},
    {"t_zje", "总金额", K::Amount, 80, true, S::Cost}, {"gg_name", "规格型号", K::Text, 100}, {"g_yjlx", "药剂类型", K::Text, 60},
    {"color_name", "批准文号", K::Text, 110}, {"gl_djh2", "进货单号", K::Text, 115},   {"t_ph", "生产批号", K::Text, 80},
    {"t_mjph", "灭菌批号", K::Text, 70},      {"t_scrq", "生产日期", K::Text, 80},     {"t_yxq", "有效期至", K::Text, 65},
    {"id", "id", K::Hidden},
};

// Same fields in the same order as the select of registerDocuments; the two are changed together.
const QList<GridColumn> kRegisterColumns = {
    {"gl_djh", "单据号", K::Text, 115},       {"t_rq", "开单日期", K::Text, 80},       {"ck_name", "仓库名称", K::Text, 80},
    {"ghs_name", "供货商名称", K::Text, 160}, {"t_zsl", "总数量", K::Quantity, 70, true},
    {"t_yfje", "药品金额", K::Amount, 90, true, S::Cost}, {"t_checker", "审核人", K::Text, 60},
    {"t_chkrq", "审核时间", K::Text, 80},     {"a_name", "操作员", K::Text, 60},       {"id", "id", K::Hidden},
};

const QList<GridColumn> kRegisterLineColumns = {
    {"g_sn", "商品编号", K::Text, 75},        {"g_name", "商品名称", K::Text, 150},    {"dw_name", "单位", K::Text, 40},
    {"t_sl", "到货数量", K::Quantity, 65, true}, {"t_sl2", "合格数量", K::Quantity, 65, true},
    {"t_sl3", "不合格数量", K::Quantity, 70, true}, {"t_dhrq", "到货日期", K::Text, 80}, {"t_ccbg", "出厂检验报告", K::Text, 90},
    {"t_zlzk", "质量状况", K::Text, 70},      {"t_ysjl", "验收结论", K::Text, 70},     {"t_ysr", "验收员签字", K::Text, 70},
    {"t_ysrq", "验收日期", K::Text, 80},      {"gg_name", "产品规格", K::Text, 100},   {"g_yjlx", "药剂类型", K::Text, 60},
    {"t_taxdj", "单价", K::Amount, 70, false, S::Cost}, {"t_zje", "总金额", K::Amount, 80, true, S::Cost},
    {"gl_djh2", "进货单号", K::Text, 115},    {"id", "id", K::Hidden},
};

// Matches the select of registerDetail field for field. Unlike the lines of one document, each row
// here repeats the number, date, supplier and warehouse of its header, since lines of many
// documents are mixed.
const QList<GridColumn> kRegisterDetailColumns = {
    {"gl_djh", "单据号", K::Text, 115},       {"t_rq", "开单日期", K::Text, 80},       {"ghs_name", "供货商名称", K::Text, 150},
    {"g_sn", "商品编号", K::Text, 75},        {"g_name", "商品名称", K::Text, 150},    {"dw_name", "单位", K::Text, 40},
    {"t_sl", "到货数量", K::Quantity, 65, true}, {"t_sl2", "合格数量", K::Quantity, 65, true},
    {"t_sl3", "不合格数量", K::Quantity, 70, true}, {"t_dhrq", "到货日期", K::Text, 80}, {"t_ccbg", "出厂检验报告", K::Text, 90},
    {"t_zlzk", "质量状况", K::Text, 70},      {"t_ysjl", "验收结论", K::Text, 70},     {"t_ysr", "验收员", K::Text, 60},
    {"t_ysrq", "验收日期", K::Text, 80},      {"gg_name", "规格型号", K::Text, 100},   {"color_name", "批准文号", K::Text, 110},
    {"g_yjlx", "药剂类型", K::Text, 60},      {"t_taxdj", "单价", K::Amount, 70, false, S::Cost},
    {"t_zje", "总金额", K::Amount, 80, true, S::Cost}, {"ck_name", "仓库名称", K::Text, 80}, {"t_ph", "生产批号", K::Text, 80},
    {"t_mjph", "灭菌批号", K::Text, 70},      {"t_scrq", "生产日期", K::Text, 80},     {"t_yxq", "有效期至", K::Text, 65},
    {"a_name", "操作员", K::Text, 60},        {"id", "id", K::Hidden},
};

// The key of the register: number or supplier (name, mnemonic, code), literally.
QString registerKey(const QString& key, QVariantList& params)
{
    // The aliases are a condition on the callers: a must be a table with gl_djh and b must be the
    // supplier table jxc_ghsxx. This is why registerDetail calls the goods g and not b, as
    // registerLines does. The values for the placeholders are added to params here.
    const QString cond = containsAnyCondition({QStringLiteral("a.gl_djh"), QStringLiteral("b.ghs_name"), QStringLiteral("b.ghs_jm"),
                                               QStringLiteral("b.ghs_sn")},
                                              key, params);
    // An empty condition gives an empty string, so the caller's where text stays valid without a
    // dangling "and".
    return cond.isEmpty() ? QString() : QStringLiteral(" and ") + cond;
}

PagedSelect registerDocuments(const QueryPeriod& r)
{
    PagedSelect q;
    q.select = QStringLiteral("select a.gl_djh,a.t_rq,c.ck_name,b.ghs_name,a.t_zsl,a.t_yfje,a.t_checker,a.t_chkrq,a.a_name,a.id "
                              "from jxc_jhysd a join jxc_ghsxx b on a.ghs_sn=b.ghs_sn join jxc_ckxx c on a.ck_sn=c.ck_sn");
    // The two period values go in before registerKey adds its own, because the placeholders are
    // bound by position and the dates come first in the where text. Both ends of the period are
    // included.
    q.params << r.from << r.to;
    q.where = QStringLiteral(" where a.t_status=1 and a.t_rq>=? and a.t_rq<=?") + registerKey(r.key, q.params);
    q.orderBy = QStringLiteral("a.id desc");
    return q;
}

// Sets no condition on the status itself; the number is expected to come from the register, which
// lists approved documents. The inner join leaves out a line whose goods is not in jxc_goods.
PagedSelect registerLines(const QString& number)
{
    return documentLines(QStringLiteral("select a.g_sn,b.g_name,a.dw_name,a.t_sl,a.t_sl2,a.t_sl3,a.t_dhrq,a.t_ccbg,a.t_zlzk,a.t_ysjl,a.t_ysr,a.t_ysrq,"
                                        "b.gg_name,b.g_yjlx,a.t_taxdj,a.t_zje,a.gl_djh2,a.id from jxc_jhyssp a join jxc_goods b on a.g_sn=b.g_sn"), number);
}

// One row for each line, while status and period are tested on the header c, so a document's lines
// appear together or not at all as far as these two go. The joins are inner: a line without its
// goods, header, supplier or warehouse row is left out.
PagedSelect registerDetail(const QueryPeriod& r)
{
    PagedSelect q;
    q.select = QStringLiteral("select a.gl_djh,c.t_rq,b.ghs_name,a.g_sn,g.g_name,a.dw_name,a.t_sl,a.t_sl2,a.t_sl3,a.t_dhrq,a.t_ccbg,a.t_zlzk,"
                              "a.t_ysjl,a.t_ysr,a.t_ysrq,g.gg_name,g.color_name,g.g_yjlx,a.t_taxdj,a.t_zje,e.ck_name,a.t_ph,a.t_mjph,"
                              "a.t_scrq,a.t_yxq,a.a_name,a.id from jxc_jhyssp a join jxc_goods g on a.g_sn=g.g_sn "
                              "join jxc_jhysd c on a.gl_djh=c.gl_djh join jxc_ghsxx b on c.ghs_sn=b.ghs_sn join jxc_ckxx e on c.ck_sn=e.ck_sn");
    q.params << r.from << r.to;
    q.where = QStringLiteral(" where c.t_status=1 and c.t_rq>=? and c.t_rq<=?") + registerKey(r.key, q.params);
    q.orderBy = QStringLiteral("a.id desc");
    return q;
}

}  // namespace

TF_Jhys::TF_Jhys(QWidget* parent) : DocWindow(jhysKind(), parent)
{
    setObjectName(QStringLiteral("TF_Jhys"));
    setWindowTitle(QStringLiteral("进货药品验收记录"));
    resize(1180, 720);

    const PartnerSide suppliers = supplierSide();
    // The supplier defaults come first and the assignments below override them; the pending tab is
    // set up the same way.
    EntryTabSetup e = entryTabFor(suppliers);
    e.warehouse = QStringLiteral("验收仓库：");
    e.date = QStringLiteral("开单日期：");
    e.grid = kEntryColumns;
    // An entry is narrowed by number, operator and the condition of docStationLine, not by number
    // alone. Two operators who work under the same shown number therefore each see their own
    // lines. The two placeholders take the number first, then the operator.
    e.linesSql = QStringLiteral("select a.g_sn,b.g_name,a.dw_name,a.t_sl,a.t_sl2,a.t_sl3,a.t_dhrq,a.t_ccbg,a.t_zlzk,a.t_ysjl,a.t_ysr,a.t_ysrq,"
                                "b.gg_name,b.g_yjlx,b.color_name,a.t_taxdj,a.t_zje,a.t_ph,a.t_scrq,a.t_yxq,a.gl_djh2,a.t_dj,a.id "
                                "from jxc_jhyssp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? and a.a_name=? and ") + docStationLine(QStringLiteral("a.")) + QStringLiteral(" order by a.id");
    // Looked up by key, so the id column may move within kEntryColumns without a change here.
    e.lineIdColumn = gridColumn(kEntryColumns, "id");
    e.lockWarehouse = true;
    e.addCaption = QStringLiteral("导入进货单(F2)");
    e.addNeedsPartner = QStringLiteral("请选择供货商！");
    // saveDocument passes only supplier, warehouse and date of the header to saveJhys. Values for
    // settlement, freight, handler or note would not get there, so those parts are switched off.
    e.money = false;
    e.barcodePanel = false;
    e.settlement = false;
    e.freightBoxes = false;
    e.handler = false;
    e.notePart = false;

    PendingTabSetup p = pendingTabFor(suppliers);
    p.partnerFilter = false;
    p.note = QStringLiteral("“待审核”的验收单只有变成“已审核”状态后，\r\n才能生成不合格药品登记单的草稿。“已审核”状态\r\n的单据不允许再修改，“待审核”的允许修改。");
    p.useColumns(kind(), kPendingColumns, kPendingLineColumns);
    p.linesSql = jhysPendingLinesSql();
    p.listSql = jhysPendingListSql;
    p.recompute = updateJhysTotals;
    p.redate = redatePendingJhys;
    p.list.title = QStringLiteral("待审核进货验收单");
    const int d = qBound(0, jeDigits, 6);
    p.list.columns = {{"单据号", "gl_djh", 32}, {"开单日期", "t_rq", 22},      {"供货商", "ghs_name", 50},
                      {"数量", "t_zsl", 22, slDigits, true}, {"仓库名称", "ck_name", 25}, {"金额", "t_yfje", 24, d, true}};
    p.exportTitle = QStringLiteral("待审核验收单");
    p.redateCaption = QStringLiteral("更改日期");

    RegisterTabSetup r;
    r.unapproveDigit = 15;
    r.keyCaption = QStringLiteral("单号：");
    r.documentColumns = kRegisterColumns;
    r.documents = registerDocuments;
    r.partnerNameColumn = gridColumn(kRegisterColumns, "ghs_name");
    r.lineColumns = kRegisterLineColumns;
    r.lines = registerLines;
    r.detailColumns = kRegisterDetailColumns;
    r.detail = registerDetail;
    r.documentsTitle = QStringLiteral("进货药品验收单");
    // This lambda captures nothing and reads slDigits and jeDigits when it is called, whereas the
    // print columns of the pending list above take their decimals once, when the window is built.
    r.documentsPrint = [] {
        return std::vector<ListReportColumn>{{"单据号", "gl_djh", 32}, {"开单日期", "t_rq", 22}, {"审核人", "t_checker", 20},
                                             {"药品数量", "t_zsl", 22, slDigits, true}, {"仓库名称", "ck_name", 25},
                                             {"供货商名称", "ghs_name", 50}, {"药品金额", "t_yfje", 24, jeDigits, true}};
    };
    r.detailTitle = QStringLiteral("进货药品验收记录");
    r.detailPrint = [] {
        return std::vector<ListReportColumn>{{"单据号", "gl_djh", 30}, {"开单日期", "t_rq", 20}, {"验收日期", "t_ysrq", 20},
                                             {"到货数量", "t_sl", 18, slDigits, true}, {"验收结论", "t_ysjl", 20},
                                             {"供货商名称", "ghs_name", 40}, {"合格数量", "t_sl2", 18, slDigits, true},
                                             {"金额", "t_zje", 20, jeDigits, true}, {"验收人", "t_ysr", 16}, {"商品编号", "g_sn", 20},
                                             {"商品名称", "g_name", 36}, {"不合格数量", "t_sl3", 18, slDigits, true}};
    };

    QWidget* entry = buildEntryTab(e);
    DocPendingTab* pending = buildPendingTab(p);
    DocQueryTab* query = buildQueryTab(registerTab(r));
    setUpTabs(entry, QStringLiteral("进货药品验收单"), pending, QStringLiteral("待审核验收单"), query, QStringLiteral("进货药品验收登记表"));
}

void TF_Jhys::FormActivate()
{
    if (!beginActivate())
        return;
    showDefaultPartner();
    lsn->setText(docOpeningNumber(kind()));
    // Lines an earlier opening left under the number do not come back.
    docDiscardEntry(kind(), number());
    fillWarehouseCombo();
    // Read only after the discard, so that the grid does not show the lines just dropped.
    showEntryLines();
    pendingTab->tkey2->clear();
    endActivate(QStringLiteral("cg"));
    // Set on activation and not in the constructor, so a cost right that has changed since the
    // window was built takes effect. It governs the columns tagged S::Cost.
    showColumnsFor({.cost = rightCbj});
}

// The header has one supplier for the whole document, so the supplier can be changed only while
// the entry has no lines. With lines present the field and its button are both disabled. This runs
// after the base call, so these two settings are the last word.
void TF_Jhys::setEntryButtons(bool hasLines)
{
    DocWindow::setEntryButtons(hasLines);
    tpartner->setEnabled(!hasLines);
    btnSelePartner->setEnabled(!hasLines);
}

TF_Jhys_Add* TF_Jhys::chooser() { return kept(m_chooser); }

TF_Jhys_Sele* TF_Jhys::editor() { return kept(m_editor); }

QString TF_Jhys::addGoods(const HandOff& h) { return openOn(chooser(), h); }

bool TF_Jhys::editLine(const HandOff& h) { return editOn(*editor(), h); }

// False stops the save; approveNow is also an output, which may be turned off here but never on.
// The line count is tested before the confirmation, so an empty entry is refused without a
// question.
bool TF_Jhys::saveChecks(DocEntryHeader&, bool& approveNow)
{
    if (lineCount() == 0) {
        tell(QStringLiteral("单据中没有业务发生！"));
        return false;
    }
    if (!confirmSave())
        return false;
    // The question comes up only when immediate approval was asked for. Declining it does not
    // cancel the save: approveNow goes from true to false, the function still returns true, and
    // the document is saved without being approved.
    approveNow = approveNow && askStockNotice({untracedLinesQuestion(kind(), number()), true}, this);
    return true;
}

void TF_Jhys::saveDocument(const DocEntryHeader& h, bool approveNow)
{
    // The notice goes by the number saveJhys returns, not by the one shown in the window, since
    // the two need not be the same.
    const QString saved = saveJhys(number(), entryFigures(), {h.partnerSn, h.ckSn, h.date}, approveNow);
    if (approveNow)
        approvedOne(saved);
}

void TF_Jhys::approvedOne(const QString& number)
{
    const QString notice = jhysDraftNotice(number);
    if (!notice.isEmpty())
        tell(notice);
}

// The base approves the whole lot first, then the numbers are asked for a notice in the order
// given. With three numbers of which the second and third have one, only the second's text is
// added to the messages and the third is not asked.
ApproveAllOutcome TF_Jhys::approveAll(const QStringList& numbers)
{
    ApproveAllOutcome out = DocWindow::approveAll(numbers);
    for (const QString& n : numbers) {
        const QString notice = jhysDraftNotice(n);
        if (!notice.isEmpty()) {
            out.messages.append({notice, false});
            break;  // said once for the lot
        }
    }
    return out;
}

// With flag "2" the header values come from the stored document, otherwise from the entry tab's
// controls, whose header is not saved yet. If the template does not load, it returns false before
// any variable is set.
bool TF_Jhys::setPrinPara(const QString& number, const QString& flag)
{
    if (!loadReportTemplate(report, QStringLiteral("jhysd"), this))
        return false;
    setCompanyVariables(report);
    QString ghsSn, date, ckName;
    if (flag == QLatin1String("2")) {
        // The left join keeps the header even when its warehouse row is gone, so date and supplier
        // still print. If the number has no header at all, the three values stay empty and the
        // report is filled all the same.
        QSqlQuery& h = openSelect(QStringLiteral("select a.t_rq,b.ck_name,a.ghs_sn from jxc_jhysd a left join jxc_ckxx b on a.ck_sn=b.ck_sn "
                                                 "where a.gl_djh=?"),
                                  {number});
        if (h.next()) {
            date = sqlText(h.value(0));
            ckName = sqlText(h.value(1));
            ghsSn = sqlText(h.value(2));
        }
        // The values are copied out before this, as the query can no longer be read once finished.
        // It stands outside the if so that the query is also released when no row was found.
        h.finish();
    } else {
        date = dateDoc->date().toString(QStringLiteral("yyyy-MM-dd"));
        ckName = comCk->currentText();
        ghsSn = entryHandOff().partnerSn;
    }
    report.setVariable(QStringLiteral("jhDate"), date);
    report.setVariable(QStringLiteral("ckName"), ckName);
    setSupplierPrintVariables(report, ghsSn);
    // The same table serves both cases, because entry lines are kept in jxc_jhyssp under the shown
    // number even before the save.
    setPrintLines(report, QStringLiteral("jxc_jhyssp"), number);
    return true;
}
