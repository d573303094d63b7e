#include <QDate>
#include <map>
#include <tuple>
#include <QLineEdit>
#include <QTableView>
#include <cmath>

#include "core/comm.h"
#include "core/formats.h"
#include "core/rounding.h"
#include "core/values.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/ledger/postcgjh.h"
#include "core/ledger/postspxs.h"
#include "core/ui/combos.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "purchase/cgth.h"
#include "purchase/cgthrules.h"
#include "purchase/purchaserules.h"
#include "sales/xsth.h"
#include "sales/xsthrules.h"
#include "tests/till/tillfixture.h"
#include "till/posreturn.h"

// What a whole return of a till ticket, of a back-office sale and of a receipt gives back once the
// clerk changed its lines, in the entry or on the pending tab, with the source's rounding stated in
// a difference line or spread: the refund follows the lines, with the source's rounding shared by
// what comes back.

namespace {

enum class Source { Ticket, Sale, Receipt };
enum class Change { PriceLowered, QuantityLowered, LineDeleted, GoodsAdded, Untouched };

class ReturnRefundTest : public TillTest {
protected:
    void SetUp() override
    {
        TillTest::SetUp();
        // Enough of both goods for every case's source and its return.
        for (const char* g : {"10000001", "10000002"}) {
            execSql(QStringLiteral("update jxc_tkc set t_sl=t_sl+500 where g_sn=? and t_ph in ('A1','C1')"), {QLatin1String(g)});
            execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+500, kc_zsl=kc_zsl+500 where g_sn=?"), {QLatin1String(g)});
        }
        screen();
        rightSj = rightCbj = true;
        csKc = QStringLiteral("0");
        csShdj = QStringLiteral("0");
    }

    static double value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
    static double stock() { return value(QStringLiteral("select sum(kc_sl) from jxc_kcsp where ck_sn='100001'")); }
    static double cash() { return value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh")); }

    // 阿莫西林 2 × 12.50 and 维生素C 2 × 8.80 (42.60) at the till, cut to whole yuan: 42 paid.
    QString ticket()
    {
        csPosfkws = QStringLiteral("0");
        // The prices the till sells at, whatever the cases' receipts did to the goods.
        execSql(QStringLiteral("update jxc_goods set g_sj=12.5, g_lsj=14.5 where g_sn='10000001'"));
        execSql(QStringLiteral("update jxc_goods set g_sj=8.8, g_lsj=10.8 where g_sn='10000002'"));
        return sell({QStringLiteral("6901001"), QStringLiteral("6901002")}, 2, paidCut());
    }

    // 阿莫西林 2.5 × 9.00 at 0.87 (19.575) and 维生素C 2 × 8.80 (17.60), received 37.18 at approval.
    static QString sale(int n)
    {
        const QString djh = QStringLiteral("XS25010100%1").arg(n, 3, 10, QLatin1Char('0'));
        execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,u_sn,ls_xsrq,ls_status,ls_th,ls_fdmc,ls_yfje,ls_sfje,ls_jsfs,ls_kmmc,"
                               "ls_note,ls_fpno,ls_fpje,a_name) values (?,'100001','100001','1001',?,0,0,'',37.175,37.175,1,'现金','','',0,?)"),
                {djh, today(), adminName});
        const auto line = [&](const char* g, double dj, double sl, double dzl, const char* ph, const char* yxq, const char* scrq) {
            const double je = dj * sl * dzl;
            execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zsl,ls_je,ls_tax,ls_taxdj,ls_taxje,ls_zje,ls_dzl,ls_zhje,"
                                   "ls_cbj,ls_zcb,ls_lsj,ls_cksl,dw_name,g_zhxs,t_ph,t_yxq,t_scrq,t_mjph,t_zp,a_name) values "
                                   "(?,?,?,?,?,?,0,?,0,?,?,?,5,?,0,?,'盒',1,?,?,?,'','',?)"),
                    {djh, QLatin1String(g), dj, sl, sl, je, dj, je, dzl, je, 5 * sl, sl, QLatin1String(ph), QLatin1String(yxq), QLatin1String(scrq),
                     adminName});
        };
        line("10000001", 9, 2.5, 0.87, "A1", "2027-06", "2025-01-01");
        line("10000002", 8.8, 2, 1, "C1", "2028-01", "2025-02-01");
        const SpxsApproval a{0, 37.18, QStringLiteral("现金"), {}};
        EXPECT_EQ(approveSpxs(djh, &a), DocResult::Done);
        return djh;
    }

    // 阿莫西林 2 × 14.00 and 维生素C 5 × 11.00 (83.00), paid 80.00 and settled at that.
    static QString receipt(int n)
    {
        const QString jSn = QStringLiteral("CJ25010100%1").arg(n, 3, 10, QLatin1Char('0'));
        const auto line = [&](const char* g, double dj, double sl) {
            execSql(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,jh_sl,jh_zsl,jh_dj,jh_je,jh_zje,g_zhxs,jh_dzl,jh_tax,jh_taxdj,jh_taxje,"
                                   "t_ph,t_yxq,t_scrq,t_mjph,a_name,dw_name) values (?,?,?,?,?,?,?,1,1,0,?,0,'R1','2028-01','2025-01-01','',?,'盒')"),
                    {jSn, QLatin1String(g), sl, sl, dj, dj * sl, dj * sl, dj, adminName});
        };
        line("10000001", 14, 2);
        line("10000002", 11, 5);
        insertRow(QStringLiteral("jxc_jhd"), {{"j_sn", jSn},    {"ghs_sn", getDefaultGhsSn()}, {"ck_sn", "100001"}, {"u_sn", "1001"},
                                              {"j_jhrq", today()}, {"j_yfje", 83},   {"j_sfje", 83},     {"j_jsfs", 1},
                                              {"j_kmmc", "现金"}, {"j_status", 0},  {"j_yhje", 0},       {"j_note", ""},
                                              {"a_name", adminName}, {"j_sn2", ""}, {"j_yf", 0},          {"j_bzf", 0},
                                              {"j_yffs", ""},     {"j_fpje", 0},    {"j_fpno", ""},      {"j_th", 0},
                                              {"j_hkje", 0}});
        const CgjhApproval a{0, 80, QStringLiteral("现金"), {}};
        EXPECT_EQ(approveCgjh(jSn, &a), DocResult::Done);
        return jSn;
    }

    struct Return {
        const DocKind& kind;
        QString number, refusal;
    };

    // The return window taken over by the whole source, as 整单退货 fills it.
    static std::unique_ptr<ReturnWindow> wholeReturn(Source s, const QString& source)
    {
        if (s == Source::Receipt) {
            auto w = std::make_unique<TF_Cgth>();
            w->FormActivate();
            EXPECT_TRUE(w->takeWholeReturn(source));
            return w;
        }
        auto w = std::make_unique<TF_Xsth>();
        EXPECT_TRUE(w->takeWholeSale(source));
        return w;
    }

    // The goods' line of the return, the difference line left out.
    static qint64 lineOf(const DocKind& k, const QString& number, const char* gSn)
    {
        return getSqlValue(QStringLiteral("select min(id) from %1 where gl_djh=? and g_sn=?").arg(k.lines), {number, QLatin1String(gSn)})
            .toLongLong();
    }

    // The line of `gSn` written again as the line editor writes it, at `price` (before the line's
    // rate) or `quantity` when given.
    static void rewrite(const DocKind& k, const QString& number, const char* gSn, double price, double quantity, const QString& pending)
    {
        const qint64 id = lineOf(k, number, gSn);
        QSqlQuery& q = openSelect(QStringLiteral("select th_dj, th_sl, th_dzl, dw_name, t_ph, t_yxq, t_scrq, t_mjph from %1 where id=?").arg(k.lines), {id});
        EXPECT_TRUE(q.next());
        const double dj = price > 0 ? price : q.value(0).toDouble(), sl = quantity > 0 ? quantity : q.value(1).toDouble();
        const double dzl = q.value(2).toDouble();
        const QString unit = q.value(3).toString(), ph = q.value(4).toString(), yxq = q.value(5).toString(), scrq = q.value(6).toString(),
                      mjph = q.value(7).toString();
        q.finish();
        if (&k == &cgthKind()) {
            LineValues v;
            v.unit = unit;
            v.calc.p = v.calc.pt = dj;
            v.calc.q = sl;
            v.calc.z = dj * sl;
            v.ph = ph;
            v.yxq = yxq;
            v.scrq = scrq;
            v.mjph = mjph;
            writeReturnLine(id, QLatin1String(gSn), v, pending);
            return;
        }
        XsthLineValues v;
        v.unit = unit;
        v.price = dj;
        v.discount = dzl;
        v.quantity = sl;
        v.priceChanged();
        v.ph = ph;
        v.yxq = yxq;
        v.scrq = scrq;
        v.mjph = mjph;
        writeXsthLine(id, QLatin1String(gSn), QStringLiteral("100001"), v, pending);
    }

    // Goods of no source line, one box of 维生素C (or `gSn` of batch `ph`) at 6.00, through the
    // picker's basket.
    static void addGoods(const DocKind& k, const QString& number, const QString& pending, const char* gSn = "10000002", const char* ph = "C1")
    {
        // A refused add leaves the basket as it was: each case starts from an empty one.
        execSql(QStringLiteral("delete from jxc_tempspxf2"));
        if (&k == &cgthKind()) {
            quickAddReturnBasket(QLatin1String(gSn), QStringLiteral("100001"));
            execSql(QStringLiteral("update jxc_tempspxf2 set ts_dj=6, ts_zje=6, ts_je=6, ts_taxdj=6"));
            if (pending.isEmpty())
                copyReturnBasketToEntry(number, today(), nullptr);
            else
                copyReturnBasket(pending);
            return;
        }
        XsthLineValues v;
        v.unit = QStringLiteral("盒");
        v.price = 6;
        v.quantity = 1;
        v.priceChanged();
        v.ph = QLatin1String(ph);
        v.yxq = QStringLiteral("2028-01");
        v.scrq = QStringLiteral("2025-02-01");
        writeXsthBasketRow(0, QLatin1String(gSn), QStringLiteral("100001"), v);
        transferXsthBasket(number, today(), pending);
    }

    static QString save(const DocKind& k, const QString& number, const QString& source)
    {
        const EntryFigures f = docEntryFigures(k, number);
        DocEntryHeader h;
        h.partnerSn = &k == &cgthKind() ? getDefaultGhsSn() : QStringLiteral("100001");
        h.ckSn = QStringLiteral("100001");
        h.uSn = QStringLiteral("1001");
        h.date = today();
        h.yfje = h.sfje = f.all;
        h.kmmc = QStringLiteral("现金");
        return &k == &cgthKind() ? saveCgth(number, f, h, false, source) : saveXsth(number, f, h, false, source);
    }

    // The clerk's change, in the entry (through the window where the window does it) or on the
    // pending tab after saving; the refusal it met, if any, in `r`.
    // The ticket's 阿莫西林 goes to 8.00 or 1 box, the sale's to 5.00 or 1.25, the receipt's 阿莫西林
    // to 8.00 and its 维生素C to 2 boxes; the ticket's and the sale's 维生素C or the receipt's 阿莫西林
    // is deleted.
    // The table below, under the difference line (0) or 平摊法 (1).
    void table(int way);

    void change(ReturnWindow& w, Return& r, Source s, Change c, const QString& source, bool pending)
    {
        const bool receipt = s == Source::Receipt;
        try {
            if (pending)
                r.number = save(r.kind, r.number, source);
            const QString where = pending ? r.number : QString();
            switch (c) {
            case Change::PriceLowered:
                rewrite(r.kind, r.number, "10000001", s == Source::Sale ? 5 : 8, 0, where);
                break;
            case Change::QuantityLowered:
                if (receipt)
                    rewrite(r.kind, r.number, "10000002", 0, 2, where);
                else
                    rewrite(r.kind, r.number, "10000001", 0, s == Source::Sale ? 1.25 : 1, where);
                break;
            case Change::LineDeleted: {
                const char* gone = receipt ? "10000001" : "10000002";
                if (pending) {
                    if (receipt)
                        deleteCgthPendingLine(lineOf(r.kind, r.number, gone), r.number);
                    else
                        deleteXsthPendingLine(lineOf(r.kind, r.number, gone), r.number);
                } else {
                    for (int row = 0; row < w.Q_Lines.rowCount(); ++row) {
                        if (w.Q_Lines.data(w.Q_Lines.index(row, 0)).toString() == QLatin1String(gone))
                            w.gridLines->view()->setCurrentIndex(w.Q_Lines.index(row, 0));
                    }
                    prompt->answers = {Prompt::Answer::Yes};
                    w.btnDelClick();
                }
                break;
            }
            case Change::GoodsAdded:
                addGoods(r.kind, r.number, where);
                break;
            case Change::Untouched:
                break;
            }
            if (!pending)
                r.number = save(r.kind, r.number, source);
        } catch (const DbError& e) {
            r.refusal = e.message();
        }
    }
};

