/*
 * Drives the windows of both registers the way a user would, from entry through the pending tab to
 * the query tab, and checks the tables after the steps. Modal dialogs do not wait for input: a
 * window's runModal hook receives the dialog, operates its controls and returns the result, and a
 * picker's own hook does the same for the line editor it opens. Likewise runReport catches the
 * printout. Hooks must therefore be set before the click that uses them. The fixture supplies one
 * supplier and one goods with 30 in stock at a cost of 8.
 */
#include <QComboBox>
#include <QDate>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "core/db/dcomm.h"
#include "core/doc/docquery.h"
#include "core/doc/partnerlookup.h"
#include "core/formats.h"
#include "core/ledger/kcjs.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "gsp/bhgdj.h"
#include "gsp/bhgdj_add.h"
#include "gsp/bhgdj_import.h"
#include "gsp/bhgdj_sele.h"
#include "gsp/ypxhdj.h"
#include "gsp/ypxhdj_add.h"
#include "gsp/ypxhdj_sele.h"
#include "platform/grid.h"
#include "tests/support/shots.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

namespace {

const QString kMain = QStringLiteral("100001");

// The rows are written directly, without a ledger entry for the opening stock, so the tests
// compare stock figures and register rows and not the ledger.
class QualityWindowTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        csShdj = QStringLiteral("0");
        csKc = QStringLiteral("0");
        rightCbj = true;
        // The windows work with the current date, so drafts and the opened month follow the clock
        // instead of a fixed day.
        today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        initKcjs(today.left(7));
        insertRow(QStringLiteral("jxc_ghsxx"), {{"ghs_sn", "200001"}, {"ghs_name", "华东医药"}, {"ghs_jm", "HDYY"}, {"ghs_forbid", 0},
                                                {"ghs_chk", 1}});
        // g_jj is 2 while g_pjjj and the stock cost are both 8, so an amount worked out from the
        // wrong one of the two prices shows up at once.
        insertRow(QStringLiteral("jxc_goods"), {{"g_sn", "10000001"}, {"g_name", "阿莫西林"}, {"g_jm", "AMXL"}, {"dw_name", "盒"},
                                                {"g_jj", 2}, {"g_pjjj", 8}, {"g_kc", 30}, {"gc_sn", "1000"}, {"g_jy", 0}, {"g_cgpl", 0}});
        insertRow(QStringLiteral("jxc_kcsp"), {{"g_sn", "10000001"}, {"ck_sn", kMain}, {"kc_sl", 30}, {"kc_zsl", 30}, {"kc_cbj", 8},
                                               {"kc_xssl", 0}});
        insertRow(QStringLiteral("jxc_tkc"), {{"g_sn", "10000001"}, {"ck_sn", kMain}, {"t_ph", "P-1/2"}, {"t_yxq", "2027-01"},
                                              {"t_scrq", "2024-01-01"}, {"t_mjph", ""}, {"t_sl", 30}, {"t_jhrq", "2024-02-01"}});
    }

    // A warehouse without a stock row reads as 0, because the empty result converts to 0.
    double stock(const QString& ck = kMain)
    {
        return getSqlValue(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001' and ck_sn=?"), {ck}).toDouble();
    }

    QString today;
};

