#include <QDate>
#include <QSqlQuery>

#include <memory>

#include "core/comm.h"
#include "core/db/dataclear.h"
#include "core/db/dcomm.h"
#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/doc/rulecheck.h"
#include "core/doc/sourcelines.h"
#include "core/ui/combos.h"
#include "core/sysvars.h"
#include "gsp/bhgdjrules.h"
#include "gsp/bssprules.h"
#include "gsp/ypxhdjrules.h"
#include "platform/dberror.h"
#include "platform/station.h"
#include "purchase/cgjsrules.h"
#include "purchase/jhysrules.h"
#include "purchase/thtzdrules.h"
#include "sales/salesrules.h"
#include "sales/xsddrules.h"
#include "stock/cfkbrules.h"
#include "stock/kcdbrules.h"
#include "stock/spckrules.h"
#include "tests/support/testdb.h"

// Two back-office stations under one login, each on a connection of its own: neither takes,
// shows, saves nor deletes the other's unsaved lines, and a save never moves the lines of a
// document saved meanwhile.

namespace {

class StationsTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        csKc = QStringLiteral("0");
        csSpck = QStringLiteral("0");
        csXsdj = QStringLiteral("0");
        csBarcode = QStringLiteral("0");
        today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        goods(QStringLiteral("10000001"), QStringLiteral("6901001"), 30);
        goods(QStringLiteral("10000002"), QStringLiteral("6901002"), 10);
        insertRow(QStringLiteral("jxc_ckxx"), {{"ck_sn", "100003"}, {"ck_name", "分仓库"}, {"ck_asn", "100001,"}});
        other = std::make_unique<TF_DataModule>(nullptr, QStringLiteral("ADOConnStation2"));
        other->openMain(target());
        if (isPostgres())
            other->keepSessionSetting(QStringLiteral("set search_path to ") + pgSchemaName());
        station(1);
    }
    void TearDown() override
    {
        setDataModule(other.get());
        other.reset();
        setDataModule(module.get());
        setStationMark(1);
        AdminDbTest::TearDown();
    }

    static void goods(const QString& sn, const QString& barcode, double stock)
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_sptm,g_sj,g_sj1,g_lsj,g_xzsl,g_iscf,g_kc,g_pjjj,g_cgpl,"
                               "g_xspl,gc_sn,gc_cid) values (?,?,'','盒',?,10,9,12,0,0,?,5,0,0,'1000',2)"),
                {sn, QStringLiteral("药品") + sn, barcode, stock});
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values (?,'100001',?,?,5,0)"),
                {sn, stock, stock});
        execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_scrq,t_mjph,t_sl,t_jhrq) values "
                               "(?,'100001','B1','2099-01','2025-01-01','',?,'2025-01-01')"),
                {sn, stock});
    }

    // Station 1 works on the test's connection, station 2 on the other; one login on both.
    void station(int which)
    {
        setDataModule(which == 1 ? module.get() : other.get());
        setStationMark(which == 1 ? 11 : 22);
    }

    // A line of the kind typed through the kit under the shown number; returns where it went.
    static QString typeLine(const DocKind& k, const QString& shown, const QString& gSn, const QString& date)
    {
        return docAddLines(k, shown, date, [&](const QString& n) {
            insertRow(k.lines, {{k.lineColumn(), n}, {"g_sn", gSn}, {k.lineTotal, 1}, {"a_name", adminName}});
        });
    }
    // Saved as a window that shows the lines now would save them.
    static QString saveBare(const DocKind& k, const QString& shown, const QString& date) { return saveSeen(k, shown, date, docEntryFigures(k, shown)); }
    // Saved as a window that showed `seen`.
    static QString saveSeen(const DocKind& k, const QString& shown, const QString& date, const EntryFigures& seen)
    {
        return docSave(k, shown, date, seen, [&](const QString& n) { insertRow(k.header, {{k.number, n}, {k.status, 0}, {"a_name", adminName}}); });
    }
    static QStringList goodsOf(const DocKind& k, const QString& number)
    {
        QStringList g;
        QSqlQuery& q = openSelect(QStringLiteral("select g_sn from %1 where %2=? order by g_sn").arg(k.lines, k.lineColumn()), {number});
        while (q.next())
            g << q.value(0).toString();
        q.finish();
        return g;
    }
    static qint64 lineId(const DocKind& k, const QString& number)
    {
        return getSqlValue(QStringLiteral("select min(id) from %1 where %2=?").arg(k.lines, k.lineColumn()), {number}).toLongLong();
    }

    QString scan(const QString& shown, const QString& code)
    {
        const ScannedSaleGoods found = findSaleGoods(code, QStringLiteral("100001"));
        SaleScan g;
        EXPECT_TRUE(settleRule([&](const QStringList& agreed) { return saleScanOf(found.gSn, code, QStringLiteral("100001"), kh(), agreed, &g); },
                               [](const QString&) { return true; }, [](const QString& t) { ADD_FAILURE() << t.toStdString(); }));
        return addSaleScannedLine(shown, today, g);
    }
    QString saveSale(const QString& number)
    {
        SpxsHeader h;
        h.partnerSn = kh();
        h.ckSn = QStringLiteral("100001");
        h.uSn = getSqlValue(QStringLiteral("select u_sn from jxc_user order by id limit 1"));
        h.date = today;
        h.yfje = h.sfje = saleReceivable(number);
        h.jsfs = 1;
        h.kmmc = QStringLiteral("现金");
        return saveSpxs(number, docEntryFigures(spxsKind(), number), h, true);
    }
    static QString kh() { return getDefaultKhSn(); }
    static double value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }

    // Two programs reading one station file: both connections carry one mark.
    void sharedStation(int which)
    {
        station(which);
        setStationMark(11);
    }

    std::unique_ptr<TF_DataModule> other;
    QString today;
};

