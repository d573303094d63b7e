#include <QDate>
#include <QDateTime>
#include <QVariantMap>

#include "core/db/dcomm.h"
#include <QApplication>
#include <QFocusEvent>
#include <QTableView>
#include <memory>

#include "core/doc/approval.h"
#include "core/doc/doccheck.h"
#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/doc/docwindow.h"
#include "core/doc/pendingtab.h"
#include "core/formats.h"
#include "core/doc/saleheader.h"
#include "core/doc/wholedocs.h"
#include "core/ledger/postcgjh.h"
#include "core/ledger/postspxs.h"
#include "core/ledger/yhsp.h"
#include "core/rounding.h"
#include "core/rights.h"
#include "core/ui/combos.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "purchase/cgjh.h"
#include "purchase/cgjh_sele.h"
#include "purchase/cgthrules.h"
#include "purchase/jthrules.h"
#include "sales/salesrules.h"
#include "sales/spxs.h"
#include "sales/spxs_sele.h"
#include "sales/xsth.h"
#include "sales/xsth_sele.h"
#include "sales/xsthrules.h"
#include "tests/till/tillfixture.h"
#include "till/posreturn.h"

// A database as the version before money was settled to the cent at approval wrote it: till
// tickets and returns whose header alone holds the cut, rounding or refund (the lines at the goods,
// no difference line), a receipt and a sale approved at a fraction of a cent, and pending sales
// whose header has no paid kept beside it. Each fixture writes the rows that version's routines
// wrote and books them through the posting both versions share. Approved again, returned and
// changed, each books what changed hands.

namespace {

// The mark of the till session that wrote the fixture's return.
constexpr int kTillSession = -2;

struct Line {
    const char* g;
    double sl, dj, dzl;
};

// The goods' batch in the fixture's main warehouse.
struct Batch {
    const char* ph;
    const char* scrq;
    const char* yxq;
};
Batch batchOf(const char* g) { return QLatin1String(g) == QLatin1String("10000001") ? Batch{"A1", "2025-01-01", "2027-06"} : Batch{"C1", "2025-02-01", "2028-01"}; }

class EarlierRowsTest : public TillTest {
protected:
    void SetUp() override
    {
        TillTest::SetUp();
        csXsjgts = QStringLiteral("1");
        csKc = QStringLiteral("0");
        csSpck = QStringLiteral("0");
        execSql(QStringLiteral("update jxc_tkc set t_sl=t_sl+100"));
        execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+100, kc_zsl=kc_zsl+100"));
        execSql(QStringLiteral("update jxc_goods set g_kc=g_kc+100"));
    }

