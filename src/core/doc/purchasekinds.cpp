/*
 * Describes the purchase documents as data: the receipt, the return, the plan and the order as
 * document kinds, plans, orders and return notices as sources, and the rules by which a source's
 * lines are copied into a target. Goods can go from plan to order to receipt, or from plan
 * straight to receipt, and a return can be filled from a notice. Approving a plan or order gives
 * its lines the key that later documents refer to, and a mark on the line records that it was
 * taken and blocks un-approval. Each description is a function-local static built on first use,
 * and they refer to each other by address, so the ones stored in a SourceTake must live as long as
 * the program. References that would form a circle are made inside lambdas, which run only after
 * construction.
 */
#include "core/doc/dockinds.h"
#include "core/doc/tradecolumns.h"
#include "core/doc/supplierapproval.h"

#include <QSqlQuery>

#include "core/doc/approval.h"
#include "core/doc/approvalquestions.h"
#include "core/doc/sourcelines.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/ledger/postcgjh.h"
#include "core/ledger/postcgth.h"
#include "core/ledger/purchasereturns.h"
#include "core/ledger/tkc.h"
#include "core/comm.h"
#include "core/sysvars.h"
#include "core/ledger/unpostpurchase.h"
#include "core/ledger/yhsp.h"

namespace {

// A document with goods-in records keeps its approval until those records are deleted.
QString goodsInRefusal(const QString& djh)
{
    // One row is enough, hence the limit; a null answer is read as no goods-in record and gives an
    // empty text, which means no refusal. Receipts and returns both come here, and either number
    // is looked up in j_sn.
    if (getSqlVariant(QStringLiteral("select gl_djh from jxc_rksp where j_sn=? limit 1"), {djh}).isNull())
        return {};
    return QStringLiteral("该单据已有入库信息，不能取消审核！请在商品入库单\r\n\r\n中删除该单据的所有信息，然后再取消审核！");
}

// A receipt a return names keeps its approval, its lines and its number until that return goes:
// its goods would leave the shelf twice and the return would name a receipt that is gone.
QString receiptReversalRefusal(const QString& djh)
{
    // Goods-in records are asked about first, so a receipt held by both a record and a return
    // reports the record. The return's refusal shows once the records are gone.
    if (QString r = goodsInRefusal(djh); !r.isEmpty())
        return r;
    return receiptHeldRefusal(djh, QStringLiteral("取消审核"));
}

}  // namespace

// Gives the question to ask before dealing with a supplier not yet approved, or an empty text when
// there is nothing to ask: the supplier is approved or the code is not found. A null ghs_chk
// converts to 0 and therefore asks.
QString unapprovedSupplierQuestion(const QString& ghsSn)
{
    QSqlQuery& q = openSelect(QStringLiteral("select ghs_name, ghs_chk from jxc_ghsxx where ghs_sn=?"), {ghsSn});
    QString question;
    if (q.next() && q.value(1).toInt() == 0)
        question = QStringLiteral("供货商“") + sqlText(q.value(0)) + QStringLiteral("”还没有通过首营企业审批，是否继续？");
    // Comes after the name has been copied into the question, since the values are no longer
    // available once the query is finished.
    q.finish();
    return question;
}

