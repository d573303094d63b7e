/*
 * Checks a paged ledger list against a real test table: its row count and footer sums, its
 * filters, and opening the document behind a row. The fixture inserts known rows and keeps a copy
 * in memory, so expected results are worked out in C++ and compared with what the queries return.
 * Each test builds its register from the same setup, calls reset, changes filters where it needs
 * to, and then calls search before reading the model or the grid.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>

#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "core/ui/ledgerregister.h"
#include "platform/grid.h"
#include "platform/report/report.h"
#include "tests/support/testdb.h"

namespace {

// A cash ledger of more rows than a page: amounts 1..n over three days of two accounts.
class LedgerRegisterTest : public AdminDbTest {
protected:
    // Must stay larger than one page of the model, or the check that search leaves rows unloaded
    // fails.
    static constexpr int kRows = 230;
    struct Row {
        int i;
        QString date, account, number;
    };
    // In-memory copy of what was inserted; the filter test applies its predicates to it to get the
    // expected count and sum.
    QList<Row> rows;

    void SetUp() override
    {
        AdminDbTest::SetUp();
        const QStringList days{"2025-03-01", "2025-03-31", "2025-04-02"};
        runInTransaction([&] {
            for (int i = 1; i <= kRows; ++i) {
                // The remainders spread the rows: i=1 gives 2025-03-31 and 现金, i=2 gives
                // 2025-04-02 and 工行, i=3 gives 2025-03-01 and 现金.
                const Row r{i, days.at(i % 3), i % 2 ? QStringLiteral("现金") : QStringLiteral("工行"), QStringLiteral("XJ%1").arg(i)};
                // xj_chk must be 1 because the setup's fixed condition lists only such rows. The
                // second amount is twice the first, so a footer that mixed up the two columns
                // would show.
                insertRow("jxc_xjyh", {{"gl_djh", r.number}, {"xj_rq", r.date}, {"xj_dlx", "进款"}, {"xj_je", i}, {"xj_ljje", 2 * i},
                                       {"xj_chk", "1"}, {"xj_kmmc", r.account}, {"xj_note", QStringLiteral("备注%1").arg(i)}});
                rows << r;
            }
        });
    }

    static LedgerRegisterSetup setup()
    {
        LedgerRegisterSetup s;
        s.periodColumn = QStringLiteral("xj_rq");
        s.choices = {{"comAccount", QStringLiteral("账户名称："), QStringLiteral("xj_kmmc"), QStringLiteral("全部账户"), [](QComboBox* c) {
                          c->clear();
                          c->addItems({QStringLiteral("全部账户"), QStringLiteral("现金"), QStringLiteral("工行")});
                      }}};
        s.keyColumns = {QStringLiteral("gl_djh"), QStringLiteral("xj_note")};
        // The column indexes used below and in the tests follow this order: 1 is gl_djh, 3 and 4
        // the amounts, 6 the id. The id has no caption and is expected to be hidden.
        s.select = QStringLiteral("select xj_rq, gl_djh, xj_dlx, xj_je, xj_ljje, xj_kmmc, id from jxc_xjyh");
        s.conditions = {QStringLiteral("xj_chk='1'")};
        // The id settles the order of rows with the same date, so they come in the order inserted.
        s.orderBy = QStringLiteral("xj_rq, id");
        s.captions = {"日期", "单据号", "单据类型", "发生金额", "期末余额", "账户名称"};
        s.moneyColumns = {3, 4};
        s.numberColumn = 1;
        return s;
    }

    // Both outlive the register, which each test creates as a local variable and gives their
    // addresses.
    QWidget host;
    PagedQueryModel model;
};

TEST_F(LedgerRegisterTest, CountAndSumsComeFromSqlAndEqualTheRows)
{
    LedgerRegister reg(&host, &model, setup());
    reg.reset(QDate(2025, 3, 20));
    reg.dateFrom->setDate(QDate(2025, 1, 1));
    reg.dateTo->setDate(QDate(2025, 12, 31));
    reg.search();

    ASSERT_EQ(model.totalRows(), kRows);
    EXPECT_LT(model.loadedRowCount(), kRows);  // the footer read no rows
    EXPECT_DOUBLE_EQ(reg.grid->summaryValue(0), kRows);
    // For 230 rows the sums are 230*231/2 = 26565 and, for the doubled amount, 53130.
    EXPECT_DOUBLE_EQ(reg.grid->summaryValue(3), kRows * (kRows + 1) / 2.0);
    EXPECT_DOUBLE_EQ(reg.grid->summaryValue(4), kRows * (kRows + 1.0));
    EXPECT_TRUE(reg.grid->view()->isColumnHidden(6));

    // The rows must all be loaded before adding them up, since search leaves some unread.
    model.loadAll();
    double je = 0, ljje = 0;
    for (int r = 0; r < model.rowCount(); ++r) {
        je += model.data(model.index(r, 3), Qt::EditRole).toDouble();
        ljje += model.data(model.index(r, 4), Qt::EditRole).toDouble();
    }
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_DOUBLE_EQ(je, reg.grid->summaryValue(3));
    EXPECT_DOUBLE_EQ(ljje, reg.grid->summaryValue(4));
}

TEST_F(LedgerRegisterTest, PeriodChoiceAndKeyNarrowTheListAndItsFooter)
{
    struct Case {
        const char* name;
        QDate from, to;
        QString account, key;
        // States in C++ which rows the filter should keep, independently of the SQL.
        std::function<bool(const Row&)> keeps;
    };
    const QDate jan(2025, 1, 1), dec(2025, 12, 31);
    const QList<Case> cases{
        {"both ends of the period count", QDate(2025, 3, 1), QDate(2025, 3, 31), {}, {},
         [](const Row& r) { return r.date.startsWith("2025-03"); }},
        {"a day outside", QDate(2025, 4, 1), QDate(2025, 4, 1), {}, {}, [](const Row&) { return false; }},
        {"one account", jan, dec, QStringLiteral("工行"), {}, [](const Row& r) { return r.account == QStringLiteral("工行"); }},
        {"key in the number, any case", jan, dec, {}, QStringLiteral("xj12"), [](const Row& r) { return r.number.contains("XJ12"); }},
        {"key in the note", jan, dec, {}, QStringLiteral("备注7"), [](const Row& r) { return QString::number(r.i).startsWith('7'); }},
        {"a wildcard is text", jan, dec, {}, QStringLiteral("XJ_"), [](const Row&) { return false; }},
        {"all together", QDate(2025, 3, 31), dec, QStringLiteral("现金"), QStringLiteral("XJ1"),
         [](const Row& r) { return r.date >= "2025-03-31" && r.account == QStringLiteral("现金") && r.number.startsWith("XJ1"); }},
    };
    LedgerRegister reg(&host, &model, setup());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's choice: the account is set below only when a case names one,
        // so the key cases after 工行 rely on being back at all accounts.
        reg.reset(QDate(2025, 3, 20));
        reg.dateFrom->setDate(c.from);
        reg.dateTo->setDate(c.to);
        if (!c.account.isEmpty())
            reg.choiceBoxes.first()->setCurrentText(c.account);
        reg.key->setText(c.key);
        reg.search();
        int count = 0;
        double sum = 0;
        for (const Row& r : rows)
            if (c.keeps(r)) {
                ++count;
                sum += r.i;
            }
        // For example, the key xj12 keeps 12 and 120 to 129: 11 rows with the sum 1257.
        EXPECT_EQ(model.totalRows(), count);
        EXPECT_DOUBLE_EQ(reg.grid->summaryValue(3), sum);
    }
}

TEST_F(LedgerRegisterTest, OpensTheDocumentOfTheRowByItsPrefix)
{
    const bool cost = rightCbj;
    rightCbj = true;
    // Removes the fixture's rows so that grid rows 0 to 2 are exactly the three inserted below.
    execSql("delete from jxc_xjyh");
    insertRow("jxc_goods", {{"g_sn", "10000001"}, {"g_name", "阿莫西林"}});
    insertRow("jxc_jhsp", {{"j_sn", "CJ7"}, {"g_sn", "10000001"}, {"jh_sl", 2}});
    insertRow("jxc_jhsp", {{"j_sn", "CJ7"}, {"g_sn", "10000001"}, {"jh_sl", 3}});
    insertRow("jxc_thsp", {{"gl_djh", "CT8"}, {"g_sn", "10000001"}, {"th_sl", 1}});
    for (const char* n : {"CJ7", "CT8", "QQ9"})
        insertRow("jxc_xjyh", {{"gl_djh", n}, {"xj_rq", "2025-03-01"}, {"xj_dlx", "付款"}, {"xj_je", 1}, {"xj_ljje", 0}, {"xj_chk", "1"},
                               {"xj_kmmc", "现金"}});

    LedgerRegister reg(&host, &model, setup());
    // The period stays as reset sets it, and must include 2025-03-01 for the three rows to be
    // found.
    reg.reset(QDate(2025, 3, 20));
    reg.search();
    ASSERT_EQ(model.totalRows(), 3);

    struct Case {
        int row;
        QString file;  // empty: nothing opens
        int lines;
    };
    // CJ7 has two goods lines and CT8 one; QQ9 has a prefix for which nothing should open.
    for (const Case& c : {Case{0, "cgjh.xml", 2}, Case{1, "cgth.xml", 1}, Case{2, {}, 0}}) {
        SCOPED_TRACE(c.row);
        reg.grid->view()->selectRow(c.row);
        QString opened;
        int lines = -1;
        // The callback receives the report, so its file name and row count can be checked here.
        const bool shown = reg.openCurrentDocument([&](const Report& r) {
            opened = r.fileName();
            lines = r.data.rows.size();
        });
        EXPECT_EQ(shown, !c.file.isEmpty());
        EXPECT_TRUE(c.file.isEmpty() ? opened.isEmpty() : opened.endsWith("/" + c.file)) << opened.toStdString();
        if (shown) {
            EXPECT_EQ(lines, c.lines);
        }
    }
    rightCbj = cost;
}

}  // namespace
