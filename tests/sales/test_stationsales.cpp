#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/doc/rulecheck.h"
#include "core/para.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/dberror.h"
#include "platform/station.h"
#include "sales/salesrules.h"
#include "tests/support/testdb.h"

// Two back-office stations under one login, each a process, entering sales at once: every sale
// holds the lines its own station scanned and no other, its header is those lines, every approved
// sale agrees with its ledger, and stock falls by what was approved. With a station file each, every
// sale is saved; two processes reading one station file share a mark, and a save then refuses
// rather than take the other's lines.

namespace {

const char* kDb = "PHARVEL_STATIONSALE_DB";
const char* kSchema = "PHARVEL_STATIONSALE_SCHEMA";
const char* kCodes = "PHARVEL_STATIONSALE_CODES";
const char* kSales = "PHARVEL_STATIONSALE_COUNT";
const char* kShared = "PHARVEL_STATIONSALE_SHARED";

// One station: opens the sale window's number, scans one to three of its own goods and saves,
// two in five with approval, over and over, as fast as it can. Run only as the child process of
// the tests below. Prints each saved sale with the goods it scanned. The window's figures are the
// lines it scanned; a refused save drops them, as the clerk would, and the next sale begins.
TEST(SaleStation, DISABLED_EntersAndSavesSales)
{
    const QString target = qEnvironmentVariable(kDb);
    ASSERT_FALSE(target.isEmpty());
    TF_DataModule module;
    openChildDatabase(module, target, kSchema);
    csKc = QStringLiteral("1");
    csSpck = QStringLiteral("0");
    adminName = QStringLiteral("admin");
    adminSn = roleSn = QStringLiteral("100001");
    loadStationMark();
    const int sales = qEnvironmentVariableIntValue(kSales);
    const QStringList codes = qEnvironmentVariable(kCodes).split(QLatin1Char(','));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString kh = getDefaultKhSn();
    const QString uSn = getSqlValue(QStringLiteral("select u_sn from jxc_user order by id limit 1"));
    const bool shared = qEnvironmentVariableIntValue(kShared) != 0;
    QStringList ownGoods;
    for (const QString& code : codes)
        ownGoods << findSaleGoods(code, QStringLiteral("100001")).gSn;

    int failed = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < sales; ++i) {
        try {
            QString number = docOpeningNumber(spxsKind());
            QStringList scanned;
            EntryFigures seen;
            for (int k = 0; k <= i % 3; ++k) {
                const QString code = codes[(i + k) % codes.size()];
                const ScannedSaleGoods found = findSaleGoods(code, QStringLiteral("100001"));
                SaleScan g;
                if (!settleRule([&](const QStringList& agreed) { return saleScanOf(found.gSn, code, QStringLiteral("100001"), kh, agreed, &g); },
                                [](const QString&) { return true; }, [](const QString& t) { throw DbError(t); }))
                    throw DbError(QStringLiteral("scan refused"));
                number = addSaleScannedLine(number, today, g);
                scanned << found.gSn;
                ++seen.lines;
                seen.total += roundStored(g.price);
            }
            SpxsHeader h;
            h.partnerSn = kh;
            h.ckSn = QStringLiteral("100001");
            h.uSn = uSn;
            h.date = today;
            h.yfje = h.sfje = seen.total;
            h.jsfs = 1;
            h.kmmc = QStringLiteral("现金");
            const QString saved = saveSpxs(number, seen, h, i % 5 < 2);
            scanned.sort();
            std::printf("sale %s %s\n", qPrintable(saved), qPrintable(scanned.join(QLatin1Char(','))));
        } catch (const DbError& e) {
            ++failed;
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            execSql(QStringLiteral("delete from jxc_lsxssp where a_name=? and g_sn in (?,?) and not exists "
                                   "(select 1 from jxc_lsxsd h where h.gl_djh=jxc_lsxssp.gl_djh)"),
                    {adminName, ownGoods.value(0), ownGoods.value(1)});
        }
    }
    std::printf("failed=%d ms=%lld\n", failed, static_cast<long long>(clock.elapsed()));
    if (!shared)
        EXPECT_EQ(failed, 0);
}