    static double value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    static QString day() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
    static double cash() { return value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh")); }
    static double customerOwes() { return value(QStringLiteral("select coalesce(sum(kh_lwje),0) from jxc_khxx")); }
    static double supplierOwed() { return value(QStringLiteral("select coalesce(sum(ghs_lwje),0) from jxc_ghsxx")); }
    static double stock(const char* g) { return value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'"), {QLatin1String(g)}); }
    static double linesOf(const DocKind& k, const QString& n)
    {
        return value(QStringLiteral("select coalesce(sum(%1),0) from %2 where %3=?").arg(k.lineTotal, k.lines, k.lineColumn()), {n});
    }

    // The earlier till's ticket: lines at the goods, the header owing and taking the due it cut or
    // rounded (12.35 of goods paid 12.00), no difference line; its own ticket beside it; then the
    // sale's posting as that till called it.
    static void earlierTicket(const QString& djh, const QList<Line>& lines, double due)
    {
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        double discount = 0;
        for (const Line& l : lines) {
            const Batch b = batchOf(l.g);
            const double zje = roundStored(l.sl * l.dj * l.dzl);
            discount += l.sl * l.dj - zje;
            insertRow(QStringLiteral("jxc_lsxssp"),
                      {{"gl_djh", djh},     {"g_sn", QLatin1String(l.g)}, {"ls_dj", l.dj},      {"ls_sl", l.sl},   {"ls_zje", zje},
                       {"ls_dzl", l.dzl},   {"ls_zhje", l.dj * l.dzl},   {"a_name", adminName}, {"t_yxq", b.yxq},  {"t_ph", b.ph},
                       {"t_mjph", ""},      {"t_scrq", b.scrq},          {"ls_cbj", 5},         {"ls_zcb", 5 * l.sl}, {"ls_lsj", l.dj},
                       {"ls_zsl", l.sl},    {"dw_name", "盒"},           {"g_sptm", ""},        {"ls_cksl", l.sl}, {"ls_je", zje},
                       {"ls_taxdj", l.dj},  {"g_zhxs", 1},               {"t_zp", ""},          {"ls_tax", 0},     {"ls_taxje", 0}});
            insertRow(QStringLiteral("jxc_posxssp"),
                      {{"gl_djh", djh},    {"g_sn", QLatin1String(l.g)}, {"pos_dj", l.dj},    {"pos_sl", l.sl},     {"pos_zje", zje},
                       {"pos_dzl", l.dzl}, {"pos_zhje", l.dj * l.dzl},  {"a_name", adminName}, {"t_yxq", b.yxq},   {"t_ph", b.ph},
                       {"t_mjph", ""},     {"t_scrq", b.scrq},          {"pos_cbj", 5},       {"pos_zcb", 5 * l.sl}, {"pos_lsj", l.dj},
                       {"pos_zsl", l.sl},  {"dw_name", "盒"},           {"g_sptm", ""}});
        }
        execSql(QStringLiteral("update jxc_lsxssp set id2=id where gl_djh=?"), {djh});
        insertRow(QStringLiteral("jxc_posxsd"),
                  {{"gl_djh", djh},      {"hy_sn", ""},     {"pos_xsrq", now},      {"kh_sn", getDefaultKhSn()}, {"ck_sn", "100001"},
                   {"pos_yfje", due},    {"pos_sfje", due}, {"pos_mlje", 0},        {"a_name", adminName},       {"u_sn", "1001"},
                   {"pos_note", ""},     {"pos_zffs", 1},   {"pos_xj", due},        {"pos_czk", 0},              {"pos_yhk", 0},
                   {"pos_djq", 0},       {"pos_yhje", 0},   {"pos_yhzkje", discount}, {"pos_rjid", ""},          {"pos_bcjf", 0},
                   {"pos_zjf", 0},       {"pos_jfye", 0},   {"pos_zlje", 0},        {"pos_hyjz", 0},             {"pos_station", 1}});
        SaleHeaderRow sale;
        sale.djh = djh;
        sale.khSn = getDefaultKhSn();
        sale.ckSn = QStringLiteral("100001");
        sale.uSn = QStringLiteral("1001");
        sale.date = day();
        sale.yfje = due;
        sale.sfje = due;
        sale.kmmc = QStringLiteral("现金");
        sale.status = 1;
        sale.checker = adminName;
        sale.chkrq = day();
        sale.dhbz = 1;
        sale.tenders = SaleTenders{1, due, 0, 0, 0, QString(), QString(), 0};
        writeSaleHeader(sale);
        postSpxs(djh, kTillLedgerMark);
    }

    // The earlier till's return of the whole ticket: the header at the refund, the lines at the
    // goods they name, no difference line.
    static void earlierTillReturn(const QString& djh, const QString& ticket, double refund)
    {
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,th_je,th_dzl,th_zhje,th_lsj,th_cbj,th_zcb,th_zsl,g_zhxs,"
                               "dw_name,g_sptm,t_yxq,t_ph,t_scrq,t_mjph,id2,gl_djh2,a_name,th_tax,th_taxdj,th_taxje,t_cfsm,pos_mark) "
                               "select ?,g_sn,ls_dj,ls_sl,ls_zje,ls_zje,ls_dzl,ls_zhje,ls_lsj,ls_cbj,ls_zcb,ls_zsl,1,dw_name,g_sptm,t_yxq,t_ph,"
                               "t_scrq,t_mjph,id,gl_djh,a_name,0,ls_dj,0,'',? from jxc_lsxssp where gl_djh=? and g_sn<>'00000000' order by id"),
                {djh, kTillSession, ticket});
        execSql(QStringLiteral("insert into jxc_posxssp (gl_djh,g_sn,pos_dj,pos_sl,pos_zje,pos_dzl,pos_zhje,a_name,t_yxq,t_ph,t_mjph,t_scrq,"
                               "pos_cbj,pos_zcb,pos_lsj,pos_zsl,dw_name,g_sptm) select gl_djh,g_sn,th_dj,-th_sl,-th_zje,th_dzl,-th_zje,a_name,"
                               "t_yxq,t_ph,t_mjph,t_scrq,th_cbj,th_zcb,th_lsj,-th_zsl,dw_name,g_sptm from jxc_xsthsp where gl_djh=? order by id"),
                {djh});
        insertRow(QStringLiteral("jxc_posxsd"),
                  {{"gl_djh", djh},        {"hy_sn", ""},          {"kh_sn", getDefaultKhSn()}, {"ck_sn", "100001"}, {"u_sn", "1001"},
                   {"pos_xsrq", now},      {"pos_yfje", -refund},  {"pos_sfje", -refund},       {"pos_mlje", 0},     {"pos_yhje", 0},
                   {"pos_yhzkje", 0},      {"a_name", adminName},  {"pos_note", ""},            {"pos_zffs", 1},     {"pos_xj", -refund},
                   {"pos_czk", 0},         {"pos_yhk", 0},         {"pos_djq", 0},              {"pos_bcjf", 0},     {"pos_jfye", 0},
                   {"pos_zjf", 0},         {"pos_hyjz", 0},        {"pos_station", 1}});
        insertApprovedXsth(djh, day(),
                           {.partnerSn = getDefaultKhSn(), .ckSn = QStringLiteral("100001"), .uSn = QStringLiteral("1001"), .yfje = -refund, .sfje = -refund, .fpje = -refund,
                            .kmmc = QStringLiteral("现金"), .qk = 1});
        postXsth(djh, {.ledgerMark = kTillLedgerMark});
    }

