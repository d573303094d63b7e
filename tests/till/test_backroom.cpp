/*
 * Checks the till's function keys, the drawer's cash-in and cash-out entries and the cashier's
 * sales detail against a database. A test either calls the till's functions directly or takes the
 * sale screen, replaces its runModal hook and plays the user on the dialog handed to it, so no
 * dialog waits for input. Results are read back from the tables (jxc_gnb for keys, jxc_crk for
 * cash entries) and from what the screen then shows. The detail test writes its own tickets and
 * follows them through the search into the printed report.
 */
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QDateEdit>

#include "core/ledger/settledyear.h"
#include "tests/support/settled.h"
#include "tests/support/shots.h"
#include "tests/till/tillfixture.h"
#include "till/poscrk.h"
#include "till/poskey.h"
#include "till/poskeyform.h"
#include "till/posxs_crk.h"
#include "till/posxs_login.h"
#include "till/posxs_syymx.h"
#include "till/posxs_th.h"

namespace {

using TillKeyTest = TillTest;

// Keys that are reserved or taken are refused naming their owner; keys without a name are
// ignored; an assignable key is stored at once, inserting a missing row.
TEST_F(TillKeyTest, KeysAreRefusedIgnoredOrStored)
{
    // The row is removed so that the last case below has to insert it again.
    execSql(QStringLiteral("delete from jxc_gnb where gn_name='解挂'"));
    EXPECT_EQ(getGnKeyName(QStringLiteral("解挂")), QString()) << "a deleted row gives no key";
    TillKeys keys;
    keys.load();
    EXPECT_EQ(keys.jg, 0);

    const QString taken = QStringLiteral("该键已设置为 “%1” 的快捷键，\n\n请选择其它键！");
    // The order matters: 122 is still the key of 浏览图片 when it is refused, even for that same
    // function, and only the later case moves the function to 123. Run the other way round, 122
    // would no longer be taken.
    const struct {
        const char* function;
        int vk;
        QString refusal;
        const char* name;  // the box shows it and jxc_gnb stores vk; empty: nothing stored
    } cases[] = {
        {"挂单", kVkF5, taken.arg(QStringLiteral("付款结账")), ""},
        {"挂单", kVkF1, taken.arg(QStringLiteral("帮助")), ""},
        {"挂单", 118, taken.arg(QStringLiteral("修改折扣")), ""},
        {"浏览图片", 122, taken.arg(QStringLiteral("浏览图片")), ""},
        {"挂单", 'A', {}, ""},
        {"挂单", '7', {}, ""},
        {"浏览图片", 123, {}, "F12"},
        {"解挂", 33, {}, "Page Up"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function + std::string(" ") + std::to_string(c.vk));
        const QString fn = QString::fromUtf8(c.function);
        // Read before the call, since a refused or ignored key must leave the stored code as it
        // was.
        const int before = getKeyValue(fn);
        const KeyAssignment a = assignFunctionKey(fn, c.vk);
        EXPECT_EQ(a.refusal, c.refusal);
        EXPECT_EQ(a.name, QLatin1String(c.name));
        // A name in the case means the key was accepted, so 浏览图片 goes to 123; with an empty name
        // the old code has to come back, as for 挂单 with 'A'.
        EXPECT_EQ(getKeyValue(fn), *c.name ? c.vk : before);
    }
    // The missing row was inserted once, and the row that existed was updated rather than doubled.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_gnb where gn_name='解挂'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_gnb where gn_name='浏览图片'")), 1);
}

// The key window sets a key as it is released; 确定 refreshes the legend and the screen reloads
// its keys, so the new key works at once.
TEST_F(TillKeyTest, TheKeyWindowSetsF12ForPicturesOnTheScreen)
{
    TF_PosMainForm& s = screen();
    EXPECT_EQ(s.legend.value(QStringLiteral("浏览图片"))->text(), QStringLiteral("F11"));
    // Finds a menu item by its exact text, the & of the shortcut letter included; nullptr when the
    // menu has none.
    auto action = [&](const char* text) -> QAction* {
        for (QAction* a : s.PopupMenu_Set->actions())
            if (a->text() == QString::fromUtf8(text))
                return a;
        return nullptr;
    };
    for (const char* item : {"打印当前收银员明细(&P)", "快捷键设置(&Q)", "修改密码(&S)", "挂账查询(&U)", "入款(&W)", "出款(&X)", "顾客退货(&Y)"}) {
        ASSERT_NE(action(item), nullptr) << item;
        EXPECT_TRUE(action(item)->isEnabled()) << item;
    }
    QStringList opened;
    // The dialogs are only noted by class and return at once, which shows what an item opens
    // without running it.
    s.runModal = [&](QDialog& d) { opened << QLatin1String(d.metaObject()->className()); };
    for (const char* item : {"打印当前收银员明细(&P)", "修改密码(&S)", "挂账查询(&U)"})
        action(item)->trigger();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("TF_Posxs_Syymx"), QStringLiteral("TF_PwdModi"), QStringLiteral("TF_Posxs_Jg")}));
    // From here the hook acts as the user of the key window. It runs inside openKeySettings, so
    // its checks are done before that call returns.
    s.runModal = [&](QDialog& d) {
        auto* k = dynamic_cast<TF_PosKey*>(&d);
        // A failed ASSERT leaves the lambda only; the test goes on after openKeySettings and fails
        // there too.
        ASSERT_NE(k, nullptr);
        k->FormActivate();
        QLineEdit* box = k->edits.value(QStringLiteral("浏览图片"));
        EXPECT_EQ(box->text(), QStringLiteral("F11"));
        // The box takes no key until btnStartClick has enabled editing.
        EXPECT_FALSE(box->isEnabled());
        k->btnStartClick();
        // F5 belongs to 付款结账: the refusal is shown as a prompt and editing stays on, so F12 can
        // follow without starting again.
        QTest::keyClick(box, Qt::Key_F5);
        EXPECT_EQ(prompt->last()->text, QStringLiteral("该键已设置为 “付款结账” 的快捷键，\n\n请选择其它键！"));
        QTest::keyClick(box, Qt::Key_F12);
        EXPECT_EQ(box->text(), QStringLiteral("F12"));
        shot(*k, "till-keys");
        k->btnOKClick();
    };
    s.openKeySettings();
    EXPECT_EQ(getKeyValue(QStringLiteral("浏览图片")), 123);
    EXPECT_EQ(s.legend.value(QStringLiteral("浏览图片"))->text(), QStringLiteral("F12"));
    // The screen keeps its own copy of the codes, so the table alone would not prove that the new
    // key works.
    EXPECT_EQ(s.keys.lltp, 123);
}

