#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

#include "core/comm.h"
#include "core/db/dataclear.h"
#include "core/db/dcomm.h"
#include "core/db/stationhold.h"
#include "core/doc/batcheditor.h"
#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/doc/rulecheck.h"
#include "core/doc/sourcelines.h"
#include "core/ui/combos.h"
#include "core/sysvars.h"
#include "finance/cwbbrules.h"
#include "finance/wlzwrules.h"
#include "gsp/bhgdjrules.h"
#include "gsp/bssprules.h"
#include "gsp/qualityrules.h"
#include "gsp/registerrules.h"
#include "gsp/staffrules.h"
#include "gsp/yhjlrules.h"
#include "gsp/ypxhdjrules.h"
#include "masterdata/goodsrules.h"
#include "platform/dberror.h"
#include "platform/excel.h"
#include "platform/sqldialect_runtime.h"
#include "platform/station.h"
#include "purchase/cgjsrules.h"
#include "purchase/cgplanrules.h"
#include "purchase/cgthrules.h"
#include "purchase/jhysrules.h"
#include "purchase/purchaserules.h"
#include "purchase/thtzdrules.h"
#include "sales/salelinesrules.h"
#include "sales/salesrules.h"
#include "sales/xsddrules.h"
#include "sales/xsthrules.h"
#include "statistics/jxctjrules.h"
#include "statistics/spxstj_fxrules.h"
#include "stock/bsbyrules.h"
#include "stock/cfkbrules.h"
#include "stock/kcdbrules.h"
#include "stock/kcpdrules.h"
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
    // Saved as a window that showed `seen`, its header stating the total it showed (or `stated`).
    static QString saveSeen(const DocKind& k, const QString& shown, const QString& date, const EntryFigures& seen,
                            std::optional<double> stated = std::nullopt)
    {
        return docSave(k, shown, date, seen, [&](const QString& n) {
            QVariantMap header{{k.number, n}, {k.status, 0}, {"a_name", adminName}};
            if (!k.totalColumn().isEmpty()) {
                const double total = stated.value_or(seen.total);
                header.insert(k.totalColumn(), k.negated ? -total : total);
            }
            insertRow(k.header, header);
        });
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

// Every kind whose header states what its lines come to: a save whose header states another
// figure (a footer its window never filled) is refused and writes nothing; stating the lines' total,
// the same entry saves.
TEST_F(StationsTest, EveryKindRefusesAHeaderThatDoesNotStateItsLinesTotal)
{
    const QString refused = QStringLiteral("单据合计与商品明细不符，请刷新后再保存！");
    int stating = 0;
    for (const DocKind* kp : kitKinds()) {
        const DocKind& k = *kp;
        if (k.totalColumn().isEmpty())
            continue;
        ++stating;
        SCOPED_TRACE(k.prefix.toStdString());
        const QString n = typeLine(k, docOpeningNumber(k), QStringLiteral("10000001"), today);
        const QString figure = k.shownTotal.isEmpty() ? k.lineTotal : k.shownTotal;
        execSql(QStringLiteral("update %1 set %2=25 where %3=?").arg(k.lines, figure, k.lineColumn()), {n});
        const EntryFigures shown = docEntryFigures(k, n);
        ASSERT_DOUBLE_EQ(shown.total, 25);
        try {
            saveSeen(k, n, today, shown, 0.0);
            ADD_FAILURE() << "saved a header of 0 over lines of 25";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), refused);
        }
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from %1").arg(k.header)).toInt(), 0) << "nothing written";
        EXPECT_EQ(docEntryLineCount(k, n), 1) << "the lines stay the entry's";
        EXPECT_EQ(saveSeen(k, n, today, shown), n);
    }
    // The trade kinds, the plans, notices, the acceptance, rejection and loss sheets, the quality
    // registers, the outbound and the stocktake.
    EXPECT_EQ(stating, 16);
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