    // A receipt or a sale as the back office saved it (payable the goods, `paid` typed, the rest
    // owed), and, `approved`, as the earlier approval booked it: the settlement, no cent settling.
    static void earlierDocument(const DocKind& k, const QString& number, const QList<Line>& lines, double paid, bool approved)
    {
        const bool sale = &k == &spxsKind();
        const QString p = sale ? QStringLiteral("ls_") : QStringLiteral("jh_");
        double goods = 0;
        for (const Line& l : lines) {
            const Batch b = batchOf(l.g);
            const double zje = roundStored(l.sl * l.dj * l.dzl);
            goods += zje;
            QVariantMap row{{k.lineColumn(), number},     {"g_sn", QLatin1String(l.g)}, {p + "dj", l.dj},     {p + "sl", l.sl},
                            {p + "zsl", l.sl},            {p + "zje", zje},             {p + "je", zje},      {p + "dzl", l.dzl},
                            {p + "tax", 0},               {p + "taxdj", l.dj * l.dzl},  {p + "taxje", 0},     {"g_zhxs", 1},
                            {"dw_name", "盒"},            {"t_ph", b.ph},               {"t_yxq", b.yxq},     {"t_scrq", b.scrq},
                            {"t_mjph", ""},               {"a_name", adminName}};
            if (sale)
                row.insert(QVariantMap{{"ls_cksl", 0}, {"ls_cbj", 5}, {"ls_zcb", 5 * l.sl}, {"ls_lsj", l.dj}, {"ls_zhje", l.dj * l.dzl}, {"t_zp", ""}});
            insertRow(k.lines, row);
        }
        goods = roundStored(goods);
        QVariantMap head{{k.number, number},          {k.head.date, day()},        {k.head.partner, sale ? getDefaultKhSn() : QStringLiteral("100001")},
                         {k.head.warehouse, "100001"}, {k.head.handler, "1001"},     {k.head.payable, goods},
                         {k.head.paid, paid},          {k.head.settlement, 1},       {k.head.account, "现金"},
                         {k.head.paidSince, 0},        {k.status, 0},                {"a_name", adminName}};
        head.insert(sale ? QStringLiteral("ls_yhje") : QStringLiteral("j_yhje"), 0);
        if (sale)
            head.insert(QStringLiteral("ls_dhbz"), 0);
        insertRow(k.header, head);
        if (!approved)
            return;
        execSql(QStringLiteral("update %1 set %2=1, %3=?, %4=? where %5=?").arg(k.header, k.status, k.checker, k.checkDate, k.number),
                {adminName, day(), number});
        settleYhsp(k, number);
        if (sale)
            postSpxs(number);
        else
            postCgjh(number);
    }

