/*
 * Drives the stocktaking window, with its goods picker, count editor and import dialog, against a
 * test database and with nobody at the screen. The fixture seeds two goods whose stock, batch and
 * ledger rows agree. Dialogs reach a test through the runModal hooks, where the test acts as the
 * user, and reports arrive through runReport; messages are read back from prompt, which also holds
 * the queued answers. The tests then compare window totals, document rows and stock tables: saving
 * a sheet must leave stock alone, approval moves it and reversal restores it.
 */
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <tuple>

#include "core/ui/combos.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/ledger/kcjs.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "platform/report/report.h"
#include "platform/report/reportrender.h"
#include "platform/report/tableexport.h"
#include "platform/shellopen.h"
#include "stock/kcpd.h"
#include "stock/kcpd_add.h"
#include "stock/kcpd_import.h"
#include "stock/kcpd_sele.h"
#include "tests/support/shots.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

namespace {

// Starting figures for the tests below: 10000001 holds 30 at a cost of 8 and 10000002 holds 20 at
// 5, both in warehouse 100001 under batch P1. Expected totals are worked out from these numbers,
// so a change here changes most expectations.
class StocktakeWindowTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, so that the settings below stand whatever it loads.
        AdminDbTest::SetUp();
        // These are globals that outlast a test. PickerKeysAndQuickTake switches csTmzdsc to 1, so
        // the value has to be put back before the next test starts.
        csShdj = QStringLiteral("0");
        csTmzdsc = QStringLiteral("0");
        jeDigits = 2;
        for (const auto& [g, name, sl, cbj] : {std::tuple{"10000001", "阿莫西林胶囊", 30.0, 8.0}, std::tuple{"10000002", "板蓝根颗粒", 20.0, 5.0}}) {
            // The tuple deduces const char* for the texts, so the Chinese name is converted with
            // fromUtf8 explicitly.
            insertRow(QStringLiteral("jxc_goods"), {{"g_sn", g}, {"g_name", QString::fromUtf8(name)}, {"g_jm", "YP"}, {"dw_name", "盒"},
                                                    {"gg_name", "0.25g*24粒"}, {"g_pjjj", cbj}, {"g_kc", sl}, {"gc_sn", "1000"},
                                                    {"g_jy", 0}, {"g_sccs", "华北制药"}});
            // The stock row, the batch row and the ledger row take the same sl. For the first
            // goods that is 30 in each, with a ledger value of 30 × 8 = 240, so later differences
            // come from the stocktake alone.
            insertRow(QStringLiteral("jxc_kcsp"), {{"g_sn", g}, {"ck_sn", "100001"}, {"kc_sl", sl}, {"kc_zsl", sl}, {"kc_cbj", cbj},
                                                   {"kc_xssl", 0}});
            insertRow(QStringLiteral("jxc_tkc"), {{"g_sn", g}, {"ck_sn", "100001"}, {"t_ph", "P1"}, {"t_yxq", "2027-01"},
                                                  {"t_scrq", "2024-01-01"}, {"t_mjph", ""}, {"t_sl", sl}, {"t_jhrq", "2024-02-01"}});
            execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_dj,gl_kc,gl_pjjj,gl_kczje) "
                                   "values ('cj','CJ2401010001','2024-01-01',?,'100001',?,?,?,?,?,?)"),
                    {QString::fromLatin1(g), sl, sl * cbj, cbj, sl, cbj, sl * cbj});
        }
    }

    double number(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }

    // Every stock table as text, to compare before and after.
    static QStringList stockTables()
    {
        // The fixed order lets two snapshots be compared line by line. Ledger ids are part of the
        // text, so a row deleted and inserted again would count as a difference.
        return tableRows({"select g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj from jxc_kcsp order by g_sn,ck_sn",
                          "select g_sn,ck_sn,t_ph,t_sl from jxc_tkc order by id", "select id,gl_kc,gl_kczje from jxc_goodslist order by id",
                          "select g_sn,g_kc from jxc_goods order by g_sn", "select js_rq,ck_sn,js_sl,js_zje from jxc_kcjs order by js_rq,ck_sn",
                          "select gl_djh,fy_je from jxc_yyfy order by id"},
                         RowNumbers::AsRead);
    }
};

