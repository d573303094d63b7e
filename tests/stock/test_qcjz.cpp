#include <cmath>
#include <QBrush>
#include <QDate>
#include <QTest>
#include <QSqlQuery>

#include "core/db/dcomm.h"
#include "core/doc/dockinds.h"
#include "core/ledger/kcjs.h"
#include "core/ledger/posting.h"
#include "core/ledger/settledyear.h"
#include "core/ledger/poststock.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "stock/bsbyrules.h"
#include "stock/qcjz.h"
#include "stock/qcjz_add.h"
#include "stock/qcjzrules.h"
#include "core/formats.h"
#include "platform/grid.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include "tests/support/promptenter.h"
#include "tests/support/settled.h"
#include "tests/support/shots.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

namespace {

const QString kMain = QStringLiteral("100001");
const QString kBranch = QStringLiteral("100003");
const QString kGoods = QStringLiteral("10000001");

class QcjzTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        jeDigits = 2;
        insertRow(QStringLiteral("jxc_ckxx"), {{"ck_sn", kBranch}, {"ck_name", "分仓库"}, {"ck_jm", "FCK"}, {"ck_asn", "100001,"},
                                               {"ck_default", 0}, {"ck_pos", 0}});
        insertRow(QStringLiteral("jxc_goods"), {{"g_sn", kGoods}, {"g_name", "阿莫西林"}, {"g_jm", "AMXL"}, {"dw_name", "盒"},
                                                {"g_jj", 1}, {"g_pjjj", 1}, {"g_kc", 0}, {"g_jy", 0}, {"gc_sn", "1000"}, {"g_bzq", 24},
                                                {"g_bz", "常用"}});
        initKcjs(month());
    }

    static QString month() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM")); }
    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

    OpeningEntry entry(const QString& ck, double sl, double cbj, const QString& ph = QStringLiteral("P-1"))
    {
        return {kGoods, ck, ck == kMain ? QStringLiteral("主仓库") : QStringLiteral("分仓库"), sl, cbj, ph, QStringLiteral("M1"),
                QDate(2025, 3, 15), QDate(2027, 3, 1)};
    }

    double number(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    double month(const char* column, const QString& ck = kMain)
    {
        return number(QStringLiteral("select %1 from jxc_kcjs where js_rq=? and ck_sn=?").arg(QLatin1String(column)), {month(), ck});
    }
    QString refusal(const std::function<void()>& work)
    {
        try {
            work();
        } catch (const DbError& e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(QcjzTest, AddingChangingAndDeletingAnOpeningEntry)
{
    addOpening(entry(kMain, 100, 2.5));
    EXPECT_EQ(tableRows({"select kc_sl,kc_zsl,kc_cbj,kc_xssl from jxc_kcsp where g_sn='10000001'",
                         "select t_sl,t_ph,t_mjph,t_scrq,t_yxq from jxc_tkc where g_sn='10000001'",
                         "select g_kc,g_jj,g_scjj,g_pjjj from jxc_goods where g_sn='10000001'",
                         "select gl_flag,gl_djh,ghs_name,gl_sl,gl_kc,gl_dj,gl_pjjj,gl_kczje,gl_je,t_ph,gl_note from jxc_goodslist"}),
              (QStringList{"1:100.0000|100.0000|2.5000|0.0000", "2:100.0000|P－1|M1|2025-03-15|2027-03",
                           "3:100.0000|2.5000|2.5000|2.5000", "4:qc||期初建账|100.0000|100.0000|2.5000|2.5000|250.0000|250.0000|P－1|常用"}));
    EXPECT_EQ(getSqlValue(QStringLiteral("select gl_kdrq from jxc_goodslist")), today());
    EXPECT_NEAR(month("js_sl"), 100, 1e-9);
    EXPECT_NEAR(month("js_zje"), 250, 1e-9);

    // A second batch row of the goods is emptied by a change; the first takes the new batch.
    insertRow(QStringLiteral("jxc_tkc"), {{"g_sn", kGoods}, {"ck_sn", kMain}, {"t_ph", "OLD"}, {"t_yxq", "2026-01"}, {"t_sl", 5}});
    changeOpening(entry(kMain, 80, 3, {}));
    EXPECT_EQ(tableRows({"select kc_sl,kc_zsl,kc_cbj from jxc_kcsp where g_sn='10000001'",
                         "select t_sl,t_ph,t_yxq from jxc_tkc where g_sn='10000001' order by id",
                         "select g_kc,g_jj,g_pjjj from jxc_goods where g_sn='10000001'",
                         "select gl_sl,gl_kc,gl_dj,gl_pjjj,gl_kczje,t_ph,t_yxq from jxc_goodslist"}),
              (QStringList{"1:80.0000|80.0000|3.0000", "2:80.0000||0000-00", "2:0.0000|OLD|2026-01", "3:80.0000|3.0000|3.0000",
                           "4:80.0000|80.0000|3.0000|3.0000|240.0000||0000-00"}));
    EXPECT_NEAR(month("js_sl"), 80, 1e-9);
    EXPECT_NEAR(month("js_zje"), 240, 1e-9);

    deleteOpening(kGoods, kMain);
    EXPECT_EQ(tableRows({"select count(*) from jxc_kcsp where g_sn='10000001'", "select count(*) from jxc_tkc",
                         "select count(*) from jxc_goodslist", "select g_kc from jxc_goods where g_sn='10000001'"}),
              (QStringList{"1:0.0000", "2:0.0000", "3:0.0000", "4:0.0000"}));
    EXPECT_NEAR(month("js_sl"), 0, 1e-9);
    // The purchase figures of the month go down too, though the entry never raised them.
    EXPECT_NEAR(month("js_cgsl"), -80, 1e-9);
    EXPECT_NEAR(month("js_cgje"), -240, 1e-9);
    // Deleted, it can be entered again.
    addOpening(entry(kMain, 1, 1));
}

// Opening stock is booked today, and a change or deletion rewrites the entry's ledger row: nothing
// is entered while today's year is settled, and an entry whose row a settled year carries is
// neither changed nor deleted. A refusal writes nothing.
TEST_F(QcjzTest, ASettledYearTakesNoOpeningStock)
{
    const auto state = [] {
        return tableRows({"select g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj from jxc_kcsp order by id",
                          "select g_sn, ck_sn, t_ph, t_sl from jxc_tkc order by id",
                          "select g_sn, ck_sn, gl_kdrq, gl_sl, gl_kc, gl_dj from jxc_goodslist order by id",
                          "select g_sn, g_kc, g_pjjj from jxc_goods order by g_sn",
                          "select ck_sn, js_rq, js_sl, js_zje, js_cgsl from jxc_kcjs order by ck_sn, js_rq"});
    };
    markYearSettled(QDate::currentDate().year());
    TableRows before = state();
    EXPECT_EQ(refusal([&] { addOpening(entry(kMain, 10, 2)); }), settledYearText(QStringLiteral("保存")));
    EXPECT_EQ(state(), before);

    execSql(QStringLiteral("delete from jxc_nj"));
    addOpening(entry(kMain, 10, 2));
    execSql(QStringLiteral("update jxc_goodslist set gl_kdrq='2024-06-01'"));
    markYearSettled(2024);
    before = state();
    EXPECT_EQ(refusal([&] { changeOpening(entry(kMain, 8, 3)); }), settledYearText(QStringLiteral("保存")));
    EXPECT_EQ(refusal([&] { deleteOpening(kGoods, kMain); }), settledYearText(QStringLiteral("删除")));
    EXPECT_EQ(state(), before);
}

TEST_F(QcjzTest, RefusalsOfAddingTwiceAndOfChangingAfterBusiness)
{
    addOpening(entry(kMain, 10, 2));
    EXPECT_EQ(refusal([&] { addOpening(entry(kMain, 5, 2)); }), QStringLiteral("当前仓库中已存在该商品，不能重复建账！"));
    EXPECT_EQ(refusal([&] { addOpening(entry(kBranch, 5, 3)); }), QString());
    EXPECT_FALSE(openingHadBusiness(kGoods, kMain));

    // A loss in the main warehouse is business there, not in the branch.
    insertRow(QStringLiteral("jxc_bssp"), {{"gl_djh", "BS25021010001"}, {"g_sn", kGoods}, {"bs_sl", 1}, {"bs_dj", 2}, {"bs_zje", 2},
                                           {"a_name", "admin"}, {"t_ph", "P－1"}, {"t_yxq", "2027-03"}});
    insertRow(QStringLiteral("jxc_bsd"), {{"gl_djh", "BS25021010001"}, {"ck_sn", kMain}, {"bs_bsrq", today()}, {"bs_status", 0},
                                          {"u_sn", "1001"}, {"a_name", "admin"}, {"bs_note", ""}});
    ASSERT_EQ(approveStockDoc(lossPosting(), QStringLiteral("BS25021010001")).result, DocResult::Done);
    EXPECT_TRUE(openingHadBusiness(kGoods, kMain));
    EXPECT_EQ(refusal([&] { changeOpening(entry(kMain, 50, 2)); }), QStringLiteral("该商品发生过业务，不能修改建账信息！"));
    EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?"), {kGoods, kMain}), 9, 1e-9);
    EXPECT_EQ(refusal([&] { changeOpening(entry(kBranch, 6, 3)); }), QString());

    // The stock list marks business per warehouse.
    const auto marked = [&](const QString& ck) {
        const PagedSelect q = openingStockQuery(ck);
        QSqlQuery& r = openSelect(q.select + q.where, q.params);
        const bool row = r.next();
        const QString ggsn = row ? r.value(14).toString() : QStringLiteral("none");
        r.finish();
        return ggsn;
    };
    EXPECT_EQ(marked(kMain), kGoods);
    EXPECT_EQ(marked(kBranch), QString());
}

// Each warehouse's opening row keeps its own cost when a later document recomputes the ledger,
// though the goods' average is the cost of the last opening entered.
TEST_F(QcjzTest, TwoWarehousesOpenedAtDifferentCostsKeepThemAfterALaterDocument)
{
    addOpening(entry(kMain, 10, 2));
    addOpening(entry(kBranch, 10, 3));
    insertRow(QStringLiteral("jxc_bssp"), {{"gl_djh", "BS25021010001"}, {"g_sn", kGoods}, {"bs_sl", 4}, {"bs_dj", 2}, {"bs_zje", 8},
                                           {"a_name", "admin"}, {"t_ph", "P－1"}, {"t_yxq", "2027-03"}});
    insertRow(QStringLiteral("jxc_bsd"), {{"gl_djh", "BS25021010001"}, {"ck_sn", kMain}, {"bs_bsrq", today()}, {"bs_status", 0},
                                          {"u_sn", "1001"}, {"a_name", "admin"}, {"bs_note", ""}});
    ASSERT_EQ(approveStockDoc(lossPosting(), QStringLiteral("BS25021010001")).result, DocResult::Done);

    EXPECT_EQ(tableRows({"select ck_sn,gl_flag,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist order by id"}),
              (QStringList{"1:100001.0000|qc|10.0000|2.0000|20.0000", "1:100003.0000|qc|10.0000|3.0000|30.0000",
                           "1:100001.0000|bs|6.0000|2.0000|12.0000"}));
}

// Two workstations enter the same goods into one warehouse at once: the one that waited for the
// other's entry sees it and is refused.
TEST_F(QcjzTest, TwoWorkstationsAddingOneGoodsOnlyOneEntryLands)
{
    {
        OtherWorkstation other(
            *this,
            [](QSqlDatabase& db) {
                QSqlQuery q(db);
                return q.exec(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) "
                                             "values ('10000001','100001',7,7,2,0)"));
            },
            kPostingLockKey, 400);
        ASSERT_EQ(other.waitHeld(), QString());
        EXPECT_EQ(refusal([&] { addOpening(entry(kMain, 5, 2)); }), QStringLiteral("当前仓库中已存在该商品，不能重复建账！"));
        other.join();
    }
    EXPECT_EQ(tableRows({"select count(*), sum(kc_sl) from jxc_kcsp where g_sn='10000001'", "select count(*) from jxc_goodslist"}),
              (QStringList{"1:1.0000|7.0000", "2:0.0000"}));
}

TEST_F(QcjzTest, DialogDatesFromStoredTexts)
{
    const QDate today = QDate::currentDate();
    struct Case {
        const char* scrq;
        const char* yxq;
        QDate production, expiry;
    };
    const Case cases[] = {
        {"2025-03-15", "2027-03", QDate(2025, 3, 15), QDate(2027, 3, 1)},
        {"2025-13-45", "0000-00", today, today},  // an invalid stored date shows today
        {"", "", today, today},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scrq);
        EXPECT_EQ(openingProductionDate(QLatin1String(c.scrq)), c.production);
        EXPECT_EQ(openingExpiryDate(QLatin1String(c.yxq)), c.expiry);
    }
    EXPECT_EQ(openingExpiry(QDate(2025, 3, 15), 24), QDate(2027, 3, 1));
}

