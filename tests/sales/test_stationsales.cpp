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
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/dberror.h"
#include "platform/station.h"
#include "sales/salesrules.h"
#include "tests/support/testdb.h"

// Two back-office stations under one login, each a process with a station of its own, entering
// sales at once: every sale holds the lines its own station scanned and no other, every approved
// sale agrees with its lines and its ledger, and stock falls by what was approved.

namespace {

const char* kDb = "PHARVEL_STATIONSALE_DB";
const char* kSchema = "PHARVEL_STATIONSALE_SCHEMA";
const char* kCodes = "PHARVEL_STATIONSALE_CODES";
const char* kSales = "PHARVEL_STATIONSALE_COUNT";

// One station: opens the sale window's number, scans one to three of its own goods and saves,
// two in five with approval, over and over, as fast as it can. Run only as the child process of
// the test below. Prints each saved sale with the goods it scanned.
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

    int failed = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < sales; ++i) {
        try {
            QString number = docOpeningNumber(spxsKind());
            QStringList scanned;
            for (int k = 0; k <= i % 3; ++k) {
                const QString code = codes[(i + k) % codes.size()];
                const ScannedSaleGoods found = findSaleGoods(code, QStringLiteral("100001"));
                SaleScan g;
                if (!settleRule([&](const QStringList& agreed) { return saleScanOf(found.gSn, code, QStringLiteral("100001"), kh, agreed, &g); },
                                [](const QString&) { return true; }, [](const QString& t) { throw DbError(t); }))
                    throw DbError(QStringLiteral("scan refused"));
                number = addSaleScannedLine(number, today, g);
                scanned << found.gSn;
            }
            SpxsHeader h;
            h.partnerSn = kh;
            h.ckSn = QStringLiteral("100001");
            h.uSn = uSn;
            h.date = today;
            h.yfje = h.sfje = saleReceivable(number);
            h.jsfs = 1;
            h.kmmc = QStringLiteral("现金");
            const QString saved = saveSpxs(number, h, i % 5 < 2);
            scanned.sort();
            std::printf("sale %s %s\n", qPrintable(saved), qPrintable(scanned.join(QLatin1Char(','))));
        } catch (const DbError& e) {
            ++failed;
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        }
    }
    std::printf("failed=%d ms=%lld\n", failed, static_cast<long long>(clock.elapsed()));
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
};

TEST_F(StationSalesTest, TwoStationsUnderOneLoginSaveOnlyTheirOwnScans)
{
    const int sales = qEnvironmentVariableIsEmpty("PHARVEL_STATION_SALES") ? 60 : qEnvironmentVariableIntValue("PHARVEL_STATION_SALES");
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
        env.insert(QStringLiteral("PHARVEL_STATION_FILE"), stationFiles.filePath(QStringLiteral("station%1").arg(s)));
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
        EXPECT_EQ(p->exitCode(), 0) << qPrintable(out) << qPrintable(QString::fromUtf8(p->readAllStandardError()));
        const QRegularExpression sale(QStringLiteral("^sale (\\S+) (\\S+)$"), QRegularExpression::MultilineOption);
        for (auto it = sale.globalMatch(out); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            EXPECT_FALSE(typed.contains(m.captured(1))) << "saved twice: " << qPrintable(m.captured(1));
            typed.insert(m.captured(1), m.captured(2));
            scanned += m.captured(2).count(QLatin1Char(',')) + 1;
        }
        const QRegularExpressionMatch t = QRegularExpression(QStringLiteral("failed=\\d+ ms=(\\d+)")).match(out);
        if (t.hasMatch())
            std::printf("station %d: %d sales in %s ms\n", s + 1, sales, qPrintable(t.captured(1)));
        delete p;
    }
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
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxsd")), 2 * sales);
    EXPECT_EQ(approved, 2 * (sales / 5 * 2 + std::min(sales % 5, 2)));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxssp where g_sn<>'00000000'")), scanned) << "no line lost, none left unsaved";
    // Each approved sale agrees with its lines and its ledger rows, each line posted once.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxsd a where abs(coalesce(a.ls_yfje,0)-coalesce((select sum(b.ls_zje) from "
                                   "jxc_lsxssp b where b.gl_djh=a.gl_djh and b.g_sn<>'00000000'),0))>0.005")),
              0);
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

}  // namespace
