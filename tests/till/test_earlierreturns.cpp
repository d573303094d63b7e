#include <QDate>
#include <iostream>

#include "core/db/dcomm.h"
#include "core/db/sysupdate.h"
#include "core/doc/approval.h"
#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/doc/sourcelines.h"
#include "core/ledger/postspxs.h"
#include "core/rounding.h"
#include "core/ui/combos.h"
#include "platform/station.h"
#include "purchase/thtzdrules.h"
#include "sales/xsthrules.h"
#include "till/posreturn.h"
#include "tests/till/tillfixture.h"

// A database as the version before this one left it: customer returns its rule stated, saved
// pending or still typed in an entry, and difference lines it wrote without a station. The sources
// are approved as both versions approve them; each return's rows are written as that version's
// routines wrote them. Its rule gave the last goods the source's whole rest, whatever the clerk
// had priced them at, and cut the goods of a return notice to the rest of a sale it took the
// notice for.

namespace {

class EarlierReturnsTest : public TillTest {
protected:
    void SetUp() override
    {
        TillTest::SetUp();
        // The upgrade reads the parameters from the database: they are set there.
        execSql(QStringLiteral("update jxc_xtcs set cs_xsjgts='1', cs_posfkws='0', cs_kc='0', cs_spck='0', cs_shdj='0', cs_xt='0'"));
        loadSysPara();
        execSql(QStringLiteral("update jxc_tkc set t_sl=t_sl+100"));
        execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+100, kc_zsl=kc_zsl+100"));
        execSql(QStringLiteral("update jxc_goods set g_kc=g_kc+100"));
        registerNoticeKinds();
        setStationMark(1);
    }

    static double value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    static QString day() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
    static double cash() { return value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh")); }
    static double customerOwes() { return value(QStringLiteral("select coalesce(sum(kh_lwje),0) from jxc_khxx")); }
    static double refundOf(const QString& n) { return -value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {n}); }
    static double linesOf(const QString& n) { return value(QStringLiteral("select coalesce(sum(th_zje),0) from jxc_xsthsp where gl_djh=?"), {n}); }