// The receipt's lambdas call cgjhKind, orderIntoReceipt and planIntoReceipt, and those two in turn
// need cgjhKind. That works because the lambdas run later: naming a take directly in the
// initialiser would enter this function again while its static is still being built, which C++
// leaves undefined.
const DocKind& cgjhKind()
{
    static const DocKind kind{
        .prefix = QStringLiteral("CJ"),
        .docWord = QStringLiteral("进货单"),
        .header = QStringLiteral("jxc_jhd"),
        .lines = QStringLiteral("jxc_jhsp"),
        .number = QStringLiteral("j_sn"),
        .status = QStringLiteral("j_status"),
        .checker = QStringLiteral("j_checker"),
        .checkDate = QStringLiteral("j_chkrq"),
        .lineTotal = QStringLiteral("jh_zje"),
        .basket = QStringLiteral("jxc_tempspxf2"),
        .head = tradeColumns(QStringLiteral("j"), QStringLiteral("j_jhrq"), QStringLiteral("ghs_sn"), QStringLiteral("j_sn2"), true),
        .partner = DocPartner::Supplier,
        .staff = StaffRole::Purchasing,
        .rightGroup = QStringLiteral("cggl"),
        .rightDigit = 1,
        .pendingDigit = 6,
        .unapproveDigit = 6,
        .entryTag = QStringLiteral("cgjh"),
        .callTag = QStringLiteral("jh"),
        .print = {.base = QStringLiteral("cgjh"), .costless = QStringLiteral("cgjh2"), .variables = QStringLiteral("cgjh")},
        .posting = {.notice =
                        [](const QString& n) {
                            // The supplier is read from the stored header, so the document must be
                            // saved before its notice is asked for.
                            const QString ghs = getSqlValue(QStringLiteral("select ghs_sn from jxc_jhd where j_sn=?"), {n});
                            // Nested so that three questions are joined into one notice: the
                            // supplier's approval, then the untraced lines, then the shortfall.
                            return alsoAsking(alsoAsking({unapprovedSupplierQuestion(ghs), true}, untracedLinesQuestion(cgjhKind(), n)),
                                              shortfallQuestion(cgjhKind(), n));
                        },
                    .mark = [](const QString& n, const QString& checker, const QString& date, const DocApproval* c) { return markCgjhApproved(dm()->ADOConn(), n, checker, date, c); },
                    .post = postApprovedCgjh,
                    // Lines copied from an order or a plan keep its number and line key; the approval
                    // takes those lines, only while they are still open.
                    .sourceLines = sourceLinesHook([] { return QList<const SourceTake*>{&orderIntoReceipt(), &planIntoReceipt()}; }),
                    .reversalRefusal = receiptReversalRefusal,
                    .reversalNotice = [](const QString& n) { return batchNotice(cgjhKind(), n); },
                    .reverse = reversePurchase},
        .approvedHint = QStringLiteral("保存后如果有问题可以在“进退货查询”功能中取消审核！"),
        .pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购单，可以在“待审核采\r\n\r\n"
                                      "购单”面板中，进行修改及审核操作！"),
        .pendingHold = [](const QString& n) { return receiptHeldRefusal(n, QStringLiteral("修改或删除")); },
    };
    return kind;
}

// Differs from the receipt in more than its tables: its header holds amounts negated, its number
// is in gl_djh where the receipt has j_sn, and its lines come from return notices. Both kinds use
// the same basket table. As with the receipt, the calls back to cgthKind stay inside lambdas.
const DocKind& cgthKind()
{
    static const DocKind kind{
        .prefix = QStringLiteral("CT"),
        .docWord = QStringLiteral("采购退货单"),
        .header = QStringLiteral("jxc_thd"),
        .lines = QStringLiteral("jxc_thsp"),
        .number = QStringLiteral("gl_djh"),
        .status = QStringLiteral("th_status"),
        .checker = QStringLiteral("th_checker"),
        .checkDate = QStringLiteral("th_chkrq"),
        .lineTotal = QStringLiteral("th_zje"),
        .basket = QStringLiteral("jxc_tempspxf2"),
        .head = tradeColumns(QStringLiteral("th"), QStringLiteral("th_thrq"), QStringLiteral("ghs_sn")),
        .negated = true,
        .partner = DocPartner::Supplier,
        .staff = StaffRole::Purchasing,
        .rightGroup = QStringLiteral("cggl"),
        .rightDigit = 2,
        .pendingDigit = 7,
        .unapproveDigit = 7,
        .entryTag = QStringLiteral("cgth"),
        .callTag = QStringLiteral("th"),
        .print = {.base = QStringLiteral("cgth"), .costless = QStringLiteral("cgth2"), .variables = QStringLiteral("cgth")},
        .posting = {.notice = [](const QString& n) { return batchNotice(cgthKind(), n); },
                    .mark =
                        [](const QString& n, const QString& checker, const QString& date, const DocApproval* c) {
                            // markCgthApproved has its own approval type, so amount, account and
                            // note are carried over. The null is passed on as null, not as an
                            // empty approval, so that the callee can still tell that nothing was
                            // confirmed. The copy lives on the stack until the call returns.
                            const CgthApproval confirmed = c ? CgthApproval{c->sfje, c->kmmc, c->note} : CgthApproval{};
                            return markCgthApproved(dm()->ADOConn(), n, checker, date, c ? &confirmed : nullptr);
                        },
                    .post =
                        [](const QString& n, const DocApproval*) {
                            // postCgth is given just the number, so whatever settleCents stores
                            // for the document has to be in place before it runs.
                            settleCents(cgthKind(), n);
                            postCgth(n);
                        },
                    // Lines imported from a return notice take their notice lines, each only while still open.
                    .sourceLines = sourceLinesHook([] { return QList<const SourceTake*>{&noticeIntoCgth()}; }),
                    .reversalRefusal = goodsInRefusal,
                    .reverse = reversePurchase},
        .approvedHint = QStringLiteral("保存后如果有问题可以在“进退货查询”功能中取消审核！"),
        .pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的退货单，可以在“待审核\r\n\r\n"
                                      "退货单”面板中，进行修改及审核操作！"),
    };
    return kind;
}

