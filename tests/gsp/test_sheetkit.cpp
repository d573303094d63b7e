/*
 * Checks the approval sheets of goods and suppliers: how they are saved, signed step by step,
 * turned into an approval on the record, locked in the window and contested by two connections.
 * Most tests run the same body over both SheetKind descriptions, which supply the table and column
 * names, so nothing is written twice. A sheet has to be saved before it can be signed, and results
 * are read back by SQL rather than from the returned objects alone. The globals adminName and
 * roleSn decide who signs and with what right; tests change them briefly and put them back.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "gsp/gsprules.h"
#include "gsp/sheetkit.h"
#include "gsp/spxxsp_sele.h"
#include "tests/support/testdb.h"

namespace {

QString value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params); }

class SheetKitTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the inserts below go into the database it prepares.
        AdminDbTest::SetUp();
        today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,g_sptm,g_bzq,g_jj,g_sj1,g_lsj,g_kc,g_cgpl,"
                               "g_sykz,g_jy,g_chk,g_zone,gc_sn,gc_cid) values ('10000001','阿莫西林','AMXL','盒','10片','6901',"
                               "24,5,6,8,0,0,1,0,0,'杭州','1000',2)"));
        // The supplier's number is drawn at run time, so tests reach it through ghs or keyOf
        // instead of a literal.
        ghs = getNewSn(QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_sn"));
        execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_forbid,ghs_chk,ghs_default,ghs_lwje,ghs_pl) "
                               "values (?,'华东医药','HDYY',0,0,0,0,0)"),
                {ghs});
    }
    // Saves a fresh sheet of the kind's record with every box ticked.
    QString save(const SheetKind& k)
    {
        SheetValues v = newSheet(k);
        // The record's own values are laid over the fresh sheet's defaults, so for a column
        // present in both the record wins.
        v.insert(loadRecord(k, keyOf(k)));
        // EXPECT is used since GoogleTest's ASSERT macros need a function returning void. An empty
        // refusal means success, here and in the tests below.
        EXPECT_EQ(saveSheet(k, keyOf(k), v).refusal, QString());
        return keyOf(k);
    }
    // The two kinds are told apart by their key column: g_sn means the one seeded goods, anything
    // else the seeded supplier.
    QString keyOf(const SheetKind& k) const { return k.key == QLatin1String("g_sn") ? QStringLiteral("10000001") : ghs; }
    // Reads without a key, so it holds only while a test keeps a single sheet per table.
    QString status(const SheetKind& k) { return value(QStringLiteral("select %1 from %2").arg(k.statusColumn, k.table)); }
    // The approval flag belongs to the goods or supplier record, not to the sheet, hence the other
    // table and the key.
    QString approved(const SheetKind& k)
    {
        return value(QStringLiteral("select %1 from %2 where %3=?").arg(k.flagColumn, k.recordTable, k.key), {keyOf(k)});
    }

    QString today, ghs;
};

// Steps are signed one after the other by the logged-in operator, each once; a save keeps what
// was signed, and the signed ticks still decide the approval.
TEST_F(SheetKitTest, StepsAreSignedInOrderOnceAndSavesKeepTheSignatures)
{
    for (const SheetKind* kp : {&goodsSheetKind(), &supplierSheetKind()}) {
        const SheetKind& k = *kp;
        SCOPED_TRACE(k.table.toStdString());
        const QString key = keyOf(k);
        const int last = k.signatures.size() - 1;
        const SheetSignature& first = k.signatures.at(0);

        EXPECT_EQ(signSheet(k, key, 0, {}, true).refusal, QStringLiteral("请先保存审批表！"));
        save(k);
        // Asking for the last step names the first one still open, so the message tells the
        // operator where to go on.
        EXPECT_EQ(signSheet(k, key, last, {}, true).refusal, QStringLiteral("请先完成%1的签字！").arg(first.name));
        EXPECT_EQ(status(k), "0");

        // The signature takes its name from adminName. It is switched for this one call, so that
        // 张三 below can be told from the usual admin.
        adminName = QStringLiteral("张三");
        ASSERT_EQ(signSheet(k, key, 0, QStringLiteral("同意，资料齐"), true).refusal, QString());
        adminName = QStringLiteral("admin");
        EXPECT_EQ(status(k), "1");
        // Opinion, person and date are joined with bars so that one comparison covers all three.
        EXPECT_EQ(value(QStringLiteral("select %1 || '|' || %2 || '|' || %3 from %4").arg(first.opinion, first.person, first.date, k.table)),
                  QStringLiteral("同意，资料齐|张三|") + today);
        EXPECT_EQ(signSheet(k, key, 0, QStringLiteral("改"), true).refusal, QStringLiteral("%1已经签字，不能再改！").arg(first.name));

        // A save over the signed step keeps its signature; the open steps take what was typed.
        SheetValues v = *loadSheet(k, key);
        // The merge supplies the record's columns, then step 0 is overwritten with values that
        // must be ignored and step 1 with one that must be kept.
        v.insert(loadRecord(k, key));
        v.insert(first.opinion, QStringLiteral("改过"));
        v.insert(first.person, QStringLiteral("李四"));
        v.insert(k.signatures.at(1).opinion, QStringLiteral("第二步"));
        ASSERT_EQ(saveSheet(k, key, v).refusal, QString());
        EXPECT_EQ(value(QStringLiteral("select %1 || '|' || %2 || '|' || %3 from %4")
                            .arg(first.opinion, first.person, k.signatures.at(1).opinion, k.table)),
                  QStringLiteral("同意，资料齐|张三|第二步"));

        // Signed to the end, one approving step disagreeing: not approved, and a save that
        // ticks the box again cannot change that.
        for (int i = 1; i <= last; ++i)
            ASSERT_EQ(signSheet(k, key, i, {}, i != last).refusal, QString()) << i;
        // The status counts signed steps: with four signatures last is 3 and the status ends at 4.
        // It reaches the end even though the last step disagreed; the refusal shows only in the
        // approval flag.
        EXPECT_EQ(status(k), QString::number(last + 1));
        EXPECT_EQ(approved(k), "0");
        v = *loadSheet(k, key);
        v.insert(loadRecord(k, key));
        v.insert(k.signatures.at(last).tick, true);
        ASSERT_EQ(saveSheet(k, key, v).refusal, QString());
        EXPECT_EQ(approved(k), "0");
        // The stored tick is still 0, so the approval cannot be won by a later save either.
        EXPECT_EQ(value(QStringLiteral("select %1 from %2").arg(k.signatures.at(last).tick, k.table)), "0");
    }
}

TEST_F(SheetKitTest, AStepNeedsItsRightAndTheWindowLocksWhatIsSigned)
{
    // A role with the supplier sheet's right only.
    execSql(QStringLiteral("insert into jxc_role (r_sn, r_name, gspgl) values ('100002', '营业员', '10')"));
    // Both sheets are saved before the role changes, so what follows tests the right to sign and
    // not the right to save.
    save(goodsSheetKind());
    save(supplierSheetKind());
    roleSn = QStringLiteral("100002");
    EXPECT_EQ(signSheet(goodsSheetKind(), QStringLiteral("10000001"), 0, {}, true).refusal,
              QStringLiteral("您没有权限进行申请！\r\n\r\n或者没有可用的仓库。"));
    EXPECT_EQ(status(goodsSheetKind()), "0");
    EXPECT_EQ(signSheet(supplierSheetKind(), ghs, 0, {}, true).refusal, QString());
    roleSn = QStringLiteral("100001");

    TF_Spxxsp_Sele d;
    d.activate(QStringLiteral("10000001"));
    const SheetKind& k = goodsSheetKind();
    // A step counts as open only if its opinion, person and date can all be edited, so a single
    // locked widget makes this false.
    auto open = [&](int step) {
        const SheetSignature& s = k.signatures.at(step);
        return !d.texts.value(s.opinion)->isReadOnly() && d.people.value(s.person)->isEnabled() && d.dates.value(s.date)->isEnabled();
    };
    EXPECT_TRUE(open(0));
    d.texts.value(QStringLiteral("gs_sqyy"))->setText(QStringLiteral("补货"));
    ASSERT_TRUE(d.signStep(0));
    EXPECT_FALSE(open(0));
    EXPECT_TRUE(open(1));
    EXPECT_EQ(d.people.value(QStringLiteral("gs_sqr"))->currentText(), QStringLiteral("admin"));
    // Opinion and status in one string: 补货 followed by the status 1.
    EXPECT_EQ(value("select gs_sqyy || gs_status from jxc_goodssp"), QStringLiteral("补货1"));
    // Out of order from the window: told, nothing signed.
    EXPECT_FALSE(d.signStep(3));
    EXPECT_EQ(prompt->last()->text, QStringLiteral("请先完成业务部审批的签字！"));
    EXPECT_EQ(status(k), "1");
    // The ticks of signed steps are locked too.
    ASSERT_TRUE(d.signStep(1));
    ASSERT_TRUE(d.signStep(2));
    // Steps 0 to 2 are signed by now, so the tick of a signed step is locked while that of the
    // step still open stays usable.
    EXPECT_FALSE(d.ticks.value(QStringLiteral("gs_zlchk"))->isEnabled());
    EXPECT_TRUE(d.ticks.value(QStringLiteral("gs_zgchk"))->isEnabled());
}

// Two workstations sign the same step at once: the first one's statement holds the record and
// commits later; the second waits, then is refused. Signed first here, the other's own
// statement changes nothing.
TEST_F(SheetKitTest, TwoWorkstationsSigningTheSameStepOneWinsTheOtherIsRefused)
{
    for (const SheetKind* kp : {&goodsSheetKind(), &supplierSheetKind()}) {
        const SheetKind& k = *kp;
        SCOPED_TRACE(k.table.toStdString());
        const QString key = save(k);
        // Setting a column to itself changes no data but takes the row's write lock, which is held
        // until the other connection's transaction ends.
        const QString hold = QStringLiteral("update %1 set %2=%2 where %3=?").arg(k.recordTable, k.flagColumn, k.key);
        auto otherSigns = [&](int step, int* rows) {
            adminName = QStringLiteral("张三");
            QVariantList params;
            // The statement and its values are built here, while adminName is 张三, and run later on
            // the other connection. The name is restored before this side signs as admin.
            const QString sql = signStatement(k, key, step, QStringLiteral("另一台"), true, &params);
            adminName = QStringLiteral("admin");
            // Captured by value because the enclosing locals are gone when this runs; rows is a
            // pointer, so the count still reaches the test.
            return [=](QSqlDatabase& db) {
                QSqlQuery q(db);
                bool ok = q.prepare(hold);
                q.addBindValue(key);
                // The lock is taken before the signature is written, and a failed step
                // short-circuits the ones after it.
                ok = ok && q.exec() && q.prepare(sql);
                for (const QVariant& p : params)
                    q.addBindValue(p);
                ok = ok && q.exec();
                *rows = q.numRowsAffected();
                return ok;
            };
        };

        // -1 stands for not run yet, distinct from the 0 and 1 checked below.
        int rows = -1;
        {
            OtherWorkstation other(*this, otherSigns(0, &rows), 0, 400);
            // Waiting until the other side holds the record fixes the order; otherwise this side
            // might sign first and the expected refusal would not come.
            ASSERT_EQ(other.waitHeld(), QString());
            const SheetSaved mine = signSheet(k, key, 0, QStringLiteral("这一台"), true);
            // Joined before rows is read, so the other side has finished writing it.
            other.join();
            EXPECT_EQ(mine.refusal, QStringLiteral("%1已经签字，不能再改！").arg(k.signatures.at(0).name));
        }
        EXPECT_EQ(rows, 1);
        EXPECT_EQ(value(QStringLiteral("select %1 || %2 from %3").arg(k.signatures.at(0).person, k.signatures.at(0).opinion, k.table)),
                  QStringLiteral("张三另一台"));

        ASSERT_EQ(signSheet(k, key, 1, QStringLiteral("这一台"), true).refusal, QString());
        {
            OtherWorkstation other(*this, otherSigns(1, &rows), 0, 0);
            ASSERT_EQ(other.waitHeld(), QString());
        }
        // The statement runs without error but matches no row, since step 1 is already signed.
        // Success alone therefore proves nothing; the affected row count tells who won.
        EXPECT_EQ(rows, 0);
        EXPECT_EQ(status(k), "2");
        EXPECT_EQ(value(QStringLiteral("select %1 from %2").arg(k.signatures.at(1).person, k.table)), QStringLiteral("admin"));
    }
}

}  // namespace
