/*
 * Describes the sale and the sales return to the shared document code, with the sources whose
 * lines they take over: a sales order for the sale, a return notice for the return. Each
 * description is a static built on first call. The kinds reach their takes through lambdas that
 * run later, while a take points at its kind; calling a take directly while its kind is being
 * built would re-enter the unfinished static. The small SQL conditions tell till lines apart by
 * negative marks, which drawTillMark hands out.
 */
#include "core/doc/dockinds.h"
#include "core/doc/tilllines.h"
#include "core/doc/tradecolumns.h"

#include "core/doc/approval.h"
#include "core/doc/approvalquestions.h"
#include "core/doc/docsource.h"
#include "core/doc/sourcelines.h"
#include "core/doc/wholedocs.h"

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/ledger/posting.h"
#include "core/ledger/postspxs.h"
#include "core/ledger/salereturns.h"
#include "core/ledger/unpostsales.h"
#include "core/ledger/yhsp.h"
#include "core/sysvars.h"


// Counts pos_lastmark down by one on the jxc_poscs row with the lowest id, so each draw gives a
// lower number than the last. From -5 the next mark is -6; a null counter reads as -1 and gives
// -2, the same first mark an empty table gives.
int drawTillMark()
{
    const QString next = QStringLiteral(
        "update jxc_poscs set pos_lastmark=coalesce(pos_lastmark,-1)-1 where id=(select min(id) from jxc_poscs)");
    int mark = 0;
    runInTransaction([&] {
        // The update holds the row until the commit, so sessions opening at once draw in turn.
        // -1 was the one mark of every till before, left on lines nobody may take.
        if (execSql(next) == 0) {
            // Reached only when there was no row to update. The update is tried again after
            // lockPostings because another session may have added the row meanwhile; inserting
            // regardless could leave two rows and hand out -2 twice.
            lockPostings();
            if (execSql(next) == 0)
                execSql(QStringLiteral("insert into jxc_poscs (pos_lastmark) values (-2)"));
        }
        // Read inside the transaction that did the update, so the value is the one just written
        // and not a later session's.
        mark = getSqlValue(QStringLiteral("select pos_lastmark from jxc_poscs where id=(select min(id) from jxc_poscs)")).toInt();
    });
    return mark;
}

// Holds for a line whose id2 is negative. `alias` is put directly before the column name, so it
// must bring its own dot, as in "a.", or be empty.
QString tillOpenLine(const QString& alias)
{
    // The coalesce matters where the condition is negated: a null id2 becomes 0<0, which `not`
    // turns to true, while a bare null comparison would stay null and drop the line.
    return QStringLiteral("coalesce(%1id2,0)<0").arg(alias);
}

// Needs one bound value, the mark to match; a null id2 compares as 0 and so does not match a
// negative mark.
QString tillOwnSaleLine(const QString& alias) { return QStringLiteral("coalesce(%1id2,0)=?").arg(alias); }

QString tillOwnLine(const QString& alias) { return QStringLiteral("coalesce(%1pos_mark,0)=?").arg(alias); }

// Of the pos_mark values -3, 0 and null only -3 holds, so xsthKind can negate the condition to
// select the remaining lines.
QString tillReturnLine(const QString& alias)
{
    return QStringLiteral("coalesce(%1pos_mark,0)<0").arg(alias);
}

// A null pos_qxsh reads as 0, so a ticket whose flag was never set counts as standing.
QString tillTicketStands(const QString& alias) { return QStringLiteral("coalesce(%1pos_qxsh,0)=0").arg(alias); }


