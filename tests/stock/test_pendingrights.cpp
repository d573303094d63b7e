#include <QDate>
#include <QKeySequence>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

#include "core/db/dcomm.h"
#include "core/doc/docquery.h"
#include "core/ledger/poststock.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "stock/kcdb.h"
#include "stock/kcpd.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

// An operator without the approval right of the transfer or the stocktake: the pending tab is out
// of reach of the keyboard, and the handlers behind its buttons and menus, and the query tab's
// un-approval, refuse by themselves however they are reached.

namespace {

class PendingRightsTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        csKc = QStringLiteral("0");
        csShdj = QStringLiteral("0");
        insertRow(QStringLiteral("jxc_ckxx"), {{"ck_sn", "100003"}, {"ck_name", "分仓库"}, {"ck_asn", "100001,"}});
        insertRow(QStringLiteral("jxc_goods"), {{"g_sn", "10000001"}, {"g_name", "阿莫西林"}, {"g_jm", "AMXL"}, {"dw_name", "盒"},
                                                {"g_pjjj", 8}, {"g_sj", 12}, {"g_kc", 30}, {"gc_sn", "1000"}, {"g_jy", 0}});
        insertRow(QStringLiteral("jxc_kcsp"), {{"g_sn", "10000001"}, {"ck_sn", "100001"}, {"kc_sl", 30}, {"kc_zsl", 30}, {"kc_cbj", 8},
                                               {"kc_xssl", 0}});
        insertRow(QStringLiteral("jxc_tkc"), {{"g_sn", "10000001"}, {"ck_sn", "100001"}, {"t_ph", "P1"}, {"t_yxq", "2027-01"},
                                              {"t_scrq", "2024-01-01"}, {"t_mjph", ""}, {"t_sl", 30}, {"t_jhrq", "2024-02-01"}});

        // Of each kind one approved today and one pending.
        const QString approvedTransfer = transfer(3);
        ASSERT_EQ(approveStockDoc(transferPosting(), approvedTransfer).result, DocResult::Done);
        ASSERT_EQ(approveStocktake(stocktake()), QString());
        stocktake();
        transfer(2);
    }

    // A transfer of `sl` from the main warehouse to 分仓库, saved pending.
    static QString transfer(double sl)
    {
        const QString n = docOpeningNumber(transferKind());
        insertRow(QStringLiteral("jxc_dbsp"), {{"gl_djh", n}, {"g_sn", "10000001"}, {"db_sl", sl}, {"db_zsl", sl}, {"db_dj", 8},
                                               {"db_zje", sl * 8}, {"dw_name", "盒"}, {"a_name", adminName}, {"t_ph", "P1"},
                                               {"t_yxq", "2027-01"}, {"t_scrq", "2024-01-01"}, {"t_mjph", ""}});
        TransferHeader h;
        h.ckOut = QStringLiteral("100001");
        h.ckIn = QStringLiteral("100003");
        h.date = today();
        h.uSn = QStringLiteral("1001");
        return saveTransfer(n, docEntryFigures(transferKind(), n), h);
    }

    // A sheet of the main warehouse counting the batch as booked, saved pending.
    static QString stocktake()
    {
        const QString n = docOpeningNumber(stocktakeKind());
        insertRow(QStringLiteral("jxc_kcpdsp"), {{"gl_djh", n}, {"g_sn", "10000001"}, {"pd_sl", 30}, {"kc_sl", 30}, {"kc_zsl", 30},
                                                 {"pd_dj", 8}, {"pd_zje", 0}, {"a_name", adminName}, {"t_ph", "P1"},
                                                 {"t_yxq", "2027-01"}, {"t_scrq", "2024-01-01"}, {"t_mjph", ""}});
        return saveStocktake(n, docEntryFigures(stocktakeKind(), n), {QStringLiteral("100001"), today(), QStringLiteral("1001"), {}});
    }

    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

    // Takes the approval rights of transfers (8) and stocktakes (9) from the operator's role.
    static void revokeApproval()
    {
        QString rights = getSqlValue(QStringLiteral("select kcgl from jxc_role where r_sn=?"), {roleSn});
        rights[7] = rights[8] = QLatin1Char('0');
        execSql(QStringLiteral("update jxc_role set kcgl=? where r_sn=?"), {rights, roleSn});
    }

    static QStringList documents()
    {
        return tableRows({"select gl_djh,db_status from jxc_kcdbd order by gl_djh", "select gl_djh,db_sl from jxc_dbsp order by gl_djh",
                          "select gl_djh,pd_status from jxc_kcpd order by gl_djh", "select gl_djh,pd_sl from jxc_kcpdsp order by gl_djh",
                          "select g_sn,ck_sn,kc_sl from jxc_kcsp order by g_sn,ck_sn", "select ck_sn,t_ph,t_sl from jxc_tkc order by ck_sn,t_ph",
                          "select count(*) from jxc_goodslist"});
    }
};

template <class W>
std::unique_ptr<DocWindow> window()
{
    auto w = std::make_unique<W>();
    w->runModal = [](QDialog&) { return int(QDialog::Rejected); };
    w->runReport = [](const Report&, bool) { return false; };
    return w;
}