// The table: per source and change, the refund under the difference line and under 平摊法, what
// the goods lines come to as the clerk set them under the difference line, and the boxes that come
// back (a receipt's go out). A whole-yuan ticket short of its last goods gives back what its boxes
// took floored to the yuan, the same whichever way the source states its rounding; the last goods,
// at a price the clerk lowered too, take what is left of the source's rounding.
// Goods of no source line are refunded at their lines, so the whole return with them is refused
// as above what the source has left, the same in the entry and on the pending tab.
void ReturnRefundTest::table(int way)
{
    struct Case {
        Source source;
        Change change;
        double refund[2];  // difference line, 平摊法; with goods added, the refund refused
        double goods;      // the goods lines under the difference line
        double back;       // boxes back into stock
    };
    const Case cases[] = {
        {Source::Ticket, Change::Untouched, {42, 42}, 42.60, 4},
        {Source::Ticket, Change::PriceLowered, {33, 33}, 33.60, 4},
        {Source::Ticket, Change::QuantityLowered, {29, 29}, 30.10, 3},
        {Source::Ticket, Change::LineDeleted, {24, 24}, 25, 2},
        {Source::Ticket, Change::GoodsAdded, {48, 48}, 0, 0},
        {Source::Sale, Change::Untouched, {37.18, 37.18}, 37.175, 4.5},
        {Source::Sale, Change::PriceLowered, {28.48, 28.48}, 28.475, 4.5},
        // 平摊法 states the sale's lines at whole cents, 19.58 and 17.60: the half box is priced from
        // 19.58's price of 9.00, and 阿莫西林 whole comes back at its line.
        {Source::Sale, Change::QuantityLowered, {27.39, 27.38}, 27.3875, 3.25},
        {Source::Sale, Change::LineDeleted, {19.57, 19.58}, 19.575, 2.5},
        {Source::Sale, Change::GoodsAdded, {43.18, 43.18}, 0, 0},
        {Source::Receipt, Change::Untouched, {80, 80}, 83, -7},
        {Source::Receipt, Change::PriceLowered, {68, 69.50}, 71, -7},
        {Source::Receipt, Change::QuantityLowered, {47.90, 47.90}, 50, -4},
        {Source::Receipt, Change::LineDeleted, {53.50, 53.50}, 55, -5},
        {Source::Receipt, Change::GoodsAdded, {86, 86}, 0, 0},
    };
    const char* sources[] = {"ticket", "sale", "receipt"};
    const char* changes[] = {"price lowered", "quantity lowered", "line deleted", "goods of no source added", "untouched"};
    int n = 0;
    {
        csXsjgts = way == 0 ? QStringLiteral("1") : QStringLiteral("0");
        for (const Case& c : cases) {
            for (const bool pending : {false, true}) {
                SCOPED_TRACE(std::string(sources[int(c.source)]) + ", " + changes[int(c.change)] + (pending ? ", pending tab" : ", entry")
                             + (way == 0 ? ", difference line" : ", 平摊法"));
                const QString source = c.source == Source::Ticket ? ticket() : c.source == Source::Sale ? sale(++n) : receipt(++n);
                const double left = c.source == Source::Ticket ? 42 : c.source == Source::Sale ? 37.18 : 80;
                const double stockBefore = stock(), cashBefore = cash();
                std::unique_ptr<ReturnWindow> w = wholeReturn(c.source, source);
                Return r{c.source == Source::Receipt ? cgthKind() : xsthKind(), w->lsn->text(), {}};
                change(*w, r, c.source, c.change, source, pending);
                const QString head = r.kind.header, lines = r.kind.lines;
                if (c.change == Change::GoodsAdded) {
                    EXPECT_EQ(r.refusal, QStringLiteral("退货金额") + QString::number(c.refund[way], 'f', 2) + QStringLiteral("元超过了")
                                             + (c.source == Source::Receipt ? QStringLiteral("进货单") : QStringLiteral("销售单")) + QStringLiteral("“")
                                             + source + QStringLiteral("”还可退的") + QString::number(left, 'f', 2) + QStringLiteral("元，不能退货！"));
                    if (pending) {
                        EXPECT_NEAR(-value(QStringLiteral("select th_yfje from %1 where gl_djh=?").arg(head), {r.number}), left, 5e-7)
                            << "the refused add leaves the return as it was";
                    } else {
                        docDiscardEntry(r.kind, r.number);
                    }
                    EXPECT_NEAR(stock(), stockBefore, 5e-7);
                    EXPECT_NEAR(cash(), cashBefore, 5e-7);
                    continue;
                }
                ASSERT_EQ(r.refusal, QString());
                const double refund = -value(QStringLiteral("select th_yfje from %1 where gl_djh=?").arg(head), {r.number});
                EXPECT_NEAR(refund, c.refund[way], 5e-7);
                EXPECT_NEAR(value(QStringLiteral("select sum(th_zje) from %1 where gl_djh=?").arg(lines), {r.number}), refund, 5e-7)
                    << "the header states its lines";
                const double goods = value(QStringLiteral("select sum(th_zje) from %1 where gl_djh=? and g_sn<>'00000000'").arg(lines), {r.number});
                EXPECT_NEAR(goods, way == 0 ? c.goods : refund, 5e-7) << (way == 0 ? "the goods lines as the clerk set them" : "spread over the goods");

                const DocApproval shown{1, -value(QStringLiteral("select th_sfje from %1 where gl_djh=?").arg(head), {r.number}), QStringLiteral("现金"), {}};
                const DocOutcome o = approveDocument(r.kind, r.number, {.confirmed = &shown, .answeredAll = true});
                ASSERT_EQ(o.result, DocResult::Done) << o.message.toStdString();
                EXPECT_NEAR(cash() - cashBefore, c.source == Source::Receipt ? refund : -refund, 5e-7) << "the cash journal";
                EXPECT_NEAR(stock() - stockBefore, c.back, 5e-7);
            }
        }
    }
}

