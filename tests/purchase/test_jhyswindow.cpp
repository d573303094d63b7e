/*
 * Drives the acceptance window and the rejection window through their own buttons and tabs, from a
 * new entry to approval and back. Handlers set on each window answer its dialogs and suppress
 * report output, while the fixture's prompt records the messages shown. Each test follows one
 * document: entered and saved, found on the pending tab and approved there, found on the query tab
 * and un-approved, then prepared for printing. After each step the database is read to confirm
 * what the window did.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>

#include "core/db/dcomm.h"
#include "core/doc/docquery.h"
#include "core/doc/pendingtab.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "purchase/cgjs.h"
#include "purchase/cgjs_sele.h"
#include "purchase/jhys.h"
#include "purchase/jhys_add.h"
#include "purchase/jhys_sele.h"
#include "tests/purchase/purchasefixture.h"
#include "tests/support/shots.h"

namespace {

// The acceptance and rejection windows as the operator works them, their dialogs answered here.
class QualityWindowTest : public PurchaseTest {
protected:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        csShdj = QStringLiteral("0");
        for (const char* sn : {"CJ1", "CJ2"})
            execSql(QStringLiteral("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,u_sn,j_jhrq,j_status) values (?,'100001','100001','1001',?,1)"),
                    {QString::fromLatin1(sn), today});
        int id2 = 100;
        // Three lines of 5 at 2, so each amounts to 10, with unit factor 1. CJ1 has two lines and
        // CJ2 one, and id2 runs from 101 to 103 because it is raised before use.
        for (const auto& [sn, g] : {std::pair{"CJ1", "10000001"}, std::pair{"CJ1", "10000002"}, std::pair{"CJ2", "10000001"}})
            execSql(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,jh_sl,jh_dj,jh_taxdj,jh_je,jh_zje,jh_zsl,dw_name,g_zhxs,id2) "
                                   "values (?,?,5,2,2,10,10,5,'盒',1,?)"),
                    {QString::fromLatin1(sn), QString::fromLatin1(g), ++id2});
    }
    // Takes a complete select and reads its first value as a number. An empty result also converts
    // to 0, so a zero cannot tell a missing row from a stored 0.
    int count(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toInt(); }
    static void select(DataGrid* grid, int row)
    {
        // The windows' edit button works on the grid's current row, so moving the current index is
        // how a test picks a line.
        grid->view()->setCurrentIndex(grid->view()->model()->index(row, 0));
    }
};

TEST_F(QualityWindowTest, AcceptanceRecordFromTwoReceiptsApprovedAndTakenBack)
{
    TF_Jhys w;
    // Answers each dialog by its type, calling its OK handler directly. Rejected is returned in
    // every case, yet the chosen lines and the edit still arrive, so the window must not depend on
    // this result to take them over.
    w.runModal = [&](QDialog& d) {
        if (auto* chooser = qobject_cast<TF_Jhys_Add*>(&d)) {
            EXPECT_EQ(chooser->Q_Jhd.rowCount(), 2);
            chooser->gridDj->view()->selectAll();
            shot(*chooser, QStringLiteral("jhys-chooser"));
            chooser->btnOKClick();
        } else if (auto* editor = qobject_cast<TF_Jhys_Sele*>(&d)) {
            EXPECT_EQ(editor->ljhsl->text(), QStringLiteral("5"));
            editor->tsl->setText(QStringLiteral("5"));
            // 7 qualified of 5 arrived is refused and the editor keeps its values, so the operator
            // can correct them. With 3 qualified it is accepted and leaves 5 - 3 = 2 unqualified.
            editor->tsl2->setText(QStringLiteral("7"));
            EXPECT_FALSE(editor->btnOKClick());
            shot(*editor, QStringLiteral("jhys-editor"));
            editor->tsl2->setText(QStringLiteral("3"));
            EXPECT_TRUE(editor->btnOKClick());
        }
        return int(QDialog::Rejected);
    };
    w.runReport = [](const Report&, bool) { return false; };
    w.FormActivate();
    // The kit left out what a record does not have.
    EXPECT_EQ(w.comUser, nullptr);
    EXPECT_EQ(w.tnote, nullptr);
    EXPECT_EQ(w.tyfje, nullptr);

    w.btnAddClick();
    // CJ1's two lines and CJ2's one. The test stops here on any other count, because the next step
    // edits the line at row 1.
    ASSERT_EQ(w.lineCount(), 3);
    select(w.gridLines, 1);
    w.btnModiClick();
    shot(w, QStringLiteral("jhys-1-entry"));
    EXPECT_TRUE(prompt->saw(QStringLiteral("合格数量不能超过到货数量！")));
    ASSERT_TRUE(w.btnOKClick());
    const QString n = getSqlValue(QStringLiteral("select gl_djh from jxc_jhysd"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_jhyssp where gl_djh=? and t_sl3=2"), {n}), 1);

    w.cxTab->setCurrentWidget(w.pendingTab);
    w.pendingTab->search();
    // Approval acts on the tab's current record, so the test must not go on unless the search has
    // landed on this one.
    ASSERT_EQ(w.pendingTab->currentNumber(), n);
    shot(w, QStringLiteral("jhys-2-pending"));
    // Earlier messages are dropped so that the check below can only be met by one shown during the
    // approval.
    prompt->clear();
    w.checkPendingClick();
    EXPECT_TRUE(prompt->saw(QStringLiteral("出现不合格商品，将生成不合格药品登记表草稿，\r\n\r\n可以在不合格药品登记单中选择，并审核。")));
    EXPECT_EQ(count(QStringLiteral("select t_status from jxc_jhysd where gl_djh=?"), {n}), 1);
    // All three lines are drafted, though only one has unqualified goods; the draft header sums
    // just its 2.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_bhgyptmp where gl_djh=?"), {n}), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_bhgdtmp where gl_djh=? and t_zsl=2"), {n}), 1);

    w.cxTab->setCurrentWidget(w.queryTab);
    w.queryTab->search();
    ASSERT_EQ(w.queryTab->currentDocument(), n);
    shot(w, QStringLiteral("jhys-3-register"));
    w.btnUnChkClick();
    EXPECT_EQ(count(QStringLiteral("select t_status from jxc_jhysd where gl_djh=?"), {n}), 0);
    // Neither count can be negative, so a sum of 0 means both draft tables are empty.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_bhgyptmp")) + count(QStringLiteral("select count(*) from jxc_bhgdtmp")), 0);

    // The stored record prints with its own supplier and warehouse.
    ASSERT_TRUE(w.setPrinPara(n, QStringLiteral("2")));
    EXPECT_EQ(w.report.variable(QStringLiteral("ckName")), getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn='100001'")));
    EXPECT_EQ(w.report.data.rows.size(), 3);
    pdf(w.report, QStringLiteral("jhysd"));
}

TEST_F(QualityWindowTest, RejectionNoteScannedSavedApprovedAndTakenBack)
{
    TF_Cgjs w;
    // No dialog contributes to this test: any that opens is dismissed, and the line comes from the
    // barcode field alone.
    w.runModal = [](QDialog&) { return int(QDialog::Rejected); };
    w.runReport = [](const Report&, bool) { return false; };
    w.FormActivate();
    EXPECT_EQ(w.comUser, nullptr);
    ASSERT_NE(w.tnote, nullptr);

    w.ttm->setText(QStringLiteral("6901001"));
    w.barcodeEnter();
    // The same barcode a second time must not add a line or raise the quantity; the operator is
    // told to change the existing line instead.
    w.ttm->setText(QStringLiteral("6901001"));
    w.barcodeEnter();
    EXPECT_TRUE(prompt->saw(QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！")));
    ASSERT_EQ(w.lineCount(), 1);
    w.tcgyj->setText(QStringLiteral("退回供货商"));
    shot(w, QStringLiteral("cgjs-1-entry"));
    ASSERT_TRUE(w.btnOKClick());
    const QString n = getSqlValue(QStringLiteral("select gl_djh from jxc_jsd"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select js_cgyj from jxc_jsd")), QStringLiteral("退回供货商"));

    w.cxTab->setCurrentWidget(w.pendingTab);
    w.pendingTab->search();
    ASSERT_EQ(w.pendingTab->currentNumber(), n);
    shot(w, QStringLiteral("cgjs-2-pending"));
    w.checkPendingClick();
    EXPECT_EQ(count(QStringLiteral("select js_status from jxc_jsd")), 1);

    w.cxTab->setCurrentWidget(w.queryTab);
    w.queryTab->search();
    ASSERT_EQ(w.queryTab->currentDocument(), n);
    shot(w, QStringLiteral("cgjs-3-register"));
    // Cleared so that the confirmation found below belongs to the un-approval and not to an
    // earlier step.
    prompt->clear();
    w.btnUnChkClick();
    EXPECT_TRUE(prompt->saw(QStringLiteral("您的操作将取消当前已审核的单据，确认吗？")));
    EXPECT_EQ(count(QStringLiteral("select js_status from jxc_jsd")), 0);
    ASSERT_TRUE(w.setPrinPara(n, QStringLiteral("2")));
    // The opinion typed at entry has to come back from the stored note, which shows that it was
    // saved and that the report reads it.
    EXPECT_EQ(w.report.variable(QStringLiteral("cgyj")), QStringLiteral("退回供货商"));
    pdf(w.report, QStringLiteral("jsd"));
}

}  // namespace