const QList<const DocKind*>& kitKinds()
{
    static const QList<const DocKind*> kinds = {&cgjhKind(),     &cgthKind(),     &spxsKind(),     &xsthKind(),   &transferKind(), &stocktakeKind(),
                                                &lossKind(),     &overflowKind(), &cgplanKind(),   &cgdKind(),    &spddKind(),     &jhysKind(),
                                                &cgjsKind(),     &cgthtzdKind(),  &xsthtzdKind(),  &bhgdjKind(),  &bsspKind(),     &ypxhdjKind(),
                                                &spckKind(),     &cfKind(),       &kbKind()};
    return kinds;
}

// Every kind of the kit, the sale, the transfer, the loss, the split, the stocktake, the outbound
// and the receipt among them: each station types under the number it opened on, deletes and
// discards only its own lines, and each save posts exactly the lines its station typed, whichever
// saves first; a restart of a station brings its entry back past the other's saves.
TEST_F(StationsTest, EveryKindKeepsEachStationsEntryApart)
{
    for (const DocKind* kp : kitKinds()) {
        const DocKind& k = *kp;
        SCOPED_TRACE(k.prefix.toStdString());
        station(1);
        const QString opened = docOpeningNumber(k);
        // Station 2 opened the window at the same moment, on the same number.
        station(2);
        EXPECT_EQ(docOpeningNumber(k), opened);
        station(1);
        const QString one = typeLine(k, opened, QStringLiteral("10000001"), today);
        EXPECT_EQ(one, opened);
        station(2);
        // Its first line goes to a number of its own; a window opened now opens past station 1's.
        const QString two = typeLine(k, opened, QStringLiteral("10000002"), today);
        EXPECT_NE(two, one);
        EXPECT_EQ(docOpeningNumber(k), two);
        EXPECT_EQ(docEntryLineCount(k, one), 0);
        // Neither a delete by id nor closing with No reaches station 1's line.
        docDeleteEntryLine(k, lineId(k, one));
        docDiscardEntry(k, one);
        EXPECT_EQ(goodsOf(k, one), QStringList{QStringLiteral("10000001")});
        // Station 2 saves first; station 1 still saves what it typed, and only that.
        EXPECT_EQ(saveBare(k, two, today), two);
        station(1);
        EXPECT_EQ(docEntryLineCount(k, one), 1);
        EXPECT_EQ(saveBare(k, one, today), one);
        EXPECT_EQ(goodsOf(k, one), QStringList{QStringLiteral("10000001")});
        EXPECT_EQ(goodsOf(k, two), QStringList{QStringLiteral("10000002")});

        // Station 1 leaves an entry unsaved; station 2 saves two documents meanwhile.
        const QString kept = typeLine(k, docOpeningNumber(k), QStringLiteral("10000001"), today);
        station(2);
        for (int i = 0; i < 2; ++i) {
            const QString n = typeLine(k, docOpeningNumber(k), QStringLiteral("10000002"), today);
            EXPECT_NE(n, kept);
            saveBare(k, n, today);
        }
        // Station 1 started again finds its entry; station 2 never opens on it.
        station(1);
        EXPECT_EQ(docOpeningNumber(k), kept);
        EXPECT_EQ(docEntryLineCount(k, kept), 1);
        station(2);
        EXPECT_NE(docOpeningNumber(k), kept);
        station(1);
        docDiscardEntry(k, kept);
    }
}