class TillCashTest : public TillTest {
protected:
    // The date part of a number, between prefix and serial: on 5 March 2025 the first cash-in is
    // RK, 250305, 10001.
    static QString stem() { return QDate::currentDate().toString(QStringLiteral("yyMMdd")); }
};

// Entries are numbered when saved, each kind in its own series; amounts are kept as typed, 0 and
// below too; who authorised is recorded.
TEST_F(TillCashTest, EntriesAreNumberedAtSavingAndKeepTheAmountAsTyped)
{
    // Cash-out starts at 10001 although two cash-ins were saved before it, which shows the
    // separate series. Text that is no number is refused and draws no number, so its prefix and
    // serial are empty.
    const struct {
        PosCashKind kind;
        const char *typed, *refusal, *prefix, *serial;
        double amount;
    } cases[] = {
        {PosCashKind::In, "100.5", "", "RK", "10001", 100.5},
        {PosCashKind::In, "0", "", "RK", "10002", 0},
        {PosCashKind::Out, "-5", "", "CK", "10001", -5},
        {PosCashKind::Out, "五元", "请输入正确的金额！", "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const PosCashResult r = saveCashEntry(c.kind, QString::fromUtf8(c.typed), QStringLiteral("店长"));
        EXPECT_EQ(r.refusal, QString::fromUtf8(c.refusal));
        EXPECT_EQ(r.djh, *c.serial ? QLatin1String(c.prefix) + stem() + QLatin1String(c.serial) : QString());
        // A refused entry has no row to look up.
        if (r.djh.isEmpty())
            continue;
        QSqlQuery& q = openSelect(QStringLiteral("select crk_je,crk_flag,crk_rq,a_name,a_name2,crk_note from jxc_crk where gl_djh=?"), {r.djh});
        ASSERT_TRUE(q.next());
        EXPECT_NEAR(q.value(0).toDouble(), c.amount, 1e-9);
        EXPECT_EQ(q.value(1).toString(), c.kind == PosCashKind::In ? QStringLiteral("r") : QStringLiteral("c"));
        EXPECT_EQ(q.value(2).toString(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        EXPECT_EQ(q.value(3).toString(), QStringLiteral("admin"));
        EXPECT_EQ(q.value(4).toString(), QStringLiteral("店长"));
        // Closes the result before the next case saves, so no open read is left on the table.
        q.finish();
    }
    // Three accepted entries; the refused one left no row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_crk")), 3);
}

// Once today's year is settled the drawer's entries are refused and none is written.
TEST_F(TillCashTest, NoEntryIsBookedInASettledYear)
{
    // The entry is dated today, so it is today's year that has to be settled.
    markYearSettled(QDate::currentDate().year());
    const PosCashResult r = saveCashEntry(PosCashKind::Out, QStringLiteral("20"), QStringLiteral("店长"));
    EXPECT_EQ(r.refusal, settledYearText(QStringLiteral("保存")));
    // No number comes with the refusal, so a caller cannot mistake it for a saved entry.
    EXPECT_EQ(r.djh, QString());
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_crk")), 0);
}

// The back office saves the number this till would draw while the till saves: the till's entry
// takes the next one.
TEST_F(TillCashTest, ANumberTheBackOfficeHoldsIsNotTakenAgain)
{
    // The first number of today's cash-in series, which the till would draw from an empty table.
    const QString taken = QStringLiteral("RK") + stem() + QStringLiteral("10001");
    PosCashResult r;
    {
        // The row is dated 2025-01-01 whatever today is, so it is its number alone that stands in
        // the till's way.
        OtherWorkstation other(*this, [taken](QSqlDatabase& db) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("insert into jxc_crk (gl_djh,crk_rq,crk_je,crk_flag,a_name) values (?,'2025-01-01',9,'r','back')"));
            q.addBindValue(taken);
            return q.exec();
        }, 0, 300);
        // The till may save only once the other side holds its row; started earlier, it could draw
        // 10001 itself and the test would prove nothing.
        ASSERT_EQ(other.waitHeld(), QString());
        r = saveCashEntry(PosCashKind::In, QStringLiteral("20"), QStringLiteral("admin"));
        // Joined before the rows are counted, so that the other side's work is finished by then.
        other.join();
    }
    EXPECT_EQ(r.refusal, QString());
    EXPECT_EQ(r.djh, QStringLiteral("RK") + stem() + QStringLiteral("10002"));
    // Both entries stand: the back office's 10001 and the till's 10002.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_crk")), 2);
}

// From the sale screen: the item opens its entry only after an authorisation, and a cancelled
// authorisation opens nothing.
TEST_F(TillCashTest, CashInAndOutNeedAnAuthorisation)
{
    TF_PosMainForm& s = screen();
    QStringList opened;
    bool cancel = false;
    // One hook serves both dialogs, telling them apart by type. The titles are noted first, so
    // opened holds the order in which they came up.
    s.runModal = [&](QDialog& d) {
        opened << d.windowTitle();
        if (auto* login = dynamic_cast<TF_Posxs_Login*>(&d)) {
            login->FormActivate();
            if (!cancel)
                login->btnOKClick();
            // Returning without btnOKClick is the cancelled authorisation; cancel is captured by
            // reference, so the test can switch it between clicks.
            return;
        }
        auto* crk = dynamic_cast<TF_Posxs_Crk*>(&d);
        ASSERT_NE(crk, nullptr);
        crk->FormActivate();
        // The name confirmed in the authorisation is handed on to the entry, which saves it in
        // a_name2.
        EXPECT_EQ(crk->aName->text(), QStringLiteral("admin"));
        crk->tje->setText(QStringLiteral("30"));
        shot(*crk, crk->kind == PosCashKind::In ? "till-cash-in" : "till-cash-out");
        EXPECT_TRUE(crk->btnOKClick());
    };
    s.N7Click();
    s.N8Click();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("入款-柜长授权"), QStringLiteral("入款"), QStringLiteral("出款-柜长授权"),
                                   QStringLiteral("出款")}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_crk where a_name2='admin' and crk_je=30")), 2);
    opened.clear();
    cancel = true;
    // With the authorisation cancelled only the two login titles are noted, and the count below
    // stays at the 2 entries from before.
    s.N9Click();
    s.N7Click();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("退货-柜长授权"), QStringLiteral("入款-柜长授权")}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_crk")), 2);
}