// The unqualified register through its window: two drafts chosen in the import, one taken again,
// a goods picked through the picker and editor (a negative quantity refused), saved pending,
// approved on the pending tab, un-approved on the query tab and printed.
TEST_F(QualityWindowTest, UnqualifiedRegisterThroughItsTabs)
{
    // Two drafts of one unit each for the same goods and batch; afterwards just the draft number
    // tells their lines apart.
    for (const char* d : {"JY0001", "JY0002"}) {
        insertRow(QStringLiteral("jxc_bhgdtmp"), {{"gl_djh", d}, {"t_rq", today}, {"ghs_sn", "200001"}, {"ck_out", kMain}, {"ck_in", "100002"},
                                                  {"t_status", 0}, {"a_name", "验收员"}, {"t_zsl", 1}, {"t_yfje", 8}});
        insertRow(QStringLiteral("jxc_bhgyptmp"), {{"gl_djh", d}, {"g_sn", "10000001"}, {"t_sl", 1}, {"t_zsl", 1}, {"g_zhxs", 1},
                                                   {"t_dj", 8}, {"t_zje", 8}, {"t_ph", "P-1/2"}, {"t_yxq", "2027-01"}, {"t_scrq", "2024-01-01"},
                                                   {"t_mjph", ""}, {"dw_name", "盒"}});
    }
    TF_Bhgdj w;
    w.FormActivate();
    // The import offers drafts of the chosen supplier, so the partner has to be set before the
    // button is clicked.
    w.setPartnerSn(QStringLiteral("200001"));
    w.tpartner->setText(QStringLiteral("华东医药"));
    EXPECT_EQ(w.comCk2->currentText(), QStringLiteral("不合格品仓库"));

    bool all = true;
    // Captures by reference, so changing all between the two clicks changes what the same hook
    // selects.
    w.runModal = [&](QDialog& d) {
        if (auto* imp = qobject_cast<TF_Bhgdj_Import*>(&d)) {
            EXPECT_EQ(imp->windowTitle(), QStringLiteral("选择草稿单据"));
            EXPECT_EQ(imp->Q_Jhd.rowCount(), 2);
            if (all)
                imp->gridJhd->view()->selectAll();
            else
                imp->gridJhd->view()->selectRow(1);
            shot(*imp, QStringLiteral("bhgdj_import"));
            imp->btnTakeClick();
        }
        return int(QDialog::Accepted);
    };
    w.btnImportClick();
    all = false;
    // Takes the draft in the second row again. Two lines of quantity 1 must remain, since its line
    // is replaced and not added to.
    w.btnImportClick();
    EXPECT_EQ(tableRows({"select gl_djh2,t_sl from jxc_bhgyp order by gl_djh2"}), (QStringList{"1:JY0001|1.0000", "1:JY0002|1.0000"}));
    EXPECT_EQ(w.lineCount(), 2);

    // Takes the place of the import hook. The inner hook has to be set on the picker before
    // addCurrentGoods(), which is what opens the editor.
    w.runModal = [](QDialog& d) {
        if (auto* picker = qobject_cast<TF_Bhgdj_Add*>(&d)) {
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("增加商品(不合格商品登记)"));
            picker->gridGoods->view()->setCurrentIndex(picker->Q_Goods.index(0, 0));
            picker->runModal = [](QDialog& e) {
                auto* editor = qobject_cast<TF_Bhgdj_Sele*>(&e);
                EXPECT_EQ(editor->windowTitle(), QStringLiteral("商品信息(不合格商品登记)"));
                // The refused value comes first, so the later count of 3 lines, two from drafts
                // and one picked, also shows that the refusal stored nothing.
                editor->tsl->setValue(-2);
                editor->btnOkClick();  // refused, stays open
                editor->tsl->setValue(3);
                editor->btnOkClick();
                return int(QDialog::Accepted);
            };
            picker->addCurrentGoods();
            picker->btnOKClick();
        }
        return int(QDialog::Accepted);
    };
    w.btnAddClick();
    EXPECT_TRUE(prompt->saw(QStringLiteral("数量不能为0，重新输入！")));
    EXPECT_EQ(w.lineCount(), 3);
    w.tbhgxm->setText(QStringLiteral("包装破损"));
    shot(w, QStringLiteral("bhgdj_entry"));
    // Read before saving, so that the checks on the other tabs can look for this number whatever
    // the form shows by then.
    const QString number = w.number();
    // Answers Yes to questions from here on, which covers saving, approving and un-approving.
    prompt->fallback = Prompt::Answer::Yes;
    ASSERT_TRUE(w.btnOKClick());
    // 1 + 1 from the drafts and 3 picked make 5, at 8 each 40. Status 0 means saved but not yet
    // posted.
    EXPECT_EQ(tableRows({"select t_zsl,t_yfje,t_status,t_bhgxm from jxc_bhgd"}), QStringList{"1:5.0000|40.0000|0.0000|包装破损"});

    w.cxTab->setCurrentIndex(1);
    EXPECT_EQ(w.pendingTab->numbers(), QStringList{number});
    shot(w, QStringLiteral("bhgdj_pending"));
    // Approval moves the 5 between warehouses: 30 - 5 = 25 stay and 5 arrive in 100002.
    w.checkAllClick();
    EXPECT_NEAR(stock(), 25, 1e-9);
    EXPECT_NEAR(stock(QStringLiteral("100002")), 5, 1e-9);

    DocQueryTab* q = w.queryTab;
    w.cxTab->setCurrentWidget(q);
    EXPECT_EQ(q->currentDocument(), number);
    shot(w, QStringLiteral("bhgdj_query"));
    QList<Report> printed;
    // Keeps a copy of the report and returns false, so the test can look at its variables and
    // rows.
    w.runReport = [&](const Report& r, bool) {
        printed << r;
        return false;
    };
    q->btnViewClick();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].variable(QStringLiteral("ghsName")), QStringLiteral("华东医药"));
    EXPECT_EQ(printed[0].data.rows.size(), 3);
    pdf(printed[0], QStringLiteral("bhgdj_print"));
    w.btnUnChkClick();
    // Status is back to 0 and the stock to 30, so the register is pending again, not deleted.
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_status from jxc_bhgd where gl_djh=?"), {number}), QStringLiteral("0"));
    EXPECT_NEAR(stock(), 30, 1e-9);
}

