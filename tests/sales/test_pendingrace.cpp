/*
 * Lets two copies of the test binary work on the same pending sales and returns at once, one
 * approving and one changing, then checks with SQL that headers, lines and ledger rows still
 * agree. The parent test seeds the stock and 24 documents, passes their numbers to both children
 * through environment variables, and holds the children on standard input until both have reported
 * ready. Each child prints its counts and fails if it met a message it did not expect. The helpers
 * before the tests choose between sale and return by the document number, so one list can mix both
 * kinds.
 */
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/para.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "sales/salesrules.h"
#include "sales/xsthrules.h"
#include "tests/support/testdb.h"

// Changes on the pending tab against approvals of the same documents on another workstation: an
// approved document keeps the lines it was posted with, and a change that came too late is told
// so in plain words.

namespace {

const char* kDb = "PHARVEL_RACE_DB";
const char* kSchema = "PHARVEL_RACE_SCHEMA";
const char* kRole = "PHARVEL_RACE_ROLE";
const char* kNumbers = "PHARVEL_RACE_NUMBERS";

const QString kMain = QStringLiteral("100001");

// The changing station compares a refusal with this text as a whole, so one differing character
// turns an expected refusal into a failure.
QString approvedText(const QString& djh) { return QStringLiteral("单据“") + djh + QStringLiteral("”已经审核，不能再修改！"); }

// The prefix alone picks the tables and rules in the helpers below: XS means a sale, and other
// numbers are taken as returns.
bool isSale(const QString& djh) { return djh.startsWith(QLatin1String("XS")); }

bool headerExists(const QString& djh)
{
    return getSqlVariant(isSale(djh) ? QStringLiteral("select 1 from jxc_lsxsd where gl_djh=?") : QStringLiteral("select 1 from jxc_xsthd where gl_djh=?"),
                         {djh})
        .isValid();
}

// `last` picks the highest id, otherwise the lowest. A document without lines gives a null
// aggregate, which comes out as 0.
qint64 lineOf(const QString& djh, bool last)
{
    const QString table = isSale(djh) ? QStringLiteral("jxc_lsxssp") : QStringLiteral("jxc_xsthsp");
    return getSqlValue(QStringLiteral("select %1(id) from %2 where gl_djh=?").arg(last ? QStringLiteral("max") : QStringLiteral("min"), table),
                       {djh})
        .toLongLong();
}

// Batch and dates repeat the jxc_tkc row that SetUp() stores, so the line draws on stock that
// exists. The other figures are derived last, once price and quantity are set.
SaleLineValues saleLine(double sl)
{
    SaleLineValues v;
    v.unit = QStringLiteral("盒");
    v.price = 10;
    v.sl = sl;
    v.ph = QStringLiteral("B1");
    v.yxq = QStringLiteral("2099-01");
    v.scrq = QStringLiteral("2025-01-01");
    deriveFromPrice(v);
    return v;
}

XsthLineValues returnLine(double quantity)
{
    XsthLineValues v;
    v.unit = QStringLiteral("盒");
    v.price = 10;
    v.quantity = quantity;
    v.priceChanged();
    v.ph = QStringLiteral("B1");
    v.yxq = QStringLiteral("2099-01");
    v.scrq = QStringLiteral("2025-01-01");
    return v;
}

// One change of the pending tab, the kind picked by `step`: a line rewritten, lines added from the
// picker, a line deleted, the header stored again; `remove` deletes the whole document.
void changePending(const QString& djh, int step, bool remove)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString gSn = QStringLiteral("10000001");
    // Quantity runs in threes and the kind of change in fours, so the rewrites at steps 0, 4 and 8
    // carry 1, 2 and 3 boxes.
    const double sl = 1 + step % 3;
    if (remove) {
        if (isSale(djh))
            deletePendingSale(djh);
        else
            deletePendingXsth(djh);
        return;
    }
    // A full round adds one line and deletes one, so a document of two lines goes 2, 3, 2 and is
    // not emptied. The delete takes the highest id, which is the line just added.
    switch (step % 4) {
    case 0:
        if (isSale(djh))
            writeSaleLine(lineOf(djh, false), gSn, kMain, saleLine(sl), true);
        else
            writeXsthLine(lineOf(djh, false), gSn, kMain, returnLine(sl), djh);
        break;
    case 1:
        // Emptied first so that the transfer carries just the one row written next, even when an
        // earlier transfer was refused.
        execSql(QStringLiteral("delete from jxc_tempspxf2 where a_name=?"), {adminName});
        if (isSale(djh)) {
            writeSaleBasketRow(0, gSn, kMain, saleLine(sl));
            // The third argument names the pending document that takes the lines; pending() leaves
            // it empty because it builds a new entry.
            transferSaleBasket(djh, today, djh);
        } else {
            writeXsthBasketRow(0, gSn, kMain, returnLine(sl));
            transferXsthBasket(djh, today, djh);
        }
        break;
    case 2:
        if (isSale(djh))
            deleteSalePendingLine(lineOf(djh, true), djh);
        else
            deleteXsthPendingLine(lineOf(djh, true), djh);
        break;
    default:
        if (isSale(djh)) {
            SaleHeaderChange c;
            c.date = today;
            c.partnerSn = getDefaultKhSn();
            c.ckSn = kMain;
            // The step number makes each stored header differ from the one before, 3 then 7.
            c.fpno = QString::number(step);
            changeSaleHeader(djh, djh, c);
        } else {
            redatePendingXsth(djh, djh, today);
        }
    }
}