    // A back-office sale of 阿莫西林 (batch A1), approved settled at `received`: a difference line
    // takes what its lines come to beyond it.
    static QString sale(int n, double dj, double sl, double dzl, double received)
    {
        const QString djh = QStringLiteral("XS25010100%1").arg(n, 3, 10, QLatin1Char('0'));
        const double je = dj * sl * dzl;
        execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,u_sn,ls_xsrq,ls_status,ls_th,ls_fdmc,ls_yfje,ls_sfje,ls_jsfs,ls_kmmc,"
                               "ls_note,ls_fpno,ls_fpje,a_name) values (?,?,'100001','1001',?,0,0,'',?,?,1,'现金','','',0,?)"),
                {djh, getDefaultKhSn(), day(), je, je, adminName});
        execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zsl,ls_je,ls_tax,ls_taxdj,ls_taxje,ls_zje,ls_dzl,ls_zhje,"
                               "ls_cbj,ls_zcb,ls_lsj,ls_cksl,dw_name,g_zhxs,t_ph,t_yxq,t_scrq,t_mjph,t_zp,a_name) values "
                               "(?,'10000001',?,?,?,?,0,?,0,?,?,?,5,?,0,?,'盒',1,'A1','2027-06','2025-01-01','','',?)"),
                {djh, dj, sl, sl, je, dj, je, dzl, je, 5 * sl, sl, adminName});
        const SpxsApproval a{0, received, QStringLiteral("现金"), {}};
        EXPECT_EQ(approveSpxs(djh, &a), DocResult::Done);
        return djh;
    }

    // 阿莫西林 2 × 12.50 and 维生素C 2 × 8.80 (42.60) at the till, cut to whole yuan: 42 paid.
    QString ticket()
    {
        return sell({QStringLiteral("6901001"), QStringLiteral("6901002")}, 2, paidCut());
    }

    // An approved 销售退货通知单 of 阿莫西林 2 × 12.50 (25.00).
    static QString notice()
    {
        NoticeLineValues v;
        v.price = 12.5;
        v.quantity = 2;
        v.ph = QStringLiteral("A1");
        v.yxq = QStringLiteral("2027-06");
        v.scrq = QStringLiteral("2025-01-01");
        v.reason = QStringLiteral("破损");
        const DocKind& k = xsthtzdKind();
        writeNoticeBasketRow(k, 0, QStringLiteral("10000001"), v);
        const QString entry = copyNoticeBasketToEntry(k, docOpeningNumber(k), day(), nullptr);
        NoticeHeader h;
        h.partnerSn = getDefaultKhSn();
        h.ckSn = QStringLiteral("100001");
        h.date = day();
        h.tjr = QStringLiteral("王经理");
        h.tjyj = QStringLiteral("同意退货");
        return saveNotice(k, entry, docEntryFigures(k, entry), h, true);
    }

    // The difference line of the return brought to `stated` as the earlier rule restated it: the
    // one it has, else one written as that version wrote it, without a station.
    static void earlierRestatement(const QString& number, double stated)
    {
        const double d = roundStored(stated - linesOf(number));
        const QVariant line = getSqlVariant(QStringLiteral("select min(id) from jxc_xsthsp where gl_djh=? and g_sn='00000000'"), {number});
        if (!line.isNull()) {
            execSql(QStringLiteral("update jxc_xsthsp set th_zje=th_zje+?, th_je=th_je+? where id=?"), {d, d, line});
            return;
        }
        execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,th_je,th_dzl,th_tax,th_taxdj,th_taxje,th_zsl,g_zhxs,"
                               "dw_name,g_sptm,t_yxq,t_ph,t_scrq,t_mjph,id2,gl_djh2,a_name,th_zhje,th_lsj,th_cbj,th_zcb,t_cfsm,pos_mark) "
                               "select gl_djh,'00000000',0,0,?,?,1,0,0,0,0,1,'','','','','','',0,'',a_name,0,0,0,0,'',pos_mark "
                               "from jxc_xsthsp where id=(select min(id) from jxc_xsthsp where gl_djh=?)"),
                {d, d, number});
    }

    // 整单退货 of the sale into the entry `number` as the earlier version copied it (every line of
    // the sale with its link, the difference line too, each with the entry's station), the goods
    // `g` priced at `dj` by the line editor, and restated by its rule to `stated`.
    static void earlierWholeReturn(const QString& number, const QString& saleDjh, const char* g, double dj, double stated)
    {
        execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_dzl,th_zje,a_name,t_ph,t_scrq,t_yxq,th_je,th_tax,th_taxdj,"
                               "th_taxje,th_zsl,dw_name,g_sptm,t_mjph,th_lsj,th_cbj,th_zcb,g_zhxs,th_zhje,id2,gl_djh2,t_cfsm,a_station) "
                               "select ?,g_sn,ls_dj,ls_sl,ls_dzl,ls_zje,?,t_ph,t_scrq,t_yxq,ls_je,ls_tax,ls_taxdj,ls_taxje,ls_zsl,dw_name,"
                               "g_sptm,t_mjph,ls_lsj,ls_cbj,ls_zcb,coalesce(g_zhxs,1),0,id,gl_djh,'',? from jxc_lsxssp where gl_djh=? "
                               "order by id"),
                {number, adminName, stationMark(), saleDjh});
        execSql(QStringLiteral("update jxc_xsthsp set th_dj=?, th_taxdj=?, th_zje=th_sl*?*th_dzl, th_je=th_sl*?*th_dzl where gl_djh=? and g_sn=?"),
                {dj, dj, dj, dj, number, QLatin1String(g)});
        earlierRestatement(number, stated);
    }

    // The entry saved pending as the earlier version saved what it showed: 应退 and 实退 what the
    // lines come to, kept as the whole paid (nothing paid of nothing is none), the sale marked as
    // returned whole by it.
    static void earlierSave(const QString& number, const QString& saleDjh)
    {
        const DocKind& k = xsthKind();
        const double refund = roundStored(linesOf(number));
        insertRow(k.header, {{k.number, number},         {k.head.partner, getDefaultKhSn()}, {k.head.warehouse, "100001"},
                             {k.head.date, day()},        {k.head.payable, -refund},          {k.head.paid, -refund},
                             {k.head.paidSince, 0},       {k.head.handler, "1001"},           {k.head.note, ""},
                             {k.status, 0},               {k.checker, ""},                    {k.checkDate, ""},
                             {k.head.settlement, 1},      {k.head.account, "现金"},           {k.head.invoiceNo, ""},
                             {k.head.invoiceAmount, -refund}, {"a_name", adminName},          {"th_qk", 0},
                             {k.head.paidSet, -refund},   {k.head.paidWhole, refund != 0 ? 1 : 0}});
        if (!saleDjh.isEmpty())
            execSql(QStringLiteral("update jxc_lsxsd set ls_th=1, ls_fdmc=? where gl_djh=?"), {number, saleDjh});
    }

    // The notice imported into a new entry, its goods cut to 0 by the earlier rule (lines 25.00,
    // 优惠商品 −25.00), saved pending.
    static QString earlierNoticeReturn()
    {
        const QString n = notice();
        const SourceTaken t = copySourceLines(noticeIntoXsth(), n, docOpeningNumber(xsthKind()), day());
        earlierRestatement(t.number, 0);
        earlierSave(t.number, {});
        return t.number;
    }

    // The headers as the earlier version made them, without the cent an approval adds.
    static void earlierShape()
    {
        for (const auto& [table, column] : {std::pair{"jxc_lsxsd", "ls_wcje"}, std::pair{"jxc_jhd", "j_wcje"},
                                            std::pair{"jxc_xsthd", "th_wcje"}, std::pair{"jxc_thd", "th_wcje"}})
            execSql(QStringLiteral("alter table %1 drop column %2").arg(QLatin1String(table), QLatin1String(column)));
    }

    // Approved as the approval dialog's 确定 does it at the 实退 it shows, or with 审核全部.
    static QString approve(const QString& n, bool all)
    {
        if (all) {
            const ApproveAllOutcome o = approveAllDocuments(xsthKind(), {n}, [](const QString&) { return true; });
            return o.approved == 1 ? QString() : o.messages.isEmpty() ? QStringLiteral("not approved") : o.messages.first().text;
        }
        const DocApproval shown{1, -value(QStringLiteral("select th_sfje from jxc_xsthd where gl_djh=?"), {n}), QStringLiteral("现金"), {}};
        const DocKind windowKind = xsthKind();
        const DocOutcome o = approveDocument(windowKind, n, {.confirmed = &shown, .answeredAll = true});
        return o.result == DocResult::Done ? QString() : o.message.isEmpty() ? QStringLiteral("not approved") : o.message;
    }
};

