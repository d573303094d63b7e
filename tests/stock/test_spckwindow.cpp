/*
 * Drives the outbound window against a test database in which one approved sale, XS1, waits to be
 * shipped. The fixture seeds goods, stock, batches and the sale; the tests press the window's own
 * click handlers and then read the tables back as text. Dialogs open through runModal hooks that a
 * test fills before the click, so the checks on a picker or line editor run inside those lambdas.
 * Lines travel from picker or barcode into the entry, from there into a saved document, and
 * approval moves the stock and the sale's shipped quantities. Global parameters such as csShdj,
 * csKc and csTmzdsc steer the branches.
 */
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <cmath>

#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/doc/docquery.h"
#include "core/ledger/kcjs.h"
#include "core/ledger/postspxs.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "core/doc/dockinds.h"
#include "core/ledger/salereturns.h"
#include "sales/xsthrules.h"
#include "stock/spck.h"
#include "stock/spck_add.h"
#include "stock/spck_sele.h"
#include "tests/support/agreeing.h"
#include "tests/support/promptenter.h"
#include "tests/support/shots.h"
#include "tests/support/testdb.h"

// The outbound window end to end: a sale shipped by two documents, one taken back, the rest
// cancelled.

namespace {

// Goods 10000001 and 10000002 are sold 10 and 8 but not shipped when a test begins, which is the
// state the expected quantities below start from.
class SpckWindowTest : public AdminDbTest {
protected:
    // The order matters: goods, stock and batches first, then the sale's lines and header, and the
    // approval last, since it works on the stored rows.
    void SetUp() override
    {
        AdminDbTest::SetUp();
        csSpck = QStringLiteral("1");
        csShdj = QStringLiteral("0");
        // These are globals, not members of the window, so they are set again before each test;
        // some tests change csShdj and csKc halfway through.
        csKp = QStringLiteral("1");
        rightSj = true;
        jeDigits = 2;
        today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // Takes the month part of the date, such as 2025-03 from 2025-03-09, so the month being
        // posted to exists before the sale is approved.
        initKcjs(today.left(7));
        for (const auto& [g, sptm] : {std::pair{"10000001", "6901001"}, std::pair{"10000002", "6901002"}}) {
            insertRow(QStringLiteral("jxc_goods"), {{"g_sn", g}, {"g_name", QStringLiteral("药品") + g}, {"g_jm", "YP"}, {"dw_name", "盒"},
                                                    {"g_sptm", sptm}, {"g_pjjj", 5}, {"g_kc", 50}, {"g_jy", 0}, {"gc_sn", "1000"}});
            // kc_sl and kc_zsl start equal at 50. They part when the sale is approved, because
            // that lowers kc_zsl while kc_sl waits for the goods to leave.
            insertRow(QStringLiteral("jxc_kcsp"), {{"g_sn", g}, {"ck_sn", "100001"}, {"kc_sl", 50}, {"kc_zsl", 50}, {"kc_cbj", 5}, {"kc_xssl", 0}});
            // Batch number, expiry, production date and t_mjph are the same values the sale lines
            // carry below, so shipping finds this batch and lowers its t_sl.
            insertRow(QStringLiteral("jxc_tkc"), {{"g_sn", g}, {"ck_sn", "100001"}, {"t_ph", "B1"}, {"t_yxq", "2027-01"}, {"t_scrq", "2025-01-01"},
                                                  {"t_mjph", ""}, {"t_sl", 50}, {"t_jhrq", "2025-01-01"}});
        }
        // A sale of 10 and 8 at 10 each, approved: the book stock fell, the goods are still there.
        int n = 0;
        for (const auto& [g, sl, sptm] : {std::tuple{"10000001", 10.0, "6901001"}, std::tuple{"10000002", 8.0, "6901002"}}) {
            // n counts the sale lines as they are inserted.
            ++n;
            // The amounts follow from the quantity: 10 at 10 gives ls_je 100 and 8 gives 80, with
            // cost at 5 each. Shipped (ls_cksl) and cancelled (ls_qxsl) both start at 0, so the
            // whole line is open.
            insertRow(QStringLiteral("jxc_lsxssp"),
                      {{"gl_djh", "XS1"}, {"g_sn", g}, {"ls_sl", sl}, {"ls_zsl", sl}, {"ls_dj", 10}, {"ls_je", sl * 10}, {"ls_zje", sl * 10},
                       {"ls_cbj", 5}, {"ls_zcb", sl * 5}, {"ls_lsj", 12}, {"g_zhxs", 1}, {"ls_dzl", 1}, {"ls_tax", 0}, {"ls_taxdj", 10},
                       {"ls_taxje", 0}, {"ls_cksl", 0}, {"ls_qxsl", 0}, {"dw_name", "盒"}, {"g_sptm", sptm}, {"t_ph", "B1"},
                       {"t_yxq", "2027-01"}, {"t_scrq", "2025-01-01"}, {"t_mjph", ""}, {"t_zp", ""}, {"a_name", "admin"}});
        }
        // ls_yfje 180 is the two line amounts together, 100 + 80, and ls_sfje 0 means nothing was
        // paid on it.
        insertRow(QStringLiteral("jxc_lsxsd"), {{"gl_djh", "XS1"}, {"kh_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "1001"}, {"ls_xsrq", today},
                                                {"ls_yfje", 180}, {"ls_sfje", 0}, {"ls_jsfs", 1}, {"ls_kmmc", "现金"}, {"ls_status", 0},
                                                {"ls_yhje", 0}, {"ls_note", "整箱"}, {"a_name", "admin"}, {"gl_djh2", ""}, {"ls_yf", 0},
                                                {"ls_bzf", 0}, {"ls_yffs", ""}, {"ls_fpje", 0}, {"ls_fpno", ""}});
        EXPECT_EQ(approveSpxs(QStringLiteral("XS1")), DocResult::Done);
    }

    // Turns a result into one string per record, fields joined by a bar, so a whole table state
    // compares in a single EXPECT_EQ and a failure prints both sides.
    QStringList rows(const char* sql, const QVariantList& params = {})
    {
        QStringList out;
        QSqlQuery& q = openSelect(QString::fromUtf8(sql), params);
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i) {
                bool isNumber = false;
                // Whatever parses as a number is rounded to four places and printed without
                // trailing zeros, so 9.0000 from the database compares as 9. Text, and an empty
                // field, fails the parse and passes unchanged.
                const double v = q.value(i).toString().toDouble(&isNumber);
                row << (isNumber ? QString::number(std::round(v * 10000) / 10000, 'g', 15) : q.value(i).toString());
            }
            out << row.join(QLatin1Char('|'));
        }
        // The query is held by reference, not owned here, so it is released once the rows are
        // copied out.
        q.finish();
        return out;
    }
    // kc_sl, kc_zsl, g_kc and batch B1 of both goods.
    QStringList stock()
    {
        // The join gives one row per goods because the fixture stores a single batch for each; a
        // second batch would double that goods' row.
        return rows("select k.g_sn, k.kc_sl, k.kc_zsl, d.g_kc, t.t_sl from jxc_kcsp k join jxc_goods d on d.g_sn=k.g_sn join jxc_tkc t on "
                    "t.g_sn=k.g_sn and t.ck_sn=k.ck_sn where k.ck_sn='100001' order by k.g_sn");
    }
    // Read by id, so the lines come in the order SetUp inserted them and callers can rely on
    // 10000001 being first.
    QStringList saleLines() { return rows("select g_sn, ls_cksl, ls_qxsl from jxc_lsxssp where gl_djh='XS1' order by id"); }