// One side of the race, run only as a child process of the test below: "approve" approves each
// document in turn; "change" keeps changing the first document still pending until none is left.
// Prints its counts; whatever it was told other than "already approved" is a failure.
TEST(PendingRaceStation, DISABLED_ApprovesOrChanges)
{
    TF_DataModule module;
    openChildDatabase(module, qEnvironmentVariable(kDb), kSchema);
    const QString role = qEnvironmentVariable(kRole);
    adminName = role == QLatin1String("approve") ? QStringLiteral("甲") : QStringLiteral("乙");
    adminSn = roleSn = QStringLiteral("100001");
    const QStringList numbers = qEnvironmentVariable(kNumbers).split(QLatin1Char(','));

    std::printf("ready\n");
    // Output to a pipe is buffered; without the flush the parent would wait for "ready" while this
    // process waits for "go".
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);

    int done = 0, refused = 0;
    QStringList unexpected;
    if (role == QLatin1String("approve")) {
        // One attempt per document, in the order the changing station also follows, so both meet
        // on the same document.
        for (const QString& djh : numbers) {
            // The other workstation changes the document meanwhile, and goes on while it is approved.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            const DocOutcome o = isSale(djh) ? approveDocument(spxsKind(), djh) : approveDocument(xsthKind(), djh);
            if (o.result == DocResult::Done)
                ++done;
            else if (o.result == DocResult::Failed && !headerExists(djh))
                ++refused;  // deleted on the other workstation first
            else
                unexpected << djh + QStringLiteral(": ") + o.message;
        }
    } else {
        QElapsedTimer clock;
        clock.start();
        QString last;
        int step = 0;
        // The limit ends the loop even when a document stays pending, which the parent's checks
        // then show.
        while (clock.elapsed() < 30000) {
            QSet<QString> pending;
            QSqlQuery& q = openSelect(QStringLiteral("select gl_djh from jxc_lsxsd where ls_status=0 union all "
                                                     "select gl_djh from jxc_xsthd where th_status=0"));
            while (q.next())
                pending.insert(q.value(0).toString());
            // Finished before the change below, so the reading cursor is not left open while this
            // process writes.
            q.finish();
            QString target;
            // Takes the first pending number in list order, which is the one the approving station
            // is at or comes to next.
            for (const QString& djh : numbers)
                if (pending.contains(djh)) {
                    target = djh;
                    break;
                }
            if (target.isEmpty())
                break;
            // Counting starts again at 0 with each new target, so each document first has a line
            // rewritten.
            step = target == last ? step + 1 : 0;
            last = target;
            try {
                // Every fourth document is deleted after a few changes, unless approved first.
                changePending(target, step, numbers.indexOf(target) % 4 == 3 && step == 4);
                ++done;
            } catch (const DbError& e) {
                if (e.message() == approvedText(target))
                    ++refused;
                else
                    unexpected << target + QStringLiteral(": ") + e.message();
            }
            // An operator's pace: the approving workstation gets its turn at the write lock.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    std::printf("done=%d refused=%d\n", done, refused);
    for (const QString& u : unexpected)
        std::fprintf(stderr, "%s\n", qPrintable(u));
    EXPECT_EQ(unexpected.size(), 0);
}

class PendingRaceTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        csFzdw = QStringLiteral("0");
        csSpck = QStringLiteral("0");
        today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // The same 10000 stands in goods, warehouse stock and batch, so the three agree. It is far
        // more than the documents hold, so approvals do not fail for lack of stock.
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_sptm,g_sj,g_sj1,g_sj2,g_lsj,g_xzsl,g_iscf,g_kc,g_pjjj,"
                               "g_cgpl,g_xspl,g_jy,gc_sn,gc_cid) values ('10000001','药品','','盒','6901001',10,9,8,12,0,0,10000,5,0,0,0,"
                               "'1000',2)"));
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values ('10000001',?,10000,10000,5,0)"),
                {kMain});
        execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_scrq,t_mjph,t_sl,t_jhrq) values "
                               "('10000001',?,'B1','2099-01','2025-01-01','',10000,'2025-01-01')"),
                {kMain});
        uSn = getSqlValue(QStringLiteral("select u_sn from jxc_user order by id limit 1"));
    }

    DocEntryHeader header() const
    {
        DocEntryHeader h;
        h.partnerSn = getDefaultKhSn();
        h.ckSn = kMain;
        h.uSn = uSn;
        h.date = today;
        h.jsfs = 1;
        h.kmmc = QStringLiteral("现金");
        return h;
    }

    // A pending sale or return of two lines.
    QString pending(bool sale)
    {
        // Empty until the first line is stored: the first pass draws an opening number, the second
        // adds to the number the first one returned.
        QString number;
        for (double sl : {1.0, 2.0}) {
            if (sale) {
                writeSaleBasketRow(0, QStringLiteral("10000001"), kMain, saleLine(sl));
                number = transferSaleBasket(number.isEmpty() ? docOpeningNumber(spxsKind()) : number, today, {});
            } else {
                writeXsthBasketRow(0, QStringLiteral("10000001"), kMain, returnLine(sl));
                number = transferXsthBasket(number.isEmpty() ? docOpeningNumber(xsthKind()) : number, today, {});
            }
        }
        // Saved at the footer its lines give.
        DocEntryHeader h = header();
        h.yfje = docEntryTotal(sale ? spxsKind() : xsthKind(), number);
        // The final false saves without approving, so the document stays pending. The number
        // returned by the save is the one to use from here on.
        return sale ? saveSpxs(number, docEntryFigures(spxsKind(), number), h, false) : saveXsth(number, docEntryFigures(xsthKind(), number), h, false);
    }

    int count(const QString& sql) { return getSqlValue(sql).toInt(); }

    QString today, uSn;
};

