#include <QCheckBox>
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
#include "core/ui/combos.h"
#include "platform/grid.h"
#include "stock/bsby.h"
#include "stock/bsby_add.h"
#include "stock/bsby_cx.h"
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

// The query's advanced search: warehouse and handler restrict every view, the stocktake's losses
// are summed only when asked for, the overflow's search says so; the criteria go with the next
// view chosen. Opened from the business analysis the window starts on its pending tab, once.
TEST_F(BsbyWindowTest, AdvancedSearchAndTheStartOnThePendingTab)
{
    insertRow(QStringLiteral("jxc_ckxx"), {{"ck_sn", "100003"}, {"ck_name", "分仓库"}, {"ck_asn", "100001,"}});
    insertRow(QStringLiteral("jxc_user"), {{"u_sn", "2001"}, {"u_name", "张三"}, {"u_kc", 1}});
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    struct Doc {
        const char* number;
        const char* ck;
        const char* handler;
        const char* note;
        double sl;
        int status;
    };
    for (const Doc& d : {Doc{"BS0001", "100001", "1001", "盘点库存报损", 5, 1}, Doc{"BS0002", "100001", "1001", "破损", 2, 1},
                         Doc{"BS0003", "100003", "2001", "", 1, 1}, Doc{"BS0004", "100001", "1001", "", 7, 0}}) {
        insertRow(QStringLiteral("jxc_bsd"), {{"gl_djh", d.number}, {"ck_sn", d.ck}, {"u_sn", d.handler}, {"bs_bsrq", today},
                                              {"bs_note", QString::fromUtf8(d.note)}, {"bs_status", d.status}, {"a_name", adminName}});
        insertRow(QStringLiteral("jxc_bssp"), {{"gl_djh", d.number}, {"g_sn", "10000001"}, {"bs_sl", d.sl}, {"bs_dj", 2},
                                               {"bs_zje", d.sl * 2}, {"a_name", adminName}});
    }

    TF_Bsby w;
    std::function<void(TF_Bsby_Cx&)> choose;
    QStringList captions;
    w.runModal = [&](QDialog& d) {
        auto* cx = qobject_cast<TF_Bsby_Cx*>(&d);
        if (!cx)
            return int(QDialog::Rejected);
        captions << cx->windowTitle() + QLatin1Char('|') + cx->lblCk->text() + QLatin1Char('|') + cx->chkPd->text();
        choose(*cx);
        shot(*cx, QStringLiteral("bsby_cx"));
        cx->btnOkClick();
        return int(QDialog::Accepted);
    };
    const auto pick = [](QComboBox* box, const QString& sn) { box->setCurrentIndex(findComboSn(box, sn)); };
    w.FormActivate();
    DocQueryTab* q = w.queryTab;
    w.cxTab->setCurrentWidget(q);
    const auto documents = [&] {
        QStringList numbers;
        const PagedQueryModel& m = q->model(TF_Bsby::Documents);
        for (int r = 0; r < m.rowCount(); ++r)
            numbers << sqlText(m.data(m.index(r, 0), Qt::EditRole));
        return numbers;
    };
    const auto summed = [&] { return q->model(TF_Bsby::GoodsTotals).data(q->model(TF_Bsby::GoodsTotals).index(0, 2), Qt::EditRole).toDouble(); };
    EXPECT_EQ(documents(), (QStringList{"BS0003", "BS0002", "BS0001"}));

    // A warehouse, then a handler, restrict the documents.
    choose = [&](TF_Bsby_Cx& cx) { pick(cx.comCk, QStringLiteral("100003")); };
    q->btnAdvancedClick();
    EXPECT_EQ(documents(), QStringList{"BS0003"});
    choose = [&](TF_Bsby_Cx& cx) { pick(cx.comUser, QStringLiteral("1001")); };
    q->btnAdvancedClick();
    EXPECT_EQ(documents(), (QStringList{"BS0002", "BS0001"}));

    // The summary leaves out the stocktake's losses, or sums only them when asked.
    q->setView(TF_Bsby::GoodsTotals);
    EXPECT_NEAR(summed(), 3, 1e-9);
    choose = [&](TF_Bsby_Cx& cx) { cx.chkPd->setChecked(true); };
    q->btnAdvancedClick();
    EXPECT_NEAR(summed(), 5, 1e-9);
    // A new view forgets the criteria; the box stays ticked for the next search.
    q->setView(TF_Bsby::Documents);
    EXPECT_EQ(documents().size(), 3);
    choose = [&](TF_Bsby_Cx& cx) { EXPECT_TRUE(cx.chkPd->isChecked()); };
    q->setFilter(QStringLiteral("BY"));
    q->btnAdvancedClick();
    EXPECT_EQ(captions.value(0), QStringLiteral("库存报损查询|报损仓库：|只查询盘点报损商品"));
    EXPECT_EQ(captions.value(3), QStringLiteral("库存报溢查询|报溢仓库：|只查询盘点报溢商品"));

    w.startOnPendingTab();
    w.FormActivate();
    EXPECT_EQ(w.cxTab->currentIndex(), 1);
    EXPECT_EQ(w.pendingTab->numbers(), QStringList{"BS0004"});
    shot(w, QStringLiteral("bsby_started_on_pending"));
    w.FormActivate();
    EXPECT_EQ(w.cxTab->currentIndex(), 0);
}

}  // namespace