    QString today;
};

// The open-sales tab answers the keys its buttons show, as the other query tab does.
TEST_F(SpckWindowTest, TheOpenSalesTabAnswersF2AndEsc)
{
    TF_Spck w;
    w.FormActivate();
    w.cxTab->setCurrentWidget(w.openTab);
    // The spies count real clicked signals, so the test fails both when a key is ignored and when
    // it fires a button twice.
    QSignalSpy searched(w.openTab->btnSearch, &QAbstractButton::clicked);
    QSignalSpy left(w.openTab->btnExit, &QAbstractButton::clicked);
    // The key goes to the window, not to the tab or a button, so it is the window that has to pass
    // it on to the tab in front.
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(searched.count(), 1);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(left.count(), 1);
}

TEST_F(SpckWindowTest, SaleShippedByTwoDocumentsOneTakenBackTheRestCancelled)
{
    TF_Spck w;
    w.FormActivate();
    shot(w, QStringLiteral("spck_entry"));

    // First document: a scan stages one box, the editor makes it 6 (7 is refused: stock of 50
    // holds it, but only 10 were sold and the refusal follows the sale), the picker adds the
    // other goods' 3.
    w.ttm->setText(QStringLiteral("6901001"));
    w.barcodeEnter();
    ASSERT_EQ(w.lineCount(), 1);
    EXPECT_FALSE(w.tpartner->isEnabled()) << "the customer stays while the entry has lines";
    // One hook serves both clicks below: btnModiClick opens the line editor and btnAddClick the
    // picker, and the cast tells which dialog has arrived.
    w.runModal = [](QDialog& d) {
        if (auto* editor = qobject_cast<TF_Spck_Sele*>(&d)) {
            EXPECT_EQ(editor->tgldjh->text(), QStringLiteral("XS1"));
            // 11 is one more than the 10 sold yet far below the 50 in stock, so a refusal here can
            // come from the sale's limit alone.
            editor->tsl->setValue(11);
            EXPECT_FALSE(editor->btnOkClick());
            editor->tsl->setValue(6);
            EXPECT_TRUE(editor->btnOkClick());
        } else if (auto* picker = qobject_cast<TF_Spck_Add*>(&d)) {
            EXPECT_TRUE(picker->btnZdrk->isHidden()) << "a whole sale only into an empty entry";
            EXPECT_EQ(picker->Q_Goods.rowCount(), 2);
            // The second row is goods 10000002, which the proposed quantity of 8 confirms.
            picker->gridGoods->view()->setCurrentIndex(picker->Q_Goods.index(1, 0));
            // The picker has a hook of its own for the editor it opens, and it must be in place
            // before addCurrentGoods runs.
            picker->runModal = [](QDialog& e) {
                auto* editor = qobject_cast<TF_Spck_Sele*>(&e);
                EXPECT_DOUBLE_EQ(editor->tsl->value(), 8);  // the open rest proposed
                editor->tsl->setValue(3);
                editor->btnOkClick();
                return int(QDialog::Accepted);
            };
            picker->addCurrentGoods();
            shot(*picker, QStringLiteral("spck_picker"));
            picker->btnOKClick();
        }
        return int(QDialog::Accepted);
    };
    w.btnModiClick();
    EXPECT_TRUE(prompt->saw(QStringLiteral("出库数量不能大于销售数量！")));
    w.btnAddClick();
    ASSERT_EQ(w.lineCount(), 2);
    // 6 from the edited scan plus 3 from the picker.
    EXPECT_EQ(w.trksl->text().toDouble(), 9);
    // Kept before saving, because the entry goes on under another number afterwards and the later
    // queries need this document's.
    const QString first = w.number();
    ASSERT_TRUE(w.btnOKClick());
    // Status 0 is a saved but unapproved document, the result of csShdj being 0; sale and stock
    // move only at the approval below.
    EXPECT_EQ(rows("select ck_zsl, ck_status, kh_sn from jxc_ckd where gl_djh=?", {first}), QStringList{"9|0|100001"});

    // Approved on the pending tab.
    w.cxTab->setCurrentIndex(1);
    shot(w, QStringLiteral("spck_pending"));
    prompt->fallback = Prompt::Answer::Yes;
    w.checkPendingClick();
    EXPECT_EQ(saleLines(), (QStringList{"10000001|6|0", "10000002|3|0"}));
    // For 10000001: kc_sl, g_kc and the batch drop by the 6 shipped, 50 to 44, while kc_zsl stays
    // at 40, already lowered by the 10 sold. Shipping therefore leaves kc_zsl alone.
    EXPECT_EQ(stock(), (QStringList{"10000001|44|40|44|44", "10000002|47|42|47|47"}));

    // Second document: the open-sales tab stages the whole rest and the entry follows the sale;
    // saved with direct approval.
    w.cxTab->setCurrentWidget(w.openTab);
    ASSERT_EQ(w.openTab->model(0).totalRows(), 1);
    EXPECT_EQ(w.openTab->currentDocument(), QStringLiteral("XS1"));
    shot(w, QStringLiteral("spck_open"));
    ASSERT_TRUE(w.btnZdrk4Click());
    EXPECT_EQ(w.cxTab->currentIndex(), 0);
    // The rest is sold less shipped: 10 - 6 = 4 and 8 - 3 = 5.
    EXPECT_EQ(rows("select ck_sl from jxc_cksp where gl_djh=? order by id", {w.number()}), (QStringList{"4", "5"}));
    // Switched just before the save, so this document is approved by btnOKClick itself and skips
    // the pending tab.
    csShdj = QStringLiteral("1");
    const QString second = w.number();
    ASSERT_TRUE(w.btnOKClick());
    EXPECT_EQ(saleLines(), (QStringList{"10000001|10|0", "10000002|8|0"}));
    // With 10 of 10 and 8 of 8 shipped the sale has no open rest, so a fresh search no longer
    // lists it.
    w.openTab->search();
    EXPECT_EQ(w.openTab->model(0).totalRows(), 0);

    // Taken back on the query tab: the sale is open again by exactly that.
    w.cxTab->setCurrentWidget(w.queryTab);
    shot(w, QStringLiteral("spck_query"));
    ASSERT_EQ(w.queryTab->model(TF_Spck::Documents).totalRows(), 2);
    // The newest document is current without being selected, and btnUnChkClick acts on the current
    // one; were it the first document, the quantities below would be 4 and 5 instead of 6 and 3.
    EXPECT_EQ(w.queryTab->currentDocument(), second);
    w.btnUnChkClick();
    EXPECT_EQ(saleLines(), (QStringList{"10000001|6|0", "10000002|3|0"}));
    EXPECT_EQ(stock(), (QStringList{"10000001|44|40|44|44", "10000002|47|42|47|47"}));

    QList<Report> printed;
    // Collects the report instead of showing it, so its variables can be checked. The lambda
    // refers to the local list, which has to outlive the clicks that use it.
    w.runReport = [&](const Report& r, bool) {
        printed << r;
        return false;
    };
    w.queryTab->setView(TF_Spck::Documents);
    w.queryTab->btnViewClick();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].variable(QStringLiteral("khName")), QStringLiteral("普通客户"));
    pdf(printed[0], QStringLiteral("spck_print"));

    // The rest cancelled: a return of 4 and 5, the book stock back, the physical stock as it is.
    const double balance = getSqlValue(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'")).toDouble();
    w.cxTab->setCurrentWidget(w.openTab);
    ASSERT_EQ(w.openTab->currentDocument(), QStringLiteral("XS1"));
    prompt->clear();
    ASSERT_TRUE(w.btnQxckClick());
    EXPECT_TRUE(prompt->saw(cancelUnshippedQuestion()));
    EXPECT_EQ(saleLines(), (QStringList{"10000001|6|4", "10000002|3|5"}));
    // Only kc_zsl rises, 40 to 44 and 42 to 47: the cancelled goods never left the shelf, so
    // physical stock and batches have nothing to take back.
    EXPECT_EQ(stock(), (QStringList{"10000001|44|44|44|44", "10000002|47|47|47|47"}));
    const QString r = getSqlValue(QStringLiteral("select gl_djh from jxc_xsthd"));
    EXPECT_EQ(rows("select g_sn, th_sl, th_zje from jxc_xsthsp where gl_djh=? order by id", {r}),
              (QStringList{"10000001|4|40", "10000002|5|50"}));
    // The customer's debt falls by the value of the return, 4 × 10 + 5 × 10 = 90, booked as a
    // negative sale amount.
    EXPECT_EQ(rows("select k_djlx, k_yfje from jxc_ysyfk where gl_djh=?", {r}), QStringList{"XS|-90"});
    EXPECT_EQ(rows("select fp_djlx, fp_djtxt, fp_yfje from jxc_fpdjb where gl_djh=?", {r}), QStringList{"XS|顾客退货|-90"});
    // The cash entry is 0, as nothing had been paid on the sale.
    EXPECT_EQ(rows("select xj_je, xj_note from jxc_xjyh where gl_djh=?", {r}), QStringList{"0|单据XS1取消出库"});
    EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'")).toDouble(), balance - 90);
    EXPECT_EQ(w.openTab->model(0).totalRows(), 0);

    // Nothing is open any more: the list is empty and nothing more is cancelled.
    EXPECT_FALSE(w.btnQxckClick());
    // Counts the returns in the whole table, so a second one written by the refused click would
    // show.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_xsthd")).toInt(), 1);
}