// Forward from the entry tab and back from the query tab, pressed on the tab bar (the arrows move
// only there; Ctrl+PgDown and Ctrl+PgUp switch tabs in the Qt versions that bind them): none lands
// on the hidden pending tab nor lists its documents.
TEST_F(PendingRightsTest, TheKeyboardDoesNotReachTheHiddenPendingTab)
{
    revokeApproval();
    const std::function<std::unique_ptr<DocWindow>()> windows[] = {window<TF_Kcdb>, window<TF_Kcpd>};
    const struct {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } presses[] = {
        {0, Qt::Key_Tab, Qt::ControlModifier},
        {0, Qt::Key_PageDown, Qt::ControlModifier},
        {2, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
        {2, Qt::Key_PageUp, Qt::ControlModifier},
        {0, Qt::Key_Right, Qt::NoModifier},
        {2, Qt::Key_Left, Qt::NoModifier},
    };
    for (const auto& make : windows) {
        const std::unique_ptr<DocWindow> w = make();
        w->show();  // activation hides the tab
        ASSERT_FALSE(w->cxTab->isTabVisible(1)) << w->objectName().toStdString();
        for (const auto& p : presses) {
            w->cxTab->setCurrentIndex(p.from);
            QTest::keyClick(w->cxTab->tabBar(), p.key, p.modifiers);
            const QString what = w->objectName() + QLatin1Char(' ') + QKeySequence(p.key | p.modifiers).toString();
            EXPECT_NE(w->cxTab->currentIndex(), 1) << what.toStdString();
            EXPECT_FALSE(w->pendingTab->isVisible()) << what.toStdString();
            EXPECT_EQ(w->pendingTab->Q_Shdj.rowCount(), 0) << what.toStdString();
        }
        w->hide();
    }
}

// Each handler called directly, its documents listed as if the tab had been reached: nothing
// changes, no question is asked, and the usual refusal names what was refused.
TEST_F(PendingRightsTest, EveryApproveDeleteAndUnapproveHandlerTestsItsRight)
{
    revokeApproval();
    auto kcdb = window<TF_Kcdb>();
    auto kcpd = window<TF_Kcpd>();
    using Handler = std::function<void(DocWindow&)>;
    const struct {
        DocWindow* window;
        const char* handler;
        Handler call;
        QString refused;
    } cases[] = {
        {kcdb.get(), "checkPendingClick", &DocWindow::checkPendingClick, QStringLiteral("单据审核")},
        {kcdb.get(), "checkAllClick", &DocWindow::checkAllClick, QStringLiteral("审核全部")},
        {kcdb.get(), "btnDelDjClick", &DocWindow::btnDelDjClick, QStringLiteral("删除单据")},
        {kcdb.get(), "btnDelSpClick", &DocWindow::btnDelSpClick, QStringLiteral("删除商品")},
        {kcdb.get(), "btnUnChkClick", &DocWindow::btnUnChkClick, QStringLiteral("取消审核")},
        {kcdb.get(), "btnModiDateClick", &DocWindow::btnModiDateClick, QStringLiteral("更改日期")},
        {kcdb.get(), "btnAddSpClick", &DocWindow::btnAddSpClick, QStringLiteral("新增商品")},
        {kcdb.get(), "btnModiSpClick", &DocWindow::btnModiSpClick, QStringLiteral("修改商品")},
        {kcpd.get(), "checkPendingClick", &DocWindow::checkPendingClick, QStringLiteral("单据审核")},
        {kcpd.get(), "checkAllClick", &DocWindow::checkAllClick, QStringLiteral("审核全部")},
        {kcpd.get(), "btnDelDjClick", &DocWindow::btnDelDjClick, QStringLiteral("删除单据")},
        {kcpd.get(), "btnDelSpClick", &DocWindow::btnDelSpClick, QStringLiteral("删除商品")},
        {kcpd.get(), "btnUnChkClick", &DocWindow::btnUnChkClick, QStringLiteral("取消审核")},
        {kcpd.get(), "unapproveCurrent", [](DocWindow& w) { static_cast<TF_Kcpd&>(w).unapproveCurrent(); }, QStringLiteral("取消审核")},
    };
    const QStringList before = documents();
    for (const auto& c : cases) {
        DocWindow& w = *c.window;
        w.FormActivate();
        w.pendingTab->search();
        w.queryTab->tabShown();
        const std::string what = w.objectName().toStdString() + " " + c.handler;
        ASSERT_EQ(w.pendingTab->Q_Shdj.rowCount(), 1) << what;
        ASSERT_EQ(w.pendingTab->Q_Shsp.rowCount(), 1) << what;
        ASSERT_FALSE(w.queryTab->currentDocument().isEmpty()) << what;
        prompt->clear();
        c.call(w);
        EXPECT_EQ(prompt->texts(), QStringList{noRightText(c.refused)}) << what;
        EXPECT_EQ(documents(), before) << what;
    }
}

}  // namespace
