#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "core/db/dcomm.h"
#include "core/doc/docquery.h"
#include "core/doc/dockinds.h"
#include "core/formats.h"
#include "core/ledger/kcjs.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "stock/bsby.h"
#include "stock/bsby_add.h"
#include "stock/bsby_sele.h"
#include "tests/support/shots.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

namespace {

class BsbyWindowTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        csShdj = QStringLiteral("0");
        rightCbj = true;
        initKcjs(QDate::currentDate().toString(QStringLiteral("yyyy-MM")));
        insertRow(QStringLiteral("jxc_goods"), {{"g_sn", "10000001"}, {"g_name", "阿莫西林"}, {"g_jm", "AMXL"}, {"dw_name", "盒"}, {"g_jj", 2},
                                                {"g_pjjj", 8}, {"g_kc", 30}, {"gc_sn", "1000"}, {"g_jy", 0}});
        insertRow(QStringLiteral("jxc_kcsp"), {{"g_sn", "10000001"}, {"ck_sn", "100001"}, {"kc_sl", 30}, {"kc_zsl", 30}, {"kc_cbj", 8},
                                               {"kc_xssl", 0}});
        for (const auto& [ph, yxq] : {std::pair{"P-2", "2026-01"}, std::pair{"P1", "2027-01"}})
            insertRow(QStringLiteral("jxc_tkc"), {{"g_sn", "10000001"}, {"ck_sn", "100001"}, {"t_ph", ph}, {"t_yxq", yxq},
                                                  {"t_scrq", "2024-01-01"}, {"t_mjph", ""}, {"t_sl", 15}, {"t_jhrq", "2024-02-01"}});
    }

    // Picks the goods through the picker and its editor with a quantity, the basket's batch being
    // the editor's first (newest) batch; saves the entry pending.
    QString enter(TF_Bsby& w, double sl)
    {
        w.runModal = [sl](QDialog& d) {
            if (auto* picker = qobject_cast<TF_Bsby_Add*>(&d)) {
                picker->gridGoods->view()->setCurrentIndex(picker->P_Goods.index(0, 0));
                picker->runModal = [sl](QDialog& e) {
                    auto* editor = qobject_cast<TF_Bsby_Sele*>(&e);
                    editor->tsl->setValue(0);
                    editor->btnOkClick();  // refused, stays open
                    editor->tsl->setValue(sl);
                    editor->tnote->setText(QStringLiteral("破损"));
                    editor->btnOkClick();
                    return int(QDialog::Accepted);
                };
                picker->addCurrentGoods();
                picker->btnOKClick();
            }
            return int(QDialog::Accepted);
        };
        w.btnAddClick();
        shot(w, QStringLiteral("bsby_entry_") + w.number().left(2));
        const QString number = w.number();
        EXPECT_TRUE(w.btnOKClick());
        return number;
    }

    double stock() { return getSqlValue(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001' and ck_sn='100001'")).toDouble(); }
};

// A loss and an overflow through the one window: the kind combo gives the entry its own number,
// the pending tab approves each by its prefix, the query tab lists and un-approves by the kind
// chosen in its menu, and the stored loss prints.
TEST_F(BsbyWindowTest, LossAndOverflowEnteredApprovedAndUnapproved)
{
    TF_Bsby w;
    w.FormActivate();
    ASSERT_NE(w.comKind, nullptr);
    EXPECT_EQ(w.comKind->currentText(), QStringLiteral("商品报损"));
    EXPECT_TRUE(w.number().startsWith(QStringLiteral("BS")));
    const QString loss = enter(w, 4);
    EXPECT_TRUE(prompt->saw(QStringLiteral("数量不能为0或负数，重新输入！")));
    EXPECT_EQ(tableRows({"select bs_sl,bs_dj,bs_zje,t_ph,bs_note from jxc_bssp"}), QStringList{"1:4.0000|2.0000|8.0000|P1|破损"});
    EXPECT_EQ(getSqlValue(QStringLiteral("select bs_status from jxc_bsd where gl_djh=?"), {loss}), QStringLiteral("0"));

    w.switchKind(1);
    EXPECT_TRUE(w.number().startsWith(QStringLiteral("BY")));
    EXPECT_TRUE(w.comKind->isEnabled());
    bool overflowDate = false;
    for (const QLabel* l : w.findChildren<QLabel*>())
        overflowDate = overflowDate || l->text() == QStringLiteral("报溢日期：");
    EXPECT_TRUE(overflowDate);
    const QString overflow = enter(w, 3);
    EXPECT_EQ(tableRows({"select by_sl,by_dj,t_ph from jxc_bysp"}), QStringList{"1:3.0000|2.0000|P1"});

    // Both pending; each approved as its own kind.
    w.cxTab->setCurrentIndex(1);
    EXPECT_EQ(w.pendingTab->numbers(), (QStringList{overflow, loss}));
    shot(w, QStringLiteral("bsby_pending"));
    prompt->fallback = Prompt::Answer::Yes;
    w.checkAllClick();
    EXPECT_NEAR(stock(), 29, 1e-9);
    EXPECT_EQ(tableRows({"select gl_djh,fy_lx,fy_je from jxc_yyfy order by gl_djh"}),
              (QStringList{"1:" + loss + "|费用|-8.0000", "1:" + overflow + "|收入|6.0000"}));

    // The query lists by the kind its menu chose; un-approving the overflow takes its 3 back.
    DocQueryTab* q = w.queryTab;
    w.cxTab->setCurrentWidget(q);
    ASSERT_EQ(q->model(TF_Bsby::Documents).totalRows(), 1);
    EXPECT_EQ(q->currentDocument(), loss);
    q->setFilter(QStringLiteral("BY"));
    ASSERT_EQ(q->model(TF_Bsby::Documents).totalRows(), 1);
    EXPECT_EQ(q->currentDocument(), overflow);
    shot(w, QStringLiteral("bsby_query"));
    w.btnUnChkClick();
    EXPECT_EQ(getSqlValue(QStringLiteral("select by_status from jxc_byd where gl_djh=?"), {overflow}), QStringLiteral("0"));
    EXPECT_NEAR(stock(), 26, 1e-9);

    QList<Report> printed;
    w.runReport = [&](const Report& r, bool) {
        printed << r;
        return false;
    };
    q->setFilter(QStringLiteral("BS"));
    q->btnViewClick();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].variable(QStringLiteral("title")), QStringLiteral("商品报损单"));
    EXPECT_EQ(printed[0].data.rows.size(), 1);
    pdf(printed[0], QStringLiteral("bsby_print"));
}

}  // namespace