// ---- Plans and orders as sources ----

namespace {

// Plans and orders show their lines alike, each under its own column prefix.
QList<GridColumn> purchaseSourceLines(const QString& p)
{
    // Puts the alias and the prefix before a column: "sl" with prefix cp becomes a.cp_sl. The
    // query that uses these columns has to supply `a` for the lines and `b` for the goods.
    const auto c = [&p](const char* column) { return QStringLiteral("a.%1_%2").arg(p, QLatin1String(column)); };
    return {{QStringLiteral("a.g_sn"), QStringLiteral("商品编号"), GridColumn::Text, 80},
            {QStringLiteral("b.g_name"), QStringLiteral("商品名称"), GridColumn::Text, 150},
            {QStringLiteral("a.dw_name"), QStringLiteral("单位"), GridColumn::Text, 45},
            {QStringLiteral("b.gg_name"), QStringLiteral("产品规格"), GridColumn::Text, 90},
            {QStringLiteral("b.g_yjlx"), QStringLiteral("药剂类型"), GridColumn::Text, 70},
            {c("sl"), QStringLiteral("数量"), GridColumn::Quantity, 70, true},
            {c("dj"), QStringLiteral("单价"), GridColumn::Amount, 70},
            {c("dzl"), QStringLiteral("折扣"), GridColumn::Rate, 50},
            {c("je"), QStringLiteral("金额"), GridColumn::Amount, 80, true},
            {c("tax"), QStringLiteral("税率"), GridColumn::Rate, 50},
            {c("taxdj"), QStringLiteral("含税单价"), GridColumn::Amount, 70},
            {c("taxje"), QStringLiteral("税额"), GridColumn::Amount, 70, true},
            {c("zje"), QStringLiteral("总金额"), GridColumn::Amount, 80, true}};
}

// Fills a source from its tables and its column prefix: "cp" gives cp_status, cp_rq, cp_yfje and
// so on. This relies on plans and orders naming their columns alike; a table that departs from the
// pattern cannot be described here.
SourceKind purchaseSource(const QString& prefix, const QString& docWord, const QString& header, const QString& lines, const QString& p,
                          const QString& amountCaption)
{
    SourceKind k;
    k.prefix = prefix;
    k.docWord = docWord;
    k.header = header;
    k.lines = lines;
    k.status = p + QStringLiteral("_status");
    // The key is id3 and not the row's id. Approval copies id into id3, so a line gets its usable
    // key when its document is approved.
    k.key = QStringLiteral("id3");
    k.date = p + QStringLiteral("_rq");
    k.amount = p + QStringLiteral("_yfje");
    k.checker = p + QStringLiteral("_checker");
    k.checkDate = p + QStringLiteral("_chkrq");
    k.note = p + QStringLiteral("_note");
    k.settlement = p + QStringLiteral("_jsfs");
    k.partnerTable = QStringLiteral("jxc_ghsxx");
    k.partnerKey = QStringLiteral("ghs_sn");
    k.partnerName = QStringLiteral("ghs_name");
    k.partnerMnemonic = QStringLiteral("ghs_jm");
    k.amountCaption = amountCaption;
    k.lineColumns = purchaseSourceLines(p);
    return k;
}

// `expression` is SQL evaluated on the source's line, not a value. A constant text therefore needs
// its own quotes, as in "'0000-00'", while "g_sn" names a column and "0" is a number.
SourceCopy from(const char* column, const QString& expression)
{
    return {QLatin1String(column), expression};
}

// A receipt line from a plan's or order's line: no batch yet, made on the receipt's date.
SourceTake intoReceipt(const SourceKind& source, const QString& p, const QString& taken)
{
    // Builds the source's column name, "dj" with prefix cg giving cg_dj. The target's columns keep
    // jh_ whatever the source is.
    const auto c = [&p](const char* column) { return QStringLiteral("%1_%2").arg(p, QLatin1String(column)); };
    SourceTake t;
    // Only the address is kept, so `source` must outlive the take. planSource and orderSource
    // return statics, which meets that.
    t.source = &source;
    t.taken = taken;
    t.target = &cgjhKind();
    // Quantity goes to two columns: a source line with sl 40 gives jh_sl 40 and jh_rksl 40. Batch
    // number and t_mjph start empty and t_yxq starts as zeros, even where the plan or order line
    // holds values. t_scrq has no expression because it is filled by the Date rule.
    t.copy = {from("jh_dj", c("dj")),       from("jh_sl", c("sl")),       from("jh_zje", c("zje")),
              from("g_sn", QStringLiteral("g_sn")), from("t_yxq", QStringLiteral("'0000-00'")), from("t_ph", QStringLiteral("''")),
              {QStringLiteral("t_scrq"), {}, SourceCopy::Date},
              from("jh_je", c("je")),       from("jh_tax", c("tax")),     from("jh_taxdj", c("taxdj")),
              from("jh_taxje", c("taxje")), from("jh_rksl", c("sl")),     from("jh_zsl", c("zsl")),
              from("dw_name", QStringLiteral("dw_name")), from("g_sptm", QStringLiteral("g_sptm")), from("jh_dzl", c("dzl")),
              from("t_mjph", QStringLiteral("''")), from("g_zhxs", QStringLiteral("g_zhxs"))};
    return t;
}

}  // namespace