TEST_F(ReturnRefundTest, ARefundFollowsTheLinesAsTheClerkSetThemUnderTheDifferenceLine) { table(0); }

TEST_F(ReturnRefundTest, ARefundFollowsTheLinesAsTheClerkSetThemUnderSpreading) { table(1); }

// 3 × 板蓝根颗粒 at 12.35 paid 37.00 (POS端结账小数位数 0) comes back a box at a time at the till:
// each box short of the last is refunded 12 (its 12.35 less its share of the cut, to the nearest
// yuan), the last what is left, 13; the cash journal and the stock end where they were, whether
// the cut is a difference line or spread.
TEST_F(ReturnRefundTest, AWholeYuanTicketReturnedBoxByBoxRefundsItsShareOfTheCut)
{
    goods("10000003", "板蓝根颗粒", "6901003", "BLGKL", 12.35, 1);
    batch("10000003", "B1", "2025-01-01", "2027-01", 20);
    screen();
    csPosfkws = QStringLiteral("0");
    for (const char* way : {"1", "0"}) {
        SCOPED_TRACE(std::string("cs_xsjgts ") + way);
        csXsjgts = QLatin1String(way);
        const double cashBefore = cash(), stockBefore = stock();
        const QString sale = sell(QStringLiteral("6901003"), 3, paidCut());
        ASSERT_NEAR(cash() - cashBefore, 37, 5e-7);
        QStringList refunds;
        for (int box = 0; box < 3; ++box) {
            QString no = newReturnNumber(tillMark);
            copyReturnLines(no, findReturnSale(sale), tillMark);
            const QString line = getSqlValue(QStringLiteral("select id from jxc_xsthsp where gl_djh=? and g_sn<>'00000000'"), {no});
            ASSERT_EQ(changeReturnQuantity(line.toInt(), QStringLiteral("1"), tillMark), QString());
            refunds << proposedRefund(no, tillMark);
            const PosReturnResult r = postPosReturn(no, findReturnSale(sale), refunds.last(), tillMark);
            ASSERT_EQ(r.refusal, QString());
            EXPECT_NEAR(-value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {r.djh}),
                        value(QStringLiteral("select sum(th_zje) from jxc_xsthsp where gl_djh=?"), {r.djh}), 5e-7);
        }
        EXPECT_EQ(refunds, (QStringList{QStringLiteral("12"), QStringLiteral("12"), QStringLiteral("13")}));
        EXPECT_NEAR(cash(), cashBefore, 5e-7);
        EXPECT_NEAR(stock(), stockBefore, 5e-7);
    }
}