const DocKind& spxsKind()
{
    static const DocKind kind{
        .prefix = QStringLiteral("XS"),
        .docWord = QStringLiteral("销售单"),
        .header = QStringLiteral("jxc_lsxsd"),
        .lines = QStringLiteral("jxc_lsxssp"),
        .number = QStringLiteral("gl_djh"),
        .status = QStringLiteral("ls_status"),
        .checker = QStringLiteral("ls_checker"),
        .checkDate = QStringLiteral("ls_chkrq"),
        .lineTotal = QStringLiteral("ls_zje"),
        .basket = QStringLiteral("jxc_tempspxf2"),
        .head = tradeColumns(QStringLiteral("ls"), QStringLiteral("ls_xsrq"), QStringLiteral("kh_sn"), QStringLiteral("gl_djh2"), true),
        .partner = DocPartner::Customer,
        .staff = StaffRole::Sales,
        .rightGroup = QStringLiteral("xsgl"),
        .rightDigit = 1,
        .pendingDigit = 7,
        .unapproveDigit = 7,
        // The till numbers its sales in its own tables from the same series; its rows of a ticket the
        // back office took back and deleted stay, so their number is never drawn again.
        .sharedNumbers = {QStringLiteral("jxc_posxssp"), QStringLiteral("jxc_lsxssptemp"), QStringLiteral("jxc_posxsd")},
        .entryTag = QStringLiteral("spxs"),
        .callTag = QStringLiteral("xs"),
        .print = {.base = QStringLiteral("spxs"), .setting = &frxSpxs, .variables = QStringLiteral("spxs")},
        // Read after the marking, so the settlement and the amount the approver confirmed count.
        .posting = {.notice = [](const QString& n) { return alsoAsking(batchNotice(spxsKind(), n), shortfallQuestion(spxsKind(), n)); },
                    .mark = [](const QString& n, const QString& checker, const QString& date, const DocApproval* c) { return markSpxsApproved(dm()->ADOConn(), n, checker, date, c); },
                    .post = [](const QString& n, const DocApproval*) { postApprovedSpxs(n); },
                    // Lines taken over from a sales order carry its number and line key; each order
                    // line is delivered only while still open, so two sales never deliver it twice.
                    .sourceLines = sourceLinesHook([] { return QList<const SourceTake*>{&orderIntoSale()}; }),
                    .reversalRefusal = saleReversalRefusal,
                    .reverse = reverseSale},
        .approvedHint = QStringLiteral("保存后如果有问题可以在“销售退货查询”功能中取消审核！"),
        .pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的销售单，可以在“待审核销\r\n\r\n"
                                      "售单”面板中，进行修改及审核操作！"),
        .ownLines = QStringLiteral("not (") + tillOpenLine() + QLatin1Char(')'),
        // Only data of older programs leaves a pending sale under a return: it keeps it as the
        // approved one keeps it.
        .pendingHold =
            [](const QString& n) {
                const QString r = returnNamingSale(n);
                return r.isEmpty() ? QString() : sourceHeldText(xsthKind(), r, QStringLiteral("修改或删除"));
            },
    };
    return kind;
}

// Shares its basket table and the reversal functions with the sale, so a change to either reaches
// both kinds. Unlike the sale, it gives tradeColumns no source-number column.
const DocKind& xsthKind()
{
    static const DocKind kind{
        .prefix = QStringLiteral("XT"),
        .docWord = QStringLiteral("销售退货单"),
        .header = QStringLiteral("jxc_xsthd"),
        .lines = QStringLiteral("jxc_xsthsp"),
        .number = QStringLiteral("gl_djh"),
        .status = QStringLiteral("th_status"),
        .checker = QStringLiteral("th_checker"),
        .checkDate = QStringLiteral("th_chkrq"),
        .lineTotal = QStringLiteral("th_zje"),
        .basket = QStringLiteral("jxc_tempspxf2"),
        .head = tradeColumns(QStringLiteral("th"), QStringLiteral("th_xsrq"), QStringLiteral("kh_sn")),
        .negated = true,
        .partner = DocPartner::Customer,
        .staff = StaffRole::SalesReturn,
        .rightGroup = QStringLiteral("xsgl"),
        .rightDigit = 2,
        .pendingDigit = 8,
        .unapproveDigit = 8,
        // The till keeps its own rows of a return (which stay when the back office deletes the return).
        .sharedNumbers = {QStringLiteral("jxc_posthsp"), QStringLiteral("jxc_posxsd"), QStringLiteral("jxc_posxssp")},
        .entryTag = QStringLiteral("xsth"),
        .callTag = QStringLiteral("xsth"),
        .print = {.base = QStringLiteral("xsth"), .setting = &frxXsth, .variables = QStringLiteral("xsth")},
        .posting = {.mark =
                        [](const QString& n, const QString& checker, const QString& date, const DocApproval* c) {
                            // `c` is null when no values were confirmed. The null is passed on as
                            // a null pointer, because an empty XsthApproval would look like
                            // confirmed values. The local lives through the call, so its address
                            // may be handed over.
                            const XsthApproval confirmed = c ? XsthApproval{c->sfje, c->kmmc, c->note} : XsthApproval{};
                            return markXsthApproved(dm()->ADOConn(), n, checker, date, c ? &confirmed : nullptr);
                        },
                    .post =
                        [](const QString& n, const DocApproval*) {
                            settleCents(xsthKind(), n);
                            postXsth(n);
                        },
                    // Lines imported from a return notice take their notice lines, each only while still open.
                    .sourceLines = sourceLinesHook([] { return QList<const SourceTake*>{&noticeIntoXsth()}; }),
                    .reversalRefusal = saleReversalRefusal,
                    // Taking the returned goods out again needs them in their batches.
                    .reversalNotice = [](const QString& n) { return batchNotice(xsthKind(), n); },
                    .reverse = reverseSale},
        .approvedHint = QStringLiteral("保存后如果有问题可以在“销售退货查询”功能中取消审核！"),
        .pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的退货单，可以在“待审核\r\n\r\n"
                                      "退货单”面板中，进行修改及审核操作！"),
        .ownLines = QStringLiteral("not (") + tillReturnLine() + QLatin1Char(')'),
    };
    return kind;
}