// Counts two batches through the picker and the editor, saves, approves from the pending tab and
// reverses: a surplus of 阿莫西林 and a shortage of 板蓝根.
TEST_F(StocktakeWindowTest, SurplusAndShortageCountedSavedApprovedAndReversed)
{
    // Runs before the snapshot, so that whatever it writes belongs to the state the reversal is
    // compared with.
    initKcjs(QDate::currentDate().toString(QStringLiteral("yyyy-MM")));
    const QStringList before = stockTables();
    TF_Kcpd w;
    // Stands in for the user in the dialogs the window opens. The picker opens the editor through
    // its own runModal, so it needs a hook of its own, set before goods are added.
    w.runModal = [&](QDialog& d) {
        if (auto* picker = qobject_cast<TF_Kcpd_Add*>(&d)) {
            picker->FormActivate();
            EXPECT_EQ(picker->Q_Goods.rowCount(), 2);
            shot(*picker, QStringLiteral("kcpd_picker"));
            picker->runModal = [&](QDialog& e) {
                auto* editor = qobject_cast<TF_Kcpd_Sele*>(&e);
                EXPECT_EQ(editor->tph->text(), QStringLiteral("P1"));
                // The hook runs once per goods and tells them apart by number: 33 against 30 is a
                // surplus of 3, 15 against 20 a shortage of 5.
                const bool first = editor->lblSn->text() == QStringLiteral("10000001");
                EXPECT_EQ(editor->tsl->value(), first ? 30 : 20);  // starts at the book quantity
                // A negative count is refused with false, after which the same editor must still
                // accept a corrected count. The message itself is checked after the picker has
                // closed.
                editor->tsl->setValue(-1);
                EXPECT_FALSE(editor->btnOkClick());
                editor->tsl->setValue(first ? 33 : 15);
                shot(*editor, QStringLiteral("kcpd_editor"));
                return int(editor->btnOkClick() ? QDialog::Accepted : QDialog::Rejected);
            };
            for (int row : {0, 1}) {
                picker->gridGoods->view()->setCurrentIndex(picker->Q_Goods.index(row, 0));
                picker->addCurrentGoods();
            }
            // The cursor still rests on the second row, so this offers 10000002 again; the sheet
            // must end with two lines, not three.
            picker->addCurrentGoods();  // the same batch again
            picker->btnOKClick();
        }
        return int(QDialog::Accepted);
    };
    w.FormActivate();
    // Kept in a local because the window takes another number as soon as the sheet is saved.
    const QString number = w.number();
    EXPECT_TRUE(number.startsWith(QStringLiteral("PD")));
    EXPECT_TRUE(w.btnImport->isVisibleTo(&w));
    EXPECT_FALSE(w.btnModi->isVisibleTo(&w));

    w.btnAddClick();
    EXPECT_TRUE(prompt->saw(QStringLiteral("数量不能为负数！")));
    EXPECT_TRUE(prompt->saw(QStringLiteral("该商品已加入，不能重复加入！")));
    ASSERT_EQ(w.lineCount(), 2);
    // With lines on the sheet the warehouse can no longer be changed.
    EXPECT_FALSE(w.comCk->isEnabled());
    // Counted 33 + 15 = 48, booked 30 + 20 = 50.
    EXPECT_EQ(w.tpdsl->text(), formatSl(48));
    EXPECT_EQ(w.tkcsl->text(), formatSl(50));
    shot(w, QStringLiteral("kcpd_count"));

    bool printed = false;
    // Expectations inside the hook run only if it is called. The flag checked after the click
    // proves that the report arrived, and that it had two rows.
    w.runReport = [&](const Report& r, bool print) {
        EXPECT_FALSE(print);
        printed = r.data.rows.size() == 2;
        pdf(r, QStringLiteral("kcpd_sheet"));
        return false;
    };
    w.btnPrin->click();
    EXPECT_TRUE(printed);

    // Cleared so that the texts read next come from the save.
    prompt->clear();
    ASSERT_TRUE(w.btnOKClick());
    EXPECT_TRUE(prompt->texts().last().startsWith(QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？")));
    // Status 0 marks a saved sheet awaiting approval; approval turns it to 1 and reversal back to
    // 0.
    EXPECT_EQ(getSqlValue(QStringLiteral("select pd_status from jxc_kcpd where gl_djh=?"), {number}), QStringLiteral("0"));
    // The header stores the sums of its lines, the same 48 and 50 the window showed.
    EXPECT_NEAR(this->number(QStringLiteral("select pd_sl from jxc_kcpd where gl_djh=?"), {number}), 48, 1e-9);
    EXPECT_NEAR(this->number(QStringLiteral("select kc_sl from jxc_kcpd where gl_djh=?"), {number}), 50, 1e-9);
    EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("增加未审核库存盘点单") + number + QStringLiteral("，共2种商品"));
    // A successful save leaves the window on an empty sheet with a fresh number, ready for the
    // next count.
    EXPECT_NE(w.number(), number);
    EXPECT_EQ(w.lineCount(), 0);
    EXPECT_EQ(stockTables(), before);  // saving moves no stock

    // A sheet dated before the saved one is refused.
    w.runModal = [](QDialog& d) {
        if (auto* picker = qobject_cast<TF_Kcpd_Add*>(&d)) {
            picker->FormActivate();
            picker->gridGoods->view()->setCurrentIndex(picker->Q_Goods.index(0, 0));
            // Accepts the editor at the book quantity it opens with, so the count gives no ground
            // for refusal and the date alone decides.
            picker->runModal = [](QDialog& e) { return int(qobject_cast<TF_Kcpd_Sele*>(&e)->btnOkClick() ? 1 : 0); };
            picker->addCurrentGoods();
            picker->btnOKClick();
        }
        return int(QDialog::Accepted);
    };
    // The saved sheet is still unapproved at this point, and it is enough to block an earlier
    // date.
    w.dateDoc->setDate(QDate::currentDate().addDays(-1));
    w.btnAddClick();
    EXPECT_FALSE(w.btnOKClick());
    EXPECT_EQ(prompt->last()->text, QStringLiteral("在【") + QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"))
                                        + QStringLiteral("】日期之后已有盘点单，不能再次盘点！"));
    // The answer has to be queued before reject(), which asks while it runs.
    prompt->answers = {Prompt::Answer::No};
    w.reject();  // its lines are dropped

    // The pending tab lists it with its lines; approving books the differences.
    w.FormActivate();
    // Tab 1 holds the pending sheets, tab 2 the query lists.
    w.cxTab->setCurrentIndex(1);
    ASSERT_EQ(w.pendingTab->Q_Shdj.rowCount(), 1);
    EXPECT_EQ(w.pendingTab->currentNumber(), number);
    // Column 4 shows the difference, 48 − 50 = −2.
    EXPECT_NEAR(w.pendingTab->Q_Shdj.data(w.pendingTab->Q_Shdj.index(0, 4)).toDouble(), -2, 1e-9);
    ASSERT_EQ(w.pendingTab->Q_Shsp.rowCount(), 2);
    shot(w, QStringLiteral("kcpd_pending"));
    prompt->clear();
    // The sheet under the cursor is approved; no answer is queued, so the question is taken as
    // agreed.
    w.checkPendingClick();
    EXPECT_EQ(prompt->texts().value(0), QStringLiteral("您确定要审核当前选中的单据吗！"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select pd_status from jxc_kcpd where gl_djh=?"), {number}), QStringLiteral("1"));
    EXPECT_EQ(w.pendingTab->Q_Shdj.rowCount(), 0);
    // Approval brings the stock row to the counted quantity: 30 + 3 = 33 here and 20 − 5 = 15
    // below.
    EXPECT_NEAR(this->number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")), 33, 1e-9);
    EXPECT_NEAR(this->number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000002'")), 15, 1e-9);
    // The surplus enters at the cost already in force, (240 + 24) / 33 = 8, so the average does
    // not move.
    EXPECT_NEAR(this->number(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn='10000001'")), 8, 1e-9);
    EXPECT_NEAR(this->number(QStringLiteral("select g_kc from jxc_goods where g_sn='10000002'")), 15, 1e-9);
    // 3 × 8 − 5 × 5 = −1: an expense.
    EXPECT_NEAR(this->number(QStringLiteral("select fy_je from jxc_yyfy where gl_djh=?"), {number}), -1, 1e-9);
    EXPECT_EQ(getSqlValue(QStringLiteral("select fy_flag from jxc_yyfy where gl_djh=?"), {number}), QStringLiteral("1"));
    shot(w, QStringLiteral("kcpd_approved"));

    // The query tab lists the approved sheet; the lists print; un-approval only from 单据表.
    w.cxTab->setCurrentIndex(2);
    // View 0 lists sheets, with the lines of the current one in detailModel(0). View 1 lists the
    // lines themselves, which is why the total goes from one to two further down.
    ASSERT_EQ(w.queryTab->model(0).totalRows(), 1);
    EXPECT_EQ(w.queryTab->currentDocument(), number);
    EXPECT_EQ(w.queryTab->detailModel(0).totalRows(), 2);
    shot(w, QStringLiteral("kcpd_query"));
    int lists = 0;
    // The counter picks the file name for each list and also proves that both prints reached the
    // hook.
    w.runReport = [&](const Report& r, bool) {
        pdf(r, lists++ == 0 ? QStringLiteral("kcpd_query_sheets") : QStringLiteral("kcpd_query_lines"));
        return false;
    };
    w.queryTab->btnPrintClick();
    w.queryTab->setView(1);
    EXPECT_EQ(w.queryTab->model(1).totalRows(), 2);
    w.queryTab->btnPrintClick();
    EXPECT_EQ(lists, 2);
    prompt->clear();
    // Refused because the line view is still showing; no document may change its status from
    // there.
    w.btnUnChkClick();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("取消审核操作只能在“单据表”进行。"));
    // A later sale of a counted goods keeps the sheet; taking it back lets it go.
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je) values "
                           "('xs','XS9912310001','2099-12-31','10000001','100001',1,1)"));
    // Back on the sheet list un-approval is allowed, but now the sale dated 2099-12-31 stands in
    // the way. That date is later than a sheet of today whenever the test runs.
    w.queryTab->setView(0);
    prompt->clear();
    w.btnUnChkClick();
    // btnUnChkClick works on the whole list, so its first text asks about all approved documents
    // and its last names the sheet it could not reverse.
    EXPECT_TRUE(prompt->texts().value(0).startsWith(QStringLiteral("您的操作将取消当前所有已审核的单据，确认吗？")));
    EXPECT_TRUE(prompt->last()->text.endsWith(QStringLiteral("该盘点单 ") + number + QStringLiteral(" 不能撤销！")));
    EXPECT_EQ(w.queryTab->model(0).totalRows(), 1);
    // Takes back the inserted sale alone, so that the ledger can match the first snapshot again.
    execSql(QStringLiteral("delete from jxc_goodslist where gl_djh='XS9912310001'"));

    // Reversed: every stock table as before.
    prompt->clear();
    // Reverses just the current sheet. Comparing the complete list of texts shows that one
    // question was asked and no refusal followed.
    w.unapproveCurrent();
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("您确定要取消审核当前选中的单据吗！")});
    EXPECT_EQ(w.queryTab->model(0).totalRows(), 0);
    // The snapshot covers ledger rows and expenses, so what approval added must be gone, not
    // offset by counter entries.
    EXPECT_EQ(stockTables(), before);
    EXPECT_EQ(getSqlValue(QStringLiteral("select pd_status from jxc_kcpd where gl_djh=?"), {number}), QStringLiteral("0"));
    w.cxTab->setCurrentIndex(1);
    EXPECT_EQ(w.pendingTab->Q_Shdj.rowCount(), 1);
    shot(w, QStringLiteral("kcpd_reversed"));
}

// The pending sheet's lines change through the editor and the picker, and its totals follow.
// The picker by keyboard: F8 counts the batch under the cursor, F9 changes the basket row, Del
// deletes it once confirmed, Esc with a basket asks (Cancel stays open, No empties it and closes)
// and F5 copies the basket into the sheet. With csTmzdsc a double click takes the batch as it
// stands, without the editor.
TEST_F(StocktakeWindowTest, PickerKeysAndQuickTake)
{
    TF_Kcpd w;
    w.FormActivate();
    // Captured by reference in the hook below, so the second round can replace the script without
    // touching the hook.
    std::function<void(TF_Kcpd_Add&)> drive;
    w.runModal = [&](QDialog& d) {
        if (auto* picker = qobject_cast<TF_Kcpd_Add*>(&d)) {
            picker->FormActivate();
            picker->gridGoods->view()->setCurrentIndex(picker->Q_Goods.index(0, 0));
            drive(*picker);
        }
        return int(QDialog::Accepted);
    };
    QList<double> opened;  // the count each editor showed on opening
    double typed = 0;
    // Reads the basket table without a condition, so the figure has a meaning only while the
    // basket holds a single row.
    const auto basketSl = [&] { return number(QStringLiteral("select ts_sl from jxc_tempspxf")); };

    drive = [&](TF_Kcpd_Add& p) {
        p.runModal = [&](QDialog& e) {
            auto* editor = qobject_cast<TF_Kcpd_Sele*>(&e);
            opened << editor->tsl->value();
            editor->tsl->setValue(typed);
            return int(editor->btnOkClick() ? QDialog::Accepted : QDialog::Rejected);
        };
        // The count must be set before the key is sent: the editor opens, takes it and closes
        // before keyClick returns.
        typed = 33;
        QTest::keyClick(&p, Qt::Key_F8);
        typed = 31;
        QTest::keyClick(&p, Qt::Key_F9);
        EXPECT_NEAR(basketSl(), 31, 1e-9);
        // No keeps the row and Yes removes it, so both branches of the confirmation are covered.
        prompt->answers = {Prompt::Answer::No};
        QTest::keyClick(&p, Qt::Key_Delete);
        EXPECT_EQ(p.basketCount(), 1);
        prompt->answers = {Prompt::Answer::Yes};
        QTest::keyClick(&p, Qt::Key_Delete);
        EXPECT_EQ(p.basketCount(), 0);
        typed = 28;
        QTest::keyClick(&p, Qt::Key_F8);
        // -1 is neither Accepted nor Rejected. If it is still there after Esc, Cancel has kept the
        // dialog open.
        p.setResult(-1);
        prompt->answers = {Prompt::Answer::Cancel};
        QTest::keyClick(&p, Qt::Key_Escape);
        EXPECT_EQ(p.result(), -1);
        EXPECT_EQ(p.basketCount(), 1);
        QTest::keyClick(&p, Qt::Key_F5);
        EXPECT_EQ(p.result(), int(QDialog::Accepted));
        EXPECT_EQ(p.copiedLines, 1);
    };
    w.btnAddClick();
    // F8 opened at 30, F9 at the 33 already in the basket, and the second F8 at 30 again because
    // the first row had been deleted.
    EXPECT_EQ(opened, (QList<double>{30, 33, 30}));  // a new row starts at the book quantity
    ASSERT_EQ(w.lineCount(), 1);
    EXPECT_NEAR(number(QStringLiteral("select pd_sl from jxc_kcpdsp")), 28, 1e-9);

    csTmzdsc = QStringLiteral("1");
    opened.clear();
    drive = [&](TF_Kcpd_Add& p) {
        // Row 1 is 10000002, whose book quantity of 20 becomes the count.
        p.gridGoods->view()->setCurrentIndex(p.Q_Goods.index(1, 0));
        EXPECT_TRUE(p.goodsDoubleClick());
        EXPECT_NEAR(basketSl(), 20, 1e-9);
        prompt->clear();
        EXPECT_FALSE(p.goodsDoubleClick());
        EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("该商品已加入，不能重复加入！")});
        p.setResult(-1);
        prompt->answers = {Prompt::Answer::No};
        QTest::keyClick(&p, Qt::Key_Escape);
        EXPECT_EQ(p.result(), int(QDialog::Rejected));
        EXPECT_EQ(p.basketCount(), 0);
    };
    w.btnAddClick();
    EXPECT_TRUE(opened.isEmpty());
    // No emptied the second basket, so the sheet still holds just the line copied in the first
    // round.
    EXPECT_EQ(w.lineCount(), 1);
}

