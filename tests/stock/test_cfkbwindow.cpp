#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/docquery.h"
#include "core/formats.h"
#include "core/ledger/kcjs.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "stock/cfkb.h"
#include "stock/cfkb_add.h"
#include "stock/cfkb_cx.h"
#include "stock/cfkb_sele.h"
#include "tests/support/shots.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

namespace {

class CfkbWindowTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        csShdj = QStringLiteral("0");
        rightCbj = true;
        initKcjs(QDate::currentDate().toString(QStringLiteral("yyyy-MM")));
        // A box of 10 tablets splits into tablets; tablets bundle back into a box.
        goods("10000001", "阿莫西林(盒)", 10, 20);
        goods("10000002", "阿莫西林(片)", 0, 1.5);
        stock("10000001", 5, 10, "P1");
        stock("10000001", 50, 10, "P2");
        stock("10000002", 30, 1, "T1");
    }

    void goods(const char* g, const char* name, double clxs, double pjjj)
    {
        insertRow(QStringLiteral("jxc_goods"), {{"g_sn", g}, {"g_name", name}, {"g_jm", "AMXL"}, {"dw_name", "盒"}, {"g_jj", 2},
                                                {"g_pjjj", pjjj}, {"g_clxs", clxs}, {"g_kc", 0}, {"gc_sn", "1000"}, {"g_jy", 0}});
    }

    void stock(const char* g, double sl, double cbj, const char* ph)
    {
        if (execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+?, kc_zsl=kc_zsl+? where g_sn=? and ck_sn='100001'"), {sl, sl, g}) == 0)
            insertRow(QStringLiteral("jxc_kcsp"), {{"g_sn", g}, {"ck_sn", "100001"}, {"kc_sl", sl}, {"kc_zsl", sl}, {"kc_cbj", cbj},
                                                   {"kc_xssl", 0}});
        insertRow(QStringLiteral("jxc_tkc"), {{"g_sn", g}, {"ck_sn", "100001"}, {"t_ph", ph}, {"t_yxq", "2027-01"}, {"t_scrq", "2024-01-01"},
                                              {"t_mjph", ""}, {"t_sl", sl}, {"t_jhrq", "2024-02-01"}});
        execSql(QStringLiteral("update jxc_goods set g_kc=g_kc+? where g_sn=?"), {sl, g});
    }

    double kc(const char* g) { return getSqlValue(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'"), {g}).toDouble(); }

    // The panel row of the goods and batch.
    static bool choose(TF_Cfkb& w, const QString& g, const QString& ph)
    {
        w.btnGoodsSeleClick();
        for (int r = 0; r < w.P_Panel.rowCount(); ++r)
            if (w.P_Panel.index(r, 0).data().toString() == g && w.P_Panel.index(r, 5).data().toString() == ph) {
                w.gridPanel->view()->setCurrentIndex(w.P_Panel.index(r, 0));
                return w.choosePanelRow();
            }
        return false;
    }

    // Picks the goods through the picker and its editor, the editor's price replaced.
    static void pick(TF_Cfkb& w, const QString& g, double price, double quantity = 0)
    {
        w.runModal = [=](QDialog& d) {
            if (auto* picker = qobject_cast<CfkbPicker*>(&d)) {
                for (int r = 0; r < picker->P_Goods.rowCount(); ++r)
                    if (picker->P_Goods.index(r, 0).data().toString() == g)
                        picker->gridGoods->view()->setCurrentIndex(picker->P_Goods.index(r, 0));
                picker->runModal = [=](QDialog& e) {
                    auto* editor = qobject_cast<CfkbLineEditor*>(&e);
                    editor->tgpjjj->setValue(price);
                    if (quantity > 0)
                        editor->tsl->setValue(quantity);
                    editor->btnOkClick();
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

// Typed into the line editor, a price below nothing is refused, the editor stays open and nothing
// reaches the split until the price is put right.
TEST_F(CfkbWindowTest, TheLineEditorRefusesANegativePriceTypedIntoIt)
{
    TF_Cfkb w;
    w.FormActivate();
    ASSERT_TRUE(choose(w, QStringLiteral("10000001"), QStringLiteral("P1")));
    QStringList shown;
    w.runModal = [&](QDialog& d) {
        auto* picker = qobject_cast<CfkbPicker*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        for (int r = 0; r < picker->P_Goods.rowCount(); ++r)
            if (picker->P_Goods.index(r, 0).data().toString() == QStringLiteral("10000002"))
                picker->gridGoods->view()->setCurrentIndex(picker->P_Goods.index(r, 0));
        picker->runModal = [&](QDialog& e) {
            auto* editor = qobject_cast<CfkbLineEditor*>(&e);
            editor->show();
            editor->activateWindow();
            if (!QTest::qWaitForWindowActive(editor))
                return int(QDialog::Rejected);
            const auto ok = [&](const char* price) {
                editor->tgpjjj->setFocus();
                editor->tgpjjj->selectAll();
                QTest::keyClicks(editor->tgpjjj, QLatin1String(price));
                prompt->clear();
                QTest::keyClick(editor, Qt::Key_F5);
                shown << (prompt->entries.isEmpty() ? QString() : prompt->last()->text);
            };
            ok("-5");
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_tempspxf")).toInt(), 0);
            ok("0.9");
            return editor->result();
        };
        picker->addCurrentGoods();
        picker->btnOKClick();
        return int(QDialog::Accepted);
    };
    w.btnAddClick();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("单价不能为负数！"), QString()}));
    EXPECT_EQ(tableRows({"select cf_dj from jxc_cfsp"}), QStringList{"1:0.9000"});
}

// A split and a bundle through the window: the wizard's checks and result page, saving pending,
// approving from the pending tab, un-approving from the query tab, and the stored split printed.
TEST_F(CfkbWindowTest, SplitAndBundleSavedApprovedAndUnapproved)
{
    TF_Cfkb w;
    w.FormActivate();
    EXPECT_TRUE(w.number().startsWith(QStringLiteral("CF")));

    // The split: 6 of the 5-box batch is refused though the goods hold 55.
    ASSERT_TRUE(choose(w, QStringLiteral("10000001"), QStringLiteral("P1")));
    shot(w, QStringLiteral("cfkb_split_entry"));
    pick(w, QStringLiteral("10000002"), 0.9);
    w.tslHead->setValue(6);
    w.quantityChanged();
    EXPECT_EQ(tableRows({"select cf_sl,cf_dj,cf_zje from jxc_cfsp"}), QStringList{"1:60.0000|0.9000|54.0000"});
    EXPECT_FALSE(w.btnNextClick());
    EXPECT_TRUE(prompt->saw(QStringLiteral("拆分数量不允许大于库存数量！")));
    w.tslHead->setValue(2);
    w.quantityChanged();
    ASSERT_TRUE(w.btnNextClick());
    EXPECT_TRUE(w.resultShown());
    EXPECT_EQ(tableRows({"select g_sn,tmp_cksl,tmp_ckje,tmp_rksl,tmp_rkje,tmp_currkc,tmp_kc from jxc_cfsptmp order by id"}),
              (QStringList{"1:10000001.0000|2.0000|20.0000|0.0000|0.0000|55.0000|53.0000",
                           "1:10000002.0000|0.0000|0.0000|20.0000|18.0000|30.0000|50.0000"}));
    shot(w, QStringLiteral("cfkb_split_result"));
    const QString split = w.number();
    ASSERT_TRUE(w.btnOKClick());
    EXPECT_EQ(tableRows({"select g_sn,cf_cbj,cf_sl,t_ph,cf_status from jxc_cfd"}), QStringList{"1:10000001.0000|10.0000|2.0000|P1|0.0000"});

    // The bundle: 10 tablets at 1.00 into a box at its cost of 10.00, so no difference is booked.
    w.switchKind(1);
    EXPECT_TRUE(w.number().startsWith(QStringLiteral("KB")));
    ASSERT_TRUE(choose(w, QStringLiteral("10000001"), QStringLiteral("P1")));
    pick(w, QStringLiteral("10000002"), 1, 10);
    w.tph->setText(QStringLiteral("K-1"));
    shot(w, QStringLiteral("cfkb_bundle_entry"));
    ASSERT_TRUE(w.btnNextClick());
    const QString bundle = w.number();
    ASSERT_TRUE(w.btnOKClick());
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_ph from jxc_kbd where gl_djh=?"), {bundle}), filterStr(QStringLiteral("K-1")));

    // Both pending, each on its kind's own tab and approved as its own kind.
    ASSERT_EQ(w.pendingTabs().size(), 2);
    w.cxTab->setCurrentWidget(w.pendingTabs()[0]);
    EXPECT_EQ(w.pendingTab->numbers(), QStringList{split});
    shot(w, QStringLiteral("cfkb_pending"));
    prompt->fallback = Prompt::Answer::Yes;
    w.checkAllClick();
    w.cxTab->setCurrentWidget(w.pendingTabs()[1]);
    EXPECT_EQ(w.pendingTab->numbers(), QStringList{bundle});
    w.pendingTab->btnCheckAll->click();
    EXPECT_NEAR(kc("10000001"), 54, 1e-9);  // 55 − 2 split + 1 bundled
    EXPECT_NEAR(kc("10000002"), 40, 1e-9);  // 30 + 20 − 10
    EXPECT_EQ(tableRows({"select gl_djh,fy_lx,fy_je from jxc_yyfy"}), QStringList{"1:" + split + "|费用|-2.0000"});

    // The query lists splits first; un-approving takes the split back.
    DocQueryTab* q = w.queryTabs()[0];
    w.cxTab->setCurrentWidget(q);
    ASSERT_EQ(q->model(0).totalRows(), 1);
    EXPECT_EQ(q->currentDocument(), split);
    shot(w, QStringLiteral("cfkb_query"));
    // "高级查询" closed with "退出(Esc)" still applies the warehouse chosen in it.
    w.runModal = [](QDialog& d) {
        auto* cx = qobject_cast<TF_Cfkb_Cx*>(&d);
        cx->comCk->setCurrentIndex(cx->comCk->findText(QStringLiteral("不合格品仓库")));
        return int(QDialog::Rejected);
    };
    q->btnAdvancedClick();
    EXPECT_EQ(q->model(0).totalRows(), 0);
    w.runModal = [](QDialog&) { return int(QDialog::Rejected); };
    q->btnAdvancedClick();
    ASSERT_EQ(q->model(0).totalRows(), 1);
    w.btnUnChkClick();
    EXPECT_EQ(getSqlValue(QStringLiteral("select cf_status from jxc_cfd where gl_djh=?"), {split}), QStringLiteral("0"));
    EXPECT_NEAR(kc("10000001"), 56, 1e-9);

    QList<Report> printed;
    w.runReport = [&](const Report& r, bool) {
        printed << r;
        return false;
    };
    q = w.queryTabs()[1];
    w.cxTab->setCurrentWidget(q);
    ASSERT_EQ(q->currentDocument(), bundle);
    q->btnViewClick();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].variable(QStringLiteral("gSn")), QStringLiteral("10000001"));
    EXPECT_EQ(printed[0].data.rows.size(), 1);
    pdf(printed[0], QStringLiteral("cfkb_print"));
}

// Each kind has its own entry, pending and query tab; a tab's buttons act on its own kind even
// while another tab was the last one shown.
TEST_F(CfkbWindowTest, EachKindHasItsOwnTabs)
{
    execSql(QStringLiteral("update jxc_goods set g_bzq=24 where g_sn='10000001'"));
    TF_Cfkb w;
    w.FormActivate();
    QStringList captions;
    for (int i = 0; i < w.cxTab->count(); ++i)
        captions << w.cxTab->tabText(i);
    EXPECT_EQ(captions, (QStringList{"商品拆分", "商品捆绑", "待审核拆分单", "待审核捆绑单", "拆分查询", "捆绑查询"}));
    EXPECT_EQ(w.findChild<QComboBox*>(QStringLiteral("comKind")), nullptr);

    // A split saved on the first tab; its lines keep the other entry tab closed until then.
    ASSERT_TRUE(choose(w, QStringLiteral("10000001"), QStringLiteral("P2")));
    EXPECT_EQ(w.lblSlCaption->text() + w.lblZjeCaption->text(), QStringLiteral("拆分数量：拆分总额："));
    pick(w, QStringLiteral("10000002"), 1);
    EXPECT_FALSE(w.cxTab->isTabEnabled(1));
    ASSERT_TRUE(w.btnNextClick());
    const QString split = w.number();
    ASSERT_TRUE(w.btnOKClick());
    EXPECT_TRUE(w.cxTab->isTabEnabled(1));

    // Choosing the bundle tab starts a bundle there, its production date moving the expiry.
    w.cxTab->setCurrentIndex(1);
    EXPECT_TRUE(w.number().startsWith(QStringLiteral("KB")));
    EXPECT_TRUE(w.cxTab->widget(1)->isAncestorOf(w.wizard));
    EXPECT_TRUE(w.tsp->text().isEmpty());
    ASSERT_TRUE(choose(w, QStringLiteral("10000001"), QStringLiteral("P1")));
    EXPECT_EQ(w.lblSlCaption->text() + w.lblZjeCaption->text(), QStringLiteral("捆绑数量：捆绑总额："));
    w.tscrq->setText(QStringLiteral("2025-03-15"));
    w.productionDateChanged();
    EXPECT_EQ(w.tyxq->text(), QStringLiteral("2027-03"));
    pick(w, QStringLiteral("10000002"), 1, 10);

    // "打印单据(&Y)" of the print button prints the entry.
    QList<bool> printed;
    w.runReport = [&](const Report&, bool print) {
        printed << print;
        return true;
    };
    ASSERT_NE(w.btnPrin->menu(), nullptr);
    QAction* printItem = w.btnPrin->menu()->actions().value(0);
    ASSERT_NE(printItem, nullptr);
    EXPECT_EQ(printItem->text(), QStringLiteral("打印单据(&Y)"));
    printItem->trigger();
    EXPECT_EQ(printed, QList<bool>{true});
    ASSERT_TRUE(w.btnNextClick());
    const QString bundle = w.number();
    ASSERT_TRUE(w.btnOKClick());
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_yxq from jxc_kbd where gl_djh=?"), {bundle}), QStringLiteral("2027-03"));
    // Saved, the window starts again on the split tab.
    EXPECT_EQ(w.cxTab->currentIndex(), 0);
    EXPECT_EQ(w.lblZjeCaption->text(), QStringLiteral("拆分总额："));
    EXPECT_TRUE(w.cxTab->isTabEnabled(0));
    EXPECT_TRUE(w.cxTab->widget(0)->isAncestorOf(w.wizard));
    EXPECT_TRUE(w.number().startsWith(QStringLiteral("CF")));

    // The bundle tab's "审核全部" approves the bundle only, though the split tab was shown last.
    w.cxTab->setCurrentWidget(w.pendingTabs()[0]);
    EXPECT_EQ(w.pendingTabs()[0]->numbers(), QStringList{split});
    w.pendingTabs()[1]->search();
    EXPECT_EQ(w.pendingTabs()[1]->numbers(), QStringList{bundle});
    prompt->fallback = Prompt::Answer::Yes;
    w.pendingTabs()[1]->btnCheckAll->click();
    EXPECT_EQ(getSqlValue(QStringLiteral("select kb_status from jxc_kbd where gl_djh=?"), {bundle}).toInt(), 1);
    EXPECT_EQ(getSqlValue(QStringLiteral("select cf_status from jxc_cfd where gl_djh=?"), {split}).toInt(), 0);

    // The bundle query lists bundles only, searched by the header goods' number.
    DocQueryTab* q = w.queryTabs()[1];
    w.cxTab->setCurrentWidget(q);
    EXPECT_EQ(q->lkey->text(), QStringLiteral("商品编号："));
    ASSERT_EQ(q->model(0).totalRows(), 1);
    EXPECT_EQ(q->currentDocument(), bundle);
    q->tkey->setText(QStringLiteral("10000002"));
    q->search();
    EXPECT_EQ(q->model(0).totalRows(), 0);
    q->tkey->setText(QStringLiteral("10000001"));
    q->search();
    EXPECT_EQ(q->model(0).totalRows(), 1);
}

}  // namespace