namespace {

// Plans and orders refuse un-approval while any of their lines is taken further down the chain.
QString takenRefusal(const QString& lines, const QStringList& marks, const QString& number)
{
    // Each mark becomes a test against 1, so cp_sele and cp_sele2 give "cp_sele=1 or cp_sele2=1".
    // A null mark does not count as taken. At least one mark is needed, since an empty list would
    // leave empty brackets in the statement.
    QStringList taken;
    for (const QString& m : marks)
        taken << m + QStringLiteral("=1");
    // The brackets matter because "and" binds tighter than "or": without them a cp_sele2 mark on
    // another document's line would refuse this one. Table and column names cannot be bound and
    // are put into the text; the number is bound.
    if (getSqlVariant(QStringLiteral("select 1 from %1 where gl_djh=? and (%2) limit 1").arg(lines, taken.join(QStringLiteral(" or "))),
                      {number})
            .isNull())
        return {};
    return QStringLiteral("该订单已经有进货信息，不能取消审核！");
}

// Plans and orders are one family: the same header and lines under their own column prefix
// (`p`), tables, number prefix and rights. They post nothing; approving opens their lines to the
// documents that follow, with no stocktake barrier and no log row.
DocKind planFamilyKind(const QString& prefix, const QString& docWord, const QString& header, const QString& lines, const QString& p,
                       int rightDigit, const QString& tag, const QString& pendingTab)
{
    // Joins prefix and column with an underscore, so "cg" and "status" give cg_status. The header
    // and the line total share one prefix.
    const auto c = [&p](const char* column) { return p + QLatin1Char('_') + QLatin1String(column); };
    // Later rights follow from `rightDigit`: the plan's 8 gives 9 for pending and un-approval, the
    // order's 10 gives 11. The receipt and the return use 1, 2, 6 and 7 of the same group, so
    // another kind must keep off these digits. posting.post and posting.reversalRefusal are not
    // set here; cgplanKind and cgdKind add them to the returned value.
    return DocKind{
        .prefix = prefix,
        .docWord = docWord,
        .header = header,
        .lines = lines,
        .number = QStringLiteral("gl_djh"),
        .status = c("status"),
        .checker = c("checker"),
        .checkDate = c("chkrq"),
        .lineTotal = c("zje"),
        .basket = QStringLiteral("jxc_tempspxf2"),
        .head = {.date = c("rq"),
                 .partner = QStringLiteral("ghs_sn"),
                 .payable = c("yfje"),
                 .paid = c("sfje"),
                 .settlement = c("jsfs"),
                 .account = c("kmmc"),
                 .note = c("note"),
                 .paidSet = c("sfsd"),
                 .paidWhole = c("sfqe")},
        .partner = DocPartner::Supplier,
        .staff = StaffRole::Purchasing,
        .rightGroup = QStringLiteral("cggl"),
        .rightDigit = rightDigit,
        .pendingDigit = rightDigit + 1,
        .unapproveDigit = rightDigit + 1,
        .entryTag = tag,
        .callTag = tag,
        .print = {.base = tag, .variables = tag},
        .posting = {.barrier = [](const QString&) { return QString(); },
                    .reversalBarrier = [](const QString&) { return QString(); },
                    // The window asks its own question after looking at the refusal.
                    .confirmReversal = false,
                    // Nothing was booked: the status switch and the released marks are all of it.
                    .reverse = [](const QString&) {}},
        .approvedHint = QStringLiteral("保存后如果有问题可以在“进退货查询”功能中取消审核！"),
        // The question names the document and the tab it waits on.
        .pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的") + docWord + QStringLiteral("，可以在“")
                       + pendingTab + QStringLiteral("”\r\n\r\n面板中，进行修改及审核操作！"),
        .logWord = QStringLiteral("采购订单"),
    };
}

}  // namespace