// Every picker's basket, the sheet imports' staged rows and the registers' picks belong to a
// station: opening a picker, an import, a statement or the sales analysis at one station leaves
// the other's picks as they were, and each station's 确定 copies exactly its own.
TEST_F(StationsTest, EachStationsConfirmCopiesOnlyItsOwnPicks)
{
    csSpck = QStringLiteral("0");
    const QString ck = QStringLiteral("100001");
    const auto ok = [](const std::function<RuleCheck(const QStringList&)>& rule) {
        EXPECT_TRUE(settleRule(rule, [](const QString&) { return true; }, [](const QString& t) { ADD_FAILURE() << t.toStdString(); }));
    };
    // What a register's store wrote, taken away so the other station reads only its own.
    const auto takeStored = [](const QString& table, const QString& column) {
        QStringList g;
        QSqlQuery& q = openSelect(QStringLiteral("select %1 from %2 order by %1").arg(column, table));
        while (q.next())
            g << q.value(0).toString();
        q.finish();
        execSql(QStringLiteral("delete from ") + table);
        return g;
    };
    const auto copiedInto = [this](const DocKind& k, const std::function<QString(const QString& shown, int* copied)>& confirm) {
        int copied = -1;
        const QString n = confirm(docOpeningNumber(k), &copied);
        const QStringList g = goodsOf(k, n);
        EXPECT_EQ(copied, int(g.size()));
        // The next picker of the kind starts on an empty entry.
        docDiscardEntry(k, n);
        return g;
    };
    const auto sheet = [](const QVariantList& row) {
        ExcelSheet s;
        s.rows = {row};
        return s;
    };
    QMap<QString, QString> staff;
    for (const QString& g : {QStringLiteral("10000001"), QStringLiteral("10000002")}) {
        EmployeeInput in;
        in.name = QStringLiteral("员工") + g;
        in.sex = QStringLiteral("男");
        in.deSn = QStringLiteral("1001");
        in.fdSn = QStringLiteral("1001");
        ASSERT_EQ(saveEmployee(in, {}, &staff[g]), QString());
    }
    const StaffRegister& health = healthCheckRegister();
    QVariantMap healthValues;
    for (const StaffField& f : health.dates)
        healthValues.insert(f.column, today);
    healthValues.insert(health.required, QStringLiteral("合格"));

    struct Picker {
        const char* name;
        std::function<void(const QString& gSn)> pick;
        std::function<QStringList()> confirm;  // the goods the station's 确定 copied
    };
    const QList<Picker> pickers = {
        {"销售", [&](const QString& g) { ok([&](const QStringList& a) { return quickAddSaleBasket(g, ck, kh(), a, {}, {}); }); },
         [&] { return copiedInto(spxsKind(), [&](const QString& s, int* n) { return transferSaleBasket(spxsKind(), s, today, {}, n); }); }},
        {"销售订单", [&](const QString& g) { ok([&](const QStringList& a) { return quickAddSaleBasket(g, ck, kh(), a, {}, {}); }); },
         [&] { return copiedInto(spddKind(), [&](const QString& s, int* n) { return transferSaleBasket(spddKind(), s, today, {}, n); }); }},
        {"赠品", [&](const QString& g) { ok([&](const QStringList& a) { return quickAddGift(g, ck, a); }); },
         [&] { return copiedInto(spxsKind(), [&](const QString& s, int* n) { return transferSaleBasket(s, today, {}, n); }); }},
        {"销售退货", [&](const QString& g) { EXPECT_EQ(quickAddXsthBasket(g, ck, kh()), QString()); },
         [&] { return copiedInto(xsthKind(), [&](const QString& s, int* n) { return transferXsthBasket(s, today, {}, n); }); }},
        {"出库", [&](const QString& g) {
             SaleLine l;
             l.gSn = g;
             l.djh = QStringLiteral("XS2501010001");
             l.id = g.right(1).toInt();
             writeSpckBasketRow(0, l, 1);
         },
         [&] { return copiedInto(spckKind(), [&](const QString& s, int* n) { return copySpckBasketToEntry(s, today, n); }); }},
        {"采购入库", [&](const QString& g) { quickAddToBasket(g, today); },
         [&] { return copiedInto(cgjhKind(), [&](const QString& s, int* n) { return copyBasketToEntry(s, today, n); }); }},
        {"采购退货", [&](const QString& g) { quickAddReturnBasket(g, ck); },
         [&] { return copiedInto(cgthKind(), [&](const QString& s, int* n) { return copyReturnBasketToEntry(s, today, n); }); }},
        {"采购结算", [&](const QString& g) { quickAddCgjsBasket(g, today); },
         [&] { return copiedInto(cgjsKind(), [&](const QString& s, int* n) { return copyCgjsBasketToEntry(s, today, n); }); }},
        {"采购计划", [&](const QString& g) { quickAddPlanBasket(g); },
         [&] { return copiedInto(planFamily().kind(), [&](const QString& s, int* n) { return copyPlanBasketToEntry(planFamily(), s, today, n); }); }},
        {"采购订单", [&](const QString& g) { quickAddPlanBasket(g); },
         [&] { return copiedInto(orderFamily().kind(), [&](const QString& s, int* n) { return copyPlanBasketToEntry(orderFamily(), s, today, n); }); }},
        {"退货通知", [&](const QString& g) { quickAddNoticeBasket(cgthtzdKind(), g, ck, {}, today); },
         [&] { return copiedInto(cgthtzdKind(), [&](const QString& s, int* n) { return copyNoticeBasketToEntry(cgthtzdKind(), s, today, n); }); }},
        {"报损", [&](const QString& g) { quickAddBsby(g, ck); },
         [&] { return copiedInto(lossKind(), [&](const QString& s, int* n) {
                   const QString number = confirmBsbyBasket(lossKind(), s, today, false);
                   *n = docEntryLineCount(lossKind(), number);
                   return number;
               }); }},
        {"调拨", [&](const QString& g) { quickAddTransfer(g, ck); },
         [&] { return copiedInto(transferKind(), [&](const QString& s, int* n) {
                   const QString number = confirmTransferBasket(s, today, false);
                   *n = docEntryLineCount(transferKind(), number);
                   return number;
               }); }},
        {"盘点", [&](const QString& g) { quickTakeStocktake(g, ck, QStringLiteral("B1"), QStringLiteral("2099-01")); },
         [&] { return copiedInto(stocktakeKind(), [&](const QString& s, int* n) {
                   const QString number = confirmStocktakeBasket(s, today, false);
                   *n = docEntryLineCount(stocktakeKind(), number);
                   return number;
               }); }},
        {"捆绑", [&](const QString& g) { EXPECT_EQ(quickAddCfkb(kbKind(), g, ck, {}, 0), QString()); },
         [&] { return copiedInto(kbKind(), [&](const QString& s, int* n) {
                   const QString number = confirmCfkbBasket(kbKind(), s, today, false, 0, 1);
                   *n = docEntryLineCount(kbKind(), number);
                   return number;
               }); }},
        {"报损审批", [&](const QString& g) {
             BsspLineValues v;
             v.price = 5;
             v.quantity = 1;
             v.ph = QStringLiteral("B1");
             v.yxq = QStringLiteral("2099-01");
             v.scrq = QStringLiteral("2025-01-01");
             v.reason = QStringLiteral("破损");
             writeBsspLine(g, {}, v);
         },
         [&] { return copiedInto(bsspKind(), [&](const QString& s, int* n) { return copyBsspBasketToEntry(s, today, n); }); }},
        {"不合格药品", [&](const QString& g) {
             BatchEditorLine l;
             l.gSn = g;
             l.sl = 1;
             l.dj = 5;
             l.ph = QStringLiteral("B1");
             l.yxq = QStringLiteral("2099-01");
             addQualityBasketRow(bhgRules(), l);
         },
         [&] { return copiedInto(bhgRules().kind(), [&](const QString& s, int* n) {
                   const QString number = confirmQualityBasket(bhgRules(), s, today, false);
                   *n = docEntryLineCount(bhgRules().kind(), number);
                   return number;
               }); }},
        {"养护", [&](const QString& g) {
             EXPECT_EQ(stageMaintenanceBatch({g, QStringLiteral("B1"), {}, QStringLiteral("2099-01"), QStringLiteral("2025-01-01"), 1}), QString());
         },
         [&] {
             saveMaintenanceRecords(kcypyhjlMember(), {today, ck, QStringLiteral("张三"), {}, {}});
             return takeStored(kcypyhjlMember().table, QStringLiteral("g_sn"));
         }},
        {"召回", [&](const QString& g) {
             BatchLine l;
             l.gSn = g;
             l.qty = 1;
             l.date = today;
             ok([&](const QStringList& a) { return stageBatchLine(recallRegister(), l, 0, a); });
         },
         [&] {
             storeBatchLines(recallRegister());
             return takeStored(recallRegister().table, QStringLiteral("g_sn"));
         }},
        {"健康检查", [&](const QString& g) { EXPECT_EQ(pickStaff(health, staff.value(g)), QString()); },
         [&] {
             ok([&](const QStringList& a) { return storeStaffEntries(health, healthValues, a); });
             QStringList goods;
             for (const QString& sn : takeStored(health.table, QStringLiteral("u_sn")))
                 goods << staff.key(sn);
             return goods;
         }},
        {"销售导入", [&](const QString& g) {
             stageSaleSheet(sheet({g, QStringLiteral("药品") + g, {}, {}, {}, 10, {}, 1}));
         },
         [&] { return copiedInto(spxsKind(), [&](const QString& s, int* n) { return importSaleRows(s, today, ck, n); }); }},
        {"调拨导入", [&](const QString& g) {
             stageTransferSheet(sheet({g, QStringLiteral("药品") + g, QStringLiteral("盒"), {}, {}, 1}));
         },
         [&] { return copiedInto(transferKind(), [&](const QString& s, int* n) {
                   const QString number = importTransferRows(s, today, ck);
                   *n = docEntryLineCount(transferKind(), number);
                   return number;
               }); }},
        {"盘点导入", [&](const QString& g) { stageStocktakeSheet(sheet({1, g}), ck); },
         [&] { return copiedInto(stocktakeKind(), [&](const QString& s, int* n) {
                   const QString number = importStocktakeRows(s, today);
                   *n = docEntryLineCount(stocktakeKind(), number);
                   return number;
               }); }},
    };
    const QString one = QStringLiteral("10000001"), two = QStringLiteral("10000002");
    for (const Picker& p : pickers) {
        SCOPED_TRACE(p.name);
        station(1);
        clearTempSpxf();
        p.pick(one);
        // Station 2 opens the statements, the sales analysis and a picker before it picks.
        station(2);
        EXPECT_TRUE(buildOperatingStatement(today, today).ok);
        EXPECT_TRUE(buildBalanceSheet(today).ok);
        EXPECT_TRUE(buildIncomePie().ok);
        initFxValue(two, QDate::currentDate());
        clearTempSpxf();
        p.pick(two);
        station(1);
        EXPECT_EQ(p.confirm(), QStringList{one});
        station(2);
        EXPECT_EQ(p.confirm(), QStringList{two});
    }
}