// Inserts a return header that is approved from the start: status 1, the operator as checker, one
// date for both document and check. Only the header row is written here; lines and posting are
// left to the caller.
void insertApprovedXsth(const QString& number, const QString& date, const ApprovedXsth& h)
{
    const DocKind& k = xsthKind();
    // Stands in for null texts, since Qt binds a null QString as SQL NULL: a null note, account or
    // cancelsRestOf is stored as this text. partnerSn, ckSn, uSn and hySn go in as the caller
    // gives them.
    const QString none = QStringLiteral("");
    insertRow(k.header, {{k.number, number},
                         {k.head.partner, h.partnerSn},
                         {k.head.warehouse, h.ckSn},
                         {k.head.handler, h.uSn},
                         {QStringLiteral("hy_sn"), h.hySn},
                         {k.head.date, date},
                         {k.head.payable, h.yfje},
                         {k.head.paid, h.sfje},
                         {k.head.invoiceAmount, h.fpje},
                         {k.head.invoiceNo, none},
                         {k.head.note, h.note.isNull() ? none : h.note},
                         {k.head.settlement, 1},
                         {k.head.paidSince, 0},
                         {k.head.account, h.kmmc.isNull() ? none : h.kmmc},
                         {QStringLiteral("th_qk"), h.qk},
                         {QStringLiteral("th_qxdjh"), h.cancelsRestOf.isNull() ? none : h.cancelsRestOf},
                         {QStringLiteral("a_name"), adminName},
                         {k.status, 1},
                         {k.checker, adminName},
                         {k.checkDate, date}});
}

// Held as one static because noticeIntoXsth keeps a pointer to it, which a temporary would leave
// dangling.
const SourceKind& customerNoticeSource()
{
    static const SourceKind kind = returnNoticeSource(QStringLiteral("XZ"), QStringLiteral("销售退货通知单"), QStringLiteral("jxc_xsthtzd"),
                                                QStringLiteral("jxc_xsthtzsp"), true);
    return kind;
}