// The window's road: a goods added from the upper list turns red there and is refused a second
// time; it is changed and deleted from the lower one, which shows it green once it has had
// business and then refuses a change.
TEST_F(QcjzTest, WindowAddsChangesAndDeletesAnEntry)
{
    TF_Qcjz w;
    double typedSl = 12, typedCbj = 2.5;
    int opened = 0;
    w.runModal = [&](QDialog& d) {
        ++opened;
        auto* add = qobject_cast<TF_Qcjz_Add*>(&d);
        if (!add)
            return int(QDialog::Rejected);
        add->tsl->setValue(typedSl);
        add->tcbj->setValue(typedCbj);
        add->tph->setText(QStringLiteral("B1"));
        add->btnOKClick();
        return d.result();
    };
    ASSERT_TRUE(w.FormActivate());
    EXPECT_EQ(w.comCkxx->currentText(), QStringLiteral("主仓库"));
    ASSERT_EQ(w.Q_Goods.rowCount(), 1);
    EXPECT_FALSE(w.Q_Goods.marked(0));
    w.btnAddClick();
    // Stocked now: still listed, in red, and a second entry through the key is refused.
    ASSERT_EQ(w.Q_Goods.rowCount(), 1);
    EXPECT_TRUE(w.Q_Goods.marked(0));
    EXPECT_EQ(w.Q_Goods.data(w.Q_Goods.index(0, 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    const int added = opened;
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(opened, added);
    EXPECT_EQ(prompt->last()->text, QStringLiteral("当前仓库中已存在该商品，不能重复建账！"));
    ASSERT_EQ(w.Q_Stock.rowCount(), 1);
    EXPECT_FALSE(w.Q_Stock.marked(0));
    shot(w, QStringLiteral("qcjz_added"));
    EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?"), {kGoods, kMain}), 12, 1e-9);
    // The add dialog's expiry follows the production date by the shelf life.
    EXPECT_EQ(w.addDialog->tyxq->date(), openingExpiry(QDate::currentDate(), 24));

    typedSl = 20;
    typedCbj = 3;
    w.btnModiClick();
    EXPECT_EQ(tableRows({"select kc_sl,kc_cbj from jxc_kcsp where g_sn='10000001'"}), QStringList{"1:20.0000|3.0000"});

    // Business in the warehouse: green, and no change dialog opens.
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl) values ('xs','XS2502100001',?,?,?,1)"),
            {today(), kGoods, kMain});
    w.loadStock();
    EXPECT_TRUE(w.Q_Stock.marked(0));
    EXPECT_TRUE(w.Q_Stock.data(w.Q_Stock.index(0, 0), Qt::ForegroundRole).isValid());
    w.comCkxx->setCurrentIndex(w.comCkxx->count() - 1);  // another warehouse: the goods is offered there, not red
    EXPECT_EQ(w.Q_Goods.rowCount(), 1);
    EXPECT_FALSE(w.Q_Goods.marked(0));
    EXPECT_EQ(w.Q_Stock.rowCount(), 0);
    w.comCkxx->setCurrentIndex(0);
    EXPECT_TRUE(w.Q_Goods.marked(0));
    shot(w, QStringLiteral("qcjz_business"));
    if (qEnvironmentVariableIsSet("PHARVEL_SHOTS")) {
        w.addDialog->openForChange(kGoods, kMain, QStringLiteral("主仓库"), 20, QStringLiteral("B1"), {}, QStringLiteral("bad"),
                                   QStringLiteral("0000-00"));
        shot(*w.addDialog, QStringLiteral("qcjz_dialog"));
    }
    const int before = opened;
    w.btnModiClick();
    EXPECT_EQ(opened, before);
    EXPECT_EQ(prompt->last()->text, QStringLiteral("该商品发生过业务，不能修改建账信息！"));

    // Deleting an entry that has had business: a stray Enter keeps it.
    {
        const PressEnter enter;
        w.deleteClick();
        EXPECT_EQ(enter.noFirst().size(), 1);
    }
    EXPECT_EQ(number(QStringLiteral("select count(*) from jxc_kcsp where g_sn=?"), {kGoods}), 1);
    prompt->answers = {Prompt::Answer::Yes};
    w.deleteClick();
    EXPECT_EQ(w.Q_Stock.rowCount(), 0);
    EXPECT_EQ(w.Q_Goods.rowCount(), 1);
    EXPECT_FALSE(w.Q_Goods.marked(0));
    EXPECT_EQ(number(QStringLiteral("select count(*) from jxc_kcsp where g_sn=?"), {kGoods}), 0);
}

}  // namespace

