#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QItemSelectionModel>
#include <QTableView>

#include "core/db/dcomm.h"
#include "core/doc/docquery.h"
#include "core/doc/sourcepicker.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "gsp/bssp.h"
#include "gsp/bssp_add.h"
#include "gsp/bssp_sele.h"
#include "platform/grid.h"
#include "stock/bsby.h"
#include "tests/support/shots.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

namespace {

// Warehouse W1 holds goods 20000001 in batch B1 (5 boxes); staff 经办甲 handles.
class BsspWindowTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        csShdj = QStringLiteral("0");
        csKc = QStringLiteral("0");
        rightCbj = true;
        insertRow(QStringLiteral("jxc_ckxx"), {{"ck_sn", "W1"}, {"ck_name", "报损仓"}, {"ck_asn", ""}});
        insertRow(QStringLiteral("jxc_user"), {{"u_sn", "U1"}, {"u_name", "经办甲"}, {"u_kc", 1}});
        insertRow(QStringLiteral("jxc_goods"), {{"g_sn", "20000001"}, {"g_name", "破损药"}, {"dw_name", "盒"}, {"g_pjjj", 4}, {"g_kc", 5},
                                                {"gc_sn", "1000"}, {"g_jy", 0}, {"g_cgpl", 0}});
        insertRow(QStringLiteral("jxc_kcsp"), {{"g_sn", "20000001"}, {"ck_sn", "W1"}, {"kc_sl", 5}, {"kc_cbj", 4}});
        insertRow(QStringLiteral("jxc_tkc"), {{"g_sn", "20000001"}, {"ck_sn", "W1"}, {"t_ph", "B1"}, {"t_yxq", "2027-01"}, {"t_mjph", ""},
                                              {"t_scrq", "2025-01-01"}, {"t_sl", 5}, {"t_jhrq", "2025-02-01"}});
    }

    // Opens the window on W1 and picks 2 of batch B1 through the picker and its editor.
    void pickTwo(TF_Bssp& w)
    {
        w.comCk->setCurrentIndex(w.comCk->findText(QStringLiteral("报损仓")));
        w.comUser->setCurrentIndex(w.comUser->findText(QStringLiteral("经办甲")));
        w.runModal = [](QDialog& d) {
            if (auto* picker = qobject_cast<TF_Bssp_Add*>(&d)) {
                picker->gridGoods->view()->setCurrentIndex(picker->Q_Goods.index(0, 0));
                picker->runModal = [](QDialog& e) {
                    auto* editor = qobject_cast<TF_Bssp_Sele*>(&e);
                    editor->tsl->setValue(6);
                    editor->btnOKClick();  // more than the batch holds: refused, stays open
                    editor->tsl->setValue(2);
                    editor->tbhgyy->setText(QStringLiteral("破损"));
                    editor->btnOKClick();
                    return int(QDialog::Accepted);
                };
                picker->addCurrentGoods();
                picker->btnOKClick();
            }
            return int(QDialog::Accepted);
        };
        w.btnAddClick();
    }
};