// The split's result rows, a new goods' staged barcodes and the movement summary are the
// station's too.
TEST_F(StationsTest, WorkRowsStayWithTheirStation)
{
    ASSERT_FALSE(saveSale(scan(docOpeningNumber(spxsKind()), QStringLiteral("6901001"))).isEmpty());
    MovementFilter f;
    f.from = f.to = QDate::currentDate();
    runMovementSummary(f, adminName);
    const QString summaryRows = QStringLiteral("select count(*) from jxc_jxchz where a_station=?");
    const int summarised = getSqlValue(summaryRows, {stationMark()}).toInt();
    EXPECT_GT(summarised, 0);

    CfkbHeader h;
    h.ckSn = QStringLiteral("100001");
    h.gSn = QStringLiteral("10000001");
    h.sl = 1;
    rebuildCfkbWorkRows(cfKind(), docOpeningNumber(cfKind()), h);
    ASSERT_EQ(saveGoodsBarcode(GoodsExtraMode::StageAdd, {}, QStringLiteral("6909991")), QString());
    station(2);
    h.gSn = QStringLiteral("10000002");
    rebuildCfkbWorkRows(cfKind(), docOpeningNumber(cfKind()), h);
    clearGoodsStaging();
    runMovementSummary(f, adminName);
    EXPECT_EQ(getSqlValue(summaryRows, {stationMark()}).toInt(), summarised);
    station(1);
    EXPECT_EQ(getSqlValue(summaryRows, {stationMark()}).toInt(), summarised);
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_sn from jxc_cfsptmp where a_station=?"), {stationMark()}), QStringLiteral("10000001"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_cfsptmp")).toInt(), 2);
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_sptm from jxc_goodstmp where a_station=?"), {stationMark()}), QStringLiteral("6909991"));
}