namespace {

// Figures no clerk means are refused before anything is written, by the entry and by the change:
// a negative quantity or cost, or one past the figures' limit, would start every balance from it.
TEST_F(QcjzTest, AnEntryOrChangeOfFiguresNoClerkMeansWritesNothing)
{
    const double nan = std::nan("");
    const struct {
        double sl, cbj;
        const char* refusal;
    } cases[] = {
        {-5, 2.5, "期初数量不能为负数！"},       {10, -3, "成本价不能为负数！"},          {1e12, 2.5, "期初数量必须小于1000000000！"},
        {10, 1e12, "成本价必须小于1000000000！"}, {nan, 2.5, "期初数量不是有效的数字！"}, {10, nan, "成本价不是有效的数字！"},
        {5e8, 4, "期初金额必须小于1000000000！"},
    };
    const auto tables = [] {
        return tableRows({"select count(*) from jxc_kcsp", "select count(*) from jxc_tkc", "select count(*) from jxc_goodslist",
                          "select g_kc,g_jj from jxc_goods where g_sn='10000001'"});
    };
    const QStringList empty = tables();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        EXPECT_EQ(refusal([&] { addOpening(entry(kMain, c.sl, c.cbj)); }), QString::fromUtf8(c.refusal));
        EXPECT_EQ(tables(), empty);
    }
    // Nought of a goods, or at no cost, is an entry.
    addOpening(entry(kMain, 0, 0));
    changeOpening(entry(kMain, 10, 2.5));
    const QStringList entered = tables();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        EXPECT_EQ(refusal([&] { changeOpening(entry(kMain, c.sl, c.cbj)); }), QString::fromUtf8(c.refusal));
        EXPECT_EQ(tables(), entered);
    }
    EXPECT_NEAR(month("js_sl"), 10, 1e-9);
    EXPECT_NEAR(month("js_zje"), 25, 1e-9);
}

