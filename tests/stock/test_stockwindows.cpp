#include <QCheckBox>
#include <tuple>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "core/combos.h"
#include "core/dcomm.h"
#include "core/formats.h"
#include "core/modidate.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "platform/report/report.h"
#include "platform/report/reportrender.h"
#include "core/poststock.h"
#include "stock/kccx.h"
#include "stock/kcdb.h"
#include "stock/kcdb_add.h"
#include "stock/kcdb_sele.h"
#include "tests/support/shots.h"
#include "tests/support/testdb.h"

namespace {

class StockWindowsTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        csKc = QStringLiteral("0");
        csShdj = QStringLiteral("0");
        csDbdj = QStringLiteral("0");
        rightCbj = rightSj = true;
        insertRow(QStringLiteral("jxc_ckxx"), {{"ck_sn", "100003"}, {"ck_name", "分仓库"}, {"ck_asn", "100001,"}});
        for (const auto& [g, name, sl] : {std::tuple{"10000001", "阿莫西林", 30.0}, std::tuple{"10000002", "板蓝根", 0.0}}) {
            insertRow(QStringLiteral("jxc_goods"), {{"g_sn", g}, {"g_name", QString::fromUtf8(name)}, {"g_jm", "YP"}, {"dw_name", "盒"},
                                                    {"g_pjjj", 8}, {"g_sj", 12}, {"g_kc", sl}, {"gc_sn", "1000"}, {"g_jy", 0}});
            insertRow(QStringLiteral("jxc_kcsp"), {{"g_sn", g}, {"ck_sn", "100001"}, {"kc_sl", sl}, {"kc_zsl", sl}, {"kc_cbj", 8},
                                                   {"kc_xssl", 0}});
            insertRow(QStringLiteral("jxc_tkc"), {{"g_sn", g}, {"ck_sn", "100001"}, {"t_ph", "P1"}, {"t_yxq", "2027-01"},
                                                  {"t_scrq", "2024-01-01"}, {"t_mjph", ""}, {"t_sl", sl}, {"t_jhrq", "2024-02-01"}});
        }
    }
};