const DocKind& cgplanKind()
{
    // Built by a lambda called on the spot, so that the family's description can be adjusted
    // before it becomes const.
    static const DocKind kind = [] {
        DocKind k = planFamilyKind(QStringLiteral("CP"), QStringLiteral("采购计划单"), QStringLiteral("jxc_cgplan"), QStringLiteral("jxc_cgplansp"),
                                   QStringLiteral("cp"), 8, QStringLiteral("cgplan"), QStringLiteral("待审核采购计划"));
        // A plan keeps its number whatever its date.
        k.numberFollowsDate = false;
        // Links for the documents that follow; a line already taken stays taken.
        k.posting.post = [](const QString& n, const DocApproval*) {
            // id3 is the key under which planSource offers the line. The case turns a null or odd
            // mark into 0 and keeps a 1, so after approval each mark is plainly 0 or 1: a null
            // cp_sele becomes 0, while a line marked before stays 1.
            execSql(QStringLiteral("update jxc_cgplansp set id2=id,id3=id,cp_sele=case when cp_sele=1 then 1 else 0 end,"
                                   "cp_sele2=case when cp_sele2=1 then 1 else 0 end where gl_djh=?"),
                    {n});
        };
        // A line taken into an approved order or straight into an approved receipt keeps the plan approved.
        k.posting.reversalRefusal = [](const QString& n) {
            // Two marks, because a plan's lines have two ways on: planIntoOrder sets cp_sele and
            // planIntoReceipt sets cp_sele2. Either one is enough to refuse.
            return takenRefusal(QStringLiteral("jxc_cgplansp"), {QStringLiteral("cp_sele"), QStringLiteral("cp_sele2")}, n);
        };
        return k;
    }();
    return kind;
}