// A member's three boxes of three goods at 12.35 (11.115 each at 0.9, 33.345) paid 33 at whole
// yuan: spread, the lines come to 11.005, 11.005 and 10.99. Taken back a box at a time at the till,
// the 10.99 first, each box short of the last gives back what it took to the yuan, 11, not its
// 10.99 floored to 10; the last 11; the same under the difference line.
TEST_F(ReturnRefundTest, AMembersWholeYuanBoxesComeBackAtWhatTheyTookBoxByBox)
{
    const char* codes[] = {"6901003", "6901004", "6901005"};
    for (int i = 0; i < 3; ++i) {
        const QString g = QStringLiteral("1000000%1").arg(3 + i);
        goods(g.toLatin1().constData(), "板蓝根颗粒", codes[i], "BLGKL", 12.35, 1);
        batch(g.toLatin1().constData(), "B1", "2025-01-01", "2027-01", 20);
    }
    screen();
    csPosfkws = QStringLiteral("0");
    for (const char* way : {"0", "1"}) {
        SCOPED_TRACE(std::string("cs_xsjgts ") + way);
        csXsjgts = QLatin1String(way);
        const double cashBefore = cash();
        const QString sale = sell({{QLatin1String(codes[0]), 1}, {QLatin1String(codes[1]), 1}, {QLatin1String(codes[2]), 1}}, paidCut(),
                                  QStringLiteral("HY100001"));
        ASSERT_NEAR(cash() - cashBefore, 33, 5e-7);
        QStringList refunds;
        for (int box = 0; box < 3; ++box) {
            QString no = newReturnNumber(tillMark);
            copyReturnLines(no, findReturnSale(sale), tillMark);
            // The last line left, by id: 10.99 under the spread first, then 11.005 twice.
            QList<int> others;
            QSqlQuery& q = openSelect(QStringLiteral("select id from jxc_xsthsp where gl_djh=? and g_sn<>'00000000' order by id desc"), {no});
            while (q.next())
                others << q.value(0).toInt();
            q.finish();
            for (int k = 1; k < others.size(); ++k)
                deleteReturnLine(others[k], tillMark);
            refunds << proposedRefund(no, tillMark);
            const PosReturnResult r = postPosReturn(no, findReturnSale(sale), refunds.last(), tillMark);
            ASSERT_EQ(r.refusal, QString());
        }
        EXPECT_EQ(refunds, (QStringList{QStringLiteral("11"), QStringLiteral("11"), QStringLiteral("11")}));
        EXPECT_NEAR(cash(), cashBefore, 5e-7);
    }
}

// 板蓝根颗粒 on two lines, 7 and 3 boxes (123.50), paid 123 at whole yuan: spread, a box comes to a
// fraction of a cent on each line. A box of each line back at the till, then the rest: every
// return's lines come to its refund, the last one's too, whose lines each take what is left of theirs.
TEST_F(ReturnRefundTest, AtWholeYuanEachReturnOfTwoSpreadLinesComesToItsRefund)
{
    goods("10000003", "板蓝根颗粒", "6901003", "BLGKL", 12.35, 1);
    batch("10000003", "B1", "2025-01-01", "2027-01", 30);
    screen();
    csPosfkws = QStringLiteral("0");
    for (const char* way : {"0", "1"}) {
        SCOPED_TRACE(std::string("cs_xsjgts ") + way);
        csXsjgts = QLatin1String(way);
        const double cashBefore = cash();
        const QString sale = sell({{QStringLiteral("6901003"), 7}, {QStringLiteral("6901003"), 3}}, paidCut());
        ASSERT_NEAR(cash() - cashBefore, 123, 5e-7);
        // The row of each part's one box, by its place among the rows the copy holds; -1: all of them.
        for (const int row : {0, 1, -1}) {
            SCOPED_TRACE(row);
            QString no = newReturnNumber(tillMark);
            copyReturnLines(no, findReturnSale(sale), tillMark);
            if (row >= 0) {
                QList<int> rows;
                QSqlQuery& q = openSelect(QStringLiteral("select id from jxc_xsthsp where gl_djh=? and g_sn<>'00000000' order by id"), {no});
                while (q.next())
                    rows << q.value(0).toInt();
                q.finish();
                ASSERT_EQ(rows.size(), 2);
                for (int k = 0; k < rows.size(); ++k)
                    if (k != row)
                        deleteReturnLine(rows[k], tillMark);
                ASSERT_EQ(changeReturnQuantity(rows[row], QStringLiteral("1"), tillMark), QString());
            }
            const QString proposed = proposedRefund(no, tillMark);
            const PosReturnResult r = postPosReturn(no, findReturnSale(sale), proposed, tillMark);
            ASSERT_EQ(r.refusal, QString());
            EXPECT_NEAR(value(QStringLiteral("select sum(th_zje) from jxc_xsthsp where gl_djh=?"), {r.djh}), proposed.toDouble(), 5e-7)
                << r.djh.toStdString() << "'s lines against its refund";
        }
        EXPECT_NEAR(cash(), cashBefore, 5e-7);
    }
}