TEST_F(PendingRaceTest, ChangesRacingApprovalsNeverTouchAnApprovedDocument)
{
    QStringList numbers;
    // Even positions become sales and odd ones returns, twelve of each.
    for (int i = 0; i < 24; ++i)
        numbers << pending(i % 2 == 0);

    std::vector<std::unique_ptr<QProcess>> stations;
    for (const QString& role : {QStringLiteral("approve"), QStringLiteral("change")}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kDb), target());
        env.insert(QString::fromLatin1(kSchema), pgSchema);
        env.insert(QString::fromLatin1(kRole), role);
        env.insert(QString::fromLatin1(kNumbers), numbers.join(QLatin1Char(',')));
        p->setProcessEnvironment(env);
        p->setProgram(QCoreApplication::applicationFilePath());
        p->setArguments({QStringLiteral("--gtest_filter=PendingRaceStation.DISABLED_ApprovesOrChanges"),
                         QStringLiteral("--gtest_also_run_disabled_tests")});
        p->start();
        stations.push_back(std::move(p));
    }
    // Both start at one moment, once each has its connection open.
    for (const auto& p : stations) {
        QByteArray out;
        // The word may arrive in pieces and after gtest's own lines, so output is collected until
        // it is complete. A timeout of 60 seconds or an ended child leaves the loop and fails the
        // assertion.
        while (!out.contains("ready") && p->waitForReadyRead(60000))
            out += p->readAllStandardOutput();
        ASSERT_TRUE(out.contains("ready")) << out.constData();
    }
    for (const auto& p : stations) {
        p->write("go\n");
        p->waitForBytesWritten(10000);
    }
    int refusals = 0;
    for (const auto& p : stations) {
        ASSERT_TRUE(p->waitForFinished(120000));
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        const QString err = QString::fromUtf8(p->readAllStandardError());
        EXPECT_EQ(p->exitCode(), 0) << qPrintable(out) << qPrintable(err);
        EXPECT_FALSE(err.contains(QStringLiteral("deadlock"))) << qPrintable(err);
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("done=(\\d+) refused=(\\d+)")).match(out);
        ASSERT_TRUE(m.hasMatch()) << qPrintable(out);
        refusals += m.captured(2).toInt();
        std::printf("%s\n", qPrintable(m.captured(0)));
    }
    // Printed but not asserted, since the number of late changes depends on timing.
    std::printf("refused changes and approvals: %d\n", refusals);

    // Nothing stays pending, and no line outlives its document.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxsd where ls_status=0")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthd where th_status=0")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxssp a where not exists (select 1 from jxc_lsxsd h where h.gl_djh=a.gl_djh)")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthsp a where not exists (select 1 from jxc_xsthd h where h.gl_djh=a.gl_djh)")), 0);
    // Every approved sale has lines, each posted once as it stands.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxsd h where not exists (select 1 from jxc_lsxssp a where a.gl_djh=h.gl_djh)")), 0);
    // Asking for exactly one matching row catches a line posted twice and one changed after
    // posting: a line raised from 2 to 3 boxes finds no ledger row of 3, so its count is 0.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxssp a where (select count(*) from jxc_goodslist g where g.gl_flag='xs' "
                                   "and g.id2=a.id and g.gl_djh=a.gl_djh and abs(g.gl_sl-a.ls_zsl)<0.0001 and abs(g.gl_zje-a.ls_zje)<0.005)<>1")),
              0);
    // The other direction: a ledger row whose line was deleted after posting is not seen by the
    // query above, which starts from the lines.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodslist g where g.gl_flag='xs' and not exists "
                                   "(select 1 from jxc_lsxssp a where a.id=g.id2 and a.gl_djh=g.gl_djh)")),
              0);
    // Every approved return has lines, and its ledger rows add up to them.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthd h where not exists (select 1 from jxc_xsthsp a where a.gl_djh=h.gl_djh)")), 0);
    // Ledger rows of a return carry the opposite sign, so the figures are added: 3 boxes on the
    // lines and -3 in the ledger give 0. The row counts are compared too, because sums alone could
    // agree by chance.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthd h where "
                                   "(select count(*) from jxc_xsthsp a where a.gl_djh=h.gl_djh)<>"
                                   "(select count(*) from jxc_goodslist g where g.gl_flag='xt' and g.gl_djh=h.gl_djh) or "
                                   "abs((select coalesce(sum(a.th_zsl),0) from jxc_xsthsp a where a.gl_djh=h.gl_djh)+"
                                   "(select coalesce(sum(g.gl_sl),0) from jxc_goodslist g where g.gl_flag='xt' and g.gl_djh=h.gl_djh))>0.0001 or "
                                   "abs((select coalesce(sum(a.th_zje),0) from jxc_xsthsp a where a.gl_djh=h.gl_djh)+"
                                   "(select coalesce(sum(g.gl_zje),0) from jxc_goodslist g where g.gl_flag='xt' and g.gl_djh=h.gl_djh))>0.005")),
              0);
}

}  // namespace