// Typed in the dialog: each refusal is shown, the dialog stays open and nothing is stored until the
// figures are put right.
TEST_F(QcjzTest, TheDialogRefusesANegativeQuantityOrCostTypedIntoIt)
{
    TF_Qcjz w;
    QStringList shown;
    QList<double> stored;
    const auto count = [this] { return number(QStringLiteral("select count(*) from jxc_kcsp where g_sn=?"), {kGoods}); };
    w.runModal = [&](QDialog& d) {
        auto* add = qobject_cast<TF_Qcjz_Add*>(&d);
        if (!add)
            return int(QDialog::Rejected);
        add->show();
        add->activateWindow();
        if (!QTest::qWaitForWindowActive(add))
            return int(QDialog::Rejected);
        const auto type = [&](CurrencyEdit* edit, const char* typed) {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QLatin1String(typed));
        };
        const auto ok = [&] {
            prompt->clear();
            QTest::keyClick(add, Qt::Key_F5);
            shown << (prompt->entries.isEmpty() ? QString() : prompt->last()->text);
            stored << count();
        };
        type(add->tsl, "-5");
        type(add->tcbj, "2.5");
        ok();
        type(add->tsl, "5");
        type(add->tcbj, "-3");
        ok();
        type(add->tcbj, "3");
        ok();
        return add->result();
    };
    ASSERT_TRUE(w.FormActivate());
    w.btnAddClick();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("期初数量不能为负数！"), QStringLiteral("成本价不能为负数！"), QString()}));
    EXPECT_EQ(stored, (QList<double>{0, 0, 1}));
    EXPECT_EQ(tableRows({"select kc_sl,kc_cbj from jxc_kcsp where g_sn='10000001'"}), QStringList{"1:5.0000|3.0000"});
}

}  // namespace