// Stands in the middle of the chain, so it is both a target of plan lines and, through
// orderSource, a source for receipts. Its reference to planIntoOrder sits in a lambda because that
// take needs cgdKind itself.
const DocKind& cgdKind()
{
    static const DocKind kind = [] {
        DocKind k = planFamilyKind(QStringLiteral("CD"), QStringLiteral("采购订单"), QStringLiteral("jxc_cgd"), QStringLiteral("jxc_cgsp"),
                                   QStringLiteral("cg"), 10, QStringLiteral("cgd"), QStringLiteral("待审核采购订单"));
        // The plan lines it imported are taken in the approval, each only while still open.
        k.posting.sourceLines = sourceLinesHook([] { return QList<const SourceTake*>{&planIntoOrder()}; });
        // Receipts find an order line by its own id.
        k.posting.post = [](const QString& n, const DocApproval*) {
            // Unlike the plan's update this leaves id2 alone: it holds the key of the plan line
            // the order line came from, and overwriting it would lose that link.
            execSql(QStringLiteral("update jxc_cgsp set id3=id,cg_sele=case when cg_sele=1 then 1 else 0 end where gl_djh=?"), {n});
        };
        // A single mark suffices here, as an order's lines go on into receipts and nowhere else
        // among these takes.
        k.posting.reversalRefusal = [](const QString& n) { return takenRefusal(QStringLiteral("jxc_cgsp"), {QStringLiteral("cg_sele")}, n); };
        return k;
    }();
    return kind;
}

// The plan seen as a source of lines. It names the same tables and prefix as cgplanKind does for
// the plan as a document, so a change to one has to be made in the other.
const SourceKind& planSource()
{
    static const SourceKind kind = purchaseSource(QStringLiteral("CP"), QStringLiteral("采购计划单"), QStringLiteral("jxc_cgplan"),
                                                  QStringLiteral("jxc_cgplansp"), QStringLiteral("cp"), QStringLiteral("计划金额"));
    return kind;
}

// The order as a source, with the tables and prefix of cgdKind; the same care applies to keeping
// the two alike.
const SourceKind& orderSource()
{
    static const SourceKind kind = purchaseSource(QStringLiteral("CD"), QStringLiteral("采购订单"), QStringLiteral("jxc_cgd"),
                                                  QStringLiteral("jxc_cgsp"), QStringLiteral("cg"), QStringLiteral("订单金额"));
    return kind;
}

const SourceTake& planIntoOrder()
{
    static const SourceTake take = [] {
        SourceTake t;
        t.source = &planSource();
        // This mark belongs to orders, while receipts made straight from a plan use cp_sele2.
        // Keeping them apart shows by which way a line was taken.
        t.taken = QStringLiteral("cp_sele");
        t.target = &cgdKind();
        // The order line keeps the plan line's key in its id2, by which the plan line is taken;
        // its own id3 is set when the order is approved, for the receipts that follow.
        t.linkKey = QStringLiteral("id2");
        // Batch number, dates and t_mjph are carried over as the plan has them, where intoReceipt
        // blanks the batch. cg_sele starts at 0 so that the new line is open, and cg_jssl starts
        // at 0 as well. Prices, tax and totals are copied and not worked out again, so a plan line
        // of 10 at 3 with a total of 30 arrives with that same 30.
        t.copy = {from("cg_dj", QStringLiteral("cp_dj")),       from("cg_sl", QStringLiteral("cp_sl")),
                  from("cg_je", QStringLiteral("cp_je")),       from("cg_tax", QStringLiteral("cp_tax")),
                  from("cg_taxdj", QStringLiteral("cp_taxdj")), from("cg_taxje", QStringLiteral("cp_taxje")),
                  from("cg_zje", QStringLiteral("cp_zje")),     from("cg_rksl", QStringLiteral("cp_rksl")),
                  from("cg_jssl", QStringLiteral("0")),         from("cg_zsl", QStringLiteral("cp_zsl")),
                  from("cg_dzl", QStringLiteral("cp_dzl")),     from("id3", QStringLiteral("0")),
                  from("cg_sele", QStringLiteral("0")),         from("dw_name", QStringLiteral("dw_name")),
                  from("g_sptm", QStringLiteral("g_sptm")),     from("g_sn", QStringLiteral("g_sn")),
                  from("g_zhxs", QStringLiteral("g_zhxs")),     from("t_ph", QStringLiteral("t_ph")),
                  from("t_mjph", QStringLiteral("t_mjph")),     from("t_scrq", QStringLiteral("t_scrq")),
                  from("t_yxq", QStringLiteral("t_yxq"))};
        return t;
    }();
    return take;
}

// Shares intoReceipt with orderIntoReceipt; the plan's prefix and its second mark are what differ.
const SourceTake& planIntoReceipt()
{
    static const SourceTake take = intoReceipt(planSource(), QStringLiteral("cp"), QStringLiteral("cp_sele2"));
    return take;
}