// Saves a sheet whose line is inserted directly into the table, then changes that pending sheet
// through the editor and the picker. After each change the header totals must follow the lines.
TEST_F(StocktakeWindowTest, PendingSheetLinesAndTotals)
{
    TF_Kcpd w;
    w.FormActivate();
    // Staged lines an unsaved sheet left under the number are dropped at the next opening.
    insertRow(QStringLiteral("jxc_kcpdsp"), {{"gl_djh", w.number()}, {"g_sn", "10000001"}, {"pd_sl", 1}, {"kc_sl", 30}, {"pd_dj", 8},
                                             {"a_name", "admin"}, {"t_ph", "P1"}, {"t_yxq", "2027-01"}});
    // Opening a sheet clears the lines staged under its number, so an interrupted count does not
    // leak into the next one.
    w.FormActivate();
    EXPECT_EQ(w.lineCount(), 0);

    insertRow(QStringLiteral("jxc_kcpdsp"), {{"gl_djh", w.number()}, {"g_sn", "10000001"}, {"pd_sl", 30}, {"kc_sl", 30}, {"pd_dj", 8},
                                             {"pd_zje", 0}, {"a_name", "admin"}, {"t_ph", "P1"}, {"t_yxq", "2027-01"}});
    // Loads the staged line into the window. FormActivate would have dropped it.
    w.openGridViewData(w.number());
    const QString number = w.number();
    ASSERT_TRUE(w.btnOKClick());

    w.cxTab->setCurrentIndex(1);
    ASSERT_EQ(w.pendingTab->Q_Shsp.rowCount(), 1);
    // One hook serves both buttons: btnModiSpClick brings up the editor and btnAddSpClick the
    // picker, so the type of the dialog decides what is done.
    w.runModal = [](QDialog& d) {
        if (auto* e = qobject_cast<TF_Kcpd_Sele*>(&d)) {
            EXPECT_EQ(e->tsl->value(), 30);
            e->tsl->setValue(27);
            e->btnOkClick();
        } else if (auto* picker = qobject_cast<TF_Kcpd_Add*>(&d)) {
            picker->FormActivate();
            for (int row : {0, 1}) {
                picker->gridGoods->view()->setCurrentIndex(picker->Q_Goods.index(row, 0));
                picker->runModal = [](QDialog& e) { return int(qobject_cast<TF_Kcpd_Sele*>(&e)->btnOkClick() ? 1 : 0); };
                picker->addCurrentGoods();
            }
            picker->btnOKClick();
        }
        return int(QDialog::Accepted);
    };
    w.btnModiSpClick();
    // 10 − 3 = −3 at 8.00; the book quantity stays.
    EXPECT_NEAR(this->number(QStringLiteral("select pd_zje from jxc_kcpdsp where gl_djh=?"), {number}), -24, 1e-9);
    EXPECT_NEAR(this->number(QStringLiteral("select pd_sl from jxc_kcpd where gl_djh=?"), {number}), 27, 1e-9);
    // The picker adds 板蓝根 and leaves out 阿莫西林, which the sheet holds already.
    w.btnAddSpClick();
    ASSERT_EQ(w.pendingTab->Q_Shsp.rowCount(), 2);
    // 27 + 20 = 47: the added goods enters at its book quantity. The booked total grows by the
    // same 20, from 30 to 50.
    EXPECT_NEAR(this->number(QStringLiteral("select pd_sl from jxc_kcpd where gl_djh=?"), {number}), 47, 1e-9);
    EXPECT_NEAR(this->number(QStringLiteral("select kc_sl from jxc_kcpd where gl_djh=?"), {number}), 50, 1e-9);

    // The list prints and the sheet previews.
    int reports = 0;
    w.runReport = [&](const Report& r, bool) {
        pdf(r, reports++ == 0 ? QStringLiteral("kcpd_pending_list") : QStringLiteral("kcpd_sheet_saved"));
        return false;
    };
    w.pendingTab->printList();
    w.btnViewClick();
    EXPECT_EQ(reports, 2);
}