// Tells copySourceLines how a notice line becomes a return line, and markLines which flag to set.
// t_sele is 0 while the notice line is open and 1 once taken; the return line finds it again by
// notice number and the key in id2.
const SourceTake& noticeIntoXsth()
{
    static const SourceTake take = [] {
        SourceTake t;
        t.source = &customerNoticeSource();
        t.taken = QStringLiteral("t_sele");
        t.target = &xsthKind();
        t.linkKey = QStringLiteral("id2");
        // The subselects name jxc_xsthtzsp in full because copySourceLines selects from that table
        // without an alias; the name refers to the notice line being copied.
        const QString goods = QStringLiteral("(select g.%1 from jxc_goods g where g.g_sn=jxc_xsthtzsp.g_sn)");
        // The goods come back at the current cost of the warehouse that receives them.
        const QString cost = QStringLiteral("(select k.kc_cbj from jxc_kcsp k,jxc_xsthtzd h where k.g_sn=jxc_xsthtzsp.g_sn and "
                                            "k.ck_sn=h.ck_sn and h.gl_djh=jxc_xsthtzsp.gl_djh)");
        const auto c = [](const char* column, const QString& e) { return SourceCopy{QLatin1String(column), e}; };
        // Tax stays 0, so amounts with and without it agree. A notice line with t_sl 3, t_dj 10
        // and t_zje 30 at a warehouse cost of 6 gives th_zcb 18, th_taxdj 10, and 30 in both th_je
        // and th_zje.
        t.copy = {c("g_sn", QStringLiteral("g_sn")),     c("th_dj", QStringLiteral("t_dj")),
                  c("th_cbj", cost),                     c("th_zcb", QStringLiteral("t_sl*") + cost),
                  c("th_sl", QStringLiteral("t_sl")),    c("th_je", QStringLiteral("t_zje")),
                  c("th_tax", QStringLiteral("0")),      c("th_taxdj", QStringLiteral("t_dj")),
                  c("th_taxje", QStringLiteral("0")),    c("th_zje", QStringLiteral("t_zje")),
                  c("th_lsj", goods.arg(QStringLiteral("g_lsj"))), c("th_zsl", QStringLiteral("t_sl")),
                  c("dw_name", goods.arg(QStringLiteral("dw_name"))), c("g_sptm", goods.arg(QStringLiteral("g_sptm"))),
                  c("g_zhxs", QStringLiteral("1")),      c("th_dzl", QStringLiteral("1")),
                  c("th_zhje", QStringLiteral("0")),     c("t_cfsm", QStringLiteral("''")),
                  c("t_ph", QStringLiteral("t_ph")),     c("t_mjph", QStringLiteral("t_mjph")),
                  c("t_scrq", QStringLiteral("t_scrq")), c("t_yxq", QStringLiteral("t_yxq"))};
        // Goods without a stock row in that warehouse have no cost to come back at.
        t.condition = QStringLiteral("exists (select 1 from jxc_kcsp k,jxc_xsthtzd h where k.g_sn=jxc_xsthtzsp.g_sn and k.ck_sn=h.ck_sn "
                                     "and h.gl_djh=jxc_xsthtzsp.gl_djh)");
        return t;
    }();
    return take;
}

