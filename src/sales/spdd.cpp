/*
 * Sets up the sales order window with three tabs: entry, pending orders and a query of approved
 * ones. The constructor takes the shared setups of SaleWindow, adds the order's SQL, columns and
 * captions, and hands them to the tab builders. On saving, saveChecks decides whether to go on and
 * whether to approve at once, and saveDocument then passes the entry to saveSpdd. Scan, picker and
 * editor share the window's prescription buyer. Printing goes through setPrinPara, which takes the
 * header either from a stored order or from the boxes on screen.
 */
#include "sales/spdd.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/docquery.h"
#include "core/doc/modidate.h"
#include "core/doc/partnerside.h"
#include "core/doc/pendingmoney.h"
#include "core/doc/pendingtab.h"
#include "core/formats.h"
#include "core/ledger/ledgers.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/grid.h"
#include "platform/report/reportpreview.h"
#include "sales/salesrules.h"
#include "sales/salesui.h"
#include "sales/spdd_add.h"
#include "sales/spdd_sele.h"
#include "sales/xsddrules.h"
#include "core/doc/stationlines.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

const QList<GridColumn> kEntryColumns = saleEntryColumns(false);

// Built on first use: the kit reads the schema's table descriptions, statics of another file.
const QList<GridColumn>& pendingListColumns()
{
    static const QList<GridColumn> columns = salePendingColumns(spddKind(), false);
    return columns;
}

const QList<GridColumn> kPendingLineColumns = salePendingLineColumns(false);

const QList<GridColumn> kApprovedColumns = {
    {"gl_djh", "单据号", K::Text, 115},     {"ls_xsrq", "开单日期", K::Text, 80},  {"kh_name", "客户名称", K::Text, 140},
    {"ck_name", "仓库名称", K::Text, 80},   {"ls_yfje", "应收金额", K::Amount, 85, true, S::SalePrice},
    {"ls_checker", "审核人", K::Text, 60},  {"ls_chkrq", "审核日期", K::Text, 80}, {"u_name", "经办人", K::Text, 60},
    {"a_name", "操作员", K::Text, 60},      {"ls_note", "备注", K::Text, 150},
};

const QList<GridColumn> kApprovedLineColumns = {
    {"g_sn", "商品编号", K::Text, 75},      {"g_name", "商品名称", K::Text, 150},  {"gg_name", "规格型号", K::Text, 100},
    {"color_name", "批准文号", K::Text, 110}, {"dw_name", "单位", K::Text, 40},    {"ls_lsj", "零售价", K::Amount, 65},
    {"ls_dj", "单价", K::Amount, 70, S::SalePrice},      {"ls_dzl", "打折率", K::Rate, 45, S::Discount},
    {"ls_sl", "数量", K::Quantity, 60, true},            {"ls_je", "金额", K::Amount, 80, true, S::Tax},
    {"ls_tax", "税率", K::Rate, 45, S::Tax},             {"ls_taxdj", "含税单价", K::Amount, 70, S::Tax},
    {"ls_taxje", "税额", K::Amount, 70, true, S::Tax},   {"ls_zje", "总金额", K::Amount, 85, true, S::SalePrice},
    {"t_ph", "生产批号", K::Text, 80},      {"t_yxq", "有效期至", K::Text, 65},    {"t_scrq", "生产日期", K::Text, 80},
    {"t_mjph", "灭菌批号", K::Text, 70},    {"dh", "已出库", K::Text, 50},
};

const QList<GridColumn> kLineListColumns = {
    {"gl_djh", "单据号", K::Text, 115},     {"ls_xsrq", "订单日期", K::Text, 80},  {"g_sn", "商品编号", K::Text, 75},
    {"g_name", "商品名称", K::Text, 150},   {"dw_name", "单位", K::Text, 40},      {"gg_name", "规格型号", K::Text, 100},
    {"color_name", "批准文号", K::Text, 110}, {"ls_sl", "数量", K::Quantity, 60, true},
    {"ls_dj", "单价", K::Amount, 70, S::SalePrice},      {"ls_dzl", "折扣", K::Rate, 45, S::Discount},
    {"ls_je", "金额", K::Amount, 80, true, S::Tax},      {"ls_tax", "税率", K::Rate, 45, S::Tax},
    {"ls_taxdj", "含税单价", K::Amount, 70, S::Tax},     {"ls_taxje", "税额", K::Amount, 70, true, S::Tax},
    {"ls_zje", "总金额", K::Amount, 85, true, S::SalePrice}, {"kh_name", "客户名称", K::Text, 140},
    {"ls_checker", "审核人", K::Text, 60},  {"ls_chkrq", "审核日期", K::Text, 80}, {"a_name", "操作员", K::Text, 60},
    {"t_ph", "生产批号", K::Text, 80},      {"t_mjph", "灭菌批号", K::Text, 70},   {"t_scrq", "生产日期", K::Text, 80},
    {"t_yxq", "有效期至", K::Text, 65},
};