// The prefix "cg" picks the order's columns and cg_sele its mark, the one cgdKind's refusal looks
// at.
const SourceTake& orderIntoReceipt()
{
    static const SourceTake take = intoReceipt(orderSource(), QStringLiteral("cg"), QStringLiteral("cg_sele"));
    return take;
}

// ---- Return notices as sources ----

namespace {

// Separate from purchaseSourceLines because a notice line has no discount or tax columns to show.
// The unit comes from the goods (`b`) and not from the line, in agreement with noticeIntoCgth,
// which also looks it up there.
QList<GridColumn> noticeSourceLines()
{
    return {{QStringLiteral("a.g_sn"), QStringLiteral("商品编号"), GridColumn::Text, 80},
            {QStringLiteral("b.g_name"), QStringLiteral("商品名称"), GridColumn::Text, 150},
            {QStringLiteral("b.dw_name"), QStringLiteral("单位"), GridColumn::Text, 45},
            {QStringLiteral("b.gg_name"), QStringLiteral("产品规格"), GridColumn::Text, 90},
            {QStringLiteral("b.g_yjlx"), QStringLiteral("药剂类型"), GridColumn::Text, 70},
            {QStringLiteral("a.t_sl"), QStringLiteral("数量"), GridColumn::Quantity, 70, true},
            {QStringLiteral("a.t_dj"), QStringLiteral("单价"), GridColumn::Amount, 70},
            {QStringLiteral("a.t_zje"), QStringLiteral("总金额"), GridColumn::Amount, 80, true},
            {QStringLiteral("a.t_thyy"), QStringLiteral("退货原因"), GridColumn::Text, 150},
            {QStringLiteral("a.t_tcfs"), QStringLiteral("退货提出方式"), GridColumn::Text, 100}};
}

}  // namespace

// Describes a return notice for either side: `customer` chooses the partner's table and columns,
// the caption, and whether quantity and amount are summed in the list. It returns by value, so a
// caller that gives its address to a SourceTake has to keep it in a static first, as
// purchaseNoticeSource does.
SourceKind returnNoticeSource(const QString& prefix, const QString& docWord, const QString& header, const QString& lines, bool customer)
{
    SourceKind k;
    k.prefix = prefix;
    k.docWord = docWord;
    k.header = header;
    k.lines = lines;
    k.status = QStringLiteral("t_status");
    // Set to the line's own id when the notice is approved.
    k.key = QStringLiteral("id2");
    // The remaining header columns carry the prefix t_ for both sides, so they do not depend on
    // `customer`.
    k.date = QStringLiteral("t_rq");
    k.amount = QStringLiteral("t_yfje");
    k.checker = QStringLiteral("t_checker");
    k.checkDate = QStringLiteral("t_chkrq");
    // The business department's opinion becomes the return's remark, its head the handler.
    k.note = QStringLiteral("t_tjyj");
    k.handlerName = QStringLiteral("t_tjr");
    k.partnerTable = customer ? QStringLiteral("jxc_khxx") : QStringLiteral("jxc_ghsxx");
    k.partnerKey = customer ? QStringLiteral("kh_sn") : QStringLiteral("ghs_sn");
    k.partnerName = customer ? QStringLiteral("kh_name") : QStringLiteral("ghs_name");
    k.partnerMnemonic = customer ? QStringLiteral("kh_jm") : QStringLiteral("ghs_jm");
    k.amountCaption = QStringLiteral("药品金额");
    k.lineColumns = noticeSourceLines();
    // The notice is listed with its three opinions and their signatures; a customer's with sums.
    using K = GridColumn::Kind;
    k.listColumns = {{QStringLiteral("b.") + k.partnerName, customer ? QStringLiteral("客户名称") : QStringLiteral("供货商名称"), K::Text, 150},
                     {QStringLiteral("a.gl_djh"), QStringLiteral("单据号"), K::Text, 110},
                     {QStringLiteral("a.t_rq"), QStringLiteral("开单日期"), K::Text, 85},
                     {QStringLiteral("a.t_zsl"), QStringLiteral("总数量"), K::Quantity, 70, customer},
                     {QStringLiteral("a.t_yfje"), QStringLiteral("药品金额"), K::Amount, 85, customer},
                     {QStringLiteral("a.t_tjyj"), QStringLiteral("业务部意见"), K::Text, 150},
                     {QStringLiteral("a.t_tjr"), QStringLiteral("业务部负责人"), K::Text, 80},
                     {QStringLiteral("a.t_zlyj"), QStringLiteral("质量部意见"), K::Text, 150},
                     {QStringLiteral("a.t_zlr"), QStringLiteral("质量部负责人"), K::Text, 80},
                     {QStringLiteral("a.t_jlyj"), QStringLiteral("主管领导意见"), K::Text, 150},
                     {QStringLiteral("a.t_jlr"), QStringLiteral("领导签字"), K::Text, 70},
                     {QStringLiteral("c.ck_name"), QStringLiteral("仓库名称"), K::Text, 90},
                     {QStringLiteral("a.t_checker"), QStringLiteral("审核人"), K::Text, 70},
                     {QStringLiteral("a.t_chkrq"), QStringLiteral("审核时间"), K::Text, 85},
                     {QStringLiteral("a.a_name"), QStringLiteral("操作员"), K::Text, 70}};
    // These are positions in listColumns counted from 0: gl_djh is at 1 and ck_name at 11.
    // Inserting or moving a column before them means changing these numbers too.
    k.listNumberColumn = 1;
    k.listWarehouseColumn = 11;
    k.countRows = true;
    return k;
}