// Two programs of one station file share its mark, so the other's line lands under the number
// this window shows, or the other changes a line it shows. Every kind's save of what the window
// showed is then refused and writes nothing; once shown again, the lines save as they are.
TEST_F(StationsTest, EveryKindRefusesToSaveLinesItsWindowDidNotShow)
{
    const QString refused = QStringLiteral("单据内容已被修改，请刷新后再保存！");
    for (const DocKind* kp : kitKinds()) {
        const DocKind& k = *kp;
        SCOPED_TRACE(k.prefix.toStdString());
        const QString figure = k.shownTotal.isEmpty() ? k.lineTotal : k.shownTotal;
        sharedStation(1);
        const QString n = typeLine(k, docOpeningNumber(k), QStringLiteral("10000001"), today);
        execSql(QStringLiteral("update %1 set %2=1 where %3=?").arg(k.lines, figure, k.lineColumn()), {n});
        const EntryFigures shown = docEntryFigures(k, n);
        EXPECT_EQ(shown.lines, 1);
        EXPECT_DOUBLE_EQ(shown.total, 1);
        sharedStation(2);
        EXPECT_EQ(docOpeningNumber(k), n);
        EXPECT_EQ(typeLine(k, n, QStringLiteral("10000002"), today), n);
        const qint64 added = getSqlValue(QStringLiteral("select max(id) from %1 where %2=?").arg(k.lines, k.lineColumn()), {n}).toLongLong();
        sharedStation(1);
        const auto refusedNow = [&](const EntryFigures& seen) {
            try {
                saveSeen(k, n, today, seen);
                return QStringLiteral("saved");
            } catch (const DbError& e) {
                return e.message();
            }
        };
        EXPECT_EQ(refusedNow(shown), refused);
        // Shown again, but the other program changes its line before the save: the count agrees,
        // the total does not.
        const EntryFigures both = docEntryFigures(k, n);
        EXPECT_EQ(both.lines, 2);
        sharedStation(2);
        docWriteLine(k, added, {}, figure + QStringLiteral("=?"), {7});
        sharedStation(1);
        EXPECT_EQ(refusedNow(both), refused);
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from %1").arg(k.header)).toInt(), 0) << "nothing written";
        EXPECT_EQ(goodsOf(k, n), (QStringList{QStringLiteral("10000001"), QStringLiteral("10000002")}));
        // Shown again, the two lines are what the window saves.
        EXPECT_EQ(saveSeen(k, n, today, docEntryFigures(k, n)), n);
        EXPECT_EQ(goodsOf(k, n), (QStringList{QStringLiteral("10000001"), QStringLiteral("10000002")}));
    }
}