// Two decimals whatever jeDigits says: 12.5 becomes "12.50".
QString fixed2(double v) { return QString::number(v, 'f', 2); }

DocDateSetup orderDateSetup()
{
    DocDateSetup s = dateSetupFor(spddKind(), customerSide());
    s.warehouse = QStringLiteral("出货仓库：");
    // An order moves in time and to another customer under its own number.
    s.store = [](const QString& oldNumber, const QString&, const DocHeaderChange& c) {
        // Date and customer are the only parts of the change passed on; the second argument is
        // ignored and the old number returned, so the caller goes on with the same document.
        changeOrderHeader(oldNumber, c.date, c.partnerSn);
        return oldNumber;
    };
    return s;
}

}  // namespace

TF_Spdd::TF_Spdd(QWidget* parent) : SaleWindow(spddKind(), parent)
{
    setObjectName(QStringLiteral("TF_Spdd"));
    setWindowTitle(QStringLiteral("销售订单"));
    resize(1180, 720);

    const PartnerSide customers = customerSide(false, false);
    EntryTabSetup e = saleEntryTab(customers);
    e.grid = kEntryColumns;
    // Order lines are read from jxc_xssp. The two placeholders take the document number and the
    // operator name, and docStationLine adds its own condition. The mark in t_zp is appended to
    // the goods name, with coalesce because joining null to a text would make the whole name null.
    // Sorting by id keeps the lines in a stable order.
    e.linesSql = QStringLiteral("select b.g_sn,a.g_name || coalesce(b.t_zp,'') as g_name,b.dw_name,a.gg_name,a.g_yjlx,"
                                "case when a.g_iscf<>0 then '是' else '' end as cf,b.ls_lsj,b.ls_dj,b.ls_dzl,b.ls_sl,b.ls_je,"
                                "b.ls_tax,b.ls_taxdj,b.ls_taxje,b.ls_zje,a.color_name,b.t_scrq,b.t_ph,b.t_yxq,b.t_mjph,b.t_cfsm,b.ls_xm,"
                                "b.ls_cardno,a.g_sccs,b.id from jxc_goods a,jxc_xssp b where a.g_sn=b.g_sn and b.gl_djh=? "
                                "and b.a_name=? and ") + docStationLine(QStringLiteral("b.")) + QStringLiteral(" order by b.id");
    e.lineIdColumn = gridColumn(kEntryColumns, "id");
    e.menu = {QStringLiteral("增加商品(&V)"), QStringLiteral("修改商品(&W)"), QStringLiteral("删除商品(&X)"), QStringLiteral("打印单据(&Y)"),
              QStringLiteral("打印单据(&X)"), QStringLiteral("预览单据(&Z)")};
    e.freightBoxes = false;

    PendingTabSetup p = salePendingTab(customers, pendingListColumns(), kPendingLineColumns);
    p.note = QStringLiteral("说明：“待审核”的单据审核后才能被销售单引用。“已审核”状态的单据不允许再修改，“待审核”的允许修改。");
    p.linesSql = orderPendingLinesSql();
    // The function itself is handed over, to be called when the list is needed, whereas linesSql
    // is a finished text fixed here.
    p.listSql = orderPendingListSql;
    p.recompute = updateOrderAmounts;
    p.approveQuestion = {};
    p.list.title = QStringLiteral("待审核销售订单清单");
    // Keeps the decimals of the printed amounts between 0 and 6: a jeDigits of 8 gives 6, and -1
    // gives 0.
    const int d = qBound(0, jeDigits, 6);
    p.list.columns = {{"单据号", "gl_djh", 34},   {"开单日期", "ls_xsrq", 24},         {"客户名称", "kh_name", 40},
                      {"仓库", "ck_name", 22},    {"应收金额", "ls_yfje", 24, d, true}, {"实收金额", "ls_sfje", 24, d, true},
                      {"经办人", "u_name", 20},   {"操作员", "a_name", 20},            {"单据备注", "ls_note", 50}};
    p.list.landscape = true;
    p.exportTitle = QStringLiteral("待审核销售订单");

    QueryTabSetup q;
    q.warehouseBox = true;
    q.unapproveDigit = kind().unapproveDigit;
    q.dateCaption = QStringLiteral("查询时间：");
    q.buttons = {{QueryButton::View}, {QueryButton::Export}, {QueryButton::Unapprove}, {QueryButton::Stretch}, {QueryButton::Exit}};
    q.unapproveOnlyFirst = QStringLiteral("取消审核只能在单据表进行！");
    QueryViewSetup docs;
    docs.caption = QStringLiteral("单据表");
    docs.keyCaption = QStringLiteral("客户/单据号：");
    docs.columns = kApprovedColumns;
    docs.list = orderApprovedDocuments;
    docs.detailCaption = QStringLiteral("单据的详细信息：");
    docs.detailColumns = kApprovedLineColumns;
    // Value 0 of the selected row is the order number, the key for its lines; the period is not
    // needed because the number alone identifies the order.
    docs.detail = [](const QueryPeriod&, const QVariantList& row) { return orderApprovedLines(sqlText(row.value(0))); };
    docs.detailText = [](const QVariantList& row) { return sqlText(row.value(0)) + QStringLiteral(" ") + sqlText(row.value(3)); };
    docs.exportTitle = QStringLiteral("销售订单");
    QueryViewSetup lines;
    lines.caption = QStringLiteral("明细表");
    lines.keyCaption = QStringLiteral("客户/单据号：");
    lines.columns = kLineListColumns;
    lines.list = orderApprovedLineList;
    lines.exportTitle = QStringLiteral("销售订单明细");
    q.views = {docs, lines};

    QWidget* entry = buildEntryTab(e);
    DocPendingTab* pending = buildPendingTab(p);
    DocQueryTab* query = buildQueryTab(q);
    setUpTabs(entry, QStringLiteral("销售订单"), pending, QStringLiteral("待审核销售订单"), query, QStringLiteral("销售订单查询"));
    tnote->setMaxLength(kDocNoteWidth);
}