    // Approved as the approval dialog's 确定 does it, or with 审核全部: its refusal, empty once done.
    static QString approve(const DocKind& k, const QString& n, bool all)
    {
        if (all) {
            const ApproveAllOutcome o = approveAllDocuments(k, {n}, [](const QString&) { return true; });
            return o.approved == 1 ? QString() : o.messages.isEmpty() ? QStringLiteral("not approved") : o.messages.first().text;
        }
        // A document window approves with its own copy of the kind.
        const DocKind windowKind = k;
        const DocOutcome o = approveDocument(windowKind, n, {.answeredAll = true});
        return o.result == DocResult::Done ? QString() : o.message.isEmpty() ? QStringLiteral("not approved") : o.message;
    }
    static QString takeBack(const DocKind& k, const QString& n)
    {
        const DocOutcome o = unapproveDocument(k, n, {.answeredAll = true});
        return o.result == DocResult::Done ? QString() : o.message;
    }
};

// The earlier till's tickets and its return, taken back in the back office and approved again by
// either path: approved at once, booking what changed hands, with the cut or rounding now in the
// difference line as this version's till states it.
TEST_F(EarlierRowsTest, TillDocumentsTakenBackAreApprovedAgainAtWhatChangedHands)
{
    struct Case {
        const char* name;
        QList<Line> lines;
        double due;
    };
    const QList<Case> cases = {
        {"cut to the yuan", {{"10000002", 1, 12.35, 1}}, 12.00},
        {"a member's price rounded up", {{"10000002", 1, 12.35, 0.9}}, 11.12},
        {"whole yuan over lines", {{"10000002", 3, 12.35, 1}, {"10000001", 1, 17.70, 1}}, 54.00},
    };
    int n = 0;
    // 0: the dialog; 1: 审核全部; 2: a line's quantity typed and typed back on the pending tab first.
    for (int path : {0, 1, 2}) {
        const bool all = path == 1;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (all ? " by 审核全部" : path == 2 ? " with a line typed back" : " by the dialog"));
            const QString ticket = QStringLiteral("XS%1").arg(++n, 11, 10, QLatin1Char('0'));
            earlierTicket(ticket, c.lines, c.due);
            const double cashBefore = cash(), owesBefore = customerOwes(), stockBefore = stock("10000002");
            ASSERT_EQ(takeBack(spxsKind(), ticket), QString());
            EXPECT_NEAR(cash(), cashBefore - c.due, 1e-6);
            if (path == 2) {
                const Line& l = c.lines.first();
                const Batch b = batchOf(l.g);
                SaleLineValues v;
                v.unit = QStringLiteral("盒");
                v.price = v.taxdj = v.lsj = l.dj;
                v.dzl = l.dzl;
                v.sl = l.sl;
                v.total = roundStored(l.sl * l.dj * l.dzl);
                v.ph = QLatin1String(b.ph);
                v.yxq = QLatin1String(b.yxq);
                v.scrq = QLatin1String(b.scrq);
                writeSaleLine(value(QStringLiteral("select min(id) from jxc_lsxssp where gl_djh=?"), {ticket}), QLatin1String(l.g),
                              QStringLiteral("100001"), v, true);
            }
            EXPECT_EQ(approve(spxsKind(), ticket, all), QString());
            EXPECT_NEAR(cash(), cashBefore, 1e-6) << "the ticket took its due";
            EXPECT_NEAR(customerOwes(), owesBefore, 1e-6);
            EXPECT_NEAR(stock("10000002"), stockBefore, 1e-6);
            EXPECT_NEAR(value(QStringLiteral("select ls_sfje from jxc_lsxsd where gl_djh=?"), {ticket}), c.due, 1e-6);
            EXPECT_NEAR(linesOf(spxsKind(), ticket), c.due, 1e-6) << "the lines come to the due";
        }