// Under a scripted prompt: a transfer entered through the picker and the line editor, saved,
// approved and browsed in the stock window.
TEST_F(StockWindowsTest, TransferEnteredSavedAndSeenInTheStockQuery)
{
    TF_Kcdb w;
    int modal = 0;
    w.runModal = [&](QDialog& d) {
        ++modal;
        if (auto* picker = qobject_cast<TF_Kcdb_Add*>(&d)) {
            picker->goodsGrid->view()->setCurrentIndex(picker->Q_Goods.index(0, 0));
            picker->runModal = [](QDialog& e) {
                auto* editor = qobject_cast<TF_Kcdb_Sele*>(&e);
                editor->tsl->setValue(50);  // more than the batch holds
                editor->btnOkClick();
                editor->tsl->setValue(5);
                editor->btnOkClick();
                return int(QDialog::Accepted);
            };
            picker->addCurrent();
            picker->addCurrent();  // the same goods again
            picker->btnOkClick();
        }
        return int(QDialog::Accepted);
    };
    w.FormActivate();
    const QString number = w.number();
    EXPECT_EQ(w.gldjh->text(), number);
    EXPECT_EQ(w.comCk->currentText(), QStringLiteral("主仓库"));
    EXPECT_FALSE(w.btnModi->isVisibleTo(&w));

    w.btnAddClick();
    EXPECT_EQ(modal, 1);
    EXPECT_TRUE(prompt->saw(QStringLiteral("调拨数量不能大于库存数量，重新输入！")));
    EXPECT_TRUE(prompt->saw(QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！")));
    ASSERT_EQ(w.Q_Dbsp.rowCount(), 1);
    EXPECT_FALSE(w.comCk->isEnabled());
    EXPECT_TRUE(w.btnModi->isVisibleTo(&w));
    EXPECT_NEAR(w.Q_Dbsp.data(w.Q_Dbsp.index(0, 7)).toDouble(), 40, 1e-9);
    shot(w, QStringLiteral("kcdb_entry"));

    // Equal warehouses are refused before anything is saved or printed.
    w.comCk2->setCurrentIndex(w.comCk->currentIndex());
    EXPECT_FALSE(w.btnOKClick());
    EXPECT_FALSE(w.previewClick());
    EXPECT_EQ(prompt->last()->text, QStringLiteral("调出仓库与调入仓库不能相同！"));
    w.comCk2->setCurrentIndex(findComboSn(w.comCk2, QStringLiteral("100003")));

    bool printed = false;
    w.runReport = [&](const Report& r, bool) {
        printed = r.data.rows.size() == 1;
        pdf(r, QStringLiteral("kcdb_print"));
        return false;
    };
    EXPECT_TRUE(w.previewClick());
    EXPECT_TRUE(printed);

    prompt->clear();
    ASSERT_TRUE(w.btnOKClick());
    EXPECT_TRUE(prompt->texts().last().startsWith(QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？")));
    EXPECT_EQ(getSqlValue(QStringLiteral("select db_status from jxc_kcdbd where gl_djh=?"), {number}), QStringLiteral("0"));
    EXPECT_NE(w.number(), number);  // the entry starts afresh
    EXPECT_EQ(w.Q_Dbsp.rowCount(), 0);

    ASSERT_EQ(approveStockDoc(transferPosting(), number).result, StockPostingOutcome::Result::Done);

    TF_Kccx q;
    q.runModal = [](QDialog&) { return int(QDialog::Rejected); };
    q.FormActivate();
    EXPECT_EQ(q.Q_Kccx1.totalRows(), 2);
    q.comCk->setCurrentIndex(findComboSn(q.comCk, QStringLiteral("100003")));
    ASSERT_EQ(q.Q_Kccx1.totalRows(), 1);
    EXPECT_NEAR(q.Q_Kccx1.data(q.Q_Kccx1.index(0, 2)).toDouble(), 5, 1e-9);
    EXPECT_EQ(q.cxGrid1->footerText(2), formatSl(5));
    shot(q, QStringLiteral("kccx_stock"));
    q.runReport = [](const Report& r) { pdf(r, QStringLiteral("kccx_list")); };
    q.btnPrintClick();

    q.cxTab->setCurrentIndex(1);
    EXPECT_EQ(q.Q_Tkc.totalRows(), 3);  // the empty batch of 板蓝根 is listed
    prompt->answers = {Prompt::Answer::Yes};
    q.btnDele0Click();
    EXPECT_EQ(q.Q_Tkc.totalRows(), 2);
    shot(q, QStringLiteral("kccx_batches"));

    q.cxTab->setCurrentIndex(2);
    q.comCk3->setCurrentIndex(findComboSn(q.comCk3, QStringLiteral("100003")));
    ASSERT_EQ(q.Q_Kccx2.totalRows(), 1);
    EXPECT_NEAR(q.Q_Kccx2.data(q.Q_Kccx2.index(0, 7)).toDouble(), 5, 1e-9);
    shot(q, QStringLiteral("kccx_history"));
}

TEST_F(StockWindowsTest, ClosingWithLinesAsksAndCancelKeepsThem)
{
    TF_Kcdb w;
    w.FormActivate();
    insertRow(QStringLiteral("jxc_dbsp"), {{"gl_djh", w.number()}, {"g_sn", "10000001"}, {"db_sl", 1}, {"db_zsl", 1}, {"a_name", "admin"}});
    w.openGridViewData(w.number());
    prompt->answers = {Prompt::Answer::Cancel};
    w.reject();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("当前单据还未保存，是否保存？"));
    EXPECT_EQ(w.lineCount(), 1);
    prompt->answers = {Prompt::Answer::No};
    w.reject();
    w.openGridViewData(w.number());
    EXPECT_EQ(w.lineCount(), 0);
}

// Saves a pending transfer of `sl` of 阿莫西林's batch from the main warehouse to 分仓库 through the
// window's entry tab, and returns its number.
QString savePending(TF_Kcdb& w, double sl, const QString& note = {})
{
    w.FormActivate();
    const QString number = w.number();
    w.runModal = [sl](QDialog& d) {
        if (auto* picker = qobject_cast<TF_Kcdb_Add*>(&d)) {
            picker->goodsGrid->view()->setCurrentIndex(picker->Q_Goods.index(0, 0));
            picker->runModal = [sl](QDialog& e) {
                auto* editor = qobject_cast<TF_Kcdb_Sele*>(&e);
                editor->tsl->setValue(sl);
                editor->btnOkClick();
                return int(QDialog::Accepted);
            };
            picker->addCurrent();
            picker->btnOkClick();
        }
        return int(QDialog::Accepted);
    };
    w.btnAddClick();
    w.comCk2->setCurrentIndex(findComboSn(w.comCk2, QStringLiteral("100003")));
    w.tnote->setText(note);
    EXPECT_TRUE(w.btnOKClick());
    return number;
}

double stockIn(const char* ck, const char* g = "10000001")
{
    return getSqlVariant(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?"), {QString::fromLatin1(g), QString::fromLatin1(ck)})
        .toDouble();
}

// The pending tab: search, approval of one, "审核全部" behind a later stocktake, re-dating and
// deleting the last line of a pending transfer.
TEST_F(StockWindowsTest, PendingTransfersApprovedRedatedAndDeleted)
{
    TF_Kcdb w;
    const QString first = savePending(w, 4, QStringLiteral("第一"));
    const QString second = savePending(w, 6, QStringLiteral("100%_调拨"));
    ASSERT_NE(first, second);

    w.cxTab->setCurrentIndex(1);  // showing the tab lists the pending transfers, newest first
    ASSERT_EQ(w.Q_Kcdbsh.rowCount(), 2);
    EXPECT_EQ(w.pendingNumber(), second);
    EXPECT_EQ(w.Q_Kcdbsh.data(w.Q_Kcdbsh.index(0, 2)).toString(), QStringLiteral("分仓库"));
    EXPECT_EQ(w.lShPartner->text(), second);
    ASSERT_EQ(w.Q_Kcdbsh2.rowCount(), 1);
    EXPECT_NEAR(w.Q_Kcdbsh2.data(w.Q_Kcdbsh2.index(0, 4)).toDouble(), 6, 1e-9);
    shot(w, QStringLiteral("kcdb_pending"));

    // % and _ in the key are matched as typed, not as wildcards.
    for (const auto& [key, rows] : {std::pair{"100%_", 1}, std::pair{"0_%", 0}, std::pair{"分仓", 2}}) {
        w.tchkKey->setText(QString::fromUtf8(key));
        w.btnSearch2Click();
        EXPECT_EQ(w.Q_Kcdbsh.rowCount(), rows) << key;
    }
    w.tchkKey->clear();
    w.btnSearch2Click();

    // A stocktake dated after today refuses every listed transfer and approves none.
    const QString tomorrow = QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    execSql(QStringLiteral("insert into jxc_kcpd (gl_djh,pd_rq,pd_status,ck_sn) values ('PD1',?,0,'100001')"), {tomorrow});
    prompt->clear();
    w.checkAllClick();
    int refusals = 0;
    for (const QString& t : prompt->texts())
        refusals += t.startsWith(QStringLiteral("还有未审核的库存盘点单")) ? 1 : 0;
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(w.Q_Kcdbsh.rowCount(), 2);
    execSql(QStringLiteral("delete from jxc_kcpd"));

    // One approved from the list: its stock moves and it leaves the list.
    w.selectPending(first);
    prompt->clear();
    w.checkPendingClick();
    EXPECT_EQ(prompt->texts().value(0), QStringLiteral("您确定要审核当前选中的单据吗！"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select db_status from jxc_kcdbd where gl_djh=?"), {first}), QStringLiteral("1"));
    EXPECT_NEAR(stockIn("100003"), 4, 1e-9);
    EXPECT_NEAR(stockIn("100001"), 26, 1e-9);
    ASSERT_EQ(w.Q_Kcdbsh.rowCount(), 1);

    // Re-dated: header and lines move to a number of the new day.
    w.runModal = [](QDialog& d) {
        auto* date = qobject_cast<TF_ModiDate*>(&d);
        date->dateCg->setDate(QDate::currentDate().addDays(-3));
        date->btnSaveClick();
        return int(QDialog::Accepted);
    };
    w.btnModiDateClick();
    const QString moved = w.pendingNumber();
    EXPECT_NE(moved, second);
    EXPECT_TRUE(moved.startsWith(QStringLiteral("DB") + QDate::currentDate().addDays(-3).toString(QStringLiteral("yyMMdd"))));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_dbsp where gl_djh=?"), {moved}), QStringLiteral("1"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select db_dbrq from jxc_kcdbd where gl_djh=?"), {moved}),
              QDate::currentDate().addDays(-3).toString(QStringLiteral("yyyy-MM-dd")));

    // Approved meanwhile by another workstation: the date change is refused and nothing moves.
    execSql(QStringLiteral("update jxc_kcdbd set db_status=1 where gl_djh=?"), {moved});
    prompt->clear();
    w.btnModiDateClick();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("单据“") + moved + QStringLiteral("”已经审核，不能再修改！"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_kcdbd where gl_djh=?"), {moved}), QStringLiteral("1"));
    execSql(QStringLiteral("update jxc_kcdbd set db_status=0 where gl_djh=?"), {moved});

    // Deleting its only line deletes the transfer.
    w.btnSearch2Click();
    prompt->answers = {Prompt::Answer::Yes};
    w.btnDelSpClick();
    EXPECT_EQ(w.Q_Kcdbsh.rowCount(), 0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_kcdbd where gl_djh=?"), {moved}), QStringLiteral("0"));
    EXPECT_NEAR(stockIn("100003"), 4, 1e-9);
}

}  // namespace