// The destruction register: goods offered only under a supplier whose approved receipt brought
// them; the line keeps that supplier; saved pending, approved, un-approved and printed.
TEST_F(QualityWindowTest, DestructionRegisterThroughItsTabs)
{
    // An approved receipt (status 1) with the goods on it is what links the goods to this
    // supplier. Without these two rows the picker would have nothing to offer under 200001.
    insertRow(QStringLiteral("jxc_jhd"), {{"j_sn", "CJ0"}, {"ghs_sn", "200001"}, {"ck_sn", kMain}, {"j_status", 1}});
    insertRow(QStringLiteral("jxc_jhsp"), {{"j_sn", "CJ0"}, {"g_sn", "10000001"}, {"jh_sl", 1}, {"jh_zsl", 1}});
    TF_Ypxhdj w;
    w.FormActivate();
    // Starts at -1 so that a picker that never opened is not mistaken for one with an empty list.
    int offered = -1;
    w.runModal = [&](QDialog& d) {
        if (auto* picker = qobject_cast<TF_Ypxhdj_Add*>(&d)) {
            picker->buildLists();  // the default supplier brought nothing
            offered = picker->Q_Goods.rowCount();
            // Typing part of the supplier's name lists it in the panel; choosing it lists its goods.
            picker->showSupplierLookup(QStringLiteral("华东"));
            EXPECT_FALSE(picker->panelGhs->isHidden());
            EXPECT_EQ(picker->panelGhs->rowCount(), 1);
            // Calls the panel's choose handler directly, in place of a click. The goods list has
            // to be filled by this choice before its first row can be made current below.
            picker->panelGhs->onChoose();
            EXPECT_TRUE(picker->panelGhs->isHidden());
            EXPECT_EQ(picker->supplierSn(), QStringLiteral("200001"));
            EXPECT_EQ(picker->tghs->text(), QStringLiteral("华东医药"));
            picker->gridGoods->view()->setCurrentIndex(picker->Q_Goods.index(0, 0));
            picker->runModal = [](QDialog& e) {
                auto* editor = qobject_cast<TF_Ypxhdj_Sele*>(&e);
                // The editor stays usable after refusing 0, so the same dialog can then take 4 and
                // the reason.
                editor->tsl->setValue(0);
                editor->btnOkClick();
                editor->tsl->setValue(4);
                editor->tbhgyy->setText(QStringLiteral("霉变"));
                editor->btnOkClick();
                return int(QDialog::Accepted);
            };
            picker->addCurrentGoods();
            shot(*picker, QStringLiteral("ypxhdj_picker"));
            picker->btnOKClick();
        }
        return int(QDialog::Accepted);
    };
    w.btnAddClick();
    EXPECT_EQ(offered, 0);
    EXPECT_TRUE(prompt->saw(QStringLiteral("数量不能为0，重新输入！")));
    // The price was not typed: 8 is what the stock row and g_pjjj hold, and 4 × 8 gives 32. The
    // batch comes from the warehouse's one batch row.
    EXPECT_EQ(tableRows({"select t_sl,t_dj,t_zje,t_bhgyy,ghs_sn,t_ph from jxc_xhsp"}),
              QStringList{"1:4.0000|8.0000|32.0000|霉变|200001.0000|P-1/2"});
    EXPECT_EQ(w.tzsl->text(), formatSl(4));
    w.txhyy->setText(QStringLiteral("过期霉变"));
    shot(w, QStringLiteral("ypxhdj_entry"));
    const QString number = w.number();
    prompt->fallback = Prompt::Answer::Yes;
    ASSERT_TRUE(w.btnOKClick());

    w.cxTab->setCurrentIndex(1);
    EXPECT_EQ(w.pendingTab->numbers(), QStringList{number});
    w.checkAllClick();
    EXPECT_NEAR(stock(), 26, 1e-9);
    // Destroyed goods leave the company's stock altogether, so the goods total drops to 26 along
    // with the warehouse.
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_kc from jxc_goods where g_sn='10000001'")).toDouble(), 26);

    DocQueryTab* q = w.queryTab;
    w.cxTab->setCurrentWidget(q);
    EXPECT_EQ(q->currentDocument(), number);
    shot(w, QStringLiteral("ypxhdj_query"));
    QList<Report> printed;
    w.runReport = [&](const Report& r, bool) {
        printed << r;
        return false;
    };
    q->btnViewClick();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].variable(QStringLiteral("xhyy")), QStringLiteral("过期霉变"));
    pdf(printed[0], QStringLiteral("ypxhdj_print"));
    w.btnUnChkClick();
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_status from jxc_xhd where gl_djh=?"), {number}), QStringLiteral("0"));
    EXPECT_NEAR(stock(), 30, 1e-9);
}