class TillDetailTest : public TillTest {
protected:
    // Writes a sale with a single goods line, header and line tied by gl_djh. The amount is stored
    // as given, not worked out from the quantity, and a note of "gd" makes it a held sale.
    static void ticket(const char* djh, const QString& at, const char* cashier, const char* gSn, double sl, double zje,
                       const char* note = "")
    {
        insertRow(QStringLiteral("jxc_posxsd"), {{"gl_djh", djh}, {"pos_xsrq", at}, {"a_name", cashier}, {"pos_note", note}});
        insertRow(QStringLiteral("jxc_posxssp"), {{"gl_djh", djh}, {"g_sn", gSn}, {"a_name", cashier}, {"pos_sl", sl}, {"pos_zje", zje}});
    }
};

// The period's bounds are both included; other cashiers and held sales stay out; returns count
// against their goods.
TEST_F(TillDetailTest, TheCashiersGoodsOverThePeriod)
{
    const QString d = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd "));
    // XS1 is a second too early and XS4 too late, while XS2 and XS3 lie exactly on the bounds. XS5
    // is another cashier's and XS6 is held. That leaves XS2 and XT1 for 10000001: 2 - 1 = 1 box
    // and 25 - 12.5 = 12.5; and XS3 for 10000002: 1 box and 8.8.
    ticket("XS1", d + "08:59:59", "admin", "10000001", 1, 12.5);
    ticket("XS2", d + "09:00:00", "admin", "10000001", 2, 25);
    ticket("XS3", d + "09:30:00", "admin", "10000002", 1, 8.8);
    ticket("XS4", d + "10:15:00", "admin", "10000002", 5, 44);
    ticket("XS5", d + "09:10:00", "王五", "10000002", 7, 61.6);
    ticket("XS6", d + "09:10:00", "admin", "10000002", 9, 79.2, "gd");
    ticket("XT1", d + "09:20:00", "admin", "10000001", -1, -12.5);

    TF_Posxs_Syymx w;
    w.FormActivate();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("打印当前收银员“admin”明细"));
    w.ttime1->setTime(QTime(9, 0, 0));
    w.ttime2->setTime(QTime(9, 30, 0));
    w.search();
    // One row for each goods code, not for each ticket: three tickets count, in two rows.
    ASSERT_EQ(w.Q_PosxsSyy->rowCount(), 2);
    auto cell = [&](int r, int c) { return w.Q_PosxsSyy->data(w.Q_PosxsSyy->index(r, c)); };
    EXPECT_EQ(cell(0, 0).toString(), QStringLiteral("10000002")) << "by goods code descending";
    EXPECT_EQ(cell(0, 1).toString(), QStringLiteral("维生素C片"));
    EXPECT_NEAR(cell(0, 2).toDouble(), 1, 1e-9);
    EXPECT_NEAR(cell(0, 3).toDouble(), 8.8, 1e-9);
    EXPECT_NEAR(cell(1, 2).toDouble(), 1, 1e-9);
    EXPECT_NEAR(cell(1, 3).toDouble(), 12.5, 1e-9);
    shot(w, "till-cashier-detail");

    Report r;
    ASSERT_TRUE(w.fillReport(r));
    pdf(r, QStringLiteral("syymx"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("syymx.pdf"));
    ASSERT_TRUE(ReportOutput::toPdf(r, file));
    QProcess text;
    // pdftotext has to be installed; the "-" sends the text to standard output, where it is read
    // without a second file.
    text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("当前收银员“admin”明细"))) << out.toStdString();
    // The report prints the start of the period chosen in the window, date and time.
    EXPECT_TRUE(out.contains(d + QStringLiteral("09:00:00")));
    EXPECT_TRUE(out.contains(QStringLiteral("阿莫西林胶囊")));
}

}  // namespace