// The upgrade states each pending return and each entry once by this version's rule: goods the
// clerk priced below the sale are refunded at their lines with their share of its rounding, a
// notice's goods at their lines with no difference line, and the entry's difference line stays
// with its station, so another workstation under the same login neither opens it nor drops it.
TEST_F(EarlierReturnsTest, TheUpgradeStatesPendingReturnsAndEntriesByThisVersionsRule)
{
    struct Case {
        const char* name;
        QString number;
        double refund;  // by this version's rule
    };
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "by 审核全部" : "by the dialog");
        const int base = all ? 10 : 0;
        std::vector<Case> cases;
        // 3 × 18.25 = 54.75, the clerk's 13.90 a box: 41.70, restated to the sale's 54.75.
        const QString whole = sale(base + 1, 18.25, 3, 1, 54.75);
        QString number = docOpeningNumber(xsthKind());
        earlierWholeReturn(number, whole, "10000001", 13.90, 54.75);
        earlierSave(number, whole);
        cases.push_back({"a sale's goods priced lower", number, 41.70});
        // 2.5 × 9.00 at 0.87 = 19.575 received 19.58, the clerk's 5.00: 10.875, restated to 19.58.
        // As the last goods the return takes its lines and the half cent the sale rounded up: 10.88.
        const QString fraction = sale(base + 2, 9.00, 2.5, 0.87, 19.58);
        number = docOpeningNumber(xsthKind());
        earlierWholeReturn(number, fraction, "10000001", 5.00, 19.58);
        earlierSave(number, fraction);
        cases.push_back({"a fraction of a cent priced lower", number, 10.88});
        // The ticket's 42.60 paid 42, 维生素C at the clerk's 6.80: 38.60, restated to the ticket's 42.
        const QString cut = ticket();
        number = docOpeningNumber(xsthKind());
        earlierWholeReturn(number, cut, "10000002", 6.80, 42);
        earlierSave(number, cut);
        cases.push_back({"a whole-yuan ticket priced lower", number, 38});
        cases.push_back({"a notice's goods cut to 0", earlierNoticeReturn(), 25});
        // The first case once more, typed and not saved.
        const QString typed = sale(base + 3, 18.25, 3, 1, 54.75);
        const QString entry = docOpeningNumber(xsthKind());
        earlierWholeReturn(entry, typed, "10000001", 13.90, 54.75);
        const QString db = isPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
        for (const Case& c : cases)
            std::cout << "[earlier return " << db.toStdString() << "] " << c.name << ": 应退 " << refundOf(c.number) << " before the upgrade"
                      << std::endl;

        earlierShape();
        upgradeDatabase();

        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_NEAR(refundOf(c.number), c.refund, 5e-7);
            EXPECT_NEAR(linesOf(c.number), c.refund, 5e-7) << "the lines state the refund";
            const double cashBefore = cash(), owesBefore = customerOwes();
            EXPECT_EQ(approve(c.number, all), QString());
            const double paidOut = cashBefore - cash(), credited = owesBefore - customerOwes();
            std::cout << "[earlier return " << db.toStdString() << (all ? ", 审核全部" : ", dialog") << "] " << c.name << ": refund "
                      << refundOf(c.number) << ", cash paid out " << paidOut << ", credited " << credited << std::endl;
            EXPECT_NEAR(paidOut + credited, c.refund, 5e-7) << "the customer gets the refund, in cash or on account";
        }
        EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=? and g_sn='00000000'"), {cases.back().number}), 0)
            << "a notice's return keeps no difference line";

        // The entry: its lines are the first station's, as is what it gives back.
        EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=? and coalesce(a_station,0)=0"), {entry}), 0);
        EXPECT_NEAR(docEntryFigures(xsthKind(), entry).all, 41.70, 5e-7);
        setStationMark(2);
        EXPECT_NE(docOpeningNumber(xsthKind()), entry) << "another workstation opens an entry of its own";
        const double lines = value(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=?"), {entry});
        docDiscardEntry(xsthKind(), entry);
        EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=?"), {entry}), lines) << "its closing drops none of them";
        setStationMark(1);
        const EntryFigures shown = docEntryFigures(xsthKind(), entry);
        XsthHeader h{.partnerSn = getDefaultKhSn(), .ckSn = QStringLiteral("100001"), .uSn = QStringLiteral("1001"), .date = day(),
                     .yfje = shown.all, .sfje = shown.all, .kmmc = QStringLiteral("现金")};
        const double cashBefore = cash();
        const QString saved = saveXsth(entry, shown, h, false, typed);
        EXPECT_EQ(approve(saved, all), QString());
        EXPECT_NEAR(cashBefore - cash(), 41.70, 5e-7) << "the entry is paid as this version states it";
    }
}