// A whole return of a receipt settled at the amount paid whose difference line the clerk deletes
// in the window states it again, and is saved and approved at what the receipt booked.
// Under 平摊法 at 2 decimals a ticket of three goods at the member's prices (板蓝根颗粒 12.35 at 0.9
// is 11.115 a box), some of them cut, comes back in parts at the till: a box of some lines, the
// rest of one goods, the rest. Each refund is whole cents, the parts give back what the ticket
// took, and each goods' return lines come to exactly what its ticket line stands at.
TEST_F(ReturnRefundTest, UnderSpreadingEachGoodsReturnsComeToItsTicketLine)
{
    goods("10000003", "板蓝根颗粒", "6901003", "BLGKL", 12.35, 1);
    batch("10000003", "B1", "2025-01-01", "2027-01", 500);
    screen();
    csPosfkws = QStringLiteral("2");
    csXsjgts = QStringLiteral("0");
    // A part: the boxes of each goods it takes (0: the rest of that goods' lines); none: all that is left.
    using Part = std::map<QString, int>;
    struct Case {
        const char* name;
        QList<std::pair<QString, double>> items;
        bool member;
        double ml;  // the cashier's 抹零
        std::vector<Part> parts;
        double lowered = 0;  // what the cashier takes off the first part's proposal, of its one goods
    };
    const QString a = QStringLiteral("6901001"), v = QStringLiteral("6901002"), b = QStringLiteral("6901003");
    const QString ga = QStringLiteral("10000001"), gv = QStringLiteral("10000002"), gb = QStringLiteral("10000003");
    const Case cases[] = {
        {"a box of a member's 3 × 板蓝根, then the rest", {{b, 3}, {v, 7}, {a, 2}}, true, 0, {{{gb, 1}}, {}}},
        {"a box of 板蓝根 and of 维生素C, the rest of 板蓝根, then the rest", {{b, 3}, {v, 7}, {a, 3}}, true, 0,
         {{{gb, 1}, {gv, 1}}, {{gb, 0}}, {}}},
        {"a box of 板蓝根 and of 维生素C, the rest of 维生素C, then the rest", {{b, 3}, {v, 7}, {a, 3}}, true, 0,
         {{{gb, 1}, {gv, 1}}, {{gv, 0}}, {}}},
        {"a box of each, cut by 0.37, then the rest", {{b, 7}, {v, 3}, {a, 2}}, true, 0.37, {{{ga, 1}, {gv, 1}, {gb, 1}}, {}}},
        {"7 × 板蓝根 cut by 0.05: 阿莫西林 whole, two of 板蓝根, then the rest", {{b, 7}, {v, 3}, {a, 1}}, false, 0.05,
         {{{ga, 0}}, {{gb, 2}}, {}}},
        {"a member's 1 + 1 of 板蓝根 on two lines: one, then the rest", {{b, 1}, {b, 1}, {v, 2}}, true, 0, {{{gb, 1}}, {}}},
        {"a member's 3 × 板蓝根 and 2 × 维生素C: 板蓝根 whole, then the rest", {{b, 3}, {v, 2}, {a, 1}}, true, 0, {{{gb, 0}}, {}}},
        // The lowering stays with the goods it was made on: the rest comes back at its lines.
        {"a box of 维生素C lowered to 2.64, then the rest", {{v, 3}, {a, 3}}, false, 0, {{{gv, 1}}, {}}, 6.16},
        {"two boxes of 维生素C lowered by 5.00 with a member's cut lines, then the rest", {{v, 3}, {b, 3}, {a, 1}}, true, 0, {{{gv, 2}}, {}}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double cashBefore = cash();
        const QString sale = sell(c.items, paidCut(c.ml), c.member ? QStringLiteral("HY100001") : QString());
        const double took = cashBefore - cash();
        QStringList numbers;
        double given = 0;
        for (const Part& part : c.parts) {
            QString no = newReturnNumber(tillMark);
            copyReturnLines(no, findReturnSale(sale), tillMark);
            if (!part.empty()) {
                QSqlQuery& q = openSelect(QStringLiteral("select id, g_sn, th_sl from jxc_xsthsp where gl_djh=? and g_sn<>'00000000' order by id"), {no});
                std::vector<std::tuple<int, QString, double>> rows;
                while (q.next())
                    rows.emplace_back(q.value(0).toInt(), q.value(1).toString(), q.value(2).toDouble());
                q.finish();
                std::map<QString, int> boxes;
                for (const auto& [id, g, sl] : rows) {
                    const auto wanted = part.find(g);
                    if (wanted == part.end() || (wanted->second > 0 && boxes[g] >= wanted->second)) {
                        deleteReturnLine(id, tillMark);
                        continue;
                    }
                    const int n = wanted->second > 0 ? std::min(int(sl), wanted->second - boxes[g]) : int(sl);
                    boxes[g] += n;
                    EXPECT_EQ(changeReturnQuantity(id, QString::number(n), tillMark), QString());
                }
            }
            const QString proposed = proposedRefund(no, tillMark);
            EXPECT_NEAR(proposed.toDouble() * 100, std::round(proposed.toDouble() * 100), 1e-6) << "whole cents";
            const double refund = roundStored(proposed.toDouble() - (numbers.isEmpty() ? c.lowered : 0));
            const PosReturnResult r = postPosReturn(no, findReturnSale(sale), QString::number(refund, 'f', 2), tillMark);
            ASSERT_EQ(r.refusal, QString());
            numbers << r.djh;
            given += refund;
            EXPECT_NEAR(value(QStringLiteral("select sum(th_zje) from jxc_xsthsp where gl_djh=?"), {r.djh}), refund, 5e-7)
                << r.djh.toStdString() << "'s lines against its refund";
        }
        EXPECT_NEAR(given, -took - c.lowered, 5e-7) << "the parts give back what the ticket took, less the lowering";
        const QString loweredGoods = c.lowered > 0 ? c.parts.front().begin()->first : QString();
        for (const QString& g : {ga, gv, gb}) {
            const double sold = value(QStringLiteral("select coalesce(sum(ls_zje),0) from jxc_lsxssp where gl_djh=? and g_sn=?"), {sale, g});
            QVariantList params{g};
            QStringList marks;
            for (const QString& n : numbers) {
                params << n;
                marks << QStringLiteral("?");
            }
            const double back =
                value(QStringLiteral("select coalesce(sum(th_zje),0) from jxc_xsthsp where g_sn=? and gl_djh in (%1)").arg(marks.join(QLatin1Char(','))), params);
            EXPECT_NEAR(back, sold - (g == loweredGoods ? c.lowered : 0), 5e-7) << "goods " << g.toStdString() << " back against its ticket line";
            EXPECT_NEAR(sold * 100, std::round(sold * 100), 1e-4) << "goods " << g.toStdString() << "'s ticket line at whole cents";
        }
    }
}

TEST_F(ReturnRefundTest, AReceiptsDifferenceLineDeletedInTheWindowIsStatedAgain)
{
    csXsjgts = QStringLiteral("1");
    const QString source = receipt(1);
    const double cashBefore = cash();
    std::unique_ptr<ReturnWindow> w = wholeReturn(Source::Receipt, source);
    const QString number = w->lsn->text();
    for (int row = 0; row < w->Q_Lines.rowCount(); ++row) {
        if (w->Q_Lines.data(w->Q_Lines.index(row, 0)).toString() == kDifferenceGoods)
            w->gridLines->view()->setCurrentIndex(w->Q_Lines.index(row, 0));
    }
    const qint64 deleted = lineOf(cgthKind(), number, "00000000");
    prompt->answers = {Prompt::Answer::Yes};
    w->btnDelClick();
    EXPECT_NE(lineOf(cgthKind(), number, "00000000"), deleted);
    EXPECT_NEAR(value(QStringLiteral("select sum(th_zje) from jxc_thsp where gl_djh=? and g_sn='00000000'"), {number}), -3, 5e-7);
    EXPECT_NEAR(w->tyfje->value(), 80, 5e-7);
    const QString saved = save(cgthKind(), number, source);
    const DocApproval shown{1, 80, QStringLiteral("现金"), {}};
    ASSERT_EQ(approveDocument(cgthKind(), saved, {.confirmed = &shown, .answeredAll = true}).result, DocResult::Done);
    EXPECT_NEAR(cash() - cashBefore, 80, 5e-7);
}

// Goods the source never had, added to its whole return in the entry or on the pending tab, are
// refused naming them as not on it, for a ticket, a sale and a receipt alike; nothing is booked.
TEST_F(ReturnRefundTest, GoodsTheSourceNeverHadAreRefusedAsNotOnIt)
{
    goods("10000003", "板蓝根颗粒", "6901003", "BLGKL", 12.35, 1);
    batch("10000003", "C1", "2025-02-01", "2028-01", 20);
    int n = 0;
    for (const Source s : {Source::Ticket, Source::Sale, Source::Receipt}) {
        for (const bool pending : {false, true}) {
            SCOPED_TRACE(std::string(s == Source::Ticket ? "ticket" : s == Source::Sale ? "sale" : "receipt") + (pending ? ", pending tab" : ", entry"));
            const QString source = s == Source::Ticket ? ticket() : s == Source::Sale ? sale(++n) : receipt(++n);
            const double stockBefore = stock(), cashBefore = cash();
            std::unique_ptr<ReturnWindow> w = wholeReturn(s, source);
            Return r{s == Source::Receipt ? cgthKind() : xsthKind(), w->lsn->text(), {}};
            try {
                if (pending)
                    r.number = save(r.kind, r.number, source);
                addGoods(r.kind, r.number, pending ? r.number : QString(), "10000003");
                if (!pending)
                    r.number = save(r.kind, r.number, source);
            } catch (const DbError& e) {
                r.refusal = e.message();
            }
            EXPECT_EQ(r.refusal, QStringLiteral("商品“10000003”不在") + (s == Source::Receipt ? QStringLiteral("进货单") : QStringLiteral("销售单"))
                                     + QStringLiteral("“") + source + QStringLiteral("”中，不能退货！"));
            if (pending)
                EXPECT_FALSE(getSqlVariant(QStringLiteral("select 1 from %1 where gl_djh=? and g_sn='10000003'").arg(r.kind.lines), {r.number}).isValid())
                    << "the refused add leaves the return as it was";
            else
                docDiscardEntry(r.kind, r.number);
            EXPECT_NEAR(stock(), stockBefore, 5e-7);
            EXPECT_NEAR(cash(), cashBefore, 5e-7);
        }
    }
}

// A line of none brings nothing back: each writer of a return's lines refuses it, on both sides, in
// the entry, on the pending tab and in the picker's basket, and leaves the line as it was.
TEST_F(ReturnRefundTest, EveryReturnLineWriterRefusesAQuantityOfNone)
{
    for (const Source s : {Source::Sale, Source::Receipt}) {
        const bool purchase = s == Source::Receipt;
        const DocKind& k = purchase ? cgthKind() : xsthKind();
        const QString refusal = purchase ? QStringLiteral("数量不能为0或负数！") : QStringLiteral("退货数量必须大于0！");
        const QString source = purchase ? receipt(1) : sale(1);
        std::unique_ptr<ReturnWindow> w = wholeReturn(s, source);
        QString number = w->lsn->text();
        const auto writeNone = [&](qint64 id, const QString& pending) {
            if (purchase) {
                LineValues v;
                v.unit = QStringLiteral("盒");
                v.calc.p = v.calc.pt = 14;
                v.calc.q = 0;
                v.ph = QStringLiteral("R1");
                v.yxq = QStringLiteral("2028-01");
                v.scrq = QStringLiteral("2025-01-01");
                if (id < 0)
                    appendBasketRow(QStringLiteral("10000001"), v);
                else
                    writeReturnLine(id, QStringLiteral("10000001"), v, pending);
                return;
            }
            XsthLineValues v;
            v.unit = QStringLiteral("盒");
            v.price = 9;
            v.discount = 0.87;
            v.quantity = 0;
            v.priceChanged();
            v.ph = QStringLiteral("A1");
            v.yxq = QStringLiteral("2027-06");
            v.scrq = QStringLiteral("2025-01-01");
            if (id < 0)
                writeXsthBasketRow(0, QStringLiteral("10000001"), QStringLiteral("100001"), v);
            else
                writeXsthLine(id, QStringLiteral("10000001"), QStringLiteral("100001"), v, pending);
        };
        for (const char* where : {"entry", "pending tab", "basket"}) {
            SCOPED_TRACE(std::string(purchase ? "purchase return, " : "customer return, ") + where);
            const bool pending = std::string(where) == "pending tab", basket = std::string(where) == "basket";
            if (pending)
                number = save(k, number, source);
            const qint64 line = lineOf(k, number, "10000001");
            const double before = value(QStringLiteral("select th_sl from %1 where id=?").arg(k.lines), {line});
            execSql(QStringLiteral("delete from jxc_tempspxf2"));
            QString refused;
            try {
                writeNone(basket ? -1 : line, pending ? number : QString());
            } catch (const DbError& e) {
                refused = e.message();
            }
            EXPECT_EQ(refused, refusal);
            EXPECT_NEAR(value(QStringLiteral("select th_sl from %1 where id=?").arg(k.lines), {line}), before, 5e-7);
            EXPECT_NEAR(value(QStringLiteral("select count(*) from jxc_tempspxf2")), 0, 5e-7);
        }
    }
    // The editors' checks say the same before anything is written.
    XsthLineValues v;
    v.unit = QStringLiteral("盒");
    v.quantity = 0;
    v.ph = QStringLiteral("A1");
    v.yxq = QStringLiteral("2027-06");
    const DocOutcome customer = xsthLineCheck(QStringLiteral("10000001"), QStringLiteral("100001"), v, {QStringLiteral("退货数量必须大于0！")});
    EXPECT_EQ(customer.result, DocResult::Refused);
    EXPECT_EQ(customer.message, QStringLiteral("退货数量必须大于0！"));
}

// The return line editor refuses a negative price as it refuses a negative quantity, on both sides.
TEST_F(ReturnRefundTest, ANegativePriceIsRefusedByTheReturnLineChecks)
{
    XsthLineValues v;
    v.unit = QStringLiteral("盒");
    v.quantity = 1;
    v.price = -11.421;
    v.priceChanged();
    v.ph = QStringLiteral("A1");
    v.yxq = QStringLiteral("2027-06");
    const DocOutcome customer = xsthLineCheck(QStringLiteral("10000001"), QStringLiteral("100001"), v, {});
    EXPECT_EQ(customer.result, DocResult::Refused);
    EXPECT_EQ(customer.message, QStringLiteral("退货单价不能小于0！"));

    LineValues p;
    p.unit = QStringLiteral("盒");
    p.calc.q = 1;
    p.calc.p = p.calc.pt = -11.421;
    p.ph = QStringLiteral("A1");
    p.yxq = QStringLiteral("2027-06");
    p.scrq = QStringLiteral("2025-01-01");
    const RuleCheck supplier = returnLineCheck(QStringLiteral("10000001"), QStringLiteral("100001"), p, 500, {});
    EXPECT_EQ(supplier.text, QStringLiteral("单价不能为负数！"));
}

}  // namespace

