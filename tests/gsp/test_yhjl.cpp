#include <gtest/gtest.h>

#include <QSqlQuery>
#include <tuple>

#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "gsp/yhjlrules.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

namespace {

// Warehouse W1: a TCM piece (batch of 0), a drug not maintained, a medical device, a drug, a
// disabled drug; warehouse W2 another batch of the drug.
class MaintenanceTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        const std::tuple<const char*, const char*, const char*, int, const char*> goods[] = {
            {"30000001", "中药饮片", "重点养护", 0, "C1"}, {"30000002", "化学药制剂", "不养护", 0, "C1"},
            {"30000003", "医疗器械", "一般养护", 0, "C2"}, {"30000004", "化学药制剂", "一般养护", 0, "C21"},
            {"30000005", "化学药制剂", "一般养护", 1, "C2"},
        };
        for (const auto& [sn, gsp, yhlx, jy, gc] : goods) {
            insertRow(QStringLiteral("jxc_goods"), {{"g_sn", sn}, {"g_name", QStringLiteral("品") + QLatin1String(sn)}, {"gsp_name", gsp},
                                                    {"g_yhlx", yhlx}, {"g_jy", jy}, {"gc_sn", gc}});
            insertRow(QStringLiteral("jxc_tkc"), {{"g_sn", sn}, {"ck_sn", "W1"}, {"t_ph", "P1"}, {"t_yxq", "2027-01"}, {"t_scrq", "2025-01-01"},
                                                  {"t_mjph", ""}, {"t_sl", QLatin1String(sn) == QLatin1String("30000001") ? 0 : 3}});
        }
        insertRow(QStringLiteral("jxc_tkc"), {{"g_sn", "30000004"}, {"ck_sn", "W2"}, {"t_ph", "P9"}, {"t_yxq", "2027-01"}, {"t_sl", 3}});
    }

    static QStringList offered(const MaintenanceMember& m, const QString& ckSn, const QString& classSn = QString())
    {
        const PagedSelect q = maintenanceBatchesQuery(m, ckSn, classSn, {});
        QSqlQuery& r = openSelect(q.select + q.where + QStringLiteral(" order by ") + q.orderBy, q.params);
        QStringList out;
        while (r.next())
            out << sqlText(r.value(0));
        r.finish();
        return out;
    }
};

// Each member's goods condition; disabled goods and other warehouses never; a class is that class
// alone; no warehouse lists nothing.
TEST_F(MaintenanceTest, MembersOfferTheirGoods)
{
    const std::pair<const MaintenanceMember*, QStringList> cases[] = {
        {&zyyhjlMember(), {"30000001"}},
        {&kcypyhjlMember(), {"30000001", "30000003", "30000004"}},
        {&clypjcjlMember(), {"30000001", "30000002", "30000003", "30000004"}},
        {&ylqxyhjlMember(), {"30000003"}},
    };
    for (const auto& [member, goods] : cases)
        EXPECT_EQ(offered(*member, QStringLiteral("W1")), goods) << qPrintable(member->table);
    EXPECT_EQ(offered(clypjcjlMember(), QStringLiteral("W1"), QStringLiteral("C2")), QStringList{QStringLiteral("30000003")});
    EXPECT_EQ(offered(clypjcjlMember(), QString()), QStringList());
}

// Staging: a batch once per goods, batch number and expiry (another production date is the same
// batch), no negative quantity, 0 allowed. Saving: the refusals in order, then one record per
// batch in goods order with the texts typed once, the staging emptied.
TEST_F(MaintenanceTest, StagedBatchesBecomeRecords)
{
    MaintenanceBatch b{.gSn = QStringLiteral("30000004"), .ph = QStringLiteral("P1"), .mjph = {}, .yxq = QStringLiteral("2027-01"),
                       .scrq = QStringLiteral("2025-01-01"), .quantity = 2};
    MaintenanceEntry e{.date = QStringLiteral("2026-03-01"), .ckSn = QStringLiteral("W1"), .staff = QStringLiteral("养护员"),
                       .results = {QStringLiteral(" 目测' "), QString(), QStringLiteral("通风")}, .remark = QStringLiteral("无")};
    EXPECT_EQ(maintenanceSaveRefusal(kcypyhjlMember(), e), QStringLiteral("没有要养护的商品，不能保存！"));
    EXPECT_EQ(stageMaintenanceBatch(b), QString());
    MaintenanceBatch again = b;
    again.scrq = QStringLiteral("2025-02-01");
    EXPECT_EQ(stageMaintenanceBatch(again), QStringLiteral("该商品已加入，不能重复加入！"));
    again.quantity = -1;
    again.ph = QStringLiteral("P2");
    EXPECT_EQ(stageMaintenanceBatch(again), QStringLiteral("数量不能为负数！"));
    MaintenanceBatch zero{.gSn = QStringLiteral("30000001"), .ph = QStringLiteral("P1"), .mjph = {}, .yxq = QStringLiteral("2027-01"),
                          .scrq = QStringLiteral("2025-01-01"), .quantity = 0};
    EXPECT_EQ(stageMaintenanceBatch(zero), QString());

    EXPECT_EQ(maintenanceSaveRefusal(kcypyhjlMember(), e), QStringLiteral("质量状态不能为空！"));
    e.results[1] = QStringLiteral("合格");
    ASSERT_EQ(maintenanceSaveRefusal(kcypyhjlMember(), e), QString());
    EXPECT_EQ(saveMaintenanceRecords(kcypyhjlMember(), e), 2);
    EXPECT_EQ(tableRows({"select 'g'||g_sn,t_sl,t_rq,ck_sn,t_yhr,t_yhff,t_yhsb,t_clcs,t_bz,t_ph,a_name from jxc_kcypyhjl order by id"}),
              (QStringList{"1:g30000001|0.0000|2026-03-01|W1|养护员|目测\u2018|合格|通风|无|P1|admin",
                           "1:g30000004|2.0000|2026-03-01|W1|养护员|目测\u2018|合格|通风|无|P1|admin"}));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_tempspxf")), QStringLiteral("0"));
}

}  // namespace