// Covers the template, a file that is no workbook, and a filled workbook with good and bad rows.
// Bad rows are reported one by one and must not stop the good ones from reaching the sheet.
TEST_F(StocktakeWindowTest, ImportFromTheTemplateWorkbook)
{
    TF_Kcpd w;
    w.FormActivate();
    QUrl opened;
    // Catches the address instead of opening it on the desktop.
    ShellOpen::setHandler([&](const QUrl& u) {
        opened = u;
        return true;
    });
    TF_Kcpd_Import* d = w.importer();
    d->setTarget(w.number(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("100001"), QStringLiteral("主仓库"));
    d->templateClick();
    // The handler refers to the local opened, so it must be removed before that variable goes out
    // of scope.
    ShellOpen::setHandler({});
    EXPECT_TRUE(opened.toLocalFile().endsWith(QStringLiteral("模板文件/库存盘点模板.xls")));

    // The template itself reads: its titles, no rows.
    EXPECT_TRUE(d->openFile(ShellOpen::programFile(QStringLiteral("模板文件/库存盘点模板.xls"))));
    // An empty template opens without complaint; it is the import step that refuses it.
    EXPECT_EQ(d->counts().total, 0);
    EXPECT_FALSE(d->btnImportClick());
    EXPECT_EQ(prompt->last()->text, QStringLiteral("模板中没有数据，不能进行导入操作！"));

    QTemporaryDir dir;
    const QString notExcel = dir.filePath(QStringLiteral("a.xls"));
    QFile f(notExcel);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    EXPECT_FALSE(d->openFile(notExcel));
    EXPECT_EQ(prompt->last()->text, QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！"));

    // A filled workbook: a count that is no number refuses its row only, and reading goes on.
    ExportTable t;
    t.title = QStringLiteral("库存盘点模板");
    // Four data rows follow the titles. 25.0 and 18.0 are good, 两盒 is not a number and 10000099 is
    // an unknown goods. The last goods number is a numeric cell, which must still be matched to
    // the text key 10000002.
    for (const auto& [count, goods] : {std::pair<QVariant, QVariant>{QStringLiteral("盘点数量"), QStringLiteral("商品编号")},
                                       {25.0, QStringLiteral("10000001")}, {QStringLiteral("两盒"), QStringLiteral("10000002")},
                                       {5.0, QStringLiteral("10000099")}, {18.0, 10000002.0}})
        t.rows.append({ExportCell{count}, ExportCell{goods}});
    const QString book = dir.filePath(QStringLiteral("盘点.xls"));
    ASSERT_TRUE(TableExport::toXlsx(t, book));
    w.runModal = [&](QDialog& dlg) {
        auto* imp = qobject_cast<TF_Kcpd_Import*>(&dlg);
        EXPECT_TRUE(imp->openFile(book));
        // The title row is not counted, and failures are known as soon as the file has been read,
        // before anything is imported.
        EXPECT_EQ(imp->counts().total, 4);
        EXPECT_EQ(imp->counts().failed, 2);
        imp->btnNextClick();
        EXPECT_EQ(imp->gridRows->rowCount(), 4);
        // Grid rows start at 0 with the first data row, so row 1 is the 两盒 line; column 7 gives
        // the reason for a failure.
        EXPECT_EQ(imp->gridRows->item(1, 7)->text(), QStringLiteral("数量必须是数字"));
        EXPECT_EQ(imp->gridRows->item(2, 7)->text(), QStringLiteral("当前仓库中不存在该商品"));
        shot(*imp, QStringLiteral("kcpd_import"));
        imp->btnImportClick();
        return int(QDialog::Accepted);
    };
    w.btnImportClick();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("导入完毕\r\n\r\n共4条记录\r\n\r\n成功导入2条\r\n\r\n失败2条"));
    ASSERT_EQ(w.lineCount(), 2);
    // 25 + 18 = 43 counted against 30 + 20 = 50 booked; the two failed rows add nothing to either
    // sum.
    EXPECT_EQ(w.tpdsl->text(), formatSl(43));
    EXPECT_EQ(w.tkcsl->text(), formatSl(50));
    // Hidden on a freshly opened sheet, this button shows once the import has brought lines.
    EXPECT_TRUE(w.btnModi->isVisibleTo(&w));
}

}  // namespace
