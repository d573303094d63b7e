/*
 * Seeds one stored header for each of four document kinds, runs the select that the approval and
 * header-change set-ups give for a kind, and compares the row by column position. The case tables
 * repeat the seeded literals, so a change to a seeded header has to be made in both places.
 * Partner, warehouse and handler names are expected although the headers hold only codes such as
 * 100001 and 1001. A second fixture sends a key press to the partner lookup panel and compares
 * what its choose callback collected.
 */
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

#include "core/db/dcomm.h"
#include "core/doc/dockinds.h"
#include "core/doc/partnerlookup.h"
#include "core/doc/partnerside.h"
#include "platform/grid.h"
#include "tests/support/testdb.h"

namespace {

// One stored header of each partner kind, with every column the dialogs read set apart.
class PartnerDialogSelectTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        // Payable 120.5 and paid 100 differ, as do freight 3 and packing 1.5, so a select that
        // swapped either pair would fail.
        insertRow(QStringLiteral("jxc_jhd"), {{"j_sn", "CJ26031000001"}, {"j_jhrq", "2026-03-10"}, {"ghs_sn", "100001"}, {"ck_sn", "100001"},
                                              {"u_sn", "1001"}, {"a_name", "张三"}, {"j_yfje", 120.5}, {"j_sn2", "HT-7"}, {"j_sfje", 100},
                                              {"j_jsfs", 0}, {"j_kmmc", "现金"}, {"j_note", "首批"}, {"j_yf", 3}, {"j_bzf", 1.5},
                                              {"j_yffs", "我方付运费"}, {"j_fpno", "FP-1"}, {"j_fpje", 120.5}, {"j_status", 0}});
        // The payable and paid amounts are stored negative, -30 and -20, while the invoice amount
        // is stored as a positive 30 and is expected back unchanged. No freight, packing or payer
        // is set here; the header-change test expects 0, 0 and empty text for them.
        insertRow(QStringLiteral("jxc_thd"), {{"gl_djh", "CT26031100001"}, {"th_thrq", "2026-03-11"}, {"ghs_sn", "100001"}, {"ck_sn", "100001"},
                                              {"u_sn", "1001"}, {"a_name", "李四"}, {"th_yfje", -30}, {"th_sfje", -20}, {"th_jsfs", 1},
                                              {"th_kmmc", "银行"}, {"th_note", "破损"}, {"th_fpno", "FP-2"}, {"th_fpje", 30}, {"th_status", 0}});
        // The source number sits in gl_djh2 here, where the purchase receipt has j_sn2. The payer
        // is stored as empty text, so an empty payer is the right reading for this kind too.
        insertRow(QStringLiteral("jxc_lsxsd"), {{"gl_djh", "XS26031200001"}, {"ls_xsrq", "2026-03-12"}, {"kh_sn", "100001"}, {"ck_sn", "100001"},
                                                {"u_sn", "1001"}, {"a_name", "王五"}, {"ls_yfje", 88}, {"gl_djh2", "DD-1"}, {"ls_sfje", 80},
                                                {"ls_jsfs", 0}, {"ls_kmmc", "现金"}, {"ls_note", "送货"}, {"ls_yf", 2}, {"ls_bzf", 0},
                                                {"ls_yffs", ""}, {"ls_fpno", "FP-3"}, {"ls_fpje", 88}, {"ls_status", 0}});
        // A return whose payable was never filled.
        insertRow(QStringLiteral("jxc_xsthd"), {{"gl_djh", "XT26031300001"}, {"th_xsrq", "2026-03-13"}, {"kh_sn", "100001"}, {"ck_sn", "100001"},
                                                {"u_sn", "1001"}, {"a_name", "赵六"}, {"th_yfje", QVariant()}, {"th_sfje", -12.5},
                                                {"th_jsfs", 1}, {"th_kmmc", "现金"}, {"th_note", "过期"}, {"th_status", 0}});
    }

    // Binds the document number as the select's single parameter and returns the first row. When
    // nothing matches, the record stays empty with a count of 0, so the callers' check on the
    // count stops the test before a position is read.
    static QSqlRecord rowOf(const QString& sql, const QString& number)
    {
        QSqlQuery& q = openSelect(sql, {number});
        QSqlRecord r;
        if (q.next())
            r = q.record();
        // The record is a copy and stays valid after finish(), which lets go of the result set of
        // a query this function only holds by reference.
        q.finish();
        return r;
    }
};