// The sale through its rules: the other program of the station scans under the number this
// window shows, after the window computed its receivable. The save is refused; no header, no
// ledger row and no stock change, and the other's line stays unsaved.
TEST_F(StationsTest, ASaleSavedAtTheFigureItsWindowShowedRefusesALineScannedSince)
{
    sharedStation(1);
    const QString n = scan(docOpeningNumber(spxsKind()), QStringLiteral("6901001"));
    const EntryFigures shown = docEntryFigures(spxsKind(), n);
    sharedStation(2);
    EXPECT_EQ(scan(docOpeningNumber(spxsKind()), QStringLiteral("6901002")), n);
    sharedStation(1);
    SpxsHeader h;
    h.partnerSn = kh();
    h.ckSn = QStringLiteral("100001");
    h.uSn = getSqlValue(QStringLiteral("select u_sn from jxc_user order by id limit 1"));
    h.date = today;
    h.yfje = h.sfje = shown.total;
    h.jsfs = 1;
    h.kmmc = QStringLiteral("现金");
    EXPECT_DOUBLE_EQ(shown.total, 10);
    try {
        saveSpxs(n, shown, h, true);
        ADD_FAILURE() << "saved a line its window did not show";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("单据内容已被修改，请刷新后再保存！"));
    }
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_lsxsd")).toInt(), 0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_goodslist")).toInt(), 0);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")), 30);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000002'")), 10);
    EXPECT_EQ(goodsOf(spxsKind(), n), (QStringList{QStringLiteral("10000001"), QStringLiteral("10000002")}));
}

// Lines typed before stations were told apart carry none: they stay the operator's at either
// station, and the station that types on under their number takes them along.
TEST_F(StationsTest, LinesFromBeforeStationsStayTheOperatorsAnywhere)
{
    const DocKind& k = transferKind();
    const QString n = docOpeningNumber(k);
    insertRow(k.lines, {{"gl_djh", n}, {"g_sn", "10000001"}, {"db_zje", 1}, {"a_name", adminName}});
    station(2);
    EXPECT_EQ(docOpeningNumber(k), n);
    EXPECT_EQ(docEntryLineCount(k, n), 1);
    EXPECT_EQ(typeLine(k, n, QStringLiteral("10000002"), today), n);
    EXPECT_EQ(docEntryLineCount(k, n), 2);
    station(1);
    EXPECT_EQ(docEntryLineCount(k, n), 0);
}

// The sale through its own rules: two stations scan, each saves with approval, the other's save in
// between; each approved sale books exactly its own goods, once.
TEST_F(StationsTest, TwoStationsSellingUnderOneLoginPostOnlyTheirOwnScans)
{
    const QString opened = docOpeningNumber(spxsKind());
    const QString one = scan(opened, QStringLiteral("6901001"));
    station(2);
    const QString two = scan(opened, QStringLiteral("6901002"));
    ASSERT_NE(two, one);
    EXPECT_EQ(saveSale(two), two);
    station(1);
    EXPECT_DOUBLE_EQ(saleReceivable(one), 10);
    EXPECT_EQ(saveSale(one), one);
    for (const auto& [number, gSn] : {std::pair{one, QStringLiteral("10000001")}, std::pair{two, QStringLiteral("10000002")}}) {
        EXPECT_EQ(goodsOf(spxsKind(), number), QStringList{gSn});
        EXPECT_EQ(getSqlValue(QStringLiteral("select ls_status from jxc_lsxsd where gl_djh=?"), {number}).toInt(), 1);
        EXPECT_DOUBLE_EQ(value(QStringLiteral("select ls_yfje from jxc_lsxsd where gl_djh=?"), {number}), 10);
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {number}).toInt(), 1);
    }
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")), 29);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000002'")), 9);
}