// A return naming no sale gives back its lines whenever it is restated: a notice's return holding
// the earlier rule's cut, with a box less typed on the pending tab, refunds the box left instead
// of charging the customer for it.
TEST_F(EarlierReturnsTest, AReturnNamingNoSaleKeepsNoDifferenceLineWhenRestated)
{
    const QString number = earlierNoticeReturn();
    XsthLineValues v;
    v.unit = QStringLiteral("盒");
    v.price = 12.5;
    v.quantity = 1;
    v.priceChanged();
    v.ph = QStringLiteral("A1");
    v.yxq = QStringLiteral("2027-06");
    v.scrq = QStringLiteral("2025-01-01");
    writeXsthLine(value(QStringLiteral("select id from jxc_xsthsp where gl_djh=? and g_sn='10000001'"), {number}), QStringLiteral("10000001"),
                  QStringLiteral("100001"), v, number);
    EXPECT_NEAR(refundOf(number), 12.50, 5e-7);
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=? and g_sn='00000000'"), {number}), 0);
    const double cashBefore = cash(), owesBefore = customerOwes();
    EXPECT_EQ(approve(number, true), QString());
    EXPECT_NEAR(cashBefore - cash() + owesBefore - customerOwes(), 12.50, 5e-7);
}

}  // namespace

