#include <QDate>
#include <QSqlQuery>

#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/ledger/kcjs.h"
#include "tests/support/testdb.h"

namespace {

class KcjsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createAllTablesFromTemplate();
        // The two default warehouses, stock in the main one.
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values ('A', '100001', 10, 10, 2.5, 0)"));
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values ('B', '100001', 4, 4, 1, 0)"));
    }

    QString monthRows(const QString& month)
    {
        QStringList out;
        QSqlQuery& q = openSelect(QStringLiteral("select ck_sn, js_sl, js_zje from jxc_kcjs where js_rq=? order by ck_sn"), {month});
        while (q.next())
            out << QStringLiteral("%1:%2:%3").arg(q.value(0).toString(), QString::number(q.value(1).toDouble()),
                                                  QString::number(q.value(2).toDouble()));
        q.finish();
        return out.join(QLatin1Char(' '));
    }
};

TEST_F(KcjsTest, InitCreatesMissingRowsOnceAndUpdateRefreshesOneWarehouse)
{
    initKcjs(QStringLiteral("2025-03"));
    EXPECT_EQ(monthRows(QStringLiteral("2025-03")), QStringLiteral("100001:14:29 100002:0:0"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_kcsp where g_sn='00000000'")), QStringLiteral("2"));

    // Once every warehouse has its row, init changes no month row, even when stock moved.
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=20 where g_sn='A'"));
    initKcjs(QStringLiteral("2025-03"));
    EXPECT_EQ(monthRows(QStringLiteral("2025-03")), QStringLiteral("100001:14:29 100002:0:0"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_kcsp where g_sn='00000000'")), QStringLiteral("2"));

    // A new warehouse gets its placeholder and row, and then every row of the month is refreshed.
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn, ck_name) values ('100003', '三号库')"));
    initKcjs(QStringLiteral("2025-03"));
    EXPECT_EQ(monthRows(QStringLiteral("2025-03")), QStringLiteral("100001:24:54 100002:0:0 100003:0:0"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_kcsp where g_sn='00000000'")), QStringLiteral("3"));

    // update writes one warehouse's current stock into its row of the month, past months too;
    // a warehouse without stock writes 0, a month without the row changes nothing.
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=1 where g_sn='A'"));
    updateKcjs(QStringLiteral("100001"), QStringLiteral("2025-03"));
    execSql(QStringLiteral("update jxc_kcjs set js_sl=5, js_zje=5 where ck_sn='100002'"));
    execSql(QStringLiteral("delete from jxc_kcsp where ck_sn='100002'"));
    updateKcjs(QStringLiteral("100002"), QStringLiteral("2025-03"));
    EXPECT_EQ(monthRows(QStringLiteral("2025-03")), QStringLiteral("100001:5:6.5 100002:0:0 100003:0:0"));
    updateKcjs(QStringLiteral("100001"), QStringLiteral("2025-04"));
    EXPECT_EQ(monthRows(QStringLiteral("2025-04")), QString());
}

TEST_F(KcjsTest, StocktakeBarriers)
{
    const QDate today = QDate::currentDate();
    auto day = [&](int offset) { return today.addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); };
    const QString pendingText = QStringLiteral("还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n在库存盘点单未审核之前不能审核任何单据！");
    const QString approvedText = QStringLiteral("在单据‘CJ1’之后已做过盘点，\r\n\r\n在盘点日期之前不能审核任何单据！");
    struct Case {
        const char* name;
        int offset;
        int status;
        QString expected;
    };
    const Case cases[] = {
        {"stocktake dated today", 0, 0, QStringLiteral("ok")},
        {"pending stocktake tomorrow", 1, 0, pendingText},
        {"approved stocktake tomorrow", 1, 1, approvedText},
        {"stocktake in the past", -5, 0, QStringLiteral("ok")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execSql(QStringLiteral("delete from jxc_kcpd"));
        execSql(QStringLiteral("insert into jxc_kcpd (gl_djh, pd_rq, pd_status) values ('PD1', ?, ?)"), {day(c.offset), c.status});
        EXPECT_EQ(checkPdForCheck(QStringLiteral("CJ1")), c.expected);
    }
    // A pending one wins over an approved one.
    execSql(QStringLiteral("insert into jxc_kcpd (gl_djh, pd_rq, pd_status) values ('PD2', ?, 0)"), {day(2)});
    execSql(QStringLiteral("update jxc_kcpd set pd_rq=? where gl_djh='PD1'"), {day(1)});
    execSql(QStringLiteral("update jxc_kcpd set pd_status=1 where gl_djh='PD1'"));
    EXPECT_EQ(checkPdForCheck(QStringLiteral("CJ1")), pendingText);

    // Reversal: a stocktake posted after the document (higher id) on or after its last date blocks.
    auto ledger = [](const char* flag, const char* djh, const char* date) {
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn) values (?, ?, ?, 'A', '100001')"),
                {QLatin1String(flag), QLatin1String(djh), QLatin1String(date)});
    };
    ledger("pd", "PD0", "2025-03-20");  // earlier id: does not block
    ledger("cj", "CJ1", "2025-03-10");
    ledger("cj", "CJ1", "2025-03-10");
    ledger("pd", "PD3", "2025-03-09");  // later id but dated before the document
    EXPECT_EQ(checkPdForUnCheck(QStringLiteral("CJ1")), QStringLiteral("ok"));
    ledger("pd", "PD4", "2025-03-10");
    EXPECT_EQ(checkPdForUnCheck(QStringLiteral("CJ1")),
              QStringLiteral("在此单据‘CJ1’之后已做过库存盘点单，\r\n\r\n单号为：【PD4】，\r\n\r\n在库存盘点单之前的单据不能取消审核！"));
    // A document without ledger rows always passes.
    EXPECT_EQ(checkPdForUnCheck(QStringLiteral("XS9")), QStringLiteral("ok"));
}

}  // namespace