namespace {

// A customer return's line as its line editor reads it.
XsthLineValues readXsthLine(qint64 id)
{
    XsthLineValues v;
    QSqlQuery& q = openSelect(QStringLiteral("select dw_name,th_dj,th_sl,th_dzl,th_tax,th_taxdj,th_zje,th_lsj,th_je,th_taxje,t_ph,t_yxq,t_scrq,"
                                             "t_mjph from jxc_xsthsp where id=?"),
                              {id});
    EXPECT_TRUE(q.next());
    v.unit = q.value(0).toString();
    v.price = q.value(1).toDouble();
    v.quantity = q.value(2).toDouble();
    v.discount = q.value(3).toDouble();
    v.tax = q.value(4).toDouble();
    v.taxPrice = q.value(5).toDouble();
    v.retail = q.value(7).toDouble();
    v.ph = q.value(10).toString();
    v.yxq = q.value(11).toString();
    v.scrq = q.value(12).toString();
    v.mjph = q.value(13).toString();
    v.read = XsthLineValues::Read{.unit = v.unit, .price = v.price, .discount = v.discount, .tax = v.tax, .taxPrice = v.taxPrice,
                                  .total = q.value(6).toDouble() / v.quantity, .net = q.value(8).toDouble() / v.quantity,
                                  .taxAmount = q.value(9).toDouble() / v.quantity};
    q.finish();
    return v;
}

// Approves a pending customer return through its dialog as shown; what it paid out, or the refusal.
QString approveAsShown(const QString& number, double* paid)
{
    const DocReading r = readDocument(xsthKind(), number);
    const DocApproval a{r.settlement, r.paid, QStringLiteral("现金"), {}};
    const double before = getSqlValue(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh")).toDouble();
    const DocOutcome o = approveDocument(xsthKind(), number, {.confirmed = &a, .read = &r, .answeredAll = true});
    *paid = before - getSqlValue(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh")).toDouble();
    return o.result == DocResult::Done ? QString() : o.message;
}

// Saves the whole return `w` of `sale` as the clerk leaves it, paid in cash today; its number, or
// empty after a failure the test is told of.
QString saveWholeReturn(const XsthWholeSale& w, const QString& sale)
{
    XsthHeader h;
    h.partnerSn = w.khSn;
    h.ckSn = QStringLiteral("100001");
    h.uSn = QStringLiteral("1001");
    h.date = today();
    h.yfje = h.sfje = docEntryFigures(xsthKind(), w.number).all;
    h.kmmc = QStringLiteral("现金");
    try {
        return saveXsth(w.number, docEntryFigures(xsthKind(), w.number), h, false, sale);
    } catch (const DbError& e) {
        ADD_FAILURE() << e.message().toStdString();
    }
    return {};
}

}  // namespace

// 阿莫西林 2 × 12.50 and 维生素C 1 × 8.80 (33.80) at the till, paid 33.80 at cents or 33 at whole
// yuan. A box of 阿莫西林 goes back by 整单退货 less the other goods and a box, at a price the clerk
// raised to 14.00, lowered to 8.00, or as it was, approved, or left pending and approved once the
// till took back the rest. A price the clerk set stands under either way; the till takes back the
// rest at what it proposes, a raise coming off what is left, and every goods back gives what the
// ticket took less what the clerk took off.
TEST_F(ReturnRefundTest, ARaisedOrLoweredPartReturnLeavesTheRestItsWayBackAtTheTill)
{
    struct Case {
        const char* name;
        double price;        // typed for the box (0: as shown)
        double part[2];      // the part return's refund at whole yuan, at cents
    };
    const Case cases[] = {{"raised", 14, {14, 14}}, {"lowered", 8, {8, 8}}, {"as shown", 0, {12, 12.5}}};
    for (const char* way : {"1", "0"}) {
        for (const int places : {0, 2}) {
            for (const Case& c : cases) {
                for (const bool pendingMeanwhile : {false, true}) {
                    SCOPED_TRACE(std::string(c.name) + (places == 0 ? ", whole yuan" : ", cents") + ", cs_xsjgts " + way
                                 + (pendingMeanwhile ? ", approved after the till's rest" : ""));
                    csXsjgts = QLatin1String(way);
                    execSql(QStringLiteral("update jxc_goods set g_sj=12.5 where g_sn='10000001'"));
                    execSql(QStringLiteral("update jxc_goods set g_sj=8.8 where g_sn='10000002'"));
                    csPosfkws = QString::number(places);
                    const double before = cash();
                    const QString sale = sell({{QStringLiteral("6901001"), 2}, {QStringLiteral("6901002"), 1}}, paidCut());
                    const double took = cash() - before;
                    ASSERT_NEAR(took, places == 0 ? 33 : 33.8, 5e-7);

                    const XsthWholeSale w = prepareWholeXsth(sale, docOpeningNumber(xsthKind()), today());
                    ASSERT_TRUE(w.found) << w.refusal.toStdString();
                    docDeleteEntryLine(xsthKind(), lineOf(xsthKind(), w.number, "10000002"));
                    const qint64 id = lineOf(xsthKind(), w.number, "10000001");
                    XsthLineValues v = readXsthLine(id);
                    const double shown = v.price * v.discount;
                    v.quantity = 1;
                    if (c.price > 0) {
                        v.price = c.price;
                        v.priceChanged();
                    }
                    writeXsthLine(id, QStringLiteral("10000001"), QStringLiteral("100001"), v);
                    const QString saved = saveWholeReturn(w, sale);
                    ASSERT_FALSE(saved.isEmpty());
                    double part = 0;
                    if (!pendingMeanwhile) {
                        ASSERT_EQ(approveAsShown(saved, &part), QString());
                        EXPECT_NEAR(part, c.part[places == 0 ? 0 : 1], 5e-7) << "the part return";
                    }

                    QString no = newReturnNumber(tillMark);
                    copyReturnLines(no, findReturnSale(sale), tillMark);
                    const QString proposed = proposedRefund(no, tillMark);
                    const PosReturnResult r = postPosReturn(no, findReturnSale(sale), proposed, tillMark);
                    ASSERT_EQ(r.refusal, QString()) << "the till takes back the rest at its proposal " << proposed.toStdString();
                    if (pendingMeanwhile) {
                        ASSERT_EQ(approveAsShown(saved, &part), QString()) << "the pending return within what the ticket has left";
                        EXPECT_NEAR(part, c.part[places == 0 ? 0 : 1], 5e-7) << "the part return";
                    }
                    const double back = before - cash() + took;
                    if (c.price > shown)
                        EXPECT_NEAR(back, took, 5e-7) << "a raise comes off what is left";
                    else
                        EXPECT_NEAR(back, took - (shown - (c.price > 0 ? c.price : shown)), places == 0 ? 1 : 0.005)
                            << "what the ticket took less what the clerk took off";
                    RecordProperty(std::string(c.name) + (places == 0 ? "/yuan/" : "/cents/") + way + (pendingMeanwhile ? "/pending" : ""),
                                   QStringLiteral("took %1 part %2 rest %3").arg(took).arg(part).arg(proposed).toStdString());
                }
            }
        }
    }
}

// A member's 3 × 板蓝根 at 11.115 and a 维生素C at 7.92 (41.265), which took 41.27. 整单退货 of the
// ticket, a box of 板蓝根 less and the other raised to 11.34, waits pending while the till takes
// back the last two boxes at what it proposes (22.01, what the pending one leaves); approving the
// pending return then gives back its lines, 19.26, exactly what the ticket has left: the ticket's
// half cent of rounding is no reason to refuse it.
TEST_F(ReturnRefundTest, APendingRaisedReturnOfExactlyWhatIsLeftIsApproved)
{
    goods("10000003", "板蓝根颗粒", "6901003", "BLGKL", 12.35, 1);
    batch("10000003", "B1", "2025-01-01", "2027-01", 500);
    screen();
    csPosfkws = QStringLiteral("2");
    csXsjgts = QStringLiteral("1");
    execSql(QStringLiteral("update jxc_goods set g_sj=8.8 where g_sn='10000002'"));
    const double before = cash();
    const QString sale = sell({{QStringLiteral("6901003"), 3}, {QStringLiteral("6901002"), 1}}, paidCut(), QStringLiteral("HY100001"));
    const double took = cash() - before;
    ASSERT_NEAR(took, 41.27, 5e-7);

    const XsthWholeSale w = prepareWholeXsth(sale, docOpeningNumber(xsthKind()), today());
    ASSERT_TRUE(w.found) << w.refusal.toStdString();
    const qint64 id = lineOf(xsthKind(), w.number, "10000003");
    XsthLineValues v = readXsthLine(id);
    v.quantity = 1;
    v.price = 12.6;
    v.priceChanged();
    writeXsthLine(id, QStringLiteral("10000003"), QStringLiteral("100001"), v);
    const QString saved = saveWholeReturn(w, sale);
    ASSERT_FALSE(saved.isEmpty());
    ASSERT_NEAR(value(QStringLiteral("select sum(th_zje) from jxc_xsthsp where gl_djh=? and g_sn<>'00000000'"), {saved}), 19.26, 5e-7);

    QString no = newReturnNumber(tillMark);
    copyReturnLines(no, findReturnSale(sale), tillMark);
    const QString proposed = proposedRefund(no, tillMark);
    EXPECT_EQ(proposed.toDouble(), 22.01) << "what the pending return leaves of the ticket";
    const PosReturnResult r = postPosReturn(no, findReturnSale(sale), proposed, tillMark);
    ASSERT_EQ(r.refusal, QString());

    double part = 0;
    ASSERT_EQ(approveAsShown(saved, &part), QString()) << "the pending return's lines within what the ticket has left";
    EXPECT_NEAR(part, 19.26, 5e-7);
    EXPECT_NEAR(before - cash() + took, took, 5e-7) << "every goods back gives back what the ticket took";
}

// 阿莫西林 2 × 12.50 at the till, the cashier paying 20.00 of the 25.00 proposed; the return taken
// back in the back office and its line on the pending tab repriced to 9.00, its tax rate corrected
// with the price with tax kept, written back unchanged, or a box less. The lowering is taken off
// once: a line the clerk priced stands at the clerk's price, one untouched keeps the lowering.
TEST_F(ReturnRefundTest, ACashiersLoweringIsTakenOffOnce)
{
    enum class Edit { Repriced, TaxRate, Unchanged, BoxLess };
    struct Case {
        const char* name;
        Edit edit;
        double refund;
    };
    const Case cases[] = {{"repriced to 9.00", Edit::Repriced, 18},
                          {"tax rate corrected", Edit::TaxRate, 20},
                          {"written back unchanged", Edit::Unchanged, 20},
                          {"a box less", Edit::BoxLess, 7.5}};
    csPosfkws = QStringLiteral("2");
    for (const char* way : {"1", "0"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", cs_xsjgts " + way);
            csXsjgts = QLatin1String(way);
            execSql(QStringLiteral("update jxc_goods set g_sj=12.5 where g_sn='10000001'"));
            const QString sale = sell(QStringLiteral("6901001"), 2);
            QString no = newReturnNumber(tillMark);
            copyReturnLines(no, findReturnSale(sale), tillMark);
            ASSERT_EQ(proposedRefund(no, tillMark), QStringLiteral("25.00"));
            const PosReturnResult r = postPosReturn(no, findReturnSale(sale), QStringLiteral("20.00"), tillMark);
            ASSERT_EQ(r.refusal, QString());
            ASSERT_EQ(unapproveDocument(xsthKind(), r.djh, {.answeredAll = true}).result, DocResult::Done);
            const qint64 id = lineOf(xsthKind(), r.djh, "10000001");
            XsthLineValues v = readXsthLine(id);
            switch (c.edit) {
            case Edit::Repriced:
                v.price = 9;
                v.priceChanged();
                break;
            case Edit::TaxRate:
                v.tax = 13;
                v.taxPriceTyped();
                break;
            case Edit::Unchanged: break;
            case Edit::BoxLess: v.quantity = 1; break;
            }
            QString refused;
            try {
                writeXsthLine(id, QStringLiteral("10000001"), QStringLiteral("100001"), v, r.djh);
            } catch (const DbError& e) {
                refused = e.message();
            }
            ASSERT_EQ(refused, QString());
            double paid = 0;
            ASSERT_EQ(approveAsShown(r.djh, &paid), QString());
            EXPECT_NEAR(paid, c.refund, 5e-7);
        }
    }
}

// 阿莫西林 2 × 12.50 and 维生素C 1 × 12.35 at the till cut to 37.00; a box of 阿莫西林 back at the till
// lowered to 3.71, the other two after it at their proposal; the first return then taken back and
// its line written back as read on the pending tab. Its line is its own part of the ticket: it is
// neither refused against what the ticket has left nor paid above the 3.71 the cashier gave.
TEST_F(ReturnRefundTest, ALoweredBoxTakenBackAfterTheRestIsWrittenBackUnchangedAtItsLowering)
{
    csPosfkws = QStringLiteral("2");
    for (const char* way : {"0", "1"}) {
        SCOPED_TRACE(std::string("cs_xsjgts ") + way);
        csXsjgts = QLatin1String(way);
        execSql(QStringLiteral("update jxc_goods set g_sj=12.5 where g_sn='10000001'"));
        execSql(QStringLiteral("update jxc_goods set g_sj=12.35 where g_sn='10000002'"));
        const double before = cash();
        const QString sale = sell({{QStringLiteral("6901001"), 2}, {QStringLiteral("6901002"), 1}}, paidCut(0.35));
        ASSERT_NEAR(cash() - before, 37, 5e-7);

        QString no = newReturnNumber(tillMark);
        copyReturnLines(no, findReturnSale(sale), tillMark);
        const qint64 box = lineOf(xsthKind(), no, "10000001");
        ASSERT_EQ(changeReturnQuantity(int(box), QStringLiteral("1"), tillMark), QString());
        deleteReturnLine(int(lineOf(xsthKind(), no, "10000002")), tillMark);
        const PosReturnResult lowered = postPosReturn(no, findReturnSale(sale), QStringLiteral("3.71"), tillMark);
        ASSERT_EQ(lowered.refusal, QString());

        no = newReturnNumber(tillMark);
        copyReturnLines(no, findReturnSale(sale), tillMark);
        const QString proposed = proposedRefund(no, tillMark);
        ASSERT_EQ(postPosReturn(no, findReturnSale(sale), proposed, tillMark).refusal, QString()) << "the rest at " << proposed.toStdString();

        ASSERT_EQ(unapproveDocument(xsthKind(), lowered.djh, {.answeredAll = true}).result, DocResult::Done);
        const qint64 id = lineOf(xsthKind(), lowered.djh, "10000001");
        QString refused;
        try {
            writeXsthLine(id, QStringLiteral("10000001"), QStringLiteral("100001"), readXsthLine(id), lowered.djh);
        } catch (const DbError& e) {
            refused = e.message();
        }
        EXPECT_EQ(refused, QString());
        double paid = 0;
        EXPECT_EQ(approveAsShown(lowered.djh, &paid), QString());
        EXPECT_NEAR(paid, 3.71, 5e-7) << "the cashier's lowering kept";
    }
}

// 7 × 12.50 at whole yuan took 87 under 平摊法. Six boxes come back in the back office: saved at 74,
// the spread shows a box at 12.33. The clerk types the rate 17 % and the price with tax back as it
// showed: the line keeps its figure, only its net and tax split at the rate, so the last box
// brings back what the ticket has left and all seven give back the 87 it took.
TEST_F(ReturnRefundTest, ARateTypedWithThePriceWithTaxBackKeepsTheLinesFigure)
{
    csXsjgts = QStringLiteral("0");
    csPosfkws = QStringLiteral("0");
    execSql(QStringLiteral("update jxc_goods set g_sj=12.5 where g_sn='10000001'"));
    const double before = cash();
    const QString sale = sell(QStringLiteral("6901001"), 7, paidCut());
    ASSERT_NEAR(cash() - before, 87, 5e-7);

    const XsthWholeSale w = prepareWholeXsth(sale, docOpeningNumber(xsthKind()), today());
    ASSERT_TRUE(w.found) << w.refusal.toStdString();
    qint64 id = lineOf(xsthKind(), w.number, "10000001");
    XsthLineValues v = readXsthLine(id);
    v.quantity = 6;
    writeXsthLine(id, QStringLiteral("10000001"), QStringLiteral("100001"), v);
    const QString saved = saveWholeReturn(w, sale);
    ASSERT_FALSE(saved.isEmpty());
    id = lineOf(xsthKind(), saved, "10000001");
    const auto line = [&](const char* column) {
        return value(QStringLiteral("select %1 from jxc_xsthsp where id=?").arg(QLatin1String(column)), {id});
    };
    const double figure = line("th_zje") - line("th_ftje");
    v = readXsthLine(id);
    const double shown = v.taxPrice;
    v.tax = 17;
    v.priceChanged();
    v.taxPrice = shown;
    v.taxPriceTyped();
    writeXsthLine(id, QStringLiteral("10000001"), QStringLiteral("100001"), v, saved);
    EXPECT_NEAR(line("th_zje") - line("th_ftje"), figure, 5e-7) << "the clerk's figure";
    EXPECT_NEAR(line("th_je") + line("th_taxje"), line("th_zje"), 5e-6);
    EXPECT_NEAR(line("th_taxje"), line("th_zje") - line("th_zje") / 1.17, 5e-6);

    double part = 0;
    ASSERT_EQ(approveAsShown(saved, &part), QString());
    EXPECT_NEAR(part, 74, 5e-7);
    QString no = newReturnNumber(tillMark);
    copyReturnLines(no, findReturnSale(sale), tillMark);
    const QString proposed = proposedRefund(no, tillMark);
    EXPECT_EQ(proposed, QStringLiteral("13"));
    ASSERT_EQ(postPosReturn(no, findReturnSale(sale), proposed, tillMark).refusal, QString());
    EXPECT_NEAR(cash(), before, 5e-7) << "all seven back give back what the ticket took";
}