        // The return the earlier till wrote of a ticket cut to 12.00: refund 12.00, lines 12.35.
        if (path == 2)
            continue;
        SCOPED_TRACE(all ? "return by 审核全部" : "return by the dialog");
        const QString ticket = QStringLiteral("XS%1").arg(++n, 11, 10, QLatin1Char('0'));
        const QString back = QStringLiteral("XT%1").arg(n, 11, 10, QLatin1Char('0'));
        earlierTicket(ticket, {{"10000002", 1, 12.35, 1}}, 12.00);
        earlierTillReturn(back, ticket, 12.00);
        const double cashBefore = cash(), stockBefore = stock("10000002");
        ASSERT_EQ(takeBack(xsthKind(), back), QString());
        EXPECT_NEAR(cash(), cashBefore + 12.00, 1e-6);
        EXPECT_EQ(approve(xsthKind(), back, all), QString());
        EXPECT_NEAR(cash(), cashBefore, 1e-6) << "the return gave back its refund";
        EXPECT_NEAR(stock("10000002"), stockBefore, 1e-6);
        EXPECT_NEAR(linesOf(xsthKind(), back), 12.00, 1e-6);
    }
}

// A receipt and a sale the earlier version approved at a fraction of a cent, returned whole
// through 整单退货: saved and approved at the cents that changed hands.
TEST_F(EarlierRowsTest, SourcesApprovedAtAFractionOfACentAreReturnedWhole)
{
    earlierDocument(cgjhKind(), QStringLiteral("CJ00000000001"), {{"10000002", 3, 2.662657, 1}}, 7.99, true);
    earlierDocument(spxsKind(), QStringLiteral("XS00000000001"), {{"10000002", 2.5, 9.00, 0.87}}, 19.58, true);

    double before = cash(), owed = supplierOwed();
    const ZdthPrepared r = prepareZdth(QStringLiteral("CJ00000000001"), docOpeningNumber(cgthKind()), day());
    ASSERT_TRUE(r.found) << r.refusal.toStdString();
    CgthHeader ch{.partnerSn = r.ghsSn, .ckSn = QStringLiteral("100001"), .uSn = QStringLiteral("1001"), .date = day(), .yfje = r.yfje,
                  .sfje = r.sfje, .kmmc = QStringLiteral("现金")};
    QString saved, refusal;
    try {
        saved = saveCgth(r.number, docEntryFigures(cgthKind(), r.number), ch, true, r.source);
    } catch (const DbError& e) {
        refusal = e.message();
    }
    EXPECT_EQ(refusal, QString());
    EXPECT_NEAR(cash(), before + 7.99, 1e-6) << "the supplier pays back what it took";
    EXPECT_NEAR(supplierOwed(), owed, 1e-6) << "the return pays back what it takes off the account";

    before = cash();
    owed = customerOwes();
    const XsthWholeSale w = prepareWholeXsth(QStringLiteral("XS00000000001"), docOpeningNumber(xsthKind()), day());
    ASSERT_TRUE(w.found) << w.refusal.toStdString();
    XsthHeader xh{.partnerSn = w.khSn, .ckSn = QStringLiteral("100001"), .uSn = QStringLiteral("1001"), .date = day(), .yfje = w.yfje,
                  .sfje = w.sfje, .kmmc = QStringLiteral("现金")};
    refusal.clear();
    try {
        saved = saveXsth(w.number, docEntryFigures(xsthKind(), w.number), xh, true, QStringLiteral("XS00000000001"));
    } catch (const DbError& e) {
        refusal = e.message();
    }
    EXPECT_EQ(refusal, QString());
    EXPECT_NEAR(cash(), before - 19.58, 1e-6) << "the customer gets back what was received";
    EXPECT_NEAR(customerOwes(), owed, 1e-6);
}