// The approval dialog reads, by position: number, date, partner, warehouse, handler, operator,
// payable, source number, paid, settlement, account, note, warehouse code. Returns show their
// stored negatives turned round; a kind without a source number reads it empty.
TEST_F(PartnerDialogSelectTest, ApprovalReadsEachPartnerKindsHeader)
{
    struct Case {
        const DocKind& kind;
        PartnerSide side;
        QString number, date, partner, aName, source, account, note;
        double payable, paid;
        int settlement;
    };
    // The amounts are those the dialog shows, not those stored: the customer return's null payable
    // is expected as 0 and its paid -12.5 as 12.5.
    const Case cases[] = {
        {cgjhKind(), supplierSide(), "CJ26031000001", "2026-03-10", "普通供货商", "张三", "HT-7", "现金", "首批", 120.5, 100, 0},
        {cgthKind(), supplierSide(), "CT26031100001", "2026-03-11", "普通供货商", "李四", "", "银行", "破损", 30, 20, 1},
        {spxsKind(), customerSide(), "XS26031200001", "2026-03-12", "普通客户", "王五", "DD-1", "现金", "送货", 88, 80, 0},
        {xsthKind(), customerSide(), "XT26031300001", "2026-03-13", "普通客户", "赵六", "", "现金", "过期", 0, 12.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.prefix.toStdString());
        const QSqlRecord r = rowOf(checkSetupFor(c.kind, c.side).selectSql, c.number);
        // A fatal check, because the positions below mean nothing if the column count differs. It
        // leaves the whole test, so the kinds after a failing one are not tried.
        ASSERT_EQ(r.count(), 13);
        // The handler's name must be found from the code in u_sn, while the operator's name is the
        // header's own a_name; the two differ in each case, so mixing them up would show.
        const QStringList texts{c.number, c.date, c.partner, QStringLiteral("主仓库"), QStringLiteral("默认员工"), c.aName};
        for (int i = 0; i < texts.size(); ++i)
            EXPECT_EQ(sqlText(r.value(i)), texts.at(i)) << i;
        EXPECT_DOUBLE_EQ(r.value(6).toDouble(), c.payable);
        EXPECT_EQ(sqlText(r.value(7)), c.source);
        EXPECT_DOUBLE_EQ(r.value(8).toDouble(), c.paid);
        EXPECT_EQ(r.value(9).toInt(), c.settlement);
        EXPECT_EQ(sqlText(r.value(10)), c.account);
        EXPECT_EQ(sqlText(r.value(11)), c.note);
        EXPECT_EQ(sqlText(r.value(12)), QStringLiteral("100001"));
    }
}

// The header change reads date, warehouse, partner, freight, packing, who pays, invoice number
// and amount; a kind without freight columns reads nothing paid and nobody paying.
TEST_F(PartnerDialogSelectTest, HeaderChangeReadsTheKindsColumnsAndConstantsForThoseItLacks)
{
    struct Case {
        const DocKind& kind;
        PartnerSide side;
        QString number, date, partner, whoPays, fpno;
        double yf, bzf, fpje;
    };
    // The purchase return is the kind without freight columns: 0, 0 and an empty payer are
    // expected, yet its invoice number FP-2 and amount 30 still come from the header.
    const Case cases[] = {
        {cgjhKind(), supplierSide(), "CJ26031000001", "2026-03-10", "普通供货商", "我方付运费", "FP-1", 3, 1.5, 120.5},
        {spxsKind(), customerSide(), "XS26031200001", "2026-03-12", "普通客户", "", "FP-3", 2, 0, 88},
        {cgthKind(), supplierSide(), "CT26031100001", "2026-03-11", "普通供货商", "", "FP-2", 0, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.prefix.toStdString());
        const QSqlRecord r = rowOf(dateSetupFor(c.kind, c.side).selectSql, c.number);
        ASSERT_EQ(r.count(), 8);
        EXPECT_EQ(sqlText(r.value(0)), c.date);
        // The warehouse comes before the partner here, the reverse of the approval select, which
        // has the partner at 2 and the warehouse at 3.
        EXPECT_EQ(sqlText(r.value(1)), QStringLiteral("主仓库"));
        EXPECT_EQ(sqlText(r.value(2)), c.partner);
        EXPECT_DOUBLE_EQ(r.value(3).toDouble(), c.yf);
        EXPECT_DOUBLE_EQ(r.value(4).toDouble(), c.bzf);
        EXPECT_EQ(sqlText(r.value(5)), c.whoPays);
        EXPECT_EQ(sqlText(r.value(6)), c.fpno);
        EXPECT_DOUBLE_EQ(r.value(7).toDouble(), c.fpje);
    }
}

}  // namespace

namespace {

// A fixture of its own, so that the key test runs without the header inserts above.
class PartnerLookupKeysTest : public AdminDbTest {};

// Enter on a row of the lookup takes it as F5 does; Tab leaves the list.
TEST_F(PartnerLookupKeysTest, EnterOnARowChoosesIt)
{
    PartnerLookupSetup lookup;
    lookup.table = QStringLiteral("jxc_khxx");
    // A condition that holds for every row, so no customer is filtered out.
    lookup.where = QStringLiteral("1=1");
    lookup.columns = QStringLiteral("kh_sn, kh_name");
    lookup.searchUpper = {QStringLiteral("kh_name")};
    lookup.grid = {{"kh_sn", "编号", GridColumn::Text, 60}, {"kh_name", "客户名称", GridColumn::Text, 120}};
    lookup.searchCaption = QStringLiteral("查找客户(F2)：");
    // Declared before the panel, which is handed pointers to it: locals are destroyed in reverse
    // order, so the widget outlives the panel.
    QWidget tab;
    PartnerLookupPanel panel(lookup, QStringLiteral("panelKh"), &tab);
    QStringList chosen;
    // Appends one code per call, so a key press that chose twice would leave two entries and fail
    // the comparison.
    panel.onChoose = [&] { chosen << panel.text(panel.currentRow(), 0); };
    panel.showUnder(&tab, &tab, {});
    ASSERT_GT(panel.rowCount(), 0);
    // The key goes straight to the view and is handled before keyClick returns, so the result can
    // be compared at once. No row is selected here, so the test also relies on the first row being
    // current once the panel is shown.
    QTest::keyClick(panel.grid->view(), Qt::Key_Return);
    EXPECT_EQ(chosen, QStringList{panel.text(0, 0)});
    EXPECT_FALSE(panel.grid->view()->tabKeyNavigation());
}

}  // namespace