// A save of the number holds its lock while it writes the header; dropping the entry, deleting or
// changing one of its lines, or the stocktake's delete of a goods, from the other program of the
// station meanwhile waits for it and then leaves the saved document's lines alone: no save ends
// with a header and no lines.
TEST_F(StationsTest, DroppingOrChangingEntryLinesWaitsForASaveOfTheirNumber)
{
    const struct {
        const char* what;
        std::function<void(const DocKind&, const QString&, qint64)> drop;
        bool stocktakeOnly;
    } drops[] = {
        {"closing with its lines dropped", [](const DocKind& k, const QString& n, qint64) { docDiscardEntry(k, n); }, false},
        {"a line deleted", [](const DocKind& k, const QString&, qint64 id) { docDeleteEntryLine(k, id); }, false},
        {"a line changed", [](const DocKind& k, const QString&, qint64 id) { docWriteLine(k, id, {}, k.lineTotal + QStringLiteral("=?"), {5}); },
         false},
        {"the stocktake's goods deleted", [](const DocKind&, const QString& n, qint64 id) { deleteStocktakeEntryLine(id, n); }, true},
    };
    for (const DocKind* kp : {&spxsKind(), &transferKind(), &stocktakeKind()}) {
        const DocKind& k = *kp;
        for (const auto& d : drops) {
            if (d.stocktakeOnly && kp != &stocktakeKind())
                continue;
            SCOPED_TRACE(k.prefix.toStdString() + ", " + d.what);
            sharedStation(1);
            const QString n = typeLine(k, docOpeningNumber(k), QStringLiteral("10000001"), today);
            const qint64 id = lineId(k, n);
            const QString header = k.header, number = k.number, status = k.status;
            OtherWorkstation saving(
                *this,
                [&](QSqlDatabase& db) {
                    QSqlQuery q(db);
                    q.prepare(QStringLiteral("insert into %1 (%2,%3,a_name) values (?,0,'admin')").arg(header, number, status));
                    q.addBindValue(n);
                    return q.exec();
                },
                djhLockKey(k.prefix, today));
            ASSERT_EQ(saving.waitHeld(), QString());
            QString refusal;
            try {
                d.drop(k, n, id);
            } catch (const DbError& e) {
                refusal = e.message();
            }
            saving.join();
            EXPECT_EQ(goodsOf(k, n), QStringList{QStringLiteral("10000001")});
            EXPECT_DOUBLE_EQ(value(QStringLiteral("select %1 from %2 where id=?").arg(k.lineTotal, k.lines), {id}), 1);
            if (!refusal.isEmpty())
                EXPECT_EQ(refusal, QStringLiteral("单据“") + n + QStringLiteral("”已经保存，请刷新后再操作！"));
            docDeletePending(k, n);
        }
    }
}

