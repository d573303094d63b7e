#include <QCheckBox>
#include <QFileInfo>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <tuple>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "core/ui/combos.h"
#include "core/db/dcomm.h"
#include "core/doc/docquery.h"
#include "core/formats.h"
#include "core/ledger/kcjs.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "platform/report/report.h"
#include "platform/report/reportrender.h"
#include "core/ledger/poststock.h"
#include "stock/kccx.h"
#include "stock/kcdb.h"
#include "stock/kcdb_add.h"
#include "stock/kcdb_cx.h"
#include "stock/kcdb_sele.h"
#include "tests/support/promptenter.h"
#include "tests/support/shots.h"
#include "tests/support/redate.h"
#include "tests/support/tablerows.h"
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

// Typed into the line editor, a price below nothing is refused, the editor stays open and nothing
// reaches the entry until the price is put right.
TEST_F(StockWindowsTest, TheTransferEditorRefusesANegativePriceTypedIntoIt)
{
    TF_Kcdb w;
    QStringList shown;
    w.runModal = [&](QDialog& d) {
        auto* picker = qobject_cast<TF_Kcdb_Add*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        picker->gridGoods->view()->setCurrentIndex(picker->P_Goods.index(0, 0));
        picker->runModal = [&](QDialog& e) {
            auto* editor = qobject_cast<TF_Kcdb_Sele*>(&e);
            editor->show();
            editor->activateWindow();
            if (!QTest::qWaitForWindowActive(editor))
                return int(QDialog::Rejected);
            const auto type = [&](CurrencyEdit* edit, const char* typed) {
                edit->setFocus();
                edit->selectAll();
                QTest::keyClicks(edit, QLatin1String(typed));
            };
            const auto ok = [&] {
                prompt->clear();
                QTest::keyClick(editor, Qt::Key_F5);
                shown << (prompt->entries.isEmpty() ? QString() : prompt->last()->text);
            };
            type(editor->tsl, "2");
            type(editor->tgpjjj, "-5");
            ok();
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_tempspxf2")).toInt(), 0);
            type(editor->tgpjjj, "7.5");
            ok();
            return editor->result();
        };
        picker->addCurrentGoods();
        picker->btnOKClick();
        return int(QDialog::Accepted);
    };
    w.FormActivate();
    w.btnAddClick();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("单价不能为负数！"), QString()}));
    EXPECT_EQ(tableRows({"select db_sl,db_dj from jxc_dbsp"}), QStringList{"1:2.0000|7.5000"});
}

