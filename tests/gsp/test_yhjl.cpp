#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <tuple>

#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "core/formats.h"
#include "core/ui/combos.h"
#include "gsp/yhjl.h"
#include "gsp/yhjlrules.h"
#include "platform/grid.h"
#include "platform/report/report.h"
#include "tests/support/shots.h"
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

// The stock drug register through its windows: two batches of W1 staged (the same batch again
// refused), the warehouse locked even after the staged rows are gone, Yes on closing with a
// mandatory box empty keeps the picker open with its batches, the save writing a record per
// batch; the record edited, printed and deleted from the list.
TEST_F(MaintenanceTest, TheStockDrugRegisterThroughItsWindows)
{
    insertRow(QStringLiteral("jxc_ckxx"), {{"ck_sn", "W1"}, {"ck_name", "一号库"}, {"ck_asn", "100001,"}});
    const MaintenanceMember& m = kcypyhjlMember();
    MaintenanceRegisterList list(m);
    list.FormActivate();
    bool stayedOpen = false;
    int staged = -1;
    list.runModal = [&](QDialog& d) {
        auto* picker = qobject_cast<MaintenancePicker*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        picker->comCk->setCurrentIndex(findComboSn(picker->comCk, QStringLiteral("W1")));
        picker->buildLists();
        EXPECT_EQ(picker->P_Goods.totalRows(), 3);  // the TCM piece, the device, the drug; not the one not maintained
        auto pick = [&](int row, double quantity) {
            picker->gridGoods->view()->setCurrentIndex(picker->P_Goods.index(row, 0));
            picker->runModal = [quantity](QDialog& e) {
                auto* q = qobject_cast<MaintenanceQuantityDialog*>(&e);
                q->tsl->setValue(quantity);
                return int(q->btnOkClick() ? QDialog::Accepted : QDialog::Rejected);
            };
            return picker->addCurrentGoods();
        };
        EXPECT_TRUE(pick(0, 2));
        EXPECT_FALSE(picker->comCk->isEnabled());
        picker->deleteAllBasket();
        EXPECT_EQ(picker->basketCount(), 0);
        EXPECT_FALSE(picker->comCk->isEnabled());
        EXPECT_TRUE(pick(0, 2));
        EXPECT_FALSE(pick(0, 5));
        EXPECT_TRUE(prompt->saw(QStringLiteral("该商品已加入，不能重复加入！")));
        EXPECT_TRUE(pick(2, 0));
        staged = picker->basketCount();
        prompt->clear();
        bool closed = false;
        const auto watch = QObject::connect(picker, &QDialog::finished, [&] { closed = true; });
        picker->reject();  // Yes to keeping the batches, but 检查项目 is empty
        QObject::disconnect(watch);
        EXPECT_TRUE(prompt->saw(QStringLiteral("检查项目不能为空！")));
        stayedOpen = !closed && picker->basketCount() == 2;
        picker->results.boxes[0]->setText(QStringLiteral("外观"));
        picker->results.boxes[1]->setText(QStringLiteral("合格"));
        picker->results.tbz->setText(QStringLiteral("复查"));
        shot(*picker, QStringLiteral("yhjl_picker"));
        EXPECT_TRUE(picker->btnOKClick());
        return int(QDialog::Accepted);
    };
    list.btnAddClick();
    EXPECT_EQ(staged, 2);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(tableRows({"select 'g'||g_sn,t_sl,ck_sn,t_yhr,t_yhff,t_yhsb,t_bz from jxc_kcypyhjl order by id"}),
              (QStringList{"1:g30000001|2.0000|W1|默认员工|外观|合格|复查", "1:g30000004|0.0000|W1|默认员工|外观|合格|复查"}));
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.model.headerData(5, Qt::Horizontal).toString(), QStringLiteral("检查项目"));
    EXPECT_EQ(list.model.headerData(9, Qt::Horizontal).toString(), QStringLiteral("养护人"));
    EXPECT_EQ(list.model.headerData(10, Qt::Horizontal).toString(), QStringLiteral("备注"));

    // The newest record first: edited (a mandatory box emptied is refused), then printed and deleted.
    const int id = list.currentId();
    list.runModal = [&](QDialog& d) {
        auto* e = qobject_cast<MaintenanceEditDialog*>(&d);
        EXPECT_EQ(e->comCk->currentText(), QStringLiteral("一号库"));
        EXPECT_FALSE(e->comCk->isEnabled());
        e->results.boxes[1]->clear();
        EXPECT_FALSE(e->btnSaveClick());
        e->results.boxes[1]->setText(QStringLiteral("不合格"));
        e->tsl->setValue(1.5);
        return int(e->btnSaveClick() ? QDialog::Accepted : QDialog::Rejected);
    };
    list.btnModiClick();
    EXPECT_EQ(tableRows({"select t_sl,t_yhsb,'g'||g_sn from jxc_kcypyhjl order by id desc limit 1"}), QStringList{"1:1.5000|不合格|g30000004"});
    std::vector<Report> printed;
    list.runReport = [&](const Report& r) { printed.push_back(r); };
    EXPECT_TRUE(list.btnPrinClick());
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].data.rows.size(), 2);
    prompt->fallback = Prompt::Answer::Yes;
    EXPECT_TRUE(list.btnDeleClick());
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_kcypyhjl where id=?"), {id}), QStringLiteral("0"));
}

// Each member's list and print wording.
TEST_F(MaintenanceTest, MembersWordTheirListsAndPrints)
{
    struct Case {
        const MaintenanceMember* m;
        QString date, quantity, firstResult, person;
        int printed;
    };
    const Case cases[] = {
        {&zyyhjlMember(), "养护日期", "养护数量", "养护方法", "养护人", 9},
        {&kcypyhjlMember(), "养护日期", "养护数量", "检查项目", "养护人", 9},
        {&clypjcjlMember(), "检查日期", "检查数量", "外观包装", "检查人", 9},
        {&ylqxyhjlMember(), "养护日期", "检查数量", "温度", "养护人", 10},
    };
    for (const Case& c : cases) {
        const QStringList captions = maintenanceListCaptions(*c.m);
        EXPECT_EQ(captions.value(0), c.date) << qPrintable(c.m->objectName);
        EXPECT_EQ(captions.value(4), c.quantity) << qPrintable(c.m->objectName);
        EXPECT_EQ(captions.value(5), c.firstResult) << qPrintable(c.m->objectName);
        EXPECT_EQ(captions.value(9), c.person) << qPrintable(c.m->objectName);
        const auto print = maintenancePrintColumns(*c.m);
        EXPECT_EQ(print.size(), c.printed) << qPrintable(c.m->objectName);
        EXPECT_EQ(print.last().second, QStringLiteral("t_yhr")) << qPrintable(c.m->objectName);
        // The list's select has a column per caption, then the id.
        const RegisterQuery q = maintenanceListQuery(*c.m, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), QStringLiteral("品"));
        QSqlQuery& r = openSelect(q.sql(), q.params);
        EXPECT_EQ(r.record().count(), captions.size() + 1) << qPrintable(c.m->objectName);
        r.finish();
    }
}

}  // namespace
