#include <QLineEdit>
#include <QSqlQuery>
#include <QStringList>
#include <tuple>

#include "admin/nzjsrules.h"
#include "core/db/datamodule.h"
#include "core/doc/approval.h"
#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/ledger/kcjs.h"
#include "core/ledger/ledgers.h"
#include "core/ledger/posting.h"
#include "core/ledger/tkc.h"
#include "core/ledger/postskdj.h"
#include "core/ledger/settledyear.h"
#include "finance/financerules.h"
#include "platform/dberror.h"
#include "purchase/cgthrules.h"
#include "purchase/jthrules.h"
#include "purchase/purchaserules.h"
#include "tests/purchase/purchasefixture.h"
#include "tests/support/agreeing.h"
#include "tests/support/tablerows.h"

// Un-approving receipts and returns from the purchase and return query, and preparing a
// whole-receipt return.

namespace {

class JthTest : public PurchaseTest {
protected:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        csKp = QStringLiteral("1");
        csKc = QStringLiteral("0");
        jeDigits = 2;
        // Stock before the documents under test: an earlier and a later receipt of the same goods.
        // The documents under test fall into the later one's month, whose month row holds the
        // current stock.
        receipt(QStringLiteral("CJ0"), QStringLiteral("2025-01-05"), {{"10000001", 10, 4, "B0"}}, 40);
        receipt(QStringLiteral("CJ9"), QStringLiteral("2025-06-20"), {{"10000001", 5, 6, "B9"}, {"10000002", 3, 7, ""}}, 0);
        ASSERT_EQ(approveCgjh(QStringLiteral("CJ0")), DocResult::Done);
        ASSERT_EQ(approveCgjh(QStringLiteral("CJ9")), DocResult::Done);
    }

    struct Line {
        const char* g;
        double sl, dj;
        const char* ph;
    };