void TF_Spdd::setEntryButtons(bool hasLines)
{
    SaleWindow::setEntryButtons(hasLines);
    // The customer may change after lines were entered; they keep their prices.
    tpartner->setEnabled(true);
    btnSelePartner->setEnabled(true);
}

void TF_Spdd::applyVisibility()
{
    const bool price = rightSj;
    // Has to run before tsfje is hidden, so that it cannot bring the box back.
    applyCommonVisibility(price, false);
    // The received amount follows the receivable and is never typed here.
    if (tsfje)
        tsfje->hide();
    // Tax columns need both the parameter and the price right: without rightSj they stay hidden
    // whatever csHs says. Cost is not passed, as the order's line columns hold no cost field.
    showColumnsFor({.salePrice = price, .tax = isPriceVisible(csHs, QStringLiteral("xs")) && price, .discount = isTrue(csJhzk)});
    pendingTab->btnPrintList->setEnabled(price);
    showSaleColumns(kEntryColumns, kPendingLineColumns);
}

// Made on first use and then reused; withBuyer points it at this window's buyer fields, so picker,
// editor and scan share one buyer.
TF_Spdd_Sele* TF_Spdd::editor() { return withBuyer(m_editor); }

TF_Spdd_Add* TF_Spdd::picker() { return withBuyer(m_picker); }

bool TF_Spdd::editLine(const HandOff& h) { return editOn(*editor(), h); }

QString TF_Spdd::addGoods(const HandOff& h) { return openOn(picker(), h); }

bool TF_Spdd::saveChecks(DocEntryHeader& h, bool& approveNow)
{
    // The tests stop at the first refusal or No, in this order: missing entries, the stock notice,
    // the confirmation. saveDocument has not run yet, so returning false leaves the order unsaved.
    if (!passes(saleSaveRefusal(lineCount(), tpartner->text(), h.partnerSn, comUser->currentText(), comCk->currentText()))
        || !askStockNotice(saleSaveStockNotice(kind(), number(), warehouseSn()), this) || !confirmSave())
        return false;
    // A No here does not stop the save: it only drops the approval, and the order is stored as
    // pending. The question is skipped when no approval was wanted.
    approveNow = approveNow && askStockNotice(batchNotice(kind(), number()), this);
    return true;
}

void TF_Spdd::saveDocument(const DocEntryHeader& h, bool approveNow) { saveSpdd(number(), entryFigures(), h, approveNow); }

TF_ModiDateHeader* TF_Spdd::newDateDialog()
{
    auto* d = new TF_ModiDateHeader(orderDateSetup(), this);
    d->setObjectName(QStringLiteral("TF_ModiDateXs"));
    // orderDateSetup stores date and customer but no warehouse, so the warehouse box is locked.
    // The box may be absent, hence the test.
    if (d->comCk)
        d->comCk->setEnabled(false);
    return d;
}

DocOutcome TF_Spdd::unapproveOne(const QString& n)
{
    if (!ask(QStringLiteral("您的操作将取消当前已审核的单据，确认吗？")))
        return {DocResult::Cancelled, {}};
    return unapproveDocument(kind(), n);
}