// The picker's double click follows csTmzdsc: the line editor without it; with it the whole open
// rest goes into the basket at once, refused when the physical stock cannot ship it. The pending
// list prints the shipped base quantities.
// Saved with direct approval the goods leave at once: a batch emptied since the picking is
// refused without negative stock and asked about, 否 first, with it; nothing is saved before 是.
TEST_F(SpckWindowTest, SavingWithApprovalWeighsTheBatchesFirst)
{
    csShdj = QStringLiteral("1");
    TF_Spck w;
    w.FormActivate();
    w.ttm->setText(QStringLiteral("6901001"));
    w.barcodeEnter();
    ASSERT_EQ(w.lineCount(), 1);
    // Only the batch is emptied; kc_sl stays at 50, so the total stock would still allow the save
    // and just the batch check can stop it.
    execSql(QStringLiteral("update jxc_tkc set t_sl=0 where g_sn='10000001'"));
    // Both messages begin alike; csKc decides whether the ending refuses outright or asks.
    const QString shortIn = QStringLiteral("该单据对应的批号、有效期、生产日期中至少一种商品库存不足，\r\n\r\n“10000001”：");

    csKc = QStringLiteral("0");
    prompt->clear();
    EXPECT_FALSE(w.btnOKClick());
    EXPECT_EQ(prompt->texts(), QStringList{shortIn + QStringLiteral("不能出库！")});
    csKc = QStringLiteral("1");
    {
        // Limited to this block so that it is gone before the scripted Yes below. Enter lands on
        // the first button, 否, and the save stops.
        const PressEnter enter;
        EXPECT_FALSE(w.btnOKClick());
        EXPECT_EQ(enter.noFirst(), QStringList{shortIn + QStringLiteral("出库将会出现负库存，是否继续？")});
    }
    // Counted after both failed attempts, so neither the refusal nor the declined question left a
    // header behind.
    EXPECT_EQ(rows("select count(*) from jxc_ckd"), QStringList{"0"});

    prompt->fallback = Prompt::Answer::Yes;
    ASSERT_TRUE(w.btnOKClick());
    // The scanned single box is taken from an empty batch: 0 - 1 = -1.
    EXPECT_EQ(rows("select t_sl from jxc_tkc where g_sn='10000001'"), QStringList{"-1"});
    EXPECT_EQ(saleLines().first(), QStringLiteral("10000001|1|0"));
}