// Sets an environment variable for one scope.
class EnvScope {
public:
    EnvScope(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~EnvScope()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

// Two back offices starting on one station file (a home folder copied with it, a cloned disk)
// each on a connection of their own: the second holds a spare mark while the first runs, finds it
// again when started again meanwhile, and the first's mark is the next start's once it ended.
// The till of the login shares the back office's mark: their rows keyed by it never meet.
TEST_F(StationsTest, TwoProgramsOnOneStationFileNeverHoldOneMark)
{
    QTemporaryDir dir;
    const EnvScope file("PHARVEL_STATION_FILE", dir.filePath(QStringLiteral("station")).toLocal8Bit());
    const int own = loadStationMark();
    station(1);
    auto first = std::make_unique<StationHold>(QStringLiteral("pharvel"));
    EXPECT_EQ(first->take(), own);
    EXPECT_EQ(stationMark(), own);
    // Taken again (the operator logs in again), it keeps its mark.
    EXPECT_EQ(first->take(), own);
    StationHold till(QStringLiteral("tillvel"));
    EXPECT_EQ(till.take(), own);

    station(2);
    loadStationMark();
    auto second = std::make_unique<StationHold>(QStringLiteral("pharvel"));
    const int spare = second->take();
    EXPECT_NE(spare, own);
    EXPECT_GT(spare, 1);
    EXPECT_EQ(stationMark(), spare);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_station where st_program='pharvel'")).toInt(), 2);
    second.reset();
    loadStationMark();
    second = std::make_unique<StationHold>(QStringLiteral("pharvel"));
    EXPECT_EQ(second->take(), spare) << "the spare is the station's for as long as the first runs";

    first.reset();
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_station where st_mark=? and st_program='pharvel'"), {own}).toInt(), 0);
    station(1);
    loadStationMark();
    StationHold next(QStringLiteral("pharvel"));
    EXPECT_EQ(next.take(), own);
    setStationMark(1);
}

// A start's waits as a test plays them: its own clock moves by each, and `beat` runs once a beat
// of it passed (a holder that runs).
struct PlayedWaits {
    qint64 clockMs = 0;
    qint64 waited = 0;
    std::function<void()> beat;
    PlayedWaits()
    {
        StationHold::setWatchClock([this] { return clockMs; });
        StationHold::setWatchWait([this](int ms) {
            clockMs += ms;
            waited += ms;
            if (beat && waited / StationHold::beatMs() != (waited - ms) / StationHold::beatMs())
                beat();
        });
    }
    ~PlayedWaits()
    {
        StationHold::setWatchClock({});
        StationHold::setWatchWait({});
    }
    PlayedWaits(const PlayedWaits&) = delete;
    PlayedWaits& operator=(const PlayedWaits&) = delete;
};

// A program that ended without letting go, or one that may still run, told apart by no stamp: a
// row of this machine's boot frees its mark at once when its process is gone and never while it is
// there, however old its stamp (a program stopped); a row of another boot (a cloned disk's running
// program, this machine before a crash) holds its mark while it beats as the start watches, and
// frees it, to the start of the station that finds its own mark again, once it stood still for the
// start's wait, whatever clock stamped it.
TEST_F(StationsTest, AProgramThatEndedWithoutLettingGoFreesItsMark)
{
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 deadPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const QString boot = QString::fromLatin1(QSysInfo::bootUniqueId()).trimmed();
    ASSERT_FALSE(boot.isEmpty());
    const qint64 ownPid = QCoreApplication::applicationPid();
    const int stale = StationHold::staleSeconds();
    const struct {
        const char* what;
        QString boot;
        qint64 pid;
        int seenAgo;  // seconds before the start's clock it was stamped; negative: ahead of it
        bool beats;   // its count moves while the start watches
        bool frees;
        bool waits;   // the start watched it
    } cases[] = {
        {"this boot, process gone", boot, deadPid, 0, false, true, false},
        {"this boot, process stopped past the stale time", boot, ownPid, stale + 30, false, false, false},
        {"this boot, process stopped, stamped ahead", boot, ownPid, -600, false, false, false},
        {"a clone's running program, its clock 10 min behind", QStringLiteral("clone-boot"), deadPid, 600, true, false, true},
        {"a clone's running program, its clock 30 s ahead", QStringLiteral("clone-boot"), deadPid, -30, true, false, true},
        {"this machine after a crash, stamped just now", QStringLiteral("boot-before"), deadPid, 0, false, true, true},
        {"this machine after a crash, the clock set back since", QStringLiteral("boot-before"), deadPid, -600, false, true, true},
        {"this machine after a crash, an hour ago", QStringLiteral("boot-before"), deadPid, 3600, false, true, true},
    };
    QTemporaryDir dir;
    const EnvScope file("PHARVEL_STATION_FILE", dir.filePath(QStringLiteral("station")).toLocal8Bit());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int own = loadStationMark();
        execSql(QStringLiteral("delete from jxc_station"));
        execSql(QStringLiteral("insert into jxc_station (st_mark,st_program,st_token,st_machine,st_boot,st_host,st_pid,st_beats,st_seen) "
                               "values (?,'pharvel','left-behind',?,?,?,?,0,")
                    + SqlDialect::nowSecondsSql(module->engine()) + QStringLiteral("-?)"),
                {own, QString::fromLatin1(QSysInfo::machineUniqueId()), c.boot, QSysInfo::machineHostName(), c.pid, c.seenAgo});
        PlayedWaits waits;
        if (c.beats)
            waits.beat = [] { execSql(QStringLiteral("update jxc_station set st_beats=st_beats+1 where st_token='left-behind'")); };
        StationHold hold(QStringLiteral("pharvel"));
        EXPECT_EQ(hold.take() == own, c.frees);
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_station where st_token='left-behind'")).toInt(), c.frees ? 0 : 1);
        EXPECT_EQ(waits.waited > 0, c.waits);
        if (c.frees && c.waits)
            EXPECT_GE(waits.waited, StationHold::liveSeconds() * 1000) << "taken only after its beats stood still for the whole wait";
        if (c.beats)
            EXPECT_LE(waits.waited, StationHold::beatMs() + 1000) << "a beat ends the wait";
    }
    setStationMark(1);
}

// A program started on a cloned station file beside a running one, its clock 30 s or 10 min ahead
// of or behind the running one's, or beside one stopped on this machine past the stale time: it
// never takes the running one's mark, its entry opens on none of the running one's unsaved lines,
// and the running one saves what it scanned.
TEST_F(StationsTest, ANewcomerOnAClonedStationFileLeavesARunningProgramItsMarkAndItsEntry)
{
    const struct {
        const char* what;
        int clockOff;  // the newcomer's clock against the running program's
        bool stopped;  // the running program stopped on this machine: no beat, its process there
    } cases[] = {
        {"30 s ahead", 30, false},
        {"30 s behind", -30, false},
        {"10 min ahead", 600, false},
        {"10 min behind", -600, false},
        {"beside a program stopped past the stale time", 0, true},
    };
    QTemporaryDir dir;
    const EnvScope file("PHARVEL_STATION_FILE", dir.filePath(QStringLiteral("station")).toLocal8Bit());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setDataModule(module.get());
        execSql(QStringLiteral("delete from jxc_station"));
        execSql(QStringLiteral("delete from jxc_lsxssp"));
        const int own = loadStationMark();
        if (!c.stopped)
            StationHold::playBoot(QStringLiteral("original-boot"));
        StationHold running(QStringLiteral("pharvel"));
        ASSERT_EQ(running.take(), own);
        const QString opened = docOpeningNumber(spxsKind());
        const QString entry = scan(opened, QStringLiteral("6901001"));
        // Its row as its own clock stamps it, read by the newcomer's.
        const QString stamp = QStringLiteral("update jxc_station set st_seen=") + SqlDialect::nowSecondsSql(module->engine())
                              + QStringLiteral("-?,st_beats=coalesce(st_beats,0)+? where st_program='pharvel' and st_mark=?");
        execSql(stamp, {c.stopped ? StationHold::staleSeconds() + 10 : c.clockOff, 0, own});

        setDataModule(other.get());
        StationHold::playBoot(c.stopped ? QString() : QStringLiteral("clone-boot"));
        loadStationMark();
        PlayedWaits waits;
        if (!c.stopped)
            waits.beat = [&] { execSql(stamp, {c.clockOff, 1, own}); };
        StationHold newcomer(QStringLiteral("pharvel"));
        const int mark = newcomer.take();
        EXPECT_NE(mark, own);
        EXPECT_EQ(stationMark(), mark);
        EXPECT_EQ(docEntryFigures(spxsKind(), opened).lines, 0) << "the newcomer's entry holds none of the running one's lines";
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_station where st_program='pharvel' and st_mark=?"), {own}).toInt(), 1);
        newcomer.release();

        setDataModule(module.get());
        StationHold::playBoot({});
        setStationMark(own);
        EXPECT_EQ(goodsOf(spxsKind(), saveSale(entry)), QStringList{QStringLiteral("10000001")});
        running.release();
    }
    setStationMark(1);
}