// An entry line opened again in the editor shows what it holds, its own columns included, and
// keeps them when only the quantity changes; the entry prints from the form as it stands.
TEST_F(QualityWindowTest, EntryLinesEditedAgainAndPrintedFromTheForm)
{
    // A line of the entry on the warehouse's one batch.
    const auto batch = [](QVariantMap row) {
        row.insert({{"g_sn", "10000001"}, {"t_ph", "P-1/2"}, {"t_yxq", "2027-01"}, {"t_scrq", "2024-01-01"}, {"t_mjph", ""}, {"a_name", adminName}});
        return row;
    };
    // Works on the common base class, so one helper serves both windows. It returns a copy of the
    // report that setPrinPara has just filled in.
    const auto reportOf = [](DocWindow& w) {
        EXPECT_TRUE(w.setPrinPara(w.number(), QStringLiteral("1")));
        return w.report;
    };

    {
        TF_Bhgdj w;
        w.FormActivate();
        w.setPartnerSn(QStringLiteral("200001"));
        w.tpartner->setText(QStringLiteral("华东医药"));
        // The line goes into the table under the form's current number, so showEntryLines() has to
        // run afterwards to bring it into the grid.
        insertRow(QStringLiteral("jxc_bhgyp"), batch({{"gl_djh", w.number()}, {"t_sl", 4}, {"t_zsl", 4}, {"g_zhxs", 1}, {"t_dj", 8},
                                                      {"t_zje", 32}, {"t_sl2", 5}, {"t_zlbz", "GB"}, {"t_ysrq", "2024-03-01"},
                                                      {"t_jhrq", "2024-02-01"}, {"dw_name", "盒"}}));
        w.showEntryLines();
        w.gridLines->view()->selectRow(0);
        w.runModal = [](QDialog& d) {
            auto* editor = qobject_cast<TF_Bhgdj_Sele*>(&d);
            // An ASSERT cannot be used here, because it returns without a value and this lambda
            // returns int. Hence the expectation followed by a check that leaves before a null
            // editor is used.
            EXPECT_NE(editor, nullptr);
            if (!editor)
                return int(QDialog::Rejected);
            EXPECT_DOUBLE_EQ(editor->tsl->value(), 4);
            EXPECT_DOUBLE_EQ(editor->tsl2->value(), 5);
            EXPECT_EQ(editor->tph->text(), QStringLiteral("P-1/2"));
            EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("txt1"))->text(), QStringLiteral("GB"));
            editor->tsl->setValue(2);
            EXPECT_TRUE(editor->btnOkClick());
            return int(QDialog::Accepted);
        };
        w.btnModiClick();
        // The quantity of 2 recalculates t_zsl and the amount, 2 × 8 = 16. t_sl2 and the columns
        // from t_zlbz on must keep what was stored, although the test did not touch them in the
        // editor.
        EXPECT_EQ(tableRows({"select t_sl,t_zsl,t_zje,t_sl2,t_zlbz,t_ysrq,t_jhrq from jxc_bhgyp"}),
                  QStringList{"1:2.0000|2.0000|16.0000|5.0000|GB|2024-03-01|2024-02-01"});

        // The spaces around the text must be gone in the report. The register has not been saved,
        // so this value can come from nowhere but the form.
        w.tbhgxm->setText(QStringLiteral(" 包装破损 "));
        const Report r = reportOf(w);
        EXPECT_EQ(r.variable(QStringLiteral("bhgxm")), QStringLiteral("包装破损"));
        EXPECT_EQ(r.variable(QStringLiteral("ckIn")), QStringLiteral("不合格品仓库"));
        EXPECT_EQ(r.variable(QStringLiteral("ckOut")), w.comCk->currentText());
        EXPECT_EQ(r.variable(QStringLiteral("tjName")), w.findChild<QComboBox*>(QStringLiteral("comUserTj"))->currentText());
        EXPECT_EQ(r.variable(QStringLiteral("jhDate")), today);
        EXPECT_EQ(r.variable(QStringLiteral("ghsName")), QStringLiteral("华东医药"));
        EXPECT_EQ(r.data.rows.size(), 1);
    }

    TF_Ypxhdj w;
    w.FormActivate();
    // Has no t_zsl or factor, unlike the line of the other register, but carries its own supplier,
    // reason and remark.
    insertRow(QStringLiteral("jxc_xhsp"), batch({{"gl_djh", w.number()}, {"t_sl", 4}, {"t_dj", 8}, {"t_zje", 32}, {"t_bhgyy", "霉变"},
                                                 {"t_bz", "封存"}, {"ghs_sn", "200001"}}));
    w.showEntryLines();
    EXPECT_EQ(w.tzsl->text(), formatSl(4));
    w.gridLines->view()->selectRow(0);
    w.runModal = [](QDialog& d) {
        auto* editor = qobject_cast<TF_Ypxhdj_Sele*>(&d);
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return int(QDialog::Rejected);
        EXPECT_EQ(editor->tbhgyy->text(), QStringLiteral("霉变"));
        EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("tbz"))->text(), QStringLiteral("封存"));
        editor->tsl->setValue(3);
        EXPECT_TRUE(editor->btnOkClick());
        return int(QDialog::Accepted);
    };
    w.btnModiClick();
    // The supplier the line was picked under stays with it.
    EXPECT_EQ(tableRows({"select t_sl,t_zje,t_bhgyy,t_bz,ghs_sn from jxc_xhsp"}), QStringList{"1:3.0000|24.0000|霉变|封存|200001.0000"});

    w.txhyy->setText(QStringLiteral("过期"));
    const Report r = reportOf(w);
    EXPECT_EQ(r.variable(QStringLiteral("xhyy")), QStringLiteral("过期"));
    EXPECT_EQ(r.variable(QStringLiteral("ckName")), w.comCk->currentText());
    EXPECT_EQ(r.variable(QStringLiteral("zxName")), w.findChild<QComboBox*>(QStringLiteral("comUserZx"))->currentText());
    // The date was not entered in this test, so the report shows the current day that the form
    // starts with.
    EXPECT_EQ(r.variable(QStringLiteral("zxrq")), today);
    ASSERT_EQ(r.data.rows.size(), 1);
}

}  // namespace