    void receipt(const QString& jSn, const QString& date, const std::vector<Line>& lines, double paid, const QVariantMap& extra = {})
    {
        double total = 0;
        for (const Line& l : lines) {
            total += l.sl * l.dj;
            execSql(QStringLiteral("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_je, jh_zje, g_zhxs, jh_dzl, jh_tax, "
                                   "jh_taxdj, jh_taxje, t_ph, t_yxq, t_scrq, t_mjph, a_name, dw_name) values (?, ?, ?, ?, ?, ?, ?, 1, 1, "
                                   "0, ?, 0, ?, ?, '2025-01-01', '', 'admin', '盒')"),
                    {jSn, QLatin1String(l.g), l.sl, l.sl, l.dj, l.sl * l.dj, l.sl * l.dj, l.dj, QLatin1String(l.ph),
                     QString::fromLatin1(*l.ph ? "2027-01" : "0000-00")});
        }
        QVariantMap header{{"j_sn", jSn},       {"ghs_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "1001"},  {"j_jhrq", date},
                           {"j_yfje", total},   {"j_sfje", paid},     {"j_jsfs", 1},       {"j_kmmc", "现金"}, {"j_status", 0},
                           {"j_yhje", 0},       {"j_note", "备注"},   {"a_name", "admin"}, {"j_sn2", ""},      {"j_yf", 0},
                           {"j_bzf", 0},        {"j_yffs", ""},       {"j_fpje", 0},       {"j_fpno", ""},     {"j_th", 0},
                           {"j_hkje", 0}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            header.insert(it.key(), it.value());
        insertRow(QStringLiteral("jxc_jhd"), header);
    }

    void returnDoc(const QString& djh, const QString& date, double sl, double dj, double refund)
    {
        execSql(QStringLiteral("insert into jxc_thsp (gl_djh, g_sn, th_sl, th_zsl, th_dj, th_je, th_zje, g_zhxs, th_dzl, th_tax, th_taxdj, "
                               "th_taxje, t_ph, t_yxq, t_scrq, t_mjph, a_name, dw_name) values (?, '10000001', ?, ?, ?, ?, ?, 1, 1, 0, ?, 0, "
                               "'B0', '2027-01', '2025-01-01', '', 'admin', '盒')"),
                {djh, sl, sl, dj, sl * dj, sl * dj, dj});
        insertRow(QStringLiteral("jxc_thd"), {{"gl_djh", djh}, {"ghs_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "1001"},
                                              {"th_thrq", date}, {"th_yfje", -sl * dj}, {"th_sfje", -refund}, {"th_jsfs", 1},
                                              {"th_kmmc", "现金"}, {"th_status", 0}, {"th_note", ""}, {"a_name", "admin"},
                                              {"th_fpje", 0}, {"th_fpno", ""}, {"th_hkje", 0}});
    }

    // A payment against the document from the document-payment dialog, on the bank account.
    void payDocument(const QString& djh, const QString& fk, double amount)
    {
        insertRow(QStringLiteral("jxc_ysyfk_dj"),
                  {{"gl_djh", fk}, {"k_ghskh", "100001"}, {"k_rq", "2025-06-15"}, {"a_name", "admin"}, {"u_sn", "1001"},
                   {"k_fkfs", "银行"}, {"k_sfje", amount}, {"k_yhje", 0}, {"k_qcje", 0}, {"k_yfje", 0}, {"k_type", "ghs"},
                   {"k_djlx", "FK"}, {"k_djtxt", "单据付款"}, {"k_note", QStringLiteral("单据【") + djh + QStringLiteral("】付款 ")},
                   {"k_flag", -1}, {"gl_djh2", djh}, {"k_check", 0}});
        ASSERT_EQ(postFkdj(fk), DocResult::Done);
        execSql(QStringLiteral("update jxc_jhd set j_hkje=j_hkje+? where j_sn=?"), {amount, djh});
    }

    // Everything a posting writes or moves, as text to compare.
    static QStringList state()
    {
        return tableRows({
            "select g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj from jxc_kcsp order by g_sn, ck_sn",
            "select g_sn, g_kc, g_cgpl, g_pjjj from jxc_goods order by g_sn",
            "select g_sn, ck_sn, t_ph, t_yxq, t_sl from jxc_tkc where t_sl<>0 order by g_sn, t_ph",
            "select gl_djh, g_sn, gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje from jxc_goodslist order by id",
            "select gl_djh, xj_kmmc, xj_rq, xj_je, xj_ljje, xj_note from jxc_xjyh order by id",
            "select gl_djh, k_rq, k_yfje, k_sfje, k_ljje from jxc_ysyfk order by id",
            "select gl_djh from jxc_ysyfk_dj order by id",
            "select gl_djh, fp_yfje, fp_kpje, fp_ljje from jxc_fpdjb order by id",
            "select gl_djh, fy_je from jxc_yyfy order by id",
            "select ck_sn, js_rq, js_sl, js_zje from jxc_kcjs order by ck_sn, js_rq",
            "select ghs_lwje from jxc_ghsxx order by ghs_sn",
        });
    }

    DocOutcome unCheck(const QString& djh, JthView view = JthView::Documents, bool stockAnswer = true)
    {
        // The operator confirms the un-approval and answers the batch question with stockAnswer.
        return answering([&](const ApprovalRequest& r) { return unCheckDocument(view, djh, r); }, {},
                         [&](const QString& q) { return q == reversalQuestion(djh) || stockAnswer; });
    }

    void setRight(int position, QChar value)
    {
        QString rights = getSqlValue(QStringLiteral("select cggl from jxc_role where r_sn=?"), {roleSn});
        rights[position - 1] = value;
        execSql(QStringLiteral("update jxc_role set cggl=? where r_sn=?"), {rights, roleSn});
    }

    int logRows() { return count(QStringLiteral("jxc_log")); }

    // A return dated after every receipt, at the payable its lines come to, nothing refunded.
    static CgthHeader returnHeader(double yfje)
    {
        CgthHeader h;
        h.partnerSn = h.ckSn = QStringLiteral("100001");
        h.uSn = QStringLiteral("1001");
        h.date = QStringLiteral("2025-07-01");
        h.yfje = yfje;
        return h;
    }
    static QString saveReturn(const ZdthPrepared& p, double yfje, bool approveNow)
    {
        return saveCgth(p.number, docEntryFigures(cgthKind(), p.number), returnHeader(yfje), approveNow);
    }
    // What a return written before receipts were guarded could leave: its lines taken while the
    // receipt, pending, read as approved.
    QString returnWrittenWhilePending(const QString& jSn, double yfje)
    {
        execSql(QStringLiteral("update jxc_jhd set j_status=1 where j_sn=?"), {jSn});
        const QString saved = saveReturn(prepareZdth(jSn, {}, QStringLiteral("2025-07-01")), yfje, false);
        execSql(QStringLiteral("update jxc_jhd set j_status=0 where j_sn=?"), {jSn});
        return saved;
    }
    static QString notApprovedText(const QString& jSn)
    {
        return QStringLiteral("采购进货单【") + jSn + QStringLiteral("】没有审核或已经取消审核，\r\n\r\n不能退货！");
    }
};

using R = DocResult;

// Rolls a case's arrangement back.
struct Undo {};

TEST_F(JthTest, ReceiptRoundTripWithBatchPaymentInvoiceFreightAndPaymentOnAnotherAccount)
{
    receipt(QStringLiteral("CJ1"), QStringLiteral("2025-06-10"), {{"10000001", 10, 5.5, "B1"}, {"10000002", 4, 7, ""}}, 30,
            {{"j_fpje", 83}, {"j_fpno", "FP1"}, {"j_yf", 3}, {"j_bzf", 2}, {"j_yffs", "我方付运费"}});
    // A row of another document whose note happens to name the receipt must survive.
    execSql(QStringLiteral("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_kmmc, xj_note, xj_chk, xj_ljje) "
                           "values ('2025-06-12', 'QT1', '其他', 5, '现金', '冲抵CJ1的运费', '1', 0)"));
    reCalcXjyh(QStringLiteral("现金"), QStringLiteral("2025-01-01"));
    const QStringList before = state();
    const int logBefore = logRows();

    ASSERT_EQ(approveCgjh(QStringLiteral("CJ1")), DocResult::Done);
    payDocument(QStringLiteral("CJ1"), QStringLiteral("FK1"), 20);
    ASSERT_NE(state(), before);
    ASSERT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("xj_kmmc='银行'")), 1);

    // The payment in the books is taken back first; pending, it goes with the receipt's approval.
    ASSERT_TRUE(reverseRegistration(QStringLiteral("FK1")).ok);
    const DocOutcome o = unCheck(QStringLiteral("CJ1"));
    ASSERT_EQ(o.result, R::Done) << o.message.toStdString();
    EXPECT_EQ(state(), before);
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_status from jxc_jhd where j_sn='CJ1'")), QStringLiteral("0"));
    EXPECT_EQ(number(QStringLiteral("select j_hkje from jxc_jhd where j_sn='CJ1'")), 0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")), QStringLiteral("取消审核采购进货单CJ1"));
    EXPECT_GT(logRows(), logBefore);
}

// A payment made on the receipt and approved is in the cash journal and the supplier's ledger:
// 取消审核 of the receipt is refused naming it and moves nothing. One still pending goes with
// the approval, as the receipt's own rows do.
TEST_F(JthTest, AnApprovedPaymentOnTheReceiptKeepsItsApproval)
{
    for (const bool approved : {true, false}) {
        SCOPED_TRACE(approved ? "approved" : "pending");
        const QString cj = approved ? QStringLiteral("CJ1") : QStringLiteral("CJ2");
        receipt(cj, QStringLiteral("2025-06-10"), {{"10000001", 10, 5.5, "B1"}}, 0);
        ASSERT_EQ(approveCgjh(cj), DocResult::Done);
        const FinanceOutcome paid = saveSettlement({cj, 7.95, "1001", "现金", {}, QStringLiteral("2025-06-11"), false});
        ASSERT_TRUE(paid.ok) << paid.message.toStdString();
        if (approved)
            ASSERT_TRUE(approveRegistration(paid.djh).ok);
        const QStringList before = state();
        const DocOutcome o = unCheck(cj);
        if (approved) {
            EXPECT_EQ(o.result, R::Refused);
            EXPECT_EQ(o.message, QStringLiteral("单据“CJ1”已有审核过的单据付款“") + paid.djh + QStringLiteral("”，\r\n\r\n请先取消该付款的审核，然后再取消审核！"));
            EXPECT_EQ(state(), before);
            EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh=?"), {paid.djh}), 1);
        } else {
            EXPECT_EQ(o.result, R::Done) << o.message.toStdString();
            EXPECT_EQ(count(QStringLiteral("jxc_ysyfk_dj"), QStringLiteral("gl_djh=?"), {paid.djh}), 0);
        }
    }
}

TEST_F(JthTest, ReturnRoundTripPutsGoodsBackAndRaisesPurchaseCount)
{
    returnDoc(QStringLiteral("CT1"), QStringLiteral("2025-06-10"), 4, 4, 16);
    const QStringList before = state();
    ASSERT_EQ(approveCgth(QStringLiteral("CT1")), DocResult::Done);
    const double cgpl = number(QStringLiteral("select g_cgpl from jxc_goods where g_sn='10000001'"));

    const DocOutcome o = unCheck(QStringLiteral("CT1"));
    ASSERT_EQ(o.result, R::Done) << o.message.toStdString();
    EXPECT_EQ(state(), before);
    EXPECT_EQ(number(QStringLiteral("select g_cgpl from jxc_goods where g_sn='10000001'")), cgpl + 1);
    EXPECT_EQ(getSqlValue(QStringLiteral("select th_status from jxc_thd where gl_djh='CT1'")), QStringLiteral("0"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")), QStringLiteral("取消审核采购退货单CT1"));
}

TEST_F(JthTest, RefusalsWriteNothing)
{
    receipt(QStringLiteral("CJ1"), QStringLiteral("2025-06-10"), {{"10000001", 10, 5.5, "B1"}}, 0);
    ASSERT_EQ(approveCgjh(QStringLiteral("CJ1")), DocResult::Done);
    returnDoc(QStringLiteral("CT1"), QStringLiteral("2025-06-10"), 1, 4, 0);
    ASSERT_EQ(approveCgth(QStringLiteral("CT1")), DocResult::Done);
    const auto pd = [] { return checkPdForUnCheck(QStringLiteral("CJ1")); };
    const auto tkcsl = [] { return checkTkcsl(QStringLiteral("CJ1"), QStringLiteral("100001"), QStringLiteral("CJ")); };
    const auto text = [](const QString& t) { return [t] { return t; }; };

    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* djh;
        JthView view;
        bool stockAnswer;
        R result;
        std::function<QString()> message;
    };
    const Case cases[] = {
        {"not the document view", [] {}, "CJ1", JthView::Totals, true, R::Refused, text(QStringLiteral("取消审核操作只能在“单据表”进行。"))},
        {"goods-in records", [] { execSql(QStringLiteral("insert into jxc_rksp (j_sn, gl_djh) values ('CJ1', 'RK1')")); }, "CJ1",
         JthView::Documents, true, R::Refused,
         text(QStringLiteral("该单据已有入库信息，不能取消审核！请在商品入库单\r\n\r\n中删除该单据的所有信息，然后再取消审核！"))},
        {"no right 6", [this] { setRight(6, QLatin1Char('0')); }, "CJ1", JthView::Documents, true, R::Refused,
         text(QStringLiteral("您没有取消审核采购进货单的权限！"))},
        {"no right 7", [this] { setRight(7, QLatin1Char('0')); }, "CT1", JthView::Documents, true, R::Refused,
         text(QStringLiteral("您没有取消审核采购退货单的权限！"))},
        {"stocktake after", [] {
             execSql(QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_kc) "
                                    "values ('pd', 'PD1', '2025-07-01', '10000001', '100001', 0, 0)"));
         }, "CJ1", JthView::Documents, true, R::Refused, pd},
        {"batch short, csKc off", [] { execSql(QStringLiteral("update jxc_tkc set t_sl=2 where t_ph='B1'")); }, "CJ1",
         JthView::Documents, true, R::Refused, tkcsl},
        {"batch short, csKc on, No", [] {
             csKc = QStringLiteral("1");
             execSql(QStringLiteral("update jxc_tkc set t_sl=2 where t_ph='B1'"));
         }, "CJ1", JthView::Documents, false, R::Cancelled, text({})},
        {"already pending", [] { execSql(QStringLiteral("update jxc_jhd set j_status=0 where j_sn='CJ1'")); }, "CJ1",
         JthView::Documents, true, R::AlreadyDone, text({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is arranged and undone inside a transaction of its own.
        try {
            runInTransaction([&] {
                c.arrange();
                const QString expected = c.message();
                ASSERT_TRUE(c.result != R::Refused || !expected.isEmpty());
                const QStringList before = state();
                const int logBefore = logRows();
                const DocOutcome o = unCheck(QString::fromLatin1(c.djh), c.view, c.stockAnswer);
                EXPECT_EQ(o.result, c.result);
                EXPECT_EQ(o.message, expected);
                EXPECT_EQ(state(), before);
                EXPECT_EQ(logRows(), logBefore);
                throw Undo{};
            });
        } catch (const Undo&) {
        }
        csKc = QStringLiteral("0");
    }

    // Negative stock allowed and confirmed: the receipt is reversed, its batch goes below zero.
    csKc = QStringLiteral("1");
    execSql(QStringLiteral("update jxc_tkc set t_sl=2 where t_ph='B1'"));
    EXPECT_EQ(unCheck(QStringLiteral("CJ1")).result, R::Done);
    EXPECT_EQ(number(QStringLiteral("select t_sl from jxc_tkc where t_ph='B1'")), -8);
}

TEST_F(JthTest, TwoWorkstationsUnApprovingReverseOnce)
{
    receipt(QStringLiteral("CJ1"), QStringLiteral("2025-06-10"), {{"10000001", 10, 5.5, "B1"}}, 0);
    ASSERT_EQ(approveCgjh(QStringLiteral("CJ1")), DocResult::Done);
    const QStringList approved = state();
    // The other workstation has just set the receipt pending and is still reversing it.
    OtherWorkstation other(*this, [](QSqlDatabase& db) {
        return QSqlQuery(db).exec(QStringLiteral("update jxc_jhd set j_status=0 where j_sn='CJ1' and j_status=1"));
    }, kPostingLockKey, 400);
    ASSERT_EQ(other.waitHeld(), QString());
    const int logBefore = logRows();
    const DocOutcome o = unCheck(QStringLiteral("CJ1"));
    other.join();
    EXPECT_EQ(o.result, R::AlreadyDone);
    // Only the other workstation's reversal may take the stock: this one took nothing.
    EXPECT_EQ(state(), approved);
    EXPECT_EQ(logRows(), logBefore);
}

TEST_F(JthTest, WholeReturnRefusalsAndPreparation)
{
    receipt(QStringLiteral("CJ1"), QStringLiteral("2025-06-10"), {{"10000001", 10, 5.5, "B1"}, {"00000000", 1, -2, ""}}, 30,
            {{"j_fpje", 53}, {"j_fpno", "FP1"}, {"j_note", "到货"}});
    ASSERT_EQ(approveCgjh(QStringLiteral("CJ1")), DocResult::Done);

    EXPECT_EQ(zdthRefusal(QStringLiteral("CT1")), QStringLiteral("单据CT1不能退货，只有“CJ”开头的单据才能退货！"));
    EXPECT_EQ(zdthRefusal(QStringLiteral("CJ1")), QString());
    EXPECT_FALSE(prepareZdth(QStringLiteral("CJ404"), {}, QStringLiteral("2025-07-01")).found);

    const ZdthPrepared p = prepareZdth(QStringLiteral("CJ1"), {}, QStringLiteral("2025-07-01"));
    ASSERT_TRUE(p.found);
    EXPECT_TRUE(p.number.startsWith(QStringLiteral("CT250701"))) << p.number.toStdString();
    EXPECT_EQ(p.source, QStringLiteral("CJ1"));
    EXPECT_EQ(p.ghsSn, QStringLiteral("100001"));
    EXPECT_EQ(p.ckName, QStringLiteral("主仓库"));
    EXPECT_EQ(p.uName, QStringLiteral("默认员工"));
    EXPECT_EQ(p.fpno, QStringLiteral("FP1"));
    EXPECT_EQ(p.note, QStringLiteral("到货"));
    EXPECT_NEAR(p.sfje, 30, 1e-9);
    // Every line, the difference line too, at rate 1 under the operator's name.
    EXPECT_EQ(count(QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh=? and th_dzl=1 and a_name=?"), {p.number, adminName}), 2);
    EXPECT_EQ(count(QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh=? and g_sn='00000000'"), {p.number}), 1);
    EXPECT_NEAR(number(QStringLiteral("select th_sl from jxc_thsp where gl_djh=? and g_sn='10000001'"), {p.number}), 10, 1e-9);

    // The open return window keeps its own number while nobody else holds it.
    const ZdthPrepared q = prepareZdth(QStringLiteral("CJ1"), QStringLiteral("CT25070110099"), QStringLiteral("2025-07-01"));
    EXPECT_EQ(q.number, QStringLiteral("CT25070110099"));

    // Once the return is saved the receipt is marked and a second whole return is refused; the
    // receipt keeps its approval while the return names it.
    execSql(QStringLiteral("update jxc_jhd set j_th=1, j_dhdid=? where j_sn='CJ1'"), {p.number});
    EXPECT_EQ(zdthRefusal(QStringLiteral("CJ1")), QStringLiteral("该单据已经进行过整单退货，不能重复退货！"));
    EXPECT_EQ(unCheck(QStringLiteral("CJ1")).result, R::Refused);
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_status || '/' || j_th from jxc_jhd where j_sn='CJ1'")), QStringLiteral("1/1"));
}

// The whole return's lines name the receipt's: a window that forgot the receipt (closed with its
// lines kept and opened again) still saves a whole return, and a second one is refused as it is
// prepared.
TEST_F(JthTest, AWholeReturnKnowsItsReceiptFromItsLines)
{
    receipt(QStringLiteral("CJ1"), QStringLiteral("2025-06-10"), {{"10000001", 10, 5.5, "B1"}}, 0);
    ASSERT_EQ(approveCgjh(QStringLiteral("CJ1")), DocResult::Done);
    CgthHeader h;
    h.partnerSn = QStringLiteral("100001");
    h.ckSn = QStringLiteral("100001");
    h.uSn = QStringLiteral("1001");
    h.date = QStringLiteral("2025-07-01");
    h.yfje = 55;
    const ZdthPrepared p = prepareZdth(QStringLiteral("CJ1"), {}, h.date);
    const QString saved = saveCgth(p.number, docEntryFigures(cgthKind(), p.number), h, false);
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_th from jxc_jhd where j_sn='CJ1'")), QStringLiteral("1"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_dhdid from jxc_jhd where j_sn='CJ1'")), saved);

    // A second one is refused as it is prepared, before any line is copied.
    const ZdthPrepared again = prepareZdth(QStringLiteral("CJ1"), {}, h.date);
    EXPECT_FALSE(again.found);
    EXPECT_EQ(again.refusal, QStringLiteral("该单据已经进行过整单退货，不能重复退货！"));
    EXPECT_EQ(count(QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh<>?"), {saved}), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_thd"), QStringLiteral("1=1")), 1);
}

// A return takes of a receipt only while it is approved: asked as the whole return is prepared,
// as it is saved and as it is approved. Each case's receipt brings 10 boxes of B0, the batch the
// earlier receipt filled, for 55.00 on account: never approved, or approved and taken back.
TEST_F(JthTest, AReceiptIsReturnedOnlyWhileApproved)
{
    enum Stage { Prepare, Save, Approval };
    int n = 0;
    for (const bool takenBack : {false, true})
        for (const Stage stage : {Prepare, Save, Approval}) {
            const QString jSn = QStringLiteral("CJ1%1").arg(++n);
            SCOPED_TRACE(jSn.toStdString() + (takenBack ? " taken back" : " never approved") + " stage " + std::to_string(stage));
            receipt(jSn, QStringLiteral("2025-06-10"), {{"10000001", 10, 5.5, "B0"}}, 0);
            ZdthPrepared p;
            if (takenBack) {
                ASSERT_EQ(approveCgjh(jSn), R::Done);
                // A window that prepared its return before the receipt was taken back.
                if (stage == Save)
                    p = prepareZdth(jSn, {}, QStringLiteral("2025-07-01"));
                ASSERT_EQ(unCheck(jSn).result, R::Done);
            } else if (stage == Save) {
                execSql(QStringLiteral("update jxc_jhd set j_status=1 where j_sn=?"), {jSn});
                p = prepareZdth(jSn, {}, QStringLiteral("2025-07-01"));
                execSql(QStringLiteral("update jxc_jhd set j_status=0 where j_sn=?"), {jSn});
            }
            const QString pending = stage == Approval ? returnWrittenWhilePending(jSn, 55) : QString();
            const QStringList before = state();

            switch (stage) {
            case Prepare: {
                EXPECT_EQ(zdthRefusal(jSn), notApprovedText(jSn));
                const ZdthPrepared refused = prepareZdth(jSn, {}, QStringLiteral("2025-07-01"));
                EXPECT_FALSE(refused.found);
                EXPECT_EQ(refused.refusal, notApprovedText(jSn));
                EXPECT_EQ(count(QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh2=?"), {jSn}), 0);
                break;
            }
            case Save: {
                ASSERT_TRUE(p.found);
                QString refusal;
                try {
                    saveReturn(p, 55, true);
                } catch (const DbError& e) {
                    refusal = e.message();
                }
                EXPECT_EQ(refusal, notApprovedText(jSn));
                EXPECT_EQ(count(QStringLiteral("jxc_thd"), QStringLiteral("gl_djh=?"), {p.number}), 0);
                execSql(QStringLiteral("delete from jxc_thsp where gl_djh=?"), {p.number});
                break;
            }
            case Approval: {
                const DocOutcome o = agreeing([&](const ApprovalRequest& r) { return approveDocument(cgthKind(), pending, r); });
                EXPECT_EQ(o.result, R::Refused);
                EXPECT_EQ(o.message, notApprovedText(jSn));
                EXPECT_EQ(getSqlValue(QStringLiteral("select th_status from jxc_thd where gl_djh=?"), {pending}), QStringLiteral("0"));
                break;
            }
            }
            EXPECT_EQ(state(), before);
            EXPECT_EQ(getSqlValue(QStringLiteral("select j_th from jxc_jhd where j_sn=?"), {jSn}), QString::fromLatin1(stage == Approval ? "1" : "0"));
        }
}

// A receipt a return names keeps its approval, its lines and its number until that return goes:
// returned whole and approved (its approval to be taken back first), or in part (4 of 10 boxes)
// and pending.
TEST_F(JthTest, AReceiptAReturnNamesIsNeitherTakenBackNorDeleted)
{
    for (const bool whole : {true, false}) {
        const QString jSn = whole ? QStringLiteral("CJ1") : QStringLiteral("CJ2");
        SCOPED_TRACE(jSn.toStdString());
        receipt(jSn, QStringLiteral("2025-06-10"), {{"10000001", 10, 5.5, "B0"}}, 0);
        ASSERT_EQ(approveCgjh(jSn), R::Done);
        const ZdthPrepared p = prepareZdth(jSn, {}, QStringLiteral("2025-07-01"));
        if (!whole)
            execSql(QStringLiteral("update jxc_thsp set th_sl=4, th_zsl=4, th_je=22, th_zje=22 where gl_djh=?"), {p.number});
        const QString saved = saveReturn(p, whole ? 55 : 22, whole);
        const QStringList before = state();
        const auto held = [&](const QString& what) {
            return QStringLiteral("该单据已有退货信息，不能") + what + QStringLiteral("！请先") + (whole ? QStringLiteral("取消审核并删除") : QStringLiteral("删除"))
                   + QStringLiteral("采购退货单“") + saved + QStringLiteral("”，然后再")
                   + what + QStringLiteral("！");
        };

        const DocOutcome o = unCheck(jSn);
        EXPECT_EQ(o.result, R::Refused);
        EXPECT_EQ(o.message, held(QStringLiteral("取消审核")));

        // Approved, it is never deleted; left pending under its return by the time before this
        // rule, neither it nor a line of it goes, nor does it move to another number.
        const qint64 line = number(QStringLiteral("select min(id) from jxc_jhsp where j_sn=?"), {jSn});
        const auto refusalOf = [](const std::function<void()>& change) {
            try {
                change();
            } catch (const DbError& e) {
                return e.message();
            }
            return QString();
        };
        EXPECT_EQ(refusalOf([&] { docDeletePending(cgjhKind(), jSn); }), QStringLiteral("单据“") + jSn + QStringLiteral("”已经审核，不能再修改！"));
        execSql(QStringLiteral("update jxc_jhd set j_status=0 where j_sn=?"), {jSn});
        EXPECT_EQ(refusalOf([&] { docDeletePending(cgjhKind(), jSn); }), held(QStringLiteral("修改或删除")));
        EXPECT_EQ(refusalOf([&] { deletePendingLine(line, jSn); }), held(QStringLiteral("修改或删除")));
        HeaderChange c;
        c.partnerSn = c.ckSn = QStringLiteral("100001");
        c.date = QStringLiteral("2025-06-11");
        EXPECT_EQ(refusalOf([&] { changeHeader(jSn, jSn, c); }), held(QStringLiteral("修改或删除")));
        execSql(QStringLiteral("update jxc_jhd set j_status=1 where j_sn=?"), {jSn});

        EXPECT_EQ(state(), before);
        EXPECT_EQ(count(QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn=?"), {jSn}), 1);
        EXPECT_EQ(getSqlValue(QStringLiteral("select j_status || '/' || j_th || '/' || j_dhdid from jxc_jhd where j_sn=?"), {jSn}),
                  QStringLiteral("1/1/") + saved);
    }
}

// A return line never takes more than is left of its receipt line, weighed in base units, at the
// save and at the approval: 20 boxes received for 100.00, returned as boxes or as cases of 10.
TEST_F(JthTest, AReturnLineIsBoundedByItsReceiptLineInBaseUnits)
{
    execSql(QStringLiteral("insert into jxc_goodsdw (g_sn, dw_name, g_zhxs, g_sptm, g_pjjj, g_scjj, g_jj) "
                           "values ('10000001', '箱', 10, '6901009', 50, 50, 50)"));
    struct Case {
        double sl, factor;
        bool refused;
    };
    const Case cases[] = {{20, 1, false}, {21, 1, true}, {2, 10, false}, {2.1, 10, true}, {1.5, 10, false}};
    int n = 0;
    for (const Case& c : cases)
        for (const bool atApproval : {false, true}) {
            const QString jSn = QStringLiteral("CJ2%1").arg(++n);
            SCOPED_TRACE(jSn.toStdString() + " " + std::to_string(c.sl) + "x" + std::to_string(c.factor) + (atApproval ? " approval" : " save"));
            receipt(jSn, QStringLiteral("2025-06-10"), {{"10000001", 20, 5, "B0"}}, 0);
            ASSERT_EQ(approveCgjh(jSn), R::Done);
            const ZdthPrepared p = prepareZdth(jSn, {}, QStringLiteral("2025-07-01"));
            // The clerk's line, in its unit, at the same money, as the line editor writes it.
            const auto edit = [&](const QString& number) {
                execSql(QStringLiteral("update jxc_thsp set th_sl=?, g_zhxs=?, th_zsl=?, dw_name=?, th_dj=?, th_taxdj=? where gl_djh=?"),
                        {c.sl, c.factor, c.sl * c.factor, c.factor == 1 ? "盒" : "箱", 100 / c.sl, 100 / c.sl, number});
            };
            const QString over = QStringLiteral("进货单“") + jSn + QStringLiteral("”的商品“10000001”的退货数量超过了可退数量，不能退货！");
            const double b0 = number(QStringLiteral("select t_sl from jxc_tkc where t_ph='B0'"));
            QString refusal;
            QString saved;
            if (atApproval) {
                saved = saveReturn(p, 100, false);
                edit(saved);
                const DocOutcome o = agreeing([&](const ApprovalRequest& r) { return approveDocument(cgthKind(), saved, r); });
                refusal = o.result == R::Done ? QString() : o.message;
            } else {
                edit(p.number);
                try {
                    saved = saveReturn(p, 100, true);
                } catch (const DbError& e) {
                    refusal = e.message();
                }
            }
            EXPECT_EQ(refusal, c.refused ? over : QString());
            EXPECT_NEAR(number(QStringLiteral("select t_sl from jxc_tkc where t_ph='B0'")), c.refused ? b0 : b0 - c.sl * c.factor, 1e-9);
            if (saved.isEmpty())
                execSql(QStringLiteral("delete from jxc_thsp where gl_djh=?"), {p.number});
        }
}

// A whole return takes back from the supplier what its receipt booked, whatever the receipt's
// lines came to: settled at the amount paid (the difference in a line of its own, spread over the
// lines, or written nowhere), or left open in part or whole. It saves at once, its header states
// its lines, and the supplier's balance, the cash, the stock and the batches are back where the
// receipt found them.
TEST_F(JthTest, AWholeReturnTakesBackWhatItsReceiptBooked)
{
    struct Case {
        const char* what;
        const char* xsjgts;
        int jsfs;
        double paid, booked;
    };
    // Each receipt's lines come to 55.00 + 28.00.
    const Case cases[] = {
        {"settled at the amount paid, difference line", "1", 0, 80, 80},
        {"settled at the amount paid, spread", "0", 0, 80, 80},
        {"settled at the amount paid, difference written nowhere", "2", 0, 80, 80},
        {"paid in part", "1", 1, 30, 83},
        {"on account", "0", 1, 0, 83},
    };
    const auto stock = [] {
        return tableRows({"select g_sn, ck_sn, kc_sl, kc_zsl from jxc_kcsp order by g_sn, ck_sn", "select g_sn, g_kc from jxc_goods order by g_sn",
                          "select g_sn, t_ph, t_sl from jxc_tkc where t_sl<>0 order by g_sn, t_ph"});
    };
    const auto cash = [this] { return number(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh")); };
    const auto owed = [this] {
        return number(QStringLiteral("select coalesce(sum(k_yfje-k_sfje),0) from jxc_ysyfk where k_ghskh='100001' and k_type='ghs'"));
    };
    const QString kept = csXsjgts;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        csXsjgts = QLatin1String(c.xsjgts);
        const QString jSn = QStringLiteral("CJ3%1").arg(++n);
        const QStringList stockBefore = stock();
        const double cashBefore = cash(), owedBefore = owed();
        receipt(jSn, QStringLiteral("2025-06-10"), {{"10000001", 10, 5.5, "B1"}, {"10000002", 4, 7, ""}}, c.paid, {{"j_jsfs", c.jsfs}});
        ASSERT_EQ(approveCgjh(jSn), R::Done);
        ASSERT_NEAR(owed() - owedBefore, c.booked - c.paid, 1e-6);

        // As the return window hands it on: the header the query filled, the lines it copied.
        const ZdthPrepared p = prepareZdth(jSn, {}, QStringLiteral("2025-07-01"));
        ASSERT_TRUE(p.found) << p.refusal.toStdString();
        CgthHeader h = returnHeader(p.yfje);
        h.sfje = p.sfje;
        h.kmmc = QStringLiteral("现金");
        QString saved, refusal;
        try {
            saved = saveCgth(p.number, docEntryFigures(cgthKind(), p.number), h, true, p.source);
        } catch (const DbError& e) {
            refusal = e.message();
        }
        EXPECT_EQ(refusal, QString());
        if (saved.isEmpty()) {
            execSql(QStringLiteral("delete from jxc_thsp where gl_djh=?"), {p.number});
            continue;
        }
        EXPECT_EQ(getSqlValue(QStringLiteral("select th_status from jxc_thd where gl_djh=?"), {saved}), QStringLiteral("1"));
        EXPECT_NEAR(number(QStringLiteral("select th_yfje from jxc_thd where gl_djh=?"), {saved}), -c.booked, 1e-6);
        EXPECT_NEAR(number(QStringLiteral("select th_sfje from jxc_thd where gl_djh=?"), {saved}), -c.paid, 1e-6);
        EXPECT_NEAR(number(QStringLiteral("select sum(th_zje) from jxc_thsp where gl_djh=?"), {saved}), c.booked, 1e-6);
        EXPECT_NEAR(owed(), owedBefore, 1e-6);
        EXPECT_NEAR(cash(), cashBefore, 1e-6);
        EXPECT_EQ(stock(), stockBefore);
    }
    csXsjgts = kept;
}

// A receipt of 83.00 settled at the 80.00 paid states the 3.00 in its difference line, which its
// whole return copies. Whatever lines the clerk deletes, the return takes back no more than the
// receipt booked: its save from the entry and the pending tab's deletion state the 3.00 again, and
// every approval of a return stored without that line, and a refund typed above in the approval
// dialog, are refused, and the books stay as they were.
TEST_F(JthTest, AWholeReturnTakesBackNoMoreThanItsReceiptBookedWhateverLinesAreDeleted)
{
    csXsjgts = QStringLiteral("1");
    receipt(QStringLiteral("CJ1"), QStringLiteral("2025-06-10"), {{"10000001", 10, 5.5, "B1"}, {"10000002", 4, 7, ""}}, 80, {{"j_jsfs", 0}});
    ASSERT_EQ(approveCgjh(QStringLiteral("CJ1")), R::Done);
    const QStringList before = state();
    const auto refusal = [](const char* refund) {
        return QStringLiteral("退货金额") + QLatin1String(refund) + QStringLiteral("元超过了进货单“CJ1”还可退的80.00元，不能退货！");
    };
    const auto prepared = [] {
        const ZdthPrepared p = prepareZdth(QStringLiteral("CJ1"), {}, QStringLiteral("2025-07-01"));
        EXPECT_TRUE(p.found) << p.refusal.toStdString();
        return p;
    };
    const QString line = QStringLiteral("select id from jxc_thsp where gl_djh=? and g_sn='00000000'");

    // Deleted in the entry before saving: the save states the 3.00 again and the return, saved
    // pending, takes back the 80.00 booked.
    const auto enteredWithoutTheLine = [&](bool approveNow) {
        const ZdthPrepared p = prepared();
        docDeleteEntryLine(cgthKind(), getSqlValue(line, {p.number}).toLongLong());
        const QString saved = saveCgth(p.number, docEntryFigures(cgthKind(), p.number), returnHeader(83), approveNow, p.source);
        EXPECT_NEAR(number(QStringLiteral("select th_zje from jxc_thsp where gl_djh=? and g_sn='00000000'"), {saved}), -3, 1e-9);
        EXPECT_NEAR(number(QStringLiteral("select th_yfje from jxc_thd where gl_djh=?"), {saved}), -80, 1e-9);
        return saved;
    };
    deletePendingCgth(enteredWithoutTheLine(false));
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_th from jxc_jhd where j_sn='CJ1'")), QStringLiteral("0"));
    EXPECT_EQ(state(), before);

    // Saved pending at 80.00, its difference line deleted on the pending tab.
    const ZdthPrepared p = prepared();
    const QString saved = saveCgth(p.number, docEntryFigures(cgthKind(), p.number), returnHeader(p.yfje), false, p.source);
    QString deleted;
    try {
        deleteCgthPendingLine(getSqlValue(line, {saved}).toLongLong(), saved);
    } catch (const DbError& e) {
        deleted = e.message();
    }
    EXPECT_EQ(deleted, QString());
    EXPECT_FALSE(getSqlValue(line, {saved}).isEmpty());
    EXPECT_NEAR(number(QStringLiteral("select th_zje from jxc_thsp where gl_djh=? and g_sn='00000000'"), {saved}), -3, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select th_yfje from jxc_thd where gl_djh=?"), {saved}), -80, 1e-9);

    // Approved through the dialog with the refund typed above what the receipt booked.
    const DocApproval typed{1, 83, QStringLiteral("现金"), {}};
    DocOutcome o = approveDocument(cgthKind(), saved, {.confirmed = &typed, .answeredAll = true});
    EXPECT_EQ(o.result, R::Refused);
    EXPECT_EQ(o.message, refusal("83.00"));

    // Stored without its difference line: through the dialog as shown and by 审核全部.
    execSql(QStringLiteral("delete from jxc_thsp where gl_djh=? and g_sn='00000000'"), {saved});
    execSql(QStringLiteral("update jxc_thd set th_yfje=-83, th_sfje=0 where gl_djh=?"), {saved});
    const DocApproval shown{1, 0, QStringLiteral("现金"), {}};
    o = approveDocument(cgthKind(), saved, {.confirmed = &shown, .answeredAll = true});
    EXPECT_EQ(o.result, R::Refused);
    EXPECT_EQ(o.message, refusal("83.00"));
    const ApproveAllOutcome all = approveAllDocuments(cgthKind(), {saved}, [](const QString&) { return true; });
    EXPECT_EQ(all.approved, 0);
    ASSERT_EQ(all.messages.size(), 1);
    EXPECT_EQ(all.messages.at(0).text, refusal("83.00"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select th_status from jxc_thd where gl_djh=?"), {saved}), QStringLiteral("0"));
    EXPECT_EQ(state(), before);

    // The entry without its difference line approved at saving: the supplier owes back the 80.00.
    deletePendingCgth(saved);
    const QString approved = enteredWithoutTheLine(true);
    EXPECT_EQ(getSqlValue(QStringLiteral("select th_status from jxc_thd where gl_djh=?"), {approved}), QStringLiteral("1"));
    EXPECT_NEAR(std::fabs(number(QStringLiteral("select coalesce(sum(k_yfje-k_sfje),0) from jxc_ysyfk where gl_djh=?"), {approved})), 80, 1e-9);
}

// A receipt taken back on another workstation between a return's read and its save: the save,
// under the posting lock, finds it pending and saves nothing.
TEST_F(JthTest, ATakingBackBetweenAReturnsReadAndItsSaveRefusesTheSave)
{
    receipt(QStringLiteral("CJ1"), QStringLiteral("2025-06-10"), {{"10000001", 10, 5.5, "B0"}}, 0);
    ASSERT_EQ(approveCgjh(QStringLiteral("CJ1")), R::Done);
    const ZdthPrepared p = prepareZdth(QStringLiteral("CJ1"), {}, QStringLiteral("2025-07-01"));
    ASSERT_TRUE(p.found);
    ASSERT_EQ(zdthRefusal(QStringLiteral("CJ1")), QString());

    TF_DataModule other(nullptr, QStringLiteral("ADOConnReceipts"));
    other.openMain(target());
    if (isPostgres())
        other.keepSessionSetting(QStringLiteral("set search_path to ") + pgSchemaName());
    setDataModule(&other);
    const DocOutcome o = agreeing([](const ApprovalRequest& r) { return unapproveDocument(cgjhKind(), QStringLiteral("CJ1"), r); });
    setDataModule(module.get());
    ASSERT_EQ(o.result, R::Done) << o.message.toStdString();
    const QStringList before = state();

    QString refusal;
    try {
        saveReturn(p, 55, true);
    } catch (const DbError& e) {
        refusal = e.message();
    }
    EXPECT_EQ(refusal, notApprovedText(QStringLiteral("CJ1")));
    EXPECT_EQ(state(), before);
    EXPECT_EQ(count(QStringLiteral("jxc_thd")), 0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_th from jxc_jhd where j_sn='CJ1'")), QStringLiteral("0"));
    setDataModule(&other);
    other.closeMain();
    setDataModule(module.get());
}

// A receipt taken back and deleted by another workstation while this one holds its whole return,
// before the return is saved or between its save and its approval: the save and the approval,
// under the posting lock, find no receipt and refuse, naming it; nothing moves.
TEST_F(JthTest, AReceiptDeletedUnderAnOpenReturnIsRefusedAtTheSaveAndTheApproval)
{
    const QString gone = QStringLiteral("进货单“CJ1”已经删除，\r\n\r\n不能退货！");
    for (const bool saveFirst : {false, true}) {
        SCOPED_TRACE(saveFirst ? "deleted between the save and the approval" : "deleted between the copy and the save");
        execSql(QStringLiteral("delete from jxc_thsp"));
        execSql(QStringLiteral("delete from jxc_thd"));
        receipt(QStringLiteral("CJ1"), QStringLiteral("2025-06-10"), {{"10000001", 10, 5.5, "B0"}}, 20);
        ASSERT_EQ(approveCgjh(QStringLiteral("CJ1")), R::Done);
        const ZdthPrepared p = prepareZdth(QStringLiteral("CJ1"), {}, QStringLiteral("2025-07-01"));
        ASSERT_TRUE(p.found);
        const QString saved = saveFirst ? saveReturn(p, p.yfje, false) : QString();
        ASSERT_EQ(saved.isEmpty(), !saveFirst);

        TF_DataModule other(nullptr, QStringLiteral("ADOConnReceipts"));
        other.openMain(target());
        if (isPostgres())
            other.keepSessionSetting(QStringLiteral("set search_path to ") + pgSchemaName());
        setDataModule(&other);
        const DocOutcome back = agreeing([](const ApprovalRequest& r) { return unapproveDocument(cgjhKind(), QStringLiteral("CJ1"), r); });
        if (saveFirst) {
            // The saved return holds the receipt; only a writer that asks nothing takes it away.
            EXPECT_EQ(back.result, R::Refused);
            execSql(QStringLiteral("delete from jxc_jhsp where j_sn='CJ1'"));
            execSql(QStringLiteral("delete from jxc_jhd where j_sn='CJ1'"));
        } else {
            EXPECT_EQ(back.result, R::Done) << back.message.toStdString();
            docDeletePending(cgjhKind(), QStringLiteral("CJ1"));
        }
        setDataModule(module.get());
        other.closeMain();
        ASSERT_EQ(count(QStringLiteral("jxc_jhd"), QStringLiteral("j_sn='CJ1'")), 0);
        const QStringList before = state();

        if (saveFirst) {
            const DocOutcome o = approveDocument(cgthKind(), saved, {.skipBarrier = true, .answeredAll = true});
            EXPECT_EQ(o.result, R::Refused);
            EXPECT_TRUE(o.message.contains(gone)) << o.message.toStdString();
            EXPECT_EQ(getSqlValue(QStringLiteral("select th_status from jxc_thd where gl_djh=?"), {saved}), QStringLiteral("0"));
        } else {
            for (const bool approveNow : {false, true}) {
                QString refusal;
                try {
                    saveReturn(p, p.yfje, approveNow);
                } catch (const DbError& e) {
                    refusal = e.message();
                }
                EXPECT_EQ(refusal, gone);
                EXPECT_EQ(count(QStringLiteral("jxc_thd")), 0);
            }
        }
        EXPECT_EQ(state(), before);
    }
}

// A year-end removes the receipts of its year and leaves the returns dated after it that name
// them: those are approved as before, the receipt being no station's deletion.
TEST_F(JthTest, AReturnWhoseReceiptTheYearEndRemovedIsStillApproved)
{
    for (const char* jSn : {"CJ25061000001", "CJ1"}) {
        SCOPED_TRACE(jSn);
        receipt(QLatin1String(jSn), QStringLiteral("2025-06-10"), {{"10000001", 10, 5.5, "B0"}}, 0);
    }
    ASSERT_EQ(approveCgjh(QStringLiteral("CJ25061000001")), R::Done);
    ASSERT_EQ(approveCgjh(QStringLiteral("CJ1")), R::Done);
    CgthHeader h = returnHeader(0);
    h.date = QStringLiteral("2026-01-10");
    QStringList saved;
    for (const char* jSn : {"CJ25061000001", "CJ1"}) {
        const ZdthPrepared p = prepareZdth(QLatin1String(jSn), {}, h.date);
        ASSERT_TRUE(p.found);
        h.yfje = p.yfje;
        saved << saveCgth(p.number, docEntryFigures(cgthKind(), p.number), h, false);
    }
    ASSERT_EQ(settleYear(2025, QStringLiteral("2026-01-05")), QString());
    ASSERT_EQ(count(QStringLiteral("jxc_jhd"), QStringLiteral("j_sn in ('CJ25061000001','CJ1')")), 0);
    for (const QString& djh : saved) {
        SCOPED_TRACE(djh.toStdString());
        EXPECT_EQ(approveCgth(djh), R::Done);
        EXPECT_EQ(getSqlValue(QStringLiteral("select th_status from jxc_thd where gl_djh=?"), {djh}), QStringLiteral("1"));
    }
}

// The purchase picker's basket copied into a pending receipt or return restates its header in the
// copy's own transaction: approved at once, with no window to refresh it, it books what its lines
// come to. A header that does not state its lines (a writer that died between the two) is refused
// at the approval and nothing is booked.
TEST_F(JthTest, ABasketCopiedIntoAPendingDocumentIsApprovedAtItsLines)
{
    receipt(QStringLiteral("CJ1"), QStringLiteral("2025-06-10"), {{"10000001", 10, 5, "B0"}}, 0);
    returnDoc(QStringLiteral("CT1"), QStringLiteral("2025-06-21"), 1, 5.49, 0);
    struct Case {
        const DocKind& kind;
        const char* djh;
        std::function<void()> copy;
        const char* header;
    };
    const Case cases[] = {
        {cgjhKind(), "CJ1",
         [] {
             quickAddToBasket(QStringLiteral("10000002"), QStringLiteral("2025-06-10"));
             execSql(QStringLiteral("update jxc_tempspxf2 set ts_dj=5.5, ts_zje=5.5, ts_je=5.5, ts_taxdj=5.5"));
             EXPECT_EQ(copyBasket(QStringLiteral("CJ1"), true), 1);
         },
         "select j_yfje from jxc_jhd where j_sn=?"},
        {cgthKind(), "CT1",
         [] {
             quickAddReturnBasket(QStringLiteral("10000001"), QStringLiteral("100001"));
             execSql(QStringLiteral("update jxc_tempspxf2 set ts_dj=5.5, ts_zje=5.5, ts_je=5.5, ts_taxdj=5.5"));
             EXPECT_EQ(copyReturnBasket(QStringLiteral("CT1")), 1);
         },
         "select -th_yfje from jxc_thd where gl_djh=?"},
    };
    const auto lines = [this](const DocKind& k, const QString& djh) {
        return number(QStringLiteral("select sum(%1) from %2 where %3=?").arg(k.lineTotal, k.lines, k.lineColumn()), {djh});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.djh);
        const QString djh = QLatin1String(c.djh);
        c.copy();
        EXPECT_NEAR(number(QLatin1String(c.header), {djh}), lines(c.kind, djh), 1e-9);
        const double owedBefore = number(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'"));
        const DocOutcome o = approveDocument(c.kind, djh, {.skipBarrier = true, .answeredAll = true});
        ASSERT_EQ(o.result, R::Done) << o.message.toStdString();
        const double moved = number(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'")) - owedBefore;
        EXPECT_NEAR(std::abs(moved), lines(c.kind, djh), 1e-6);
    }

    // Lines written without their header, as a writer that died before restating it leaves them.
    receipt(QStringLiteral("CJ2"), QStringLiteral("2025-06-10"), {{"10000001", 10, 5, "B0"}}, 0);
    execSql(QStringLiteral("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_je, jh_zje, g_zhxs, jh_dzl, jh_tax, jh_taxdj, "
                           "jh_taxje, t_ph, t_yxq, a_name, dw_name) values ('CJ2', '10000002', 1, 1, 5.5, 5.5, 5.5, 1, 1, 0, 5.5, 0, '', "
                           "'0000-00', 'admin', '盒')"));
    const QStringList before = state();
    const DocOutcome o = approveDocument(cgjhKind(), QStringLiteral("CJ2"), {.skipBarrier = true, .answeredAll = true});
    EXPECT_EQ(o.result, R::Refused);
    EXPECT_EQ(o.message, QStringLiteral("进货单“CJ2”的合计与商品明细不符，请在待审核单据中修改其商品明细（合计随之重算）后再审核！"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_status from jxc_jhd where j_sn='CJ2'")), QStringLiteral("0"));
    EXPECT_EQ(state(), before);
}

TEST_F(JthTest, ViewsFilterByKindDateKeywordAndSearch)
{
    returnDoc(QStringLiteral("CT1"), QStringLiteral("2025-06-10"), 1, 4, 0);
    ASSERT_EQ(approveCgth(QStringLiteral("CT1")), DocResult::Done);
    const auto column = [](const QString& sql, const QVariantList& params, int c) {
        QStringList out;
        QSqlQuery& q = openSelect(sql, params);
        while (q.next())
            out << q.value(c).toString();
        q.finish();
        return out;
    };
    const auto documents = [&](const DocumentFilter& f) {
        QVariantList p;
        const QString sql = wholeSql(documentsQuery(purchaseDocumentQuery(), f), &p);
        return column(sql, p, 0);
    };
    DocumentFilter f{{}, QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31"), {}, {}, {}, {}};
    // Newest first; receipts before returns on one day. CJ9 is unpaid, CJ0 paid in full.
    EXPECT_EQ(documents(f), (QStringList{"CJ9", "CT1", "CJ0"}));
    f.kind = QStringLiteral("ct");
    EXPECT_EQ(documents(f), QStringList{"CT1"});
    f.kind = QStringLiteral("qk");
    EXPECT_EQ(documents(f), QStringList{"CJ9"});
    f.kind.clear();
    f.keyword = QStringLiteral(" cj0' ");
    EXPECT_EQ(documents(f), QStringList{});
    f.keyword = QStringLiteral("CJ0");
    EXPECT_EQ(documents(f), QStringList{"CJ0"});
    f.keyword.clear();
    f.date2 = QStringLiteral("2025-06-15");
    f.aName = QStringLiteral("admin");
    EXPECT_EQ(documents(f), (QStringList{"CT1", "CJ0"}));
    f.aName = QStringLiteral("nobody");
    EXPECT_EQ(documents(f), QStringList{});

    // The return part types its columns as the receipt part does.
    f = DocumentFilter{{}, QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31"), {}, {}, {}, {}};
    QVariantList p;
    const QString sql = wholeSql(documentsQuery(purchaseDocumentQuery(), f), &p);
    EXPECT_EQ(column(sql, p, 19), (QStringList{"0", "0", "0"}));

    // Totals per goods over both kinds; "qk" is no ledger kind.
    p.clear();
    const QString totals = wholeSql(goodsTotalsQuery(purchaseDocumentQuery(), f), &p);
    EXPECT_EQ(column(totals, p, 0), (QStringList{"10000001", "10000002"}));
    EXPECT_EQ(column(totals, p, 3).first().toDouble(), 14);
    f.kind = QStringLiteral("qk");
    p.clear();
    EXPECT_TRUE(column(wholeSql(goodsTotalsQuery(purchaseDocumentQuery(), f), &p), p, 0).isEmpty());
    p.clear();
    EXPECT_TRUE(column(wholeSql(ledgerRowsQuery(purchaseDocumentQuery(), f), &p), p, 0).isEmpty());
    f.kind = QStringLiteral("cj");
    f.classSn = QStringLiteral("99");
    p.clear();
    EXPECT_TRUE(column(wholeSql(ledgerRowsQuery(purchaseDocumentQuery(), f), &p), p, 0).isEmpty());
    f.classSn = QStringLiteral("10");
    p.clear();
    EXPECT_EQ(column(wholeSql(ledgerRowsQuery(purchaseDocumentQuery(), f, QStringLiteral("10000001")), &p), p, 1), (QStringList{"CJ0", "CJ9"}));
}

// A payment typed with a date in a year settled since is its supplier's row carried out of that
// year, though the receipt or return it pays is dated after: un-approving the document would
// remove that row and restart the supplier's balance from nothing, so it is refused and nothing
// moves. A payment dated after the settled year still goes with its document.
TEST_F(JthTest, UnApprovalNeverRemovesARowCarriedOutOfASettledYear)
{
    csShdj = QStringLiteral("1");
    execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_chk, ghs_lwje) values ('100002', '乙供货商', 'YGHS', 1, 0)"));
    receipt(QStringLiteral("CJB"), QStringLiteral("2026-01-03"), {{"10000001", 10, 30, "BB"}}, 0);
    receipt(QStringLiteral("CJC"), QStringLiteral("2026-01-05"), {{"10000002", 1, 7, ""}}, 0);
    returnDoc(QStringLiteral("CTB"), QStringLiteral("2026-01-04"), 2, 4, 0);
    execSql(QStringLiteral("update jxc_thd set ghs_sn='100002' where gl_djh='CTB'"));
    ASSERT_EQ(approveCgjh(QStringLiteral("CJB")), R::Done);
    ASSERT_EQ(approveCgjh(QStringLiteral("CJC")), R::Done);
    ASSERT_EQ(approveCgth(QStringLiteral("CTB")), R::Done);
    // The return's refund comes in as a negative payment, as its dialog proposes it.
    QString later;
    for (const auto& [djh, amount, date] : {std::tuple{"CJB", 100.0, "2025-12-31"}, std::tuple{"CTB", -8.0, "2025-12-31"},
                                            std::tuple{"CJC", 7.0, "2026-01-06"}}) {
        const FinanceOutcome o = saveSettlement({QLatin1String(djh), amount, "1001", "现金", {}, QLatin1String(date), false});
        ASSERT_TRUE(o.ok) << djh << o.message.toStdString();
        later = o.djh;
    }
    ASSERT_EQ(settleYear(2025, QStringLiteral("2026-01-05")), QString());
    ASSERT_EQ(count(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_rq='2025-12-31'")), 2);

    const QStringList before = state();
    for (const char* djh : {"CJB", "CTB"}) {
        SCOPED_TRACE(djh);
        const DocOutcome o = unCheck(QLatin1String(djh));
        EXPECT_EQ(o.result, R::Refused);
        EXPECT_EQ(o.message, settledYearText(QStringLiteral("取消审核")));
        EXPECT_EQ(state(), before);
    }
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_status from jxc_jhd where j_sn='CJB'")), QStringLiteral("1"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select th_status from jxc_thd where gl_djh='CTB'")), QStringLiteral("1"));
    ASSERT_TRUE(reverseRegistration(later).ok);
    EXPECT_EQ(unCheck(QStringLiteral("CJC")).result, R::Done);
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh='CJC' or gl_djh2='CJC'")), 0);
}

}  // namespace
