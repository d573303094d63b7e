/*
 * Runs the staff, batch, adverse reaction and return ledger windows against a test database,
 * calling their button handlers directly instead of clicking. A window that opens dialogs or
 * prints is first given the fixture's two hooks, so a lambda fills in the dialog and returns its
 * result code, and the report's title is collected for checking. FormActivate comes before the
 * buttons in each walk. The checks then read the list rows, the stored tables and the collected
 * titles. Later stages of the staff test build on rows saved by earlier ones, so their order
 * matters.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "core/ui/ledgerregister.h"
#include "gsp/registerrules.h"
#include "gsp/batchregister.h"
#include "gsp/blfydj.h"
#include "gsp/staffregister.h"
#include "gsp/xsthjl.h"
#include "gsp/yghmc.h"
#include "platform/grid.h"
#include "platform/report/report.h"
#include "tests/support/shots.h"
#include "tests/support/testdb.h"

namespace {

// QString::toInt gives 0 for text that is not a whole number, so an empty result also reads as a
// count of 0.
int count(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toInt(); }
QString value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params); }

class RegisterWindowTest : public AdminDbTest {
protected:
    // The dialogs a window opens are answered by `step` instead of being shown.
    template <class W>
    void drive(W& w, std::function<int(QDialog&)> step)
    {
        // The window keeps this function and calls it later, so locals that a test's lambda
        // captures by reference must outlive the window's last button call.
        w.runModal = std::move(step);
        // The title is appended before the PDF is named, so the first report of a test becomes
        // print1, the second print2.
        w.runReport = [this](const Report& r) {
            printed << r.title;
            pdf(r, QStringLiteral("print%1").arg(printed.size()));
        };
    }
    // Titles in the order printed. GoogleTest builds a new fixture object for each test, so the
    // list starts empty every time.
    QStringList printed;
};

// The roster, then each register per employee, walked through the windows as an operator would.
TEST_F(RegisterWindowTest, AnEmployeeIsAddedExaminedPlannedAndTrained)
{
    TF_Yghmc roster;
    drive(roster, [](QDialog& d) {
        auto& e = static_cast<TF_Yghmc_Sele&>(d);
        // The blanks around the name are deliberate: the row, read back below, must hold it
        // trimmed.
        e.tName->setText(QStringLiteral(" 李药师 "));
        e.cbYs->setChecked(true);
        shot(e, QStringLiteral("yghmc_sele"));
        return e.btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    roster.FormActivate();
    roster.btnAddClick();
    ASSERT_EQ(roster.rowCount(), 1);
    shot(roster, QStringLiteral("yghmc"));
    EXPECT_EQ(roster.currentText(QStringLiteral("u_name")), QStringLiteral("李药师"));
    EXPECT_EQ(roster.currentText(QStringLiteral("isys")), QStringLiteral("是"));
    EXPECT_TRUE(roster.btnPrinClick());
    EXPECT_TRUE(roster.btnZywyClick());
    // The second press for the same employee is refused, and the count below stays at 1, so no
    // duplicate user row is made.
    EXPECT_FALSE(roster.btnZywyClick());
    EXPECT_EQ(count("select count(*) from jxc_user where u_name='李药师'"), 1);

    // Health check: Yes to the closing question with the institution empty keeps the window and
    // its pick; the save then goes through.
    std::unique_ptr<QDialog> checks(makeYgtjjl(nullptr));
    // The factory returns a plain QDialog. The static_cast checks nothing at run time, so it
    // relies on makeYgtjjl building a StaffRegisterList.
    auto& list = static_cast<StaffRegisterList&>(*checks);
    bool stayed = false;
    drive(list, [&](QDialog& d) {
        auto& entry = static_cast<StaffEntryDialog&>(d);
        EXPECT_TRUE(entry.btnAddClick());
        prompt->answers = {Prompt::Answer::Yes};
        // -1 is neither Rejected (0) nor Accepted (1). Had reject() closed the dialog, the result
        // would have become 0, so finding -1 afterwards shows that it stayed open.
        entry.setResult(-1);
        entry.reject();
        stayed = entry.result() == -1 && entry.pickedCount() == 1;
        entry.fields.text(QStringLiteral("u_tjdw"))->setText(QStringLiteral("市医院"));
        shot(entry, QStringLiteral("ygtjjl_add"));
        prompt->answers = {Prompt::Answer::Yes};
        return entry.btnSaveClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    list.FormActivate();
    list.btnAddClick();
    EXPECT_TRUE(stayed);
    // The refusal names the box left empty, which shows that Yes led into the save's own check and
    // that the dialog was not simply kept.
    EXPECT_TRUE(prompt->saw(QStringLiteral("体检单位不能为空！")));
    ASSERT_EQ(list.rowCount(), 1);
    shot(list, QStringLiteral("ygtjjl"));
    EXPECT_TRUE(list.btnPrinClick());

    // A plan, then a record picked from it.
    std::unique_ptr<QDialog> plans(makeYgpxjh(nullptr));
    auto& planList = static_cast<StaffRegisterList&>(*plans);
    drive(planList, [&](QDialog& d) {
        auto& entry = static_cast<StaffEntryDialog&>(d);
        entry.btnAddClick();
        entry.fields.text(QStringLiteral("u_pxzt"))->setText(QStringLiteral("GSP规范"));
        shot(entry, QStringLiteral("ygpxjh_add"));
        return entry.btnSaveClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    planList.FormActivate();
    planList.btnAddClick();
    // Scheduled thirty days on: listed while the range reaches the year's end.
    EXPECT_EQ(planList.rowCount(), QDate::currentDate().addDays(30).year() == QDate::currentDate().year() ? 1 : 0);

    std::unique_ptr<QDialog> records(makeYgpxjl(nullptr));
    auto& recordList = static_cast<StaffRegisterList&>(*records);
    drive(recordList, [&](QDialog& d) {
        auto& entry = static_cast<StaffEntryDialog&>(d);
        entry.btnAddClick();
        entry.fields.text(QStringLiteral("u_pxbx"))->setText(QStringLiteral("认真"));
        return entry.btnSaveClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    recordList.FormActivate();
    recordList.btnAddClick();
    ASSERT_EQ(recordList.rowCount(), 1);
    // The topic was not typed in this dialog, so it can only have come from the plan saved above.
    EXPECT_EQ(recordList.currentText(QStringLiteral("u_pxzt")), QStringLiteral("GSP规范"));
    shot(recordList, QStringLiteral("ygpxjl"));
    EXPECT_TRUE(recordList.btnPrinClick());
    // The plan list is not printed in this walk, hence three titles for four windows.
    EXPECT_EQ(printed, (QStringList{QStringLiteral("员工信息"), QStringLiteral("员工体检记录"), QStringLiteral("员工培训记录")}));
}

TEST_F(RegisterWindowTest, ARecallAndALoadingReviewAreStagedAndStored)
{
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gsp_name,g_jy,gc_sn,g_sj) values "
                           "('10000001','当归','DG','克','中药饮片',0,'1000',3)"));
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('10000001','100001',5)"));
    // The batch row lies in warehouse 100002 while the stock row above names 100001. The editor
    // can therefore show B7 only by looking beyond the warehouse that holds the stock row.
    execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_sl,t_jhrq) values ('10000001','100002','B7','2028-01',2,'2026-01-01')"));
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,ls_xsrq) values ('XS26010110001','2026-01-02')"));
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,t_ph,ls_dj,ls_sl,ls_zje) values ('XS26010110001','10000001','B7',3,1,3)"));

    // Both registers exist before the first pass; each pass takes ownership of its own, so a list
    // is destroyed before the next one is driven.
    for (QDialog* made : {makeYpzhjl(nullptr), makeZyzdjl(nullptr)}) {
        std::unique_ptr<QDialog> owner(made);
        auto& list = static_cast<BatchRegisterList&>(*made);
        SCOPED_TRACE(list.objectName().toStdString());
        drive(list, [&](QDialog& d) {
            // One function answers both kinds of dialog: a BatchPicker is recognised by its type,
            // and whatever else arrives is treated as the line editor.
            if (auto* picker = qobject_cast<BatchPicker*>(&d)) {
                EXPECT_EQ(picker->P_Goods.totalRows(), 1);
                EXPECT_TRUE(picker->addCurrentGoods());
                shot(*picker, picker->objectName());
                return picker->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
            }
            auto& editor = static_cast<BatchLineEditor&>(d);
            // The newest batch is taken from the other warehouse.
            EXPECT_EQ(editor.tph->text(), QStringLiteral("B7"));
            editor.tsl->setValue(2);
            shot(editor, editor.objectName());
            return editor.btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        list.FormActivate();
        list.btnAddClick();
        ASSERT_EQ(list.rowCount(), 1);
        EXPECT_EQ(list.currentText(QStringLiteral("t_ph")), QStringLiteral("B7"));
        shot(list, list.objectName());
        // Compared as a number, so the decimals shown in the cell do not matter.
        EXPECT_EQ(list.currentText(QStringLiteral("t_sl")).toDouble(), 2.0);
        EXPECT_TRUE(list.btnPrinClick());
    }
    // Neither the reason nor the checker was typed by the test: both are defaults, the checker
    // being the user with the lowest id.
    EXPECT_EQ(value("select t_thyy from jxc_ypzhjl"), QStringLiteral("质量问题召回"));
    EXPECT_EQ(value("select t_checker from jxc_zyzdjl"), value("select u_name from jxc_user order by id limit 1"));
}

TEST_F(RegisterWindowTest, AnAdrReportIsSavedAndShown)
{
    TF_Blfydj list;
    drive(list, [](QDialog& d) {
        auto& e = static_cast<TF_Blfydj_Sele&>(d);
        // box() finds a widget by its column name, and the cast must match the kind of widget
        // behind that column: a line edit for the texts, a check box for t_dzsw.
        static_cast<QLineEdit*>(e.box(QStringLiteral("t_qymc")))->setText(QStringLiteral("康复药房"));
        static_cast<QLineEdit*>(e.box(QStringLiteral("t_name")))->setText(QStringLiteral("王某"));
        static_cast<QLineEdit*>(e.box(QStringLiteral("t_blfybx")))->setText(QStringLiteral("皮疹"));
        static_cast<QCheckBox*>(e.box(QStringLiteral("t_dzsw")))->setChecked(true);
        shot(e, QStringLiteral("blfydj_sele"));
        return e.btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    list.FormActivate();
    list.btnAddClick();
    ASSERT_EQ(list.rowCount(), 1);
    // Two cells are joined to check both at once: t_death was left unticked and reads 否, t_dzsw
    // was ticked and reads 是.
    EXPECT_EQ(list.currentText(QStringLiteral("t_death")) + list.currentText(QStringLiteral("t_dzsw")), QStringLiteral("否是"));
    // Not set by the test, so this is the value the dialog starts with.
    EXPECT_EQ(list.currentText(QStringLiteral("t_mz")), QStringLiteral("汉"));
    shot(list, QStringLiteral("blfydj"));
    EXPECT_TRUE(list.btnPrinClick());
    EXPECT_EQ(printed, QStringList{QStringLiteral("药品不良反应报告")});
}

TEST_F(RegisterWindowTest, ReturnLedgerHidesPricesWithoutTheCostRight)
{
    TF_XsthJl w;
    // rightCbj outlives the test, so it is put back at the end. The checks between are EXPECT,
    // which carries on after a failure, so the restoring line is still reached.
    const bool kept = rightCbj;
    rightCbj = false;
    w.FormActivate();
    EXPECT_TRUE(w.list->grid->view()->isColumnHidden(RlDj));
    EXPECT_FALSE(w.btnPrin->isEnabled());
    // A disabled button does not stop a direct call, so the handler has to refuse by itself as
    // well.
    EXPECT_FALSE(w.btnPrinClick());
    rightCbj = kept;
}

}  // namespace