const SourceKind& purchaseNoticeSource()
{
    // False chooses the supplier's side, so the partner comes from jxc_ghsxx and the list shows no
    // sums.
    static const SourceKind kind =
        returnNoticeSource(QStringLiteral("TT"), QStringLiteral("购进药品退货通知单"), QStringLiteral("jxc_thtzd"), QStringLiteral("jxc_thtzsp"), false);
    return kind;
}

// Turns a notice line into a return line without tax: with t_dj 12, t_sl 5 and t_zje 60 the return
// gets 12 as both th_dj and th_taxdj, 60 as both th_je and th_zje, and 0 for th_tax and th_taxje.
// The discount rate and g_zhxs are set to 1, and th_zsl equals the quantity.
const SourceTake& noticeIntoCgth()
{
    static const SourceTake take = [] {
        SourceTake t;
        t.source = &purchaseNoticeSource();
        t.taken = QStringLiteral("t_sele");
        t.target = &cgthKind();
        // The return line remembers the notice line's key in its id2, which is how approval finds
        // the line to mark in t_sele.
        t.linkKey = QStringLiteral("id2");
        // A pattern for reading one goods column through a subquery, used for dw_name and g_sptm.
        // It names jxc_thtzsp in full to tie the goods to the line being copied, so the copying
        // statement must read that table under its own name. Goods that no longer exist give null.
        const QString goods = QStringLiteral("(select g.%1 from jxc_goods g where g.g_sn=jxc_thtzsp.g_sn)");
        // Amounts follow the line's price and quantity as they stand, whatever an edit left behind.
        t.copy = {from("th_dj", QStringLiteral("t_dj")),   from("th_sl", QStringLiteral("t_sl")),
                  from("th_zje", QStringLiteral("t_zje")), from("g_sn", QStringLiteral("g_sn")),
                  from("t_yxq", QStringLiteral("t_yxq")),  from("t_ph", QStringLiteral("t_ph")),
                  from("t_scrq", QStringLiteral("t_scrq")), from("t_mjph", QStringLiteral("t_mjph")),
                  from("th_je", QStringLiteral("t_zje")),  from("th_tax", QStringLiteral("0")),
                  from("th_taxdj", QStringLiteral("t_dj")), from("th_taxje", QStringLiteral("0")),
                  from("th_zsl", QStringLiteral("t_sl")),  from("dw_name", goods.arg(QStringLiteral("dw_name"))),
                  from("g_sptm", goods.arg(QStringLiteral("g_sptm"))), from("th_dzl", QStringLiteral("1")),
                  from("g_zhxs", QStringLiteral("1"))};
        return t;
    }();
    return take;
}
