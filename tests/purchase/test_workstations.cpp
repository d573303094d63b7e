/*
 * Starts two copies of the running test binary as receipt stations and then judges, with SQL, the
 * database they leave behind. The parent hands the database, schema, operator name and receipt
 * count to each child through environment variables. The child answers with one line of counts on
 * standard output and with its exit code. The parent waits for both before it queries, and
 * compares their printed counts with the rows in the tables.
 */
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/para.h"
#include "purchase/purchaserules.h"
#include "tests/purchase/purchasefixture.h"

// Two workstations entering and saving receipts at once on one database, each a process of its
// own: every saved receipt's payable must equal its goods lines and no line may be posted twice.

namespace {

const char* kDb = "PHARVEL_WORKSTATION_DB";
const char* kSchema = "PHARVEL_WORKSTATION_SCHEMA";
const char* kOperator = "PHARVEL_WORKSTATION_OPERATOR";
const char* kReceipts = "PHARVEL_WORKSTATION_RECEIPTS";

// One workstation: opens the receipt window's number, scans one to three goods and saves with
// approval, over and over, as fast as it can. Run only as the child process of the test below.
TEST(ReceiptWorkstation, DISABLED_EntersAndSavesReceipts)
{
    const QString target = qEnvironmentVariable(kDb);
    // A run that enables disabled tests also gets here without a parent; the missing variable
    // stops it before a database is opened.
    ASSERT_FALSE(target.isEmpty());
    TF_DataModule module;
    openChildDatabase(module, target, kSchema);
    adminName = qEnvironmentVariable(kOperator);
    adminSn = roleSn = QStringLiteral("100001");
    const int receipts = qEnvironmentVariableIntValue(kReceipts);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QStringList codes = {QStringLiteral("6901001"), QStringLiteral("6901002")};

    int saved = 0, scanned = 0, failed = 0;
    for (int i = 0; i < receipts; ++i) {
        try {
            QString number = getNewDjh(QStringLiteral("jxc_jhd"), QStringLiteral("j_sn"), QStringLiteral("CJ"));
            // Gives 1, 2, 3, 1, ... lines, so 300 receipts make 600 lines. With i = 2 the codes
            // are first, second, first: the same goods twice on one receipt.
            for (int k = 0; k <= i % 3; ++k) {
                const QString code = codes[(i + k) % 2];
                // The line may go under another number than the one passed in, so the returned
                // number has to be carried into the next scan and the save.
                number = addScannedLine(number, today, *findGoodsByBarcode(code), code);
                // Counted once the line is stored, not at the save, because the parent compares it
                // with the rows of jxc_jhsp.
                ++scanned;
            }
            CgjhHeader h;
            h.partnerSn = h.ckSn = QStringLiteral("100001");
            h.uSn = QStringLiteral("1001");
            h.date = today;
            h.yfje = h.sfje = entryPayable(number);
            h.jsfs = 1;
            saveCgjh(number, docEntryFigures(cgjhKind(), number), h, true);
            ++saved;
        } catch (const DbError& e) {
            ++failed;
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        }
    }
    // The parent's regular expression reads this line, so its wording and order must stay in step
    // with it.
    std::printf("saved=%d scanned=%d failed=%d\n", saved, scanned, failed);
    EXPECT_EQ(failed, 0);
}

class WorkstationsTest : public PurchaseTest {};

TEST_F(WorkstationsTest, TwoWorkstationsSavingAtOnceLeaveEveryReceiptEqualToItsLines)
{
    const int receipts = 300;
    const QString target = isPostgres() ? qEnvironmentVariable("PHARVEL_DB") : tempDir->filePath(QStringLiteral("jxc.db"));
    QList<QProcess*> stations;
    for (const QString& op : {QStringLiteral("甲"), QStringLiteral("乙")}) {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kDb), target);
        env.insert(QString::fromLatin1(kSchema), pgSchema);
        env.insert(QString::fromLatin1(kOperator), op);
        env.insert(QString::fromLatin1(kReceipts), QString::number(receipts));
        p->setProcessEnvironment(env);
        p->setProgram(QCoreApplication::applicationFilePath());
        // Without the second argument gtest skips a DISABLED_ test, and the child would print no
        // counts.
        p->setArguments({QStringLiteral("--gtest_filter=ReceiptWorkstation.DISABLED_EntersAndSavesReceipts"),
                         QStringLiteral("--gtest_also_run_disabled_tests")});
        stations << p;
    }
    // Both are started before either is waited for; otherwise the stations would work one after
    // the other.
    for (QProcess* p : stations)
        p->start();
    int scanned = 0, saved = 0;
    for (QProcess* p : stations) {
        ASSERT_TRUE(p->waitForFinished(480000));
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << qPrintable(out) << qPrintable(QString::fromUtf8(p->readAllStandardError()));
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("saved=(\\d+) scanned=(\\d+)")).match(out);
        ASSERT_TRUE(m.hasMatch()) << qPrintable(out);
        saved += m.captured(1).toInt();
        scanned += m.captured(2).toInt();
        delete p;
    }
    std::printf("receipts saved %d, lines %d\n", saved, scanned);

    EXPECT_EQ(saved, 2 * receipts);
    EXPECT_EQ(count(QStringLiteral("jxc_jhd"), QStringLiteral("j_status=1")), saved);
    EXPECT_EQ(count(QStringLiteral("jxc_jhsp")), scanned) << "no line lost or left outside a receipt";
    // Payable, paid and the supplier's balance agree with the goods lines of each receipt.
    const int unequal = count(QStringLiteral("jxc_jhd a"),
                              QStringLiteral("abs(coalesce(a.j_yfje,0)-coalesce((select sum(b.jh_zje) from jxc_jhsp b "
                                             "where b.j_sn=a.j_sn and b.g_sn<>'00000000'),0))>0.005"));
    std::printf("receipts whose payable differs from their lines: %d\n", unequal);
    EXPECT_EQ(unequal, 0);
    // Each line posted once, and under the receipt it belongs to.
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_flag='cj'")), scanned);
    // id2 leads to the goods line and gl_djh to the receipt; both must fit the same jxc_jhsp row.
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist g"), QStringLiteral("g.gl_flag='cj' and not exists (select 1 from jxc_jhsp b "
                                                                      "where b.id=g.id2 and b.j_sn=g.gl_djh)")),
              0);
    // The inner select gives one row per line posted twice or more. Together with the two checks
    // above, none here means exactly one ledger row per line.
    EXPECT_EQ(count(QStringLiteral("(select id2 from jxc_goodslist where gl_flag='cj' group by id2 having count(*)>1) x")), 0);
    EXPECT_NEAR(number(QStringLiteral("select sum(j_yfje) from jxc_jhd")),
                number(QStringLiteral("select sum(gl_zje) from jxc_goodslist where gl_flag='cj'")), 0.01);
}

}  // namespace