namespace {

// A pending return dated in a settled year stays as the earlier rule stated it: the upgrade
// rewrites nothing of a year the year-end closed. The same return dated this year is restated
// (above).
TEST_F(EarlierReturnsTest, TheUpgradeLeavesAPendingReturnOfASettledYearAsItStands)
{
    const QString whole = sale(21, 18.25, 3, 1, 54.75);
    const QString number = docOpeningNumber(xsthKind());
    earlierWholeReturn(number, whole, "10000001", 13.90, 54.75);
    earlierSave(number, whole);
    const QString lastYear = QString::number(QDate::currentDate().year() - 1);
    execSql(QStringLiteral("update jxc_xsthd set th_xsrq=? where gl_djh=?"), {lastYear + QStringLiteral("-12-30"), number});
    execSql(QStringLiteral("insert into jxc_nj (nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je) values (?,?,'',0,0,0)"), {day(), lastYear});
    const auto lines = [&] {
        QStringList rows;
        QSqlQuery& q = openSelect(QStringLiteral("select g_sn, th_zje, coalesce(a_station,0) from jxc_xsthsp where gl_djh=? order by id"), {number});
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char('|') + QString::number(q.value(1).toDouble(), 'f', 4);
        q.finish();
        return rows;
    };
    const QStringList before = lines();

    earlierShape();
    upgradeDatabase();

    EXPECT_NEAR(refundOf(number), 54.75, 5e-7);
    EXPECT_EQ(lines(), before);
}

// The cashier's lowering of a till refund was on the till's own row alone, which taking the return
// back in the back office deleted. The upgrade finds it again from what the return paid below what
// the rule offers its lines, so the ticket's last goods are offered what the ticket took less the
// first refund and the lowering, not a unit more.
TEST_F(EarlierReturnsTest, TheUpgradeKeepsTheLoweringOfATillReturnTakenBackBeforeIt)
{
    const QString t = ticket();
    const double took = value(QStringLiteral("select ls_sfje from jxc_lsxsd where gl_djh=?"), {t});
    QString no = newReturnNumber(tillMark);
    ASSERT_GT(copyReturnLines(no, findReturnSale(t), tillMark), 0);
    QSqlQuery& q = openSelect(QStringLiteral("select id, g_sn from jxc_xsthsp where gl_djh=? and g_sn<>'00000000' order by id"), {no});
    std::vector<std::pair<int, QString>> rows;
    while (q.next())
        rows.emplace_back(q.value(0).toInt(), q.value(1).toString());
    q.finish();
    for (const auto& [id, g] : rows)
        if (g != QLatin1String("10000001"))
            deleteReturnLine(id, tillMark);
        else
            ASSERT_EQ(changeReturnQuantity(id, QStringLiteral("1"), tillMark), QString());
    const double offered = proposedRefund(no, tillMark).toDouble();
    const PosReturnResult first = postPosReturn(no, findReturnSale(t), QString::number(offered - 2, 'f', 0), tillMark);
    ASSERT_EQ(first.refusal, QString());
    ASSERT_EQ(unapproveDocument(xsthKind(), first.djh, {.answeredAll = true}).result, DocResult::Done);
    execSql(QStringLiteral("alter table jxc_xsthd drop column th_mlje"));

    upgradeDatabase();

    EXPECT_NEAR(value(QStringLiteral("select th_mlje from jxc_xsthd where gl_djh=?"), {first.djh}), -2, 5e-7);
    ASSERT_EQ(approveDocument(xsthKind(), first.djh, {.answeredAll = true}).result, DocResult::Done);
    QString rest = newReturnNumber(tillMark);
    ASSERT_GT(copyReturnLines(rest, findReturnSale(t), tillMark), 0);
    EXPECT_NEAR(proposedRefund(rest, tillMark).toDouble(), took - (offered - 2) - 2, 5e-7)
        << "offered " << offered << " for the first box, paid 2 below it, of " << took;
}

}  // namespace