// Names the columns through which the list, open-line and copy queries read a sales order.
// `settlement` is set, so the copied head takes the order's own settlement and falls back to 1
// only when that is null.
const SourceKind& salesOrderSource()
{
    static const SourceKind kind = [] {
        SourceKind k;
        k.prefix = QStringLiteral("XD");
        k.docWord = QStringLiteral("销售订单");
        k.header = QStringLiteral("jxc_xsd");
        k.lines = QStringLiteral("jxc_xssp");
        k.status = QStringLiteral("ls_status");
        k.key = QStringLiteral("id2");
        k.date = QStringLiteral("ls_xsrq");
        k.amount = QStringLiteral("ls_yfje");
        k.checker = QStringLiteral("ls_checker");
        k.checkDate = QStringLiteral("ls_chkrq");
        k.note = QStringLiteral("ls_note");
        k.settlement = QStringLiteral("ls_jsfs");
        k.partnerTable = QStringLiteral("jxc_khxx");
        k.partnerKey = QStringLiteral("kh_sn");
        k.partnerName = QStringLiteral("kh_name");
        k.partnerMnemonic = QStringLiteral("kh_jm");
        k.amountCaption = QStringLiteral("应收金额");
        using K = GridColumn::Kind;
        // The prefixes are fixed by openLinesSql, where a is the order line and b its jxc_goods
        // row; a field with another prefix would break that query.
        k.lineColumns = {{QStringLiteral("a.g_sn"), QStringLiteral("商品编号"), K::Text, 80},
                         {QStringLiteral("b.g_name"), QStringLiteral("商品名称"), K::Text, 150},
                         {QStringLiteral("b.gg_name"), QStringLiteral("规格型号"), K::Text, 90},
                         {QStringLiteral("a.dw_name"), QStringLiteral("单位"), K::Text, 45},
                         {QStringLiteral("a.ls_dzl"), QStringLiteral("打折率"), K::Rate, 50},
                         {QStringLiteral("a.ls_lsj"), QStringLiteral("零售价"), K::Amount, 65},
                         {QStringLiteral("a.ls_dj"), QStringLiteral("单价"), K::Amount, 70},
                         {QStringLiteral("a.ls_sl"), QStringLiteral("数量"), K::Quantity, 70, true},
                         {QStringLiteral("a.ls_je"), QStringLiteral("金额"), K::Amount, 80, true},
                         {QStringLiteral("a.ls_tax"), QStringLiteral("税率"), K::Rate, 50},
                         {QStringLiteral("a.ls_taxdj"), QStringLiteral("含税单价"), K::Amount, 70},
                         {QStringLiteral("a.ls_taxje"), QStringLiteral("税额"), K::Amount, 70, true},
                         {QStringLiteral("a.ls_zje"), QStringLiteral("总金额"), K::Amount, 80, true},
                         {QStringLiteral("a.t_ph"), QStringLiteral("批号"), K::Text, 80},
                         {QStringLiteral("a.t_scrq"), QStringLiteral("生产日期"), K::Text, 75},
                         {QStringLiteral("a.t_yxq"), QStringLiteral("有效期至"), K::Text, 65},
                         {QStringLiteral("a.t_mjph"), QStringLiteral("灭菌批号"), K::Text, 70},
                         {QStringLiteral("a.t_cfsm"), QStringLiteral("处方说明"), K::Text, 110},
                         {QStringLiteral("a.ls_xm"), QStringLiteral("姓名"), K::Text, 60},
                         {QStringLiteral("a.ls_cardno"), QStringLiteral("身份证号"), K::Text, 120},
                         {QStringLiteral("b.color_name"), QStringLiteral("批准文号"), K::Text, 110}};
        return k;
    }();
    return kind;
}

namespace {

// An order line into a sale line: the order line's figures, its key in the sale line's ls_dhbz;
// without a separate outbound step the line ships as it is sold.
SourceTake orderIntoSaleShipping(bool shipsLater)
{
    SourceTake t;
    t.source = &salesOrderSource();
    // ls_dhbz has two meanings here: on the order line it is the flag, 0 open and 1 taken; on the
    // sale line it holds the order line's key. It is absent from the copied columns below, since
    // listing it there would name the column twice in the insert.
    t.taken = QStringLiteral("ls_dhbz");
    t.target = &spxsKind();
    t.linkKey = QStringLiteral("ls_dhbz");
    for (const char* c : {"ls_dj", "ls_sl", "ls_zje", "g_sn", "ls_dzl", "ls_zhje", "t_yxq", "t_ph", "t_scrq", "ls_lsj", "ls_je", "ls_tax",
                          "ls_taxdj", "ls_taxje", "ls_zsl", "dw_name", "g_sptm", "ls_cbj", "ls_zcb", "g_zhxs", "t_cfsm", "ls_xm",
                          "ls_cardno", "t_mjph"})
        t.copy.append({QLatin1String(c), QLatin1String(c)});
    t.copy.append({QStringLiteral("t_zp"), QStringLiteral("coalesce(t_zp,'')")});
    // An order line with ls_sl 5 gives ls_cksl 5 when the goods ship with the sale, and 0 when a
    // later step ships them.
    t.copy.append({QStringLiteral("ls_cksl"), shipsLater ? QStringLiteral("0") : QStringLiteral("ls_sl")});
    t.copy.append({QStringLiteral("ls_qxsl"), QStringLiteral("0")});
    return t;
}

}  // namespace

const SourceTake& orderIntoSale()
{
    // Both variants are built once and csSpck is read at each call, so a changed setting counts
    // from the next call. They differ only in ls_cksl; marking and releasing work the same with
    // either, even if the setting changed between entry and approval.
    static const SourceTake shipsNow = orderIntoSaleShipping(false);
    static const SourceTake shipsLater = orderIntoSaleShipping(true);
    return isTrue(csSpck) ? shipsLater : shipsNow;
}