class StationSalesTest : public AdminDbTest {
protected:
    static void goods(const QString& sn, const QString& barcode)
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_sptm,g_sj,g_sj1,g_lsj,g_xzsl,g_iscf,g_kc,g_pjjj,g_cgpl,"
                               "g_xspl,gc_sn,gc_cid) values (?,?,'','盒',?,10,9,12,0,0,100000,5,0,0,'1000',2)"),
                {sn, QStringLiteral("药品") + sn, barcode});
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values (?,'100001',100000,100000,5,0)"), {sn});
        execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_scrq,t_mjph,t_sl,t_jhrq) values "
                               "(?,'100001','B1','2099-01','2025-01-01','',100000,'2025-01-01')"),
                {sn});
    }
    static int count(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toInt(); }
    // Two stations at full speed, with a station file each or one file for both.
    void run(bool shareFile);
};

void StationSalesTest::run(bool shareFile)
{
    // Sharing a file, the two must overlap long enough to meet under one number.
    const int sales = qEnvironmentVariableIsEmpty("PHARVEL_STATION_SALES") ? (shareFile ? 150 : 60)
                                                                            : qEnvironmentVariableIntValue("PHARVEL_STATION_SALES");
    // Each station sells goods of its own, so a line in the other station's sale is seen at once.
    const QStringList own[2] = {{QStringLiteral("10000001"), QStringLiteral("10000002")}, {QStringLiteral("10000003"), QStringLiteral("10000004")}};
    for (const QStringList& set : own)
        for (const QString& g : set)
            goods(g, QStringLiteral("69") + g.right(5));
    const QString target = isPostgres() ? qEnvironmentVariable("PHARVEL_DB") : tempDir->filePath(QStringLiteral("jxc.db"));
    const QTemporaryDir stationFiles;
    QList<QProcess*> stations;
    for (int s = 0; s < 2; ++s) {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kDb), target);
        env.insert(QString::fromLatin1(kSchema), pgSchema);
        env.insert(QStringLiteral("PHARVEL_STATION_FILE"), stationFiles.filePath(QStringLiteral("station%1").arg(shareFile ? 0 : s)));
        env.insert(QString::fromLatin1(kShared), shareFile ? QStringLiteral("1") : QStringLiteral("0"));
        env.insert(QString::fromLatin1(kCodes), QStringLiteral("69") + own[s][0].right(5) + QLatin1Char(',') + QStringLiteral("69") + own[s][1].right(5));
        env.insert(QString::fromLatin1(kSales), QString::number(sales));
        p->setProcessEnvironment(env);
        p->setProgram(QCoreApplication::applicationFilePath());
        p->setArguments({QStringLiteral("--gtest_filter=SaleStation.DISABLED_EntersAndSavesSales"), QStringLiteral("--gtest_also_run_disabled_tests")});
        stations << p;
    }
    for (QProcess* p : stations)
        p->start();
    QMap<QString, QString> typed;  // sale number: the goods its station scanned
    int scanned = 0;
    for (int s = 0; s < 2; ++s) {
        QProcess* p = stations[s];
        ASSERT_TRUE(p->waitForFinished(480000));
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        const QString err = QString::fromUtf8(p->readAllStandardError());
        EXPECT_EQ(p->exitCode(), 0) << qPrintable(out) << qPrintable(err);
        QMap<QString, int> refusals;
        for (const QString& line : err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!line.startsWith(QLatin1Char('[')) && !line.startsWith(QLatin1String("Note:")) && !line.startsWith(QLatin1String("QStandardPaths")))
                ++refusals[line.left(60)];
        for (auto r = refusals.cbegin(); r != refusals.cend(); ++r)
            std::printf("station %d refused %d: %s\n", s + 1, r.value(), qPrintable(r.key()));
        const QRegularExpression sale(QStringLiteral("^sale (\\S+) (\\S+)$"), QRegularExpression::MultilineOption);
        for (auto it = sale.globalMatch(out); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            EXPECT_FALSE(typed.contains(m.captured(1))) << "saved twice: " << qPrintable(m.captured(1));
            typed.insert(m.captured(1), m.captured(2));
            scanned += m.captured(2).count(QLatin1Char(',')) + 1;
        }
        const QRegularExpressionMatch t = QRegularExpression(QStringLiteral("failed=(\\d+) ms=(\\d+)")).match(out);
        if (t.hasMatch())
            std::printf("station %d: %d sales in %s ms, %s refused\n", s + 1, sales, qPrintable(t.captured(2)), qPrintable(t.captured(1)));
        delete p;
    }
    if (shareFile)
        EXPECT_GT(typed.size(), 0) << "some sales saved";
    else
        EXPECT_EQ(typed.size(), 2 * sales) << "every sale saved";

    // Every saved sale holds exactly the goods its station scanned.
    int foreign = 0;
    for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
        QStringList held;
        QSqlQuery& q = openSelect(QStringLiteral("select g_sn from jxc_lsxssp where gl_djh=? and g_sn<>'00000000' order by g_sn"), {it.key()});
        while (q.next())
            held << q.value(0).toString();
        q.finish();
        if (held.join(QLatin1Char(',')) != it.value()) {
            ++foreign;
            ADD_FAILURE() << qPrintable(it.key()) << " holds " << qPrintable(held.join(QLatin1Char(','))) << ", its station scanned "
                          << qPrintable(it.value());
        }
    }
    const int approved = count(QStringLiteral("select count(*) from jxc_lsxsd where ls_status=1"));
    std::printf("sales saved %d (%d approved), lines %d, sales holding lines their station did not scan: %d\n", int(typed.size()), approved,
                scanned, foreign);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxsd")), typed.size()) << "every sale saved was told";
    if (!shareFile)
        EXPECT_EQ(approved, 2 * (sales / 5 * 2 + std::min(sales % 5, 2)));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxssp b where b.g_sn<>'00000000' and exists (select 1 from jxc_lsxsd a "
                                   "where a.gl_djh=b.gl_djh)")),
              scanned)
        << "no line lost";
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxssp b where not exists (select 1 from jxc_lsxsd a where a.gl_djh=b.gl_djh)")), 0)
        << "none left unsaved";
    // Each sale's header is its lines: the receivable and the amount received.
    const int unlike = count(QStringLiteral("select count(*) from jxc_lsxsd a where abs(coalesce(a.ls_yfje,0)-coalesce((select sum(b.ls_zje) from "
                                            "jxc_lsxssp b where b.gl_djh=a.gl_djh and b.g_sn<>'00000000'),0))>0.005 or "
                                            "abs(coalesce(a.ls_sfje,0)-coalesce(a.ls_yfje,0))>0.005"));
    std::printf("sales whose header differs from their lines: %d\n", unlike);
    EXPECT_EQ(unlike, 0);
    // Each approved sale agrees with its ledger rows, each line posted once.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxsd a where a.ls_status=1 and (select count(*) from jxc_goodslist g "
                                   "where g.gl_djh=a.gl_djh)<>(select count(*) from jxc_lsxssp b where b.gl_djh=a.gl_djh and b.g_sn<>'00000000')")),
              0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodslist g where g.gl_djh like 'XS%' and not exists (select 1 from jxc_lsxsd a "
                                   "where a.gl_djh=g.gl_djh and a.ls_status=1)")),
              0);
    const double sold = getSqlValue(QStringLiteral("select coalesce(sum(b.ls_sl),0) from jxc_lsxssp b join jxc_lsxsd a on a.gl_djh=b.gl_djh "
                                                   "where a.ls_status=1 and b.g_sn<>'00000000'"))
                            .toDouble();
    EXPECT_NEAR(getSqlValue(QStringLiteral("select sum(kc_sl) from jxc_kcsp")).toDouble(), 400000 - sold, 1e-6);
}

TEST_F(StationSalesTest, TwoStationsUnderOneLoginSaveOnlyTheirOwnScans) { run(false); }

// A home folder copied or shared: both processes read one station file and so one mark. A save
// whose lines are not those its window showed is refused; none takes the other's scans.
TEST_F(StationSalesTest, TwoProcessesOfOneStationFileSaveOnlyTheirOwnScans) { run(true); }

}  // namespace
