#include <QDate>
#include <tuple>

#include "core/db/dcomm.h"
#include "core/db/pagedquerymodel.h"
#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "stock/bsby_importrules.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

namespace {

// Approved sheets BP01 (its supplier gone) and BP02, BP03 holding a negative quantity, and BP04
// still pending.
class LossSheetImportTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        insertRow(QStringLiteral("jxc_goods"), {{"g_sn", "10000001"}, {"g_name", "阿莫西林"}, {"dw_name", "盒"}, {"g_jj", 2},
                                                {"gc_sn", "1000"}, {"g_jy", 0}});
        for (const auto& [number, status, sl] : {std::tuple{"BP01", 1, 3.0}, std::tuple{"BP02", 1, 2.0}, std::tuple{"BP03", 1, -1.0},
                                                 std::tuple{"BP04", 0, 4.0}}) {
            insertRow(QStringLiteral("jxc_bsspd"), {{"gl_djh", number}, {"t_rq", today}, {"ck_sn", "100001"}, {"u_sn", "1001"},
                                                    {"t_zsl", sl}, {"t_yfje", sl * 5}, {"t_status", status}, {"a_name", "质管员"}});
            insertRow(QStringLiteral("jxc_bsspsp"), {{"gl_djh", number}, {"g_sn", "10000001"}, {"t_sl", sl}, {"t_dj", 5}, {"t_zje", sl * 5},
                                                     {"t_bhgyy", "破损"}, {"ghs_sn", "999999"}, {"t_ph", "P1"}, {"t_yxq", "2027-01"},
                                                     {"t_scrq", "2025-01-01"}, {"t_mjph", ""}, {"a_name", "质管员"}});
        }
    }

    static QStringList listed(const PagedSelect& q, int column = 0)
    {
        QStringList out;
        QSqlQuery& r = openSelect(q.select + q.where + QStringLiteral(" order by ") + q.orderBy, q.params);
        while (r.next())
            out << sqlText(r.value(column));
        r.finish();
        return out;
    }

    QString today;
};

// The sheets' lines come over at the sheet's price with its reason and number beside a line picked
// before; taking a sheet again replaces what it brought; the lists show approved sheets only and a
// line whose supplier is gone.
TEST_F(LossSheetImportTest, SheetLinesComeOverAndATakeAgainReplacesThem)
{
    EXPECT_EQ(listed(lossSheetsQuery(today, today, {})), (QStringList{"BP03", "BP02", "BP01"}));
    EXPECT_EQ(listed(lossSheetsQuery(today, today, QStringLiteral("02"))), QStringList{"BP02"});
    EXPECT_EQ(listed(lossSheetLinesQuery(QStringLiteral("BP01")), 8), QStringList{QStringLiteral("破损")});

    const QString shown = docOpeningNumber(lossKind());
    insertRow(QStringLiteral("jxc_bssp"), {{"gl_djh", shown}, {"g_sn", "10000001"}, {"bs_sl", 1}, {"bs_dj", 2}, {"bs_zje", 2},
                                           {"bs_note", "挑选"}, {"a_name", adminName}});
    ASSERT_EQ(importLossSheets(shown, today, {QStringLiteral("BP01"), QStringLiteral("BP02")}), shown);
    const QStringList both{"1:1.0000|2.0000|2.0000|挑选||", "1:3.0000|5.0000|15.0000|破损|BP01|P1",
                           "1:2.0000|5.0000|10.0000|破损|BP02|P1"};
    EXPECT_EQ(tableRows({"select bs_sl, bs_dj, bs_zje, bs_note, gl_djh2, t_ph from jxc_bssp order by id"}), both);

    execSql(QStringLiteral("update jxc_bsspsp set t_sl=6, t_zje=30 where gl_djh='BP01'"));
    importLossSheets(shown, today, {QStringLiteral("BP01")});
    EXPECT_EQ(tableRows({"select bs_sl, gl_djh2 from jxc_bssp order by coalesce(gl_djh2, ''), id"}),
              (QStringList{"1:1.0000|", "1:6.0000|BP01", "1:2.0000|BP02"}));
}

// A sheet no longer approved, or holding a quantity not above zero, refuses the whole import and
// writes nothing, a good sheet beside it included.
TEST_F(LossSheetImportTest, RefusedSheetsWriteNothing)
{
    execSql(QStringLiteral("update jxc_bsspd set t_status=0 where gl_djh='BP02'"));  // taken back since it was listed
    const std::tuple<QStringList, QString> cases[] = {
        {{"BP01", "BP03"}, QStringLiteral("报损审批单“BP03”中的商品（编号：10000001）数量不能为0或负数，不能导入！")},
        {{"BP01", "BP04"}, QStringLiteral("报损审批单“BP04”不是已审核的单据，不能导入！")},
        {{"BP02"}, QStringLiteral("报损审批单“BP02”不是已审核的单据，不能导入！")},
        {{"BP99"}, QStringLiteral("报损审批单“BP99”不是已审核的单据，不能导入！")},
    };
    const QString shown = docOpeningNumber(lossKind());
    for (const auto& [sheets, message] : cases) {
        QString refused;
        try {
            importLossSheets(shown, today, sheets);
        } catch (const DbError& e) {
            refused = e.message();
        }
        EXPECT_EQ(refused, message) << qPrintable(sheets.join(','));
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_bssp")).toInt(), 0) << qPrintable(sheets.join(','));
    }
}

}  // namespace