// A program held up on another machine past a start's wait (a machine suspended) whose mark a
// program started meanwhile on its station file took (a cloned disk): at its next beat it goes on
// under a spare mark, told so, and the newcomer keeps the mark with what was written under it;
// what each clerk scans then is saved as two sales.
TEST_F(StationsTest, AProgramHeldUpPastItsHoldGoesOnUnderASpareMark)
{
    QTemporaryDir dir;
    const EnvScope file("PHARVEL_STATION_FILE", dir.filePath(QStringLiteral("station")).toLocal8Bit());
    // No beat of the hold's own thread comes between: the test beats.
    StationHold::setTiming(3600 * 1000, 0, 0);
    execSql(QStringLiteral("delete from jxc_station"));
    station(1);
    const int own = loadStationMark();
    StationHold::playBoot(QStringLiteral("suspended-boot"));
    StationHold paused(QStringLiteral("pharvel"));
    ASSERT_EQ(paused.take(), own);
    QList<std::pair<int, int>> told;
    paused.onMarkMoved([&](int from, int to) { told.append({from, to}); });

    setDataModule(other.get());
    StationHold::playBoot(QStringLiteral("clone-boot"));
    loadStationMark();
    StationHold newcomer(QStringLiteral("pharvel"));
    {
        const PlayedWaits waits;
        ASSERT_EQ(newcomer.take(), own);
    }

    setDataModule(module.get());
    StationHold::playBoot(QStringLiteral("suspended-boot"));
    paused.beat();
    const int spare = paused.mark();
    EXPECT_NE(spare, own);
    EXPECT_EQ(stationMark(), spare);
    EXPECT_EQ(told, (QList<std::pair<int, int>>{{own, spare}}));
    EXPECT_EQ(newcomer.mark(), own);
    for (int mark : {own, spare})
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_station where st_program='pharvel' and st_mark=?"), {mark}).toInt(), 1);
    paused.beat();
    EXPECT_EQ(paused.mark(), spare) << "its next beat finds its row";
    EXPECT_EQ(told.size(), 1);

    const QString opened = docOpeningNumber(spxsKind());
    const QString mine = scan(opened, QStringLiteral("6901001"));
    setDataModule(other.get());
    setStationMark(own);
    const QString theirs = scan(opened, QStringLiteral("6901002"));
    EXPECT_EQ(saveSale(theirs), theirs);
    setDataModule(module.get());
    setStationMark(spare);
    EXPECT_EQ(saveSale(mine), mine);
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(goodsOf(spxsKind(), theirs), QStringList{QStringLiteral("10000002")});
    EXPECT_EQ(goodsOf(spxsKind(), mine), QStringList{QStringLiteral("10000001")});
    paused.release();
    setDataModule(other.get());
    newcomer.release();
    setDataModule(module.get());
    StationHold::playBoot({});
    StationHold::setTiming(0, 0, 0);
    setStationMark(1);
}