TEST_F(SpckWindowTest, DoubleClickByParameterAndThePendingListPrint)
{
    TF_Spck w;
    w.FormActivate();
    // Leaves 5 on hand against an open rest of 8, so the quick add of the second goods must fail
    // while the first, 10 against 50, goes through.
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=5 where g_sn='10000002'"));
    int edited = 0;
    w.runModal = [&](QDialog& d) {
        auto* picker = qobject_cast<TF_Spck_Add*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        picker->runModal = [&](QDialog& e) {
            // Counts openings of the line editor, as the comparison adds 1 or 0. The editor is
            // then rejected, which is why the basket is still empty after the first double click.
            edited += qobject_cast<TF_Spck_Sele*>(&e) != nullptr;
            return int(QDialog::Rejected);
        };
        EXPECT_EQ(picker->Q_Goods.rowCount(), 2);
        picker->gridGoods->view()->setCurrentIndex(picker->Q_Goods.index(0, 1));
        csTmzdsc = QStringLiteral("0");
        picker->goodsDoubleClick();
        EXPECT_EQ(edited, 1);
        EXPECT_EQ(picker->basketCount(), 0);

        csTmzdsc = QStringLiteral("1");
        EXPECT_TRUE(picker->goodsDoubleClick());
        // The basket lives in a table keyed by user, and the full 10 arrives there without an
        // editor.
        EXPECT_EQ(rows("select g_sn, ts_sl from jxc_tempspxf2 where a_name=?", {adminName}), QStringList{"10000001|10"});
        picker->gridGoods->view()->setCurrentIndex(picker->Q_Goods.index(1, 1));
        prompt->clear();
        EXPECT_FALSE(picker->goodsDoubleClick());
        EXPECT_TRUE(prompt->saw(QStringLiteral("出库数量不能大于库存数量，请使用\r\n\r\n“加入所选商品”按钮，调整出库数量！")));
        EXPECT_EQ(picker->basketCount(), 1);
        // Still 1 from the first double click, so neither the accepted nor the refused quick add
        // opened the editor.
        EXPECT_EQ(edited, 1);
        picker->btnOKClick();
        return int(QDialog::Accepted);
    };
    w.btnAddClick();
    csTmzdsc = QStringLiteral("0");
    ASSERT_EQ(w.lineCount(), 1);
    // csShdj is 0 here, so the document is saved unapproved and turns up in the pending list.
    ASSERT_TRUE(w.btnOKClick());

    w.cxTab->setCurrentIndex(1);
    w.pendingTab->search();
    ASSERT_EQ(w.pendingTab->Q_Shdj.rowCount(), 1);
    QList<Report> printed;
    w.runReport = [&](const Report& r, bool) {
        printed << r;
        return false;
    };
    w.pendingTab->printList();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].title, QStringLiteral("待审核出库单"));
    ASSERT_EQ(printed[0].data.rows.size(), 1);
    EXPECT_DOUBLE_EQ(printed[0].data.value(0, QStringLiteral("ck_zsl")).toDouble(), 10);
}

