/*
 * Drives the stock query, stock check, average cost, alarm and goods lookup windows by calling
 * their click handlers directly, against rows inserted into a test database. Dialogs and reports
 * never wait for a user: each test puts a lambda into runModal or runReport before the click that
 * needs it, and the lambda plays the user inside the dialog. Results are then read from the
 * window's query models or straight from the tables. FormActivate comes before any use of a main
 * window, since it fills the lists and applies the role and rights, which are globals the fixture
 * sets and puts back.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/formats.h"
#include "core/ledger/poststock.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/grid.h"
#include "platform/report/report.h"
#include "stock/kcbj.h"
#include "stock/kccx.h"
#include "stock/kccx_hd.h"
#include "stock/kccx_jj.h"
#include "stock/kccx_mx.h"
#include "stock/spcx.h"
#include "stock/spjjxg.h"
#include "tests/support/promptenter.h"
#include "tests/support/shots.h"
#include "tests/support/testdb.h"

namespace {

const QString kMain = QStringLiteral("100001");
const QString kBranch = QStringLiteral("100003");
const QString kG = QStringLiteral("10000001");

// Holds the globals that windows read. The role and the two rights are saved and restored, so a
// test may change them freely; jeDigits and the cs settings are assigned afresh before each test.
class KcToolsWindowsTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the inserts below need its database and the saved
        // values must be the ones it leaves behind.
        AdminDbTest::SetUp();
        savedRole = roleSn;
        savedCbj = rightCbj;
        savedSj = rightSj;
        jeDigits = 2;
        csKc = QStringLiteral("0");
        csSprk = csSpck = QStringLiteral("0");
        rightCbj = rightSj = true;
        roleSn = QStringLiteral("100001");
        insertRow(QStringLiteral("jxc_ckxx"), {{"ck_sn", kBranch}, {"ck_name", "分仓库"}, {"ck_asn", "100001,"}});
        // The goods row carries g_kc 10 from the start, matching what receive() adds in the stock
        // tables. A test that skips receive() has the goods but no stock, batch or ledger row for
        // it.
        insertRow(QStringLiteral("jxc_goods"), {{"g_sn", kG}, {"g_name", "阿莫西林"}, {"g_jm", "AMXL"}, {"dw_name", "盒"}, {"g_pjjj", 5},
                                                {"g_kc", 10}, {"g_zdkc", 0}, {"gc_sn", "1000"}, {"g_jy", 0}});
    }

    void TearDown() override
    {
        roleSn = savedRole;
        rightCbj = savedCbj;
        rightSj = savedSj;
        AdminDbTest::TearDown();
    }

    QString savedRole;
    bool savedCbj = false, savedSj = false;

    // Receipt of 10 at 5 into the main warehouse, approved, with its stock, batch and ledger row.
    void receive()
    {
        // The rows are written directly rather than posted, so their figures must agree by hand:
        // 10 × 5 = 50 in jh_zje, gl_je and gl_kczje, and 10 in kc_sl, t_sl and gl_kc. Changing one
        // alone puts the stock off its ledger, which is what the check test does on purpose.
        insertRow(QStringLiteral("jxc_jhd"), {{"j_sn", "CJ2502010001"}, {"ghs_sn", "100001"}, {"ck_sn", kMain}, {"j_jhrq", "2025-02-01"},
                                              {"u_sn", "1001"}, {"j_status", 1}, {"a_name", "admin"}});
        insertRow(QStringLiteral("jxc_jhsp"), {{"j_sn", "CJ2502010001"}, {"g_sn", kG}, {"jh_sl", 10}, {"jh_zsl", 10}, {"jh_dj", 5},
                                               {"jh_zje", 50}});
        insertRow(QStringLiteral("jxc_kcsp"), {{"g_sn", kG}, {"ck_sn", kMain}, {"kc_sl", 10}, {"kc_zsl", 10}, {"kc_cbj", 5}, {"kc_xssl", 0}});
        insertRow(QStringLiteral("jxc_tkc"), {{"g_sn", kG}, {"ck_sn", kMain}, {"t_ph", "P1"}, {"t_yxq", "2027-06"}, {"t_scrq", "2024-06-01"},
                                              {"t_mjph", ""}, {"t_sl", 10}, {"t_jhrq", "2025-02-01"}});
        insertRow(QStringLiteral("jxc_goodslist"), {{"gl_flag", "cj"}, {"gl_djh", "CJ2502010001"}, {"gl_kdrq", "2025-02-01"}, {"g_sn", kG},
                                                    {"ck_sn", kMain}, {"gl_sl", 10}, {"gl_je", 50}, {"gl_kc", 10}, {"gl_pjjj", 5},
                                                    {"gl_kczje", 50}, {"gl_sqsl", 0}, {"gl_sqje", 0}});
    }
};

// Received, transferred by an approved transfer and sold: each line on the card, the transfer
// once per side; the transfer previews through its template.
TEST_F(KcToolsWindowsTest, CardOfAGoodsShowsReceiptTransferAndSale)
{
    receive();
    // The batch number and both dates repeat those of the batch from receive(), so the transfer
    // draws on stock that exists: 4 of the 10, worth 4 × 5 = 20.
    insertRow(QStringLiteral("jxc_dbsp"), {{"gl_djh", "DB2502050001"}, {"g_sn", kG}, {"db_sl", 4}, {"db_zsl", 4}, {"db_dj", 5},
                                           {"db_zje", 20}, {"t_ph", "P1"}, {"t_yxq", "2027-06"}, {"t_scrq", "2024-06-01"}, {"t_mjph", ""},
                                           {"a_name", "admin"}});
    // Status 0 leaves the transfer pending, so that the approval below does the real posting and
    // gives the branch its stock row.
    insertRow(QStringLiteral("jxc_kcdbd"), {{"gl_djh", "DB2502050001"}, {"ck_out", kMain}, {"ck_in", kBranch}, {"db_dbrq", "2025-02-05"},
                                            {"db_status", 0}, {"u_sn", "1001"}, {"a_name", "admin"}});
    ASSERT_EQ(approveStockDoc(transferPosting(), QStringLiteral("DB2502050001")).result, DocResult::Done);
    // The sale goes in already at status 1 and is never posted, so it has no ledger row and takes
    // no stock; the card must list it all the same.
    insertRow(QStringLiteral("jxc_lsxsd"), {{"gl_djh", "XS2502060001"}, {"kh_sn", "100001"}, {"ck_sn", kBranch}, {"ls_xsrq", "2025-02-06"},
                                            {"u_sn", "1001"}, {"ls_status", 1}, {"a_name", "admin"}});
    insertRow(QStringLiteral("jxc_lsxssp"), {{"gl_djh", "XS2502060001"}, {"g_sn", kG}, {"ls_sl", 1}, {"ls_zsl", 1}, {"ls_dj", 9},
                                             {"ls_zje", 9}});

    TF_Kccx q;
    // Rejecting closes the card at once, but the window keeps the object, and the test goes on
    // working with it through card().
    q.runModal = [](QDialog&) { return int(QDialog::Rejected); };
    q.FormActivate();
    ASSERT_GT(q.Q_Kccx1.rowCount(), 0);
    // The detail button works on the current row, so one has to be selected first; the card's
    // title then proves which goods was passed on.
    q.cxGrid1->view()->setCurrentIndex(q.Q_Kccx1.index(0, 0));
    q.btnMxClick();
    TF_Kccx_Mx* card = q.card();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->windowTitle(), QStringLiteral("商品库存明细表(阿莫西林)"));
    // The documents date from February 2025, so the range has to start before them.
    card->tdate1->setDate(QDate(2025, 1, 1));
    card->query();
    const int djh = card->Q_KccxMx1.record().indexOf(QStringLiteral("djh"));
    QStringList numbers;
    for (int r = 0; r < card->Q_KccxMx1.rowCount(); ++r)
        numbers << card->Q_KccxMx1.data(card->Q_KccxMx1.index(r, djh)).toString();
    // The order is not by date: the sale of 6 February stands before the transfer of 5 February,
    // and the transfer fills two rows, one for each warehouse.
    EXPECT_EQ(numbers, (QStringList{"CJ2502010001", "XS2502060001", "DB2502050001", "DB2502050001"}));
    EXPECT_EQ(card->Q_KccxMx2.rowCount(), 2);  // stock in both warehouses
    // Narrowing to transfers also puts one in row 0, which the preview below relies on.
    card->filterDocuments(QStringLiteral("db"));
    EXPECT_EQ(card->Q_KccxMx1.rowCount(), 2);
    shot(*card, QStringLiteral("kccx_mx"));

    bool previewed = false;
    // Taking the report here keeps a preview from opening, and the flag shows that the click
    // really reached the report.
    card->runReport = [&](const Report& r) {
        previewed = true;
        pdf(r, QStringLiteral("kccx_mx_db"));
    };
    card->grid1->view()->setCurrentIndex(card->Q_KccxMx1.index(0, djh));
    EXPECT_TRUE(card->btnChaKanClick());
    EXPECT_TRUE(previewed);
}

// A stock row set off its ledger is listed by the check, and the sync chosen in its dialog
// repairs it.
TEST_F(KcToolsWindowsTest, CheckListsAStockRowOffItsLedgerAndTheSyncRepairsIt)
{
    receive();
    // No where clause is needed, as receive() made the one stock row. It now says 7 while the
    // ledger balance says 10.
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=7, kc_zsl=7"));
    TF_Kccx q;
    int checks = 0;
    // One lambda answers three kinds of dialog and is entered again while its first branch is
    // still running: the recalculation and sync buttons of the check dialog open their own dialogs
    // through it. Only the check dialog is counted, so checks ends at 1.
    q.runModal = [&](QDialog& d) {
        if (auto* hd = qobject_cast<TF_kccx_Hd*>(&d)) {
            ++checks;
            hd->FormActivate();
            EXPECT_EQ(hd->rows().size(), 1u);
            shot(*hd, QStringLiteral("kccx_hd"));
            hd->btnJsClick();  // the ledger's own balance is right: still listed
            EXPECT_EQ(hd->rows().size(), 1u);
            hd->btnTbClick();
            EXPECT_TRUE(hd->rows().empty());
        } else if (auto* js = qobject_cast<TF_Kccx_Js*>(&d)) {
            js->tdate1->setDate(QDate(2025, 1, 1));
            shot(*js, QStringLiteral("kccx_js"));
            EXPECT_TRUE(js->btnOKClick());
        } else if (auto* tb = qobject_cast<TF_Kccx_Tb*>(&d)) {
            // The choice offered first replaces the stock quantity with the ledger balance, which
            // is why 7 becomes 10 and not the other way round.
            EXPECT_EQ(tb->comKctb->currentText(), QStringLiteral("用结存数量替换当前库存数量"));
            shot(*tb, QStringLiteral("kccx_tb"));
            const PressEnter enter;
            EXPECT_FALSE(tb->btnOKClick()) << "a stray Enter keeps the stock";
            EXPECT_EQ(enter.noFirst().size(), 1);
            // Only an explicit Yes lets the sync run; the same click was refused just before.
            prompt->answers = {Prompt::Answer::Yes};
            EXPECT_TRUE(tb->btnOKClick());
        }
        return int(QDialog::Accepted);
    };
    q.FormActivate();
    ASSERT_TRUE(q.btnHd->isEnabled());
    q.btnHdClick();
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(prompt->saw(QStringLiteral("重新计算完成！")));
    EXPECT_TRUE(prompt->saw(QStringLiteral("同步完成！")));
    EXPECT_EQ(getSqlValue(QStringLiteral("select kc_sl from jxc_kcsp")).toDouble(), 10);

    // Another role has no check.
    roleSn = QStringLiteral("100002");
    // The button's state is settled on activation, so the new role shows only after activating
    // again.
    q.FormActivate();
    EXPECT_FALSE(q.btnHd->isEnabled());
}

// Both average dialogs refuse a negative cost and stay open; a good one is written.
TEST_F(KcToolsWindowsTest, AverageDialogsRefuseANegativeCost)
{
    receive();
    TF_Spjjxg w;
    int shown = 0;
    // The lambda tries the bad value and the good one in the same dialog, which shows that a
    // refusal leaves it usable.
    w.runModal = [&](QDialog& d) {
        auto* modi = qobject_cast<TF_Spjjxg_Modi*>(&d);
        EXPECT_NE(modi, nullptr);
        ++shown;
        modi->txjj->setValue(-1);
        EXPECT_FALSE(modi->btnOKClick());
        EXPECT_EQ(prompt->last()->text, QStringLiteral("商品均价不能为负数！"));
        modi->txjj->setValue(6.5);
        shot(*modi, QStringLiteral("spjjxg_modi"));
        return modi->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    w.FormActivate();
    ASSERT_EQ(w.Q_Spjj.rowCount(), 1);
    w.cxGrid1->view()->setCurrentIndex(w.Q_Spjj.index(0, 1));
    w.btnModiClick();
    EXPECT_EQ(shown, 1);
    // One edit has to reach both places that hold the average, the stock row and the goods row;
    // both started at 5.
    EXPECT_EQ(getSqlValue(QStringLiteral("select kc_cbj from jxc_kcsp")).toDouble(), 6.5);
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {kG}).toDouble(), 6.5);
    shot(w, QStringLiteral("spjjxg"));

    // This dialog is opened directly, without its list window; the code -1 goes with the name for
    // all warehouses.
    TF_Kccx_Jj jj;
    jj.open(kG, QStringLiteral("阿莫西林"), QStringLiteral("所有仓库"), QStringLiteral("-1"), 6.5);
    // A value just below zero checks that the limit is zero itself, not some rounded figure.
    jj.txjj->setValue(-0.01);
    EXPECT_FALSE(jj.btnOKClick());
    EXPECT_EQ(prompt->last()->text, QStringLiteral("商品均价不能为负数！"));
    // The 6.5 is still the one written by the first dialog, so the refusal wrote nothing.
    EXPECT_EQ(getSqlValue(QStringLiteral("select kc_cbj from jxc_kcsp")).toDouble(), 6.5);
}

// The alarm: a new minimum takes a whole number only and drops the goods off the list; the
// history of the listed goods shows its receipt.
TEST_F(KcToolsWindowsTest, AlarmMinimumTakesAWholeNumber)
{
    receive();
    // A minimum of 20 against a stock of 10 puts the goods on the alarm list.
    execSql(QStringLiteral("update jxc_goods set g_zdkc=20 where g_sn=?"), {kG});
    TF_Kcbj w;
    // Captured by reference, so the value set just before the click is the one the dialog
    // receives.
    QString typed;
    w.runModal = [&](QDialog& d) {
        auto* modi = qobject_cast<TF_Kcbj_Modi*>(&d);
        // The field starts at 1, not at the stored minimum of 20.
        EXPECT_EQ(modi->tsl->text(), QStringLiteral("1"));
        modi->tsl->setText(QStringLiteral("2.5"));
        EXPECT_FALSE(modi->btnOKClick());
        modi->tsl->setText(typed);
        return modi->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    w.FormActivate();
    ASSERT_EQ(w.Q_Goods5.rowCount(), 1);
    // The receipt is dated 1 February 2025, so the history has to start before that to show it.
    w.tdate1->setDate(QDate(2025, 1, 1));
    w.showHistory();
    EXPECT_EQ(w.Q_Jhxsmx.rowCount(), 1);
    shot(w, QStringLiteral("kcbj"));
    w.runReport = [](const Report& r) { pdf(r, QStringLiteral("kcbj_list")); };
    w.btnPrinClick();
    typed = QStringLiteral("5");
    w.btnModi1Click();
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_zdkc from jxc_goods where g_sn=?"), {kG}).toInt(), 5);
    // With the minimum at 5 and the stock at 10, the goods no longer falls short and leaves the
    // list.
    EXPECT_EQ(w.Q_Goods5.rowCount(), 0);
}

// Covers the two ways to narrow the goods list, by class in the tree and by typed key, and the
// class search that moves the tree. No receipt is needed, because the list shows goods without
// stock rows.
TEST_F(KcToolsWindowsTest, GoodsLookupByClassAndByKey)
{
    execSql(QStringLiteral("insert into jxc_goodsclass (gc_name,gc_pid,gc_cid,gc_sn,gc_jm) values ('中药',2,3,'1000100','ZY')"));
    insertRow(QStringLiteral("jxc_goods"), {{"g_sn", "10000002"}, {"g_name", "板蓝根"}, {"g_jm", "BLG"}, {"gc_sn", "1000100"}, {"g_jy", 1}});
    // The right must be dropped before activation, which hides the cost column; TearDown restores
    // it.
    rightCbj = false;
    TF_Spcx w;
    w.FormActivate();
    EXPECT_EQ(w.Q_Goods.rowCount(), 2);  // the disabled goods too
    EXPECT_TRUE(w.cxGridView->view()->isColumnHidden(9));  // 预设进价 without the cost right
    // The search is recursive because the class may sit below the top level; value(0) yields null
    // when nothing matches, hence the assertion.
    QTreeWidgetItem* herbs = w.DBTreeView->findItems(QStringLiteral("中药"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_NE(herbs, nullptr);
    w.classClicked(herbs);
    EXPECT_EQ(w.Q_Goods.rowCount(), 1);
    // The key searches every class, not only the one clicked.
    w.tkey2->setText(QStringLiteral("amxl"));
    w.searchGoods();
    ASSERT_EQ(w.Q_Goods.rowCount(), 1);
    EXPECT_EQ(w.Q_Goods.data(w.Q_Goods.index(0, 0)).toString(), kG);
    // A class name that matches nothing leaves the tree where it is.
    QTreeWidgetItem* before = w.DBTreeView->currentItem();
    EXPECT_FALSE(w.findClass(QStringLiteral("无此类")));
    EXPECT_EQ(w.DBTreeView->currentItem(), before);
    // The class is also found by its gc_jm, again regardless of case, and this time the tree moves
    // to it.
    EXPECT_TRUE(w.findClass(QStringLiteral("zy")));
    EXPECT_EQ(w.DBTreeView->currentItem(), herbs);
    shot(w, QStringLiteral("spcx"));
}

}  // namespace