// A running program of another boot (a cloned disk) keeps its hold in the eyes of a program
// watching its beats by its own clock while work keeps its program from the event loop and while a
// long write holds the database (on SQLite every other writer, its beats too, waits for it): the
// watcher counts it running, and a program started meanwhile on the station's file takes a spare
// mark, never the running one's.
TEST_F(StationsTest, ALongWriteNeverMakesARunningProgramsHoldStale)
{
    enum class Busy { Reading, OwnWrite, OtherWrite };
    const struct {
        const char* what;
        Busy busy;
    } cases[] = {
        {"busy without writing", Busy::Reading},
        {"its own long write", Busy::OwnWrite},
        {"another program's long write", Busy::OtherWrite},
    };
    QTemporaryDir dir;
    const EnvScope file("PHARVEL_STATION_FILE", dir.filePath(QStringLiteral("station")).toLocal8Bit());
    StationHold::setTiming(200, 1, 2);
    const auto opened = [&](const QString& name) {
        auto m = std::make_unique<TF_DataModule>(nullptr, name);
        m->openMain(target());
        if (isPostgres())
            m->keepSessionSetting(QStringLiteral("set search_path to ") + pgSchemaName());
        return m;
    };
    const std::unique_ptr<TF_DataModule> judge = opened(QStringLiteral("ADOConnJudge"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setDataModule(module.get());
        execSql(QStringLiteral("delete from jxc_station"));
        const int own = loadStationMark();
        StationHold::playBoot(QStringLiteral("running-boot"));
        StationHold running(QStringLiteral("pharvel"));
        ASSERT_EQ(running.take(), own);
        const QString token = getSqlValue(QStringLiteral("select st_token from jxc_station"));
        StationHold::playBoot(QStringLiteral("judge-boot"));
        setDataModule(judge.get());
        ASSERT_TRUE(StationHold::runningMarks(QStringLiteral("pharvel")).contains(own));

        // Three seconds: past the stale time of two.
        const auto work = [] { QThread::msleep(3000); };
        if (c.busy == Busy::Reading) {
            work();
        } else {
            setDataModule(c.busy == Busy::OwnWrite ? module.get() : other.get());
            runInTransaction([&] {
                execSql(QStringLiteral("update jxc_goods set g_kc=g_kc+1"));
                work();
            });
        }

        setDataModule(judge.get());
        EXPECT_TRUE(StationHold::runningMarks(QStringLiteral("pharvel")).contains(own));
        StationHold started(QStringLiteral("pharvel"));
        EXPECT_NE(started.take(), own);
        EXPECT_EQ(getSqlValue(QStringLiteral("select st_mark from jxc_station where st_token=?"), {token}).toInt(), own);
        started.release();
        setDataModule(module.get());
        StationHold::playBoot({});
    }
    StationHold::setTiming(0, 0, 0);
    setStationMark(1);
}

}  // namespace