// The other station's save of the shown number commits while this station's save waits for the
// number lock: the save is refused, and the lines stay with the document that holds them.
TEST_F(StationsTest, ASaveWaitingForTheNumberLockNeverMovesTheLinesOfADocumentSavedMeanwhile)
{
    for (const DocKind* kp : {&spxsKind(), &transferKind(), &spckKind()}) {
        const DocKind& k = *kp;
        SCOPED_TRACE(k.prefix.toStdString());
        const QString n = typeLine(k, docOpeningNumber(k), QStringLiteral("10000001"), today);
        const QString header = k.header, number = k.number, status = k.status;
        OtherWorkstation saving(
            *this,
            [&](QSqlDatabase& db) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("insert into %1 (%2,%3,a_name) values (?,1,'admin')").arg(header, number, status));
                q.addBindValue(n);
                return q.exec();
            },
            djhLockKey(k.prefix, today));
        ASSERT_EQ(saving.waitHeld(), QString());
        try {
            saveBare(k, n, today);
            ADD_FAILURE() << "saved again";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("单据“") + n + QStringLiteral("”已经保存，不能重复保存！"));
        }
        saving.join();
        EXPECT_EQ(goodsOf(k, n), QStringList{QStringLiteral("10000001")});
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from %1").arg(k.header)).toInt(), 1);
    }
}

// A pending document re-dated to the number the dialog showed never joins the lines another
// station typed under that number meanwhile: it goes to the next, and the entry keeps its lines.
TEST_F(StationsTest, ARedatedDocumentNeverTakesAnEntrysLines)
{
    const DocKind& k = transferKind();
    const QString earlier = QDate::currentDate().addDays(-2).toString(QStringLiteral("yyyy-MM-dd"));
    const QString pending = saveBare(k, typeLine(k, {}, QStringLiteral("10000001"), earlier), earlier);
    const QString shown = docOpeningNumber(k);
    station(2);
    ASSERT_EQ(typeLine(k, shown, QStringLiteral("10000002"), today), shown);
    station(1);
    const QString moved = docRedatePending(k, pending, shown, today, [&](const QString& old, const QString& n) {
        execSql(QStringLiteral("update jxc_kcdbd set gl_djh=? where gl_djh=?"), {n, old});
    });
    EXPECT_NE(moved, shown);
    EXPECT_EQ(goodsOf(k, moved), QStringList{QStringLiteral("10000001")});
    EXPECT_EQ(goodsOf(k, shown), QStringList{QStringLiteral("10000002")});
    EXPECT_FALSE(getSqlVariant(QStringLiteral("select 1 from jxc_kcdbd where gl_djh=?"), {shown}).isValid());
}

// The outbound basket is each station's own: a station copies, counts and clears only its rows.
TEST_F(StationsTest, EachStationPicksIntoAnOutboundBasketOfItsOwn)
{
    SaleLine l;
    l.gSn = QStringLiteral("10000001");
    l.djh = QStringLiteral("XS2501010001");
    l.zhxs = 1;
    l.id = 7;
    writeSpckBasketRow(0, l, 2);
    station(2);
    l.gSn = QStringLiteral("10000002");
    l.id = 8;
    EXPECT_EQ(spckDuplicateRefusal(7, docOpeningNumber(spckKind())), QString());
    writeSpckBasketRow(0, l, 3);
    clearTempSpxf();
    writeSpckBasketRow(0, l, 3);
    int copied = 0;
    const QString two = copySpckBasketToEntry(docOpeningNumber(spckKind()), today, &copied);
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(goodsOf(spckKind(), two), QStringList{QStringLiteral("10000002")});
    station(1);
    const QString one = copySpckBasketToEntry(docOpeningNumber(spckKind()), today, &copied);
    EXPECT_EQ(copied, 1);
    EXPECT_NE(one, two);
    EXPECT_EQ(goodsOf(spckKind(), one), QStringList{QStringLiteral("10000001")});
}

}  // namespace