// A sheet entered through the picker and saved pending, approved on the pending tab, imported into
// a loss (warehouse and handler preset by name), and its approval taken back on the query tab.
TEST_F(BsspWindowTest, SheetEnteredApprovedImportedAndReversed)
{
    TF_Bssp w;
    w.FormActivate();
    EXPECT_TRUE(w.number().startsWith(QStringLiteral("BP")));
    pickTwo(w);
    EXPECT_TRUE(prompt->saw(QStringLiteral("当前仓库中商品‘20000001’库存不足，\r\n\r\n不能出库。")));
    EXPECT_EQ(w.tzsl->text(), formatSl(2));
    EXPECT_FALSE(w.comCk->isEnabled());
    shot(w, QStringLiteral("bssp_entry"));
    w.tbhgxm->setText(QStringLiteral("过期破损"));
    const QString sheet = w.number();
    prompt->fallback = Prompt::Answer::Yes;
    ASSERT_TRUE(w.btnOKClick());
    EXPECT_EQ(tableRows({"select t_status,t_zsl,t_yfje,t_bsyy,ck_sn,u_sn from jxc_bsspd"}),
              QStringList{"1:0.0000|2.0000|8.0000|过期破损|W1|U1"});

    // The stored sheet prints with its warehouse and handler by name, its lines with the supplier's.
    ASSERT_TRUE(w.setPrinPara(sheet, QStringLiteral("2")));
    EXPECT_EQ(w.report.variable(QStringLiteral("ckName")), QStringLiteral("报损仓"));
    EXPECT_EQ(w.report.variable(QStringLiteral("tjName")), QStringLiteral("经办甲"));
    EXPECT_EQ(w.report.variable(QStringLiteral("bsyy")), QStringLiteral("过期破损"));
    EXPECT_EQ(w.report.data.rows.size(), 1);
    pdf(w.report, QStringLiteral("bssp_sheet"));

    w.cxTab->setCurrentIndex(1);
    EXPECT_EQ(w.pendingTab->numbers(), QStringList{sheet});
    shot(w, QStringLiteral("bssp_pending"));
    w.checkAllClick();
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_status from jxc_bsspd where gl_djh=?"), {sheet}), QStringLiteral("1"));

    // Another approved sheet beside it: both are taken at once.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    insertRow(QStringLiteral("jxc_bsspd"), {{"gl_djh", "BP0"}, {"t_rq", today}, {"ck_sn", "W1"}, {"u_sn", "U1"}, {"t_status", 1}});
    insertRow(QStringLiteral("jxc_bsspsp"), {{"gl_djh", "BP0"}, {"g_sn", "20000001"}, {"t_sl", 1}, {"t_dj", 4}, {"t_zje", 4},
                                             {"t_bhgyy", "霉变"}, {"t_ph", "B1"}, {"t_yxq", "2027-01"}, {"a_name", "admin"}});

    // The loss window takes them through "导入报损审批单"; the overflow has no such button.
    TF_Bsby loss;
    loss.FormActivate();
    EXPECT_FALSE(loss.btnImport->isHidden());
    loss.runModal = [&](QDialog& d) {
        auto* picker = qobject_cast<SourcePicker*>(&d);
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("选择报损审批单"));
        picker->FormActivate();  // what showing it does
        EXPECT_EQ(picker->Q_Dj.rowCount(), 2);
        EXPECT_EQ(picker->Q_Sp.rowCount(), 1);
        // Both rows, as Ctrl+click selects them.
        for (int r : {0, 1})
            picker->gridDj->view()->selectionModel()->select(picker->Q_Dj.index(r, 0),
                                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        shot(*picker, QStringLiteral("bssp_import"));
        picker->btnOKClick();
        return int(QDialog::Accepted);
    };
    loss.btnImportClick();
    EXPECT_EQ(loss.comCk->currentText(), QStringLiteral("报损仓"));
    EXPECT_EQ(loss.comUser->currentText(), QStringLiteral("经办甲"));
    EXPECT_EQ(tableRows({"select bs_sl,bs_dj,bs_note,t_ph,gl_djh2 from jxc_bssp order by gl_djh2"}),
              (QStringList{"1:1.0000|4.0000|霉变|B1|BP0", "1:2.0000|4.0000|破损|B1|" + sheet}));
    loss.btnImportClick();  // the same sheets again replace their lines
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_bssp")), QStringLiteral("2"));
    loss.switchKind(1);
    EXPECT_TRUE(loss.btnImport->isHidden());

    // Taken back on the query tab: pending again, the loss keeps its lines.
    w.cxTab->setCurrentIndex(2);
    w.queryTab->tkey->setText(sheet);
    w.queryTab->search();
    ASSERT_EQ(w.queryTab->model(0).totalRows(), 1);
    w.btnUnChkClick();
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_status from jxc_bsspd where gl_djh=?"), {sheet}), QStringLiteral("0"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_bssp")), QStringLiteral("2"));
}

// Yes to the closing question while the save stops (no handler) keeps the window and its lines.
TEST_F(BsspWindowTest, ClosingWithARefusedSaveStaysOpen)
{
    TF_Bssp w;
    w.show();
    w.FormActivate();
    pickTwo(w);
    w.comUser->setCurrentIndex(-1);
    prompt->answers = {Prompt::Answer::Yes};
    w.reject();
    EXPECT_TRUE(prompt->saw(QStringLiteral("请选择经办人！")));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.lineCount(), 1);
}

}  // namespace