// Pending sales the earlier version left: one whose header does not state its lines is refused
// with what the clerk can do, and once a line is changed is approved at what the clerk set as
// received; one whose part received it had capped at the total keeps that part when goods are added.
TEST_F(EarlierRowsTest, PendingSalesKeepWhatTheClerkSetAsReceived)
{
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "by 审核全部" : "by the dialog");
        const QString unstated = all ? QStringLiteral("XS00000000011") : QStringLiteral("XS00000000012");
        earlierDocument(spxsKind(), unstated, {{"10000002", 1, 12.50, 1}, {"10000001", 1, 8.00, 1}}, 20.50, false);
        execSql(QStringLiteral("update jxc_lsxsd set ls_yfje=15.50 where gl_djh=?"), {unstated});
        EXPECT_EQ(approve(spxsKind(), unstated, all),
                  QStringLiteral("销售单“") + unstated + QStringLiteral("”的合计与商品明细不符，请在待审核单据中修改其商品明细（合计随之重算）后再审核！"));

        const qint64 id = value(QStringLiteral("select id from jxc_lsxssp where gl_djh=? and g_sn='10000002'"), {unstated});
        SaleLineValues v;
        v.unit = QStringLiteral("盒");
        v.price = v.taxdj = 12.50;
        v.sl = 2;
        v.total = 25;
        v.lsj = 12.50;
        v.ph = QStringLiteral("C1");
        v.yxq = QStringLiteral("2028-01");
        v.scrq = QStringLiteral("2025-02-01");
        writeSaleLine(id, QStringLiteral("10000002"), QStringLiteral("100001"), v, true);
        const double before = cash(), owes = customerOwes();
        EXPECT_EQ(approve(spxsKind(), unstated, all), QString());
        EXPECT_NEAR(cash(), before + 20.50, 1e-6);
        EXPECT_NEAR(customerOwes(), owes + 12.50, 1e-6);

        // Received 8.80 of 8.80: the header cannot tell a part the earlier version capped at the
        // total from the whole, and reads as received whole.
        const QString capped = all ? QStringLiteral("XS00000000021") : QStringLiteral("XS00000000022");
        earlierDocument(spxsKind(), capped, {{"10000002", 1, 8.80, 1}}, 8.80, false);
        const qint64 line = value(QStringLiteral("select id from jxc_lsxssp where gl_djh=?"), {capped});
        v.price = v.taxdj = v.lsj = 8.80;
        v.sl = 3;
        v.total = 26.40;
        writeSaleLine(line, QStringLiteral("10000002"), QStringLiteral("100001"), v, true);
        const double cashBefore = cash(), owesBefore = customerOwes();
        EXPECT_EQ(approve(spxsKind(), capped, all), QString());
        EXPECT_NEAR(cash(), cashBefore + 26.40, 1e-6) << "received whole, the two boxes added are received too";
        EXPECT_NEAR(customerOwes(), owesBefore, 1e-6);
    }
}