// Another station takes the sale's approval back while the line editor is open: its OK says so,
// as the stage, the copy and the save do, and writes nothing.
TEST_F(SpckWindowTest, ASaleTakenBackMeanwhileIsNamedByTheLineEditor)
{
    TF_Spck w;
    w.FormActivate();
    // Set at the end of the editor's hook and asserted after the click; without it the test would
    // pass even if no dialog opened and none of the inner checks ran.
    bool edited = false;
    w.runModal = [&](QDialog& d) {
        auto* picker = qobject_cast<TF_Spck_Add*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        picker->gridGoods->view()->setCurrentIndex(picker->Q_Goods.index(0, 1));
        picker->runModal = [&](QDialog& e) {
            auto* editor = qobject_cast<TF_Spck_Sele*>(&e);
            if (!editor)
                return int(QDialog::Rejected);
            // Done inside the editor's hook, after the picker has read its rows and before OK, so
            // the editor works from data that is no longer true.
            EXPECT_EQ(agreeing([](const ApprovalRequest& r) { return unapproveDocument(spxsKind(), QStringLiteral("XS1"), r); }).result,
                      DocResult::Done);
            // 1 is within both the sale and the stock, leaving the lost approval as the one reason
            // to refuse.
            editor->tsl->setValue(1);
            prompt->clear();
            EXPECT_FALSE(editor->btnOkClick());
            EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("商品销售单【XS1】没有审核或已经取消审核，\r\n\r\n不能出库！")});
            edited = true;
            return int(QDialog::Rejected);
        };
        picker->addCurrentGoods();
        EXPECT_EQ(picker->basketCount(), 0);
        // The quick add of the same row, still listed, says it too.
        picker->runModal = [](QDialog&) {
            ADD_FAILURE() << "the quick add opened an editor";
            return int(QDialog::Rejected);
        };
        csTmzdsc = QStringLiteral("1");
        prompt->clear();
        EXPECT_FALSE(picker->goodsDoubleClick());
        EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("商品销售单【XS1】没有审核或已经取消审核，\r\n\r\n不能出库！")});
        EXPECT_EQ(picker->basketCount(), 0);
        return int(QDialog::Rejected);
    };
    w.btnAddClick();
    ASSERT_TRUE(edited);
}