// Under a scripted prompt: a transfer entered through the picker and the line editor, saved,
// approved and browsed in the stock window.
TEST_F(StockWindowsTest, TransferEnteredSavedAndSeenInTheStockQuery)
{
    TF_Kcdb w;
    int modal = 0;
    w.runModal = [&](QDialog& d) {
        ++modal;
        if (auto* picker = qobject_cast<TF_Kcdb_Add*>(&d)) {
            picker->gridGoods->view()->setCurrentIndex(picker->P_Goods.index(0, 0));
            picker->runModal = [](QDialog& e) {
                auto* editor = qobject_cast<TF_Kcdb_Sele*>(&e);
                editor->tsl->setValue(50);  // more than the batch holds
                editor->btnOkClick();
                editor->tsl->setValue(5);
                editor->btnOkClick();
                return int(QDialog::Accepted);
            };
            picker->addCurrentGoods();
            picker->addCurrentGoods();  // the same goods again
            picker->btnOKClick();
        }
        return int(QDialog::Accepted);
    };
    w.FormActivate();
    const QString number = w.number();
    EXPECT_EQ(w.lsn->text(), number);
    EXPECT_EQ(w.comCk->currentText(), QStringLiteral("主仓库"));
    EXPECT_FALSE(w.btnModi->isVisibleTo(&w));

    w.btnAddClick();
    EXPECT_EQ(modal, 1);
    EXPECT_TRUE(prompt->saw(QStringLiteral("调拨数量不能大于库存数量，重新输入！")));
    EXPECT_TRUE(prompt->saw(QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！")));
    ASSERT_EQ(w.Q_Lines.rowCount(), 1);
    EXPECT_FALSE(w.comCk->isEnabled());
    EXPECT_TRUE(w.btnModi->isVisibleTo(&w));
    EXPECT_NEAR(w.Q_Lines.data(w.Q_Lines.index(0, 7)).toDouble(), 40, 1e-9);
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
    EXPECT_EQ(w.Q_Lines.rowCount(), 0);

    ASSERT_EQ(approveStockDoc(transferPosting(), number).result, DocResult::Done);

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
    {
        // Asked with 否 first: a stray Enter deletes nothing.
        const PressEnter enter;
        q.btnDele0Click();
        EXPECT_EQ(enter.noFirst().size(), 1);
        EXPECT_EQ(q.Q_Tkc.totalRows(), 3);
    }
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
            picker->gridGoods->view()->setCurrentIndex(picker->P_Goods.index(0, 0));
            picker->runModal = [sl](QDialog& e) {
                auto* editor = qobject_cast<TF_Kcdb_Sele*>(&e);
                editor->tsl->setValue(sl);
                editor->btnOkClick();
                return int(QDialog::Accepted);
            };
            picker->addCurrentGoods();
            picker->btnOKClick();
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
    ASSERT_EQ(w.pendingTab->Q_Shdj.rowCount(), 2);
    EXPECT_EQ(w.pendingTab->currentNumber(), second);
    EXPECT_EQ(w.pendingTab->Q_Shdj.data(w.pendingTab->Q_Shdj.index(0, 2)).toString(), QStringLiteral("分仓库"));
    EXPECT_EQ(w.pendingTab->lShPartner->text(), second);
    ASSERT_EQ(w.pendingTab->Q_Shsp.rowCount(), 1);
    EXPECT_NEAR(w.pendingTab->Q_Shsp.data(w.pendingTab->Q_Shsp.index(0, 4)).toDouble(), 6, 1e-9);
    shot(w, QStringLiteral("kcdb_pending"));

    // % and _ in the key are matched as typed, not as wildcards.
    for (const auto& [key, rows] : {std::pair{"100%_", 1}, std::pair{"0_%", 0}, std::pair{"分仓", 2}}) {
        w.pendingTab->tkey2->setText(QString::fromUtf8(key));
        w.pendingTab->search();
        EXPECT_EQ(w.pendingTab->Q_Shdj.rowCount(), rows) << key;
    }
    w.pendingTab->tkey2->clear();
    w.pendingTab->search();

    // A stocktake dated after today refuses every listed transfer and approves none.
    const QString tomorrow = QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    execSql(QStringLiteral("insert into jxc_kcpd (gl_djh,pd_rq,pd_status,ck_sn) values ('PD1',?,0,'100001')"), {tomorrow});
    prompt->clear();
    w.checkAllClick();
    int refusals = 0;
    for (const QString& t : prompt->texts())
        refusals += t.startsWith(QStringLiteral("还有未审核的库存盘点单")) ? 1 : 0;
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(w.pendingTab->Q_Shdj.rowCount(), 2);
    execSql(QStringLiteral("delete from jxc_kcpd"));

    // One approved from the list: its stock moves and it leaves the list.
    w.pendingTab->select(first);
    prompt->clear();
    w.checkPendingClick();
    EXPECT_EQ(prompt->texts().value(0), QStringLiteral("您确定要审核当前选中的单据吗！"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select db_status from jxc_kcdbd where gl_djh=?"), {first}), QStringLiteral("1"));
    EXPECT_NEAR(stockIn("100003"), 4, 1e-9);
    EXPECT_NEAR(stockIn("100001"), 26, 1e-9);
    ASSERT_EQ(w.pendingTab->Q_Shdj.rowCount(), 1);

    // Re-dated: header and lines move to a number of the new day.
    w.runModal = redateTo(QDate::currentDate().addDays(-3));
    w.btnModiDateClick();
    const QString moved = w.pendingTab->currentNumber();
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
    w.pendingTab->search();
    prompt->answers = {Prompt::Answer::Yes};
    w.btnDelSpClick();
    EXPECT_EQ(w.pendingTab->Q_Shdj.rowCount(), 0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_kcdbd where gl_djh=?"), {moved}), QStringLiteral("0"));
    EXPECT_NEAR(stockIn("100003"), 4, 1e-9);
}

// Every stock table as text: stock per goods and warehouse, batches, ledger, month rows, goods
// totals. A stock row the approval created stays, empty, after the reversal: empty rows are left out.
QStringList stockTables()
{
    return tableRows({"select g_sn,ck_sn,kc_sl,kc_zsl,round(kc_cbj,2),kc_xssl from jxc_kcsp where kc_sl<>0 or kc_zsl<>0 order by g_sn,ck_sn",
                      "select g_sn,ck_sn,t_ph,t_yxq,t_sl from jxc_tkc where t_sl<>0 order by g_sn,ck_sn,t_ph",
                      "select id,gl_djh,g_sn,ck_sn,gl_sl,gl_kc,gl_kczje from jxc_goodslist order by id",
                      "select js_rq,ck_sn,js_sl,js_zje from jxc_kcjs order by js_rq,ck_sn", "select g_sn,g_kc from jxc_goods order by g_sn"});
}

QString cellText(const PagedQueryModel& m, int row, int column) { return sqlText(m.data(m.index(row, column), Qt::EditRole)); }

// A transfer saved on the entry tab, approved from the pending tab, found in the query tab's three
// views and reversed from its 单据表: every stock table is as before.
TEST_F(StockWindowsTest, TransferApprovedFromPendingAndReversedFromTheQueryTab)
{
    const QString month = QDate::currentDate().toString(QStringLiteral("yyyy-MM"));
    initKcjs(month);
    const QStringList before = stockTables();

    TF_Kcdb w;
    const QString number = savePending(w, 5, QStringLiteral("季度调拨"));
    w.cxTab->setCurrentIndex(1);
    w.pendingTab->select(number);
    shot(w, QStringLiteral("kcdb_1_pending"));
    w.checkPendingClick();
    ASSERT_EQ(getSqlValue(QStringLiteral("select db_status from jxc_kcdbd where gl_djh=?"), {number}), QStringLiteral("1"));
    EXPECT_NE(stockTables(), before);

    // Showing the tab: this month up to today, 单据表, the approved transfer with its lines.
    DocQueryTab* q = w.queryTab;
    w.cxTab->setCurrentWidget(q);
    EXPECT_EQ(q->tdate1->date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    EXPECT_EQ(q->view(), TF_Kcdb::Documents);
    ASSERT_EQ(q->model(TF_Kcdb::Documents).totalRows(), 1);
    EXPECT_EQ(q->currentDocument(), number);
    EXPECT_EQ(cellText(q->model(TF_Kcdb::Documents), 0, 2), QStringLiteral("分仓库"));
    EXPECT_EQ(cellText(q->model(TF_Kcdb::Documents), 0, 4), QStringLiteral("admin"));
    EXPECT_EQ(q->detailText(TF_Kcdb::Documents), number);
    ASSERT_EQ(q->detailModel(TF_Kcdb::Documents).totalRows(), 1);
    EXPECT_EQ(q->detailGrid(TF_Kcdb::Documents)->footerText(4), formatSl(5));
    EXPECT_EQ(q->detailGrid(TF_Kcdb::Documents)->footerText(5), formatJeFooter(40));
    shot(w, QStringLiteral("kcdb_2_query_documents"));

    // Each view: its rows, its footer sums from SQL and its printed list.
    QList<Report> printed;
    w.runReport = [&](const Report& r, bool) {
        printed << r;
        return false;
    };
    q->btnPrintClick();
    q->setView(TF_Kcdb::Lines);
    ASSERT_EQ(q->model(TF_Kcdb::Lines).totalRows(), 1);
    EXPECT_EQ(q->grid(TF_Kcdb::Lines)->footerText(8), formatSl(5));
    q->btnPrintClick();
    shot(w, QStringLiteral("kcdb_3_query_lines"));
    q->setView(TF_Kcdb::GoodsTotals);
    ASSERT_EQ(q->model(TF_Kcdb::GoodsTotals).totalRows(), 1);
    EXPECT_EQ(q->detailText(TF_Kcdb::GoodsTotals), QStringLiteral("阿莫西林"));
    EXPECT_EQ(q->currentNumber(), number);  // the transfer of the line under the goods
    EXPECT_EQ(q->grid(TF_Kcdb::GoodsTotals)->footerText(3), formatJeFooter(40));
    q->btnPrintClick();
    shot(w, QStringLiteral("kcdb_4_query_totals"));
    ASSERT_EQ(printed.size(), 3);
    const QStringList titles = {QStringLiteral("库存调拨货品单据表"), QStringLiteral("库存调拨货品明细表"), QStringLiteral("库存调拨货品汇总表")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(printed[i].title, titles[i]);
        EXPECT_EQ(printed[i].data.rows.size(), 1);
        EXPECT_EQ(printed[i].variable(QStringLiteral("date2")), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        pdf(printed[i], QStringLiteral("kcdb_list_") + QString::number(i));
    }

    // "查看单据" previews the stored transfer of the current line under the goods.
    printed.clear();
    q->btnViewClick();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].variable(QStringLiteral("ckIn")), QStringLiteral("分仓库"));
    EXPECT_EQ(printed[0].data.rows.size(), 1);
    pdf(printed[0], QStringLiteral("kcdb_query_document"));

    // Export writes the current view's grid.
    QTemporaryDir dir;
    prompt->files = {dir.filePath(QStringLiteral("汇总.xlsx"))};
    q->btnExportClick();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("汇总.xlsx"))));

    // The advanced search narrows the views to its warehouses; a view chosen forgets it.
    w.runModal = [](QDialog& d) {
        auto* cx = qobject_cast<TF_Kcdb_Cx*>(&d);
        cx->comCk2->setCurrentIndex(findComboSn(cx->comCk2, QStringLiteral("100001")));
        cx->btnOkClick();
        return int(QDialog::Accepted);
    };
    q->btnAdvancedClick();
    EXPECT_EQ(w.criteria.ckIn, QStringLiteral("100001"));
    EXPECT_EQ(q->model(TF_Kcdb::GoodsTotals).totalRows(), 0);
    q->setView(TF_Kcdb::GoodsTotals);
    EXPECT_TRUE(w.criteria.ckIn.isEmpty());
    EXPECT_EQ(q->model(TF_Kcdb::GoodsTotals).totalRows(), 1);

    // Outside the 单据表 nothing is un-approved.
    prompt->clear();
    w.btnUnChkClick();
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("取消审核操作只能在“单据表”进行。")});

    // A stocktake posted after the transfer stops the reversal.
    q->setView(TF_Kcdb::Documents);
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl) values ('pd','PD1',?,'10000001','100001',0)"),
            {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
    prompt->clear();
    w.btnUnChkClick();
    EXPECT_TRUE(prompt->texts().value(0).startsWith(QStringLiteral("在此单据‘") + number + QStringLiteral("’之后已做过库存盘点单"))) << prompt->texts().value(0).toStdString();
    EXPECT_EQ(getSqlValue(QStringLiteral("select db_status from jxc_kcdbd where gl_djh=?"), {number}), QStringLiteral("1"));
    execSql(QStringLiteral("delete from jxc_goodslist where gl_djh='PD1'"));

    // Answered No nothing changes; Yes reverses it and the list no longer holds it.
    prompt->clear();
    prompt->answers = {Prompt::Answer::No};
    w.btnUnChkClick();
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("您的操作将取消当前选中的已审核单据：") + number + QStringLiteral("，确认吗？")});
    EXPECT_EQ(q->model(TF_Kcdb::Documents).totalRows(), 1);
    prompt->answers = {Prompt::Answer::Yes};
    w.btnUnChkClick();
    EXPECT_EQ(q->model(TF_Kcdb::Documents).totalRows(), 0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select db_status from jxc_kcdbd where gl_djh=?"), {number}), QStringLiteral("0"));
    EXPECT_EQ(stockTables(), before);
    shot(w, QStringLiteral("kcdb_5_query_reversed"));

    // Opened from the business analysis the window starts on its pending tab, the reversed
    // transfer there again.
    w.startOnPendingTab();
    w.FormActivate();
    EXPECT_EQ(w.cxTab->currentIndex(), 1);
    EXPECT_EQ(w.pendingTab->currentNumber(), number);
    w.FormActivate();
    EXPECT_EQ(w.cxTab->currentIndex(), 0);
}

}  // namespace