// What a document's writer took as paid decides what a line change on the pending tab leaves
// paid: the till's ticket and return were paid whole; a document the earlier version stored, with
// nothing kept, reads its paid against its total (the total paid is the whole, less a part). Taken
// back where approved, a box added through the line editor or a line deleted, approved through the
// dialog as it shows the amount or by 审核全部: the cash and the partner's balance move as the
// clerk's intent gives them, and no difference line gives a box away.
TEST_F(EarlierRowsTest, ALineChangeKeepsWhatTheDocumentsWriterTookAsPaid)
{
    goods("10000003", "板蓝根颗粒", "6901003", "BLGKL", 12.35, 1);
    batch("10000003", "B1", "2025-01-01", "2027-01", 20);
    // The sale screen loads the settings when it opens: the rights come after.
    screen();
    rightSj = rightCbj = true;

    enum class Change { BoxAdded, LineDeleted };
    struct Source {
        const char* name;
        const DocKind& kind;
        // Writes the document as its writer did and leaves it pending, with a second line to delete
        // for `LineDeleted`.
        std::function<QString(Change)> make;
        const char* raised;   // the goods of the line a box is added to
        const char* deleted;  // the goods of the line deleted
        double part;          // what the clerk set as a part; 0: paid whole
    };
    int serial = 0;
    const auto earlier = [&](const DocKind& k, double paid, bool approved) {
        return [&k, paid, approved, &serial](Change) {
            const QString n = k.prefix + QStringLiteral("%1").arg(++serial + 500, 11, 10, QLatin1Char('0'));
            earlierDocument(k, n, {{"10000001", 1, 12.50, 1}, {"10000002", 1, 8.80, 1}}, paid, approved);
            if (approved)
                EXPECT_EQ(takeBack(k, n), QString());
            return n;
        };
    };
    const QList<Source> sources = {
        {"a till ticket of 3 × 12.35", spxsKind(),
         [this](Change c) {
             const QString ticket = c == Change::BoxAdded ? sell(QStringLiteral("6901003"), 3)
                                                          : sell(QStringList{QStringLiteral("6901003"), QStringLiteral("6901001")}, 3);
             EXPECT_EQ(takeBack(spxsKind(), ticket), QString());
             return ticket;
         },
         "10000003", "10000001", 0},
        // Its line deleted on the pending tab is another matter: the deletion itself.
        {"a till return of 2 of 3 × 12.35", xsthKind(),
         [this](Change) {
             const QString ticket = sell(QStringLiteral("6901003"), 3);
             QString no = newReturnNumber(tillMark);
             copyReturnLines(no, findReturnSale(ticket), tillMark);
             EXPECT_EQ(changeReturnQuantity(value(QStringLiteral("select id from jxc_xsthsp where gl_djh=?"), {no}), QStringLiteral("2"), tillMark),
                       QString());
             const PosReturnResult r = postPosReturn(no, findReturnSale(ticket), proposedRefund(no, tillMark), tillMark);
             EXPECT_EQ(r.refusal, QString());
             EXPECT_EQ(takeBack(xsthKind(), r.djh), QString());
             return r.djh;
         },
         "10000003", nullptr, 0},
        {"the earlier version's till ticket of 3 × 12.35 cut to 37.00", spxsKind(),
         [&serial](Change c) {
             const QString ticket = QStringLiteral("XS%1").arg(++serial + 500, 11, 10, QLatin1Char('0'));
             if (c == Change::BoxAdded)
                 earlierTicket(ticket, {{"10000002", 3, 12.35, 1}}, 37.00);
             else
                 earlierTicket(ticket, {{"10000002", 3, 12.35, 1}, {"10000001", 1, 12.50, 1}}, 49.00);
             EXPECT_EQ(takeBack(spxsKind(), ticket), QString());
             return ticket;
         },
         "10000002", "10000001", 0},
        {"the earlier version's sale received whole, approved", spxsKind(), earlier(spxsKind(), 21.30, true), "10000002", "10000002", 0},
        {"the earlier version's receipt paid whole, pending", cgjhKind(), earlier(cgjhKind(), 21.30, false), "10000002", "10000002", 0},
        {"the earlier version's sale received 15.00 of 21.30, pending", spxsKind(), earlier(spxsKind(), 15, false), "10000002", "10000002",
         15},
    };

    for (const Source& source : sources) {
        const DocKind& k = source.kind;
        const bool sale = &k == &spxsKind(), receipt = &k == &cgjhKind();
        const double sign = k.negated ? -1 : 1;
        // The cash journal's and the partner's balance's signs of what was paid and of the rest.
        const double cashSign = sale ? 1 : -1, owesSign = k.negated ? -1 : 1;
        for (const Change change : {Change::BoxAdded, Change::LineDeleted}) {
            if (change == Change::LineDeleted && !source.deleted)
                continue;
            for (const bool all : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1, %2, %3")
                                 .arg(QString::fromUtf8(source.name), change == Change::BoxAdded ? QStringLiteral("a box added") : QStringLiteral("a line deleted"),
                                      all ? QStringLiteral("审核全部") : QStringLiteral("the dialog"))
                                 .toStdString());
                const QString n = source.make(change);
                ASSERT_FALSE(n.isEmpty());
                const auto header = [&](const QString& column) {
                    return sign * value(QStringLiteral("select %1 from %2 where %3=?").arg(column, k.header, k.number), {n});
                };
                const auto goodsLine = [&](const char* g) {
                    return value(QStringLiteral("select %1 from %2 where %3=? and g_sn=?").arg(k.lineTotal, k.lines, k.lineColumn()),
                                 {n, QLatin1String(g)});
                };
                // What it comes to: its lines, a cut or rounding among them.
                const double before = linesOf(k, n);
                EXPECT_NEAR(header(k.head.paid), source.part ? source.part : before, 1e-6);
                const double raisedTo = value(QStringLiteral("select %1 from %2 where %3=? and g_sn=?")
                                                  .arg(sale ? QStringLiteral("ls_sl") : receipt ? QStringLiteral("jh_sl") : QStringLiteral("th_sl"),
                                                       k.lines, k.lineColumn()),
                                              {n, QLatin1String(source.raised)})
                                        + 1;
                const double boxPrice = goodsLine(source.raised) / (raisedTo - 1);
                const double after = roundStored(change == Change::BoxAdded ? before + boxPrice : before - goodsLine(source.deleted));

                std::unique_ptr<DocWindow> w;
                if (sale)
                    w = std::make_unique<TF_Spxs>();
                else if (receipt)
                    w = std::make_unique<TF_Cgjh>();
                else
                    w = std::make_unique<TF_Xsth>();
                QString shown;
                w->runModal = [&](QDialog& d) {
                    bool ok = false;
                    if (auto* e = dynamic_cast<TF_Spxs_Sele*>(&d)) {
                        e->tsl->setValue(raisedTo);
                        e->quantityChanged();
                        ok = e->btnOKClick();
                    } else if (auto* e = dynamic_cast<TF_Xsth_Sele*>(&d)) {
                        e->tsl->setValue(raisedTo);
                        ok = e->btnOKClick();
                    } else if (auto* e = dynamic_cast<TF_Cgjh_Sele*>(&d)) {
                        e->FormActivate();
                        e->typeQuantity(raisedTo);
                        ok = e->btnOKClick();
                    } else if (auto* c = dynamic_cast<TF_DocCheck*>(&d)) {
                        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
                        QApplication::sendEvent(c->tsfje, &in);
                        shown = c->tsfje->text();
                        ok = c->btnOKClick() == DocResult::Done;
                    }
                    return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
                };
                w->runReport = [](const Report&, bool) { return true; };
                w->FormActivate();
                DocPendingTab& tab = *w->pendingTab;
                tab.search();
                tab.select(n);
                ASSERT_EQ(tab.currentNumber(), n);
                const char* g = change == Change::BoxAdded ? source.raised : source.deleted;
                for (int r = 0; r < tab.Q_Shsp.rowCount(); ++r)
                    if (tab.lineGoods(r) == QLatin1String(g))
                        tab.gridShsp->view()->selectRow(r);
                ASSERT_EQ(tab.lineGoods(tab.currentLineRow()), QLatin1String(g));
                prompt->answers = {Prompt::Answer::Yes};
                if (change == Change::BoxAdded)
                    w->btnModiSpClick();
                else
                    w->btnDelSpClick();
                // The whole follows the total; a part stays, capped by a total below it.
                const double paid = source.part ? std::min(source.part, after) : after;
                EXPECT_NEAR(linesOf(k, n), after, 1e-6);
                EXPECT_NEAR(header(k.head.paid), paid, 1e-6);

                const double cashBefore = cash(), owesBefore = receipt ? supplierOwed() : customerOwes();
                tab.search();
                tab.select(n);
                prompt->answers = {Prompt::Answer::Yes};
                if (all)
                    w->checkAllClick();
                else
                    w->checkPendingClick();
                ASSERT_EQ(value(QStringLiteral("select %1 from %2 where %3=?").arg(k.status, k.header, k.number), {n}), 1)
                    << prompt->texts().join(QLatin1Char('|')).toStdString();
                if (!all)
                    EXPECT_EQ(shown, QString::number(paid, 'f', 2));
                EXPECT_NEAR(cash() - cashBefore, cashSign * paid, 1e-6);
                EXPECT_NEAR((receipt ? supplierOwed() : customerOwes()) - owesBefore, owesSign * (after - paid), 1e-6);
                EXPECT_NEAR(linesOf(k, n), after, 1e-6) << "no line gives goods away";
                prompt->clear();
            }
        }
    }
}

}  // namespace