// Another station returns the sale whole while the outbound window shows it: 取消出库, the picker's
// quick add and the line editor each say which sale was returned whole, and nothing is written.
TEST_F(SpckWindowTest, ASaleReturnedWholeMeanwhileIsNamedWhereverItIsPicked)
{
    // Plays the other station: stages the whole sale under a new return number and saves it,
    // giving back that number, or an empty text when the save fails. It is called twice below.
    const auto returnWhole = [this] {
        const XsthWholeSale r = prepareWholeXsth(QStringLiteral("XS1"), docOpeningNumber(xsthKind()), today);
        XsthHeader h;
        h.partnerSn = r.khSn;
        h.ckSn = QStringLiteral("100001");
        h.uSn = QStringLiteral("1001");
        h.date = today;
        // The full value of the sale, 10 × 10 + 8 × 10.
        h.yfje = 180;
        return saveXsth(r.number, docEntryFigures(xsthKind(), r.number), h, false, QStringLiteral("XS1"));
    };
    // Taken from the program's own text function, so all three places are held to the same
    // message.
    const QString held = heldSaleText(QStringLiteral("XS1"));
    TF_Spck w;
    w.FormActivate();
    csTmzdsc = QStringLiteral("1");
    bool picked = false;
    QString xt;
    w.runModal = [&](QDialog& d) {
        auto* picker = qobject_cast<TF_Spck_Add*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        EXPECT_EQ(picker->Q_Goods.rowCount(), 2);
        // Saved while the picker lists the sale's lines.
        xt = returnWhole();
        EXPECT_FALSE(xt.isEmpty());
        picker->gridGoods->view()->setCurrentIndex(picker->Q_Goods.index(0, 1));
        prompt->clear();
        EXPECT_FALSE(picker->goodsDoubleClick());
        EXPECT_EQ(prompt->texts(), QStringList{held});
        picker->runModal = [&](QDialog& e) {
            auto* editor = qobject_cast<TF_Spck_Sele*>(&e);
            EXPECT_NE(editor, nullptr);
            if (!editor)
                return int(QDialog::Rejected);
            editor->tsl->setValue(1);
            prompt->clear();
            EXPECT_FALSE(editor->btnOkClick());
            EXPECT_EQ(prompt->texts(), QStringList{held});
            return int(QDialog::Rejected);
        };
        picker->addCurrentGoods();
        EXPECT_EQ(picker->basketCount(), 0);
        picked = true;
        return int(QDialog::Rejected);
    };
    w.btnAddClick();
    ASSERT_TRUE(picked);

    // The open-sales tab was read before the return: 取消出库 tells why it stops.
    deletePendingXsth(xt);
    w.cxTab->setCurrentWidget(w.openTab);
    w.openTab->search();
    ASSERT_EQ(w.openTab->currentDocument(), QStringLiteral("XS1"));
    xt = returnWhole();
    ASSERT_FALSE(xt.isEmpty());
    prompt->clear();
    // Yes is needed to get past the question, since the check for a returned sale comes after it,
    // as the order of the two texts shows.
    prompt->fallback = Prompt::Answer::Yes;
    EXPECT_FALSE(w.btnQxckClick());
    EXPECT_EQ(prompt->texts(), (QStringList{cancelUnshippedQuestion(), held}));
    // Both figures stay 0: the pending return has not marked the lines as cancelled, and the
    // stopped cancellation added nothing.
    EXPECT_EQ(saleLines(), (QStringList{"10000001|0|0", "10000002|0|0"}));
    EXPECT_EQ(rows("select gl_djh from jxc_xsthd"), QStringList{xt});
    // The test does not search again here, so the empty list shows that the refused cancellation
    // re-read it.
    EXPECT_EQ(w.openTab->model(0).totalRows(), 0);
}

}  // namespace
