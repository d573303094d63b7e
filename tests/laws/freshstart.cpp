#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/db/dcomm.h"
#include "tests/support/testdb.h"

// Each drawn sequence starts where the fixture left the database, whatever the sequence before it
// wrote, on which connection, and whatever it did to the tables' shape.

namespace {

class FreshStart : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        useOwnDatabase();
        createAllTablesFromTemplate();
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm) values ('80000001','留下的','LX')"));
        keepAsTemplate();
        startFromTemplate();
        goods = rows(QStringLiteral("jxc_goods"));
        gifts = rows(QStringLiteral("jxc_zpxx"));
        settings = rows(QStringLiteral("jxc_xtcs"));
    }

    // The table's rows as text, in id order.
    QStringList rows(const QString& table) const
    {
        QStringList v;
        QSqlQuery& q = openSelect(QStringLiteral("select * from %1 order by id").arg(table));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << sqlText(q.value(i));
            v << row.join(QLatin1Char('|'));
        }
        q.finish();
        return v;
    }
    // The id the next goods gets.
    QString nextGoodsId()
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm) values ('80000009','探号','TH')"));
        return getSqlValue(QStringLiteral("select id from jxc_goods where g_sn='80000009'"));
    }

    QStringList goods, gifts, settings;
};

TEST_F(FreshStart, PutsBackEveryTableASequenceWrote)
{
    const QString firstId = nextGoodsId();
    execSql(QStringLiteral("update jxc_goods set g_name='改过的' where g_sn='80000001'"));
    execSql(QStringLiteral("insert into jxc_zpxx (zp_sn,zp_name,zp_jm,zp_sl,zp_jf) values ('7000001','赠送品','ZS',5,0)"));
    // A second workstation's write, on a connection of its own, to a table nothing else wrote.
    OtherWorkstation other(*this, [](QSqlDatabase& db) { return QSqlQuery(db).exec(QStringLiteral("delete from jxc_xtcs")); }, 0, 0);
    ASSERT_EQ(other.waitHeld(), QString());
    other.join();
    ASSERT_NE(rows(QStringLiteral("jxc_goods")), goods);
    ASSERT_NE(rows(QStringLiteral("jxc_xtcs")), settings);

    startFromTemplate();
    EXPECT_EQ(rows(QStringLiteral("jxc_goods")), goods);
    EXPECT_EQ(rows(QStringLiteral("jxc_zpxx")), gifts);
    EXPECT_EQ(rows(QStringLiteral("jxc_xtcs")), settings);
    EXPECT_EQ(nextGoodsId(), firstId) << "the ids count on from where the fixture left them";
    // Twice in a row too: what the put-back itself wrote is not taken for the next sequence's.
    startFromTemplate();
    EXPECT_EQ(rows(QStringLiteral("jxc_goods")), goods);
}

TEST_F(FreshStart, TablesOfAnotherShapeComeBackAsTheFixtureLeftThem)
{
    // A column the upgrade adds; one the earlier version's rows drop and the upgrade adds again,
    // now at the table's end.
    const QStringList reshapes[] = {
        {QStringLiteral("alter table jxc_goods add column g_zz integer"), QStringLiteral("update jxc_goods set g_zz=3")},
        {QStringLiteral("alter table jxc_goods drop column g_cgpl"), QStringLiteral("alter table jxc_goods add column g_cgpl integer"),
         QStringLiteral("update jxc_goods set g_cgpl=3")},
    };
    for (const QStringList& reshape : reshapes) {
        for (const QString& sql : reshape)
            execSql(sql);
        startFromTemplate();
        EXPECT_EQ(rows(QStringLiteral("jxc_goods")), goods) << reshape.join(QStringLiteral("; ")).toStdString();
        startFromTemplate();
        EXPECT_EQ(rows(QStringLiteral("jxc_goods")), goods) << reshape.join(QStringLiteral("; ")).toStdString();
    }
}

}  // namespace