// Fills the report in steps: template, header variables, customer contact and balance, then the
// lines. Flag "2" reads the header of the stored order djh; any other flag reads the boxes of the
// entry tab. The lines come from the database by djh in both cases. False means the template was
// not loaded and no variable was set.
bool TF_Spdd::setPrinPara(const QString& djh, const QString& flag)
{
    if (!loadReportTemplate(report, kind().print.base, this))
        return false;
    report.clearVariables();
    setCompanyVariables(report);
    QString khSn;
    double yf = 0, sf = 0;
    if (flag == QLatin1String("2")) {
        // Left joins keep the header row even when its customer, warehouse or handler is no longer
        // on file.
        QSqlQuery& q = openSelect(QStringLiteral("select a.kh_sn,b.kh_name,c.ck_name,a.ls_xsrq,a.ls_note,a.gl_djh2,u.u_name,a.ls_yfje,a.ls_sfje "
                                                 "from jxc_xsd a left join jxc_khxx b on a.kh_sn=b.kh_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn "
                                                 "left join jxc_user u on a.u_sn=u.u_sn where a.gl_djh=?"),
                                  {djh});
        const bool found = q.next();
        // A missing order gives empty texts and, below, zero amounts, so the print goes on instead
        // of reading from an invalid row.
        const auto v = [&](int i) { return found ? sqlText(q.value(i)) : QString(); };
        khSn = v(0);
        report.setVariable(QStringLiteral("khName"), v(1));
        report.setVariable(QStringLiteral("ckName"), v(2));
        report.setVariable(QStringLiteral("jhDate"), v(3));
        report.setVariable(QStringLiteral("Note"), v(4));
        report.setVariable(QStringLiteral("gldjh2"), v(5));
        report.setVariable(QStringLiteral("uName"), v(6));
        yf = found ? q.value(7).toDouble() : 0;
        sf = found ? q.value(8).toDouble() : 0;
        // openSelect returns a reference to a query owned elsewhere, so it is released here,
        // before the next openSelect call.
        q.finish();
    } else {
        khSn = partnerSn();
        report.setVariable(QStringLiteral("khName"), tpartner->text().trimmed());
        report.setVariable(QStringLiteral("ckName"), comCk->currentText());
        report.setVariable(QStringLiteral("jhDate"), dateDoc->date().toString(QStringLiteral("yyyy-MM-dd")));
        report.setVariable(QStringLiteral("Note"), tnote->text());
        report.setVariable(QStringLiteral("gldjh2"), tdjh2 ? tdjh2->text().trimmed() : QString());
        report.setVariable(QStringLiteral("uName"), comUser->currentText());
        yf = tyfje->value();
        // The order's entry has no received amount to type, so it is taken as equal to the
        // receivable.
        sf = yf;
    }
    QSqlQuery& k = openSelect(QStringLiteral("select kh_lxr,kh_tele,kh_address from jxc_khxx where kh_sn=?"), {khSn});
    const bool kf = k.next();
    report.setVariable(QStringLiteral("khLxr"), kf ? sqlText(k.value(0)) : QString());
    report.setVariable(QStringLiteral("khTele"), kf ? sqlText(k.value(1)) : QString());
    report.setVariable(QStringLiteral("khAddress"), kf ? sqlText(k.value(2)) : QString());
    k.finish();
    const double khqk = getYsyfkLastJe(khSn, QStringLiteral("kh"));
    report.setVariable(QStringLiteral("khqk"), fixed2(khqk));
    report.setVariable(QStringLiteral("yf"), getDxje(fixed2(yf)));
    report.setVariable(QStringLiteral("sf"), getDxje(fixed2(sf)));
    // With a receivable of 100 and a balance of 50, flag "2" prints 150.00; an entry prints 50.00,
    // because sf equals yf there and the two cancel out.
    report.setVariable(QStringLiteral("ljqkje"), fixed2(flag == QLatin1String("2") ? yf + khqk : yf + khqk - sf));
    QSqlQuery lines(dm()->ADOConn());
    // Lines with a discount rate of zero or null are left out by ls_dzl>0, and the inner join
    // drops lines whose goods are not in jxc_goods. sj is the taxed unit price multiplied by the
    // discount rate.
    openQuery(lines,
              QStringLiteral("select a.*,b.g_name || coalesce(a.t_zp,'') as g_name,b.gg_name,b.color_name,a.ls_taxdj*a.ls_dzl as sj,b.g_bzq,"
                             "b.g_sccs,b.g_yjlx,b.g_bz,b.g_jc,b.g_tym from jxc_xssp a,jxc_goods b where a.ls_dzl>0 and a.g_sn=b.g_sn "
                             "and a.gl_djh=? order by a.id"),
              {djh});
    report.data = ReportData::fromQuery(lines);
    return true;
}
