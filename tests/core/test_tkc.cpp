/*
 * Checks the batch stock table jxc_tkc through the functions that work on it: addTkc and subTkc,
 * which change or create rows, getTkcsl, which reads a quantity, and checkTkcsl, which compares a
 * document's lines with the stock. The tests write their batch rows straight into the table, call
 * the function and compare the table's whole content, a quantity or the exact message. The goods
 * need no master record here, just a number such as A. The global csKc decides how checkTkcsl
 * words a shortage, so the fixture clears it after each test.
 */
#include <QDate>
#include <QSqlQuery>
#include <vector>

#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "core/ledger/tkc.h"
#include "tests/support/testdb.h"

namespace {

class TkcTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Needs the database prepared by DbTest::SetUp, so it comes second.
        createAllTablesFromTemplate();
    }
    void TearDown() override
    {
        // csKc outlives the fixture; left set, it would carry over into the next test.
        csKc.clear();
        DbTest::TearDown();
    }

    // The entry date is fixed at 2024-01-01, so rows created by the ledger functions stand out by
    // a different date.
    void batch(const char* g, const char* ph, const char* yxq, const char* scrq, double sl, const char* ck = "100001")
    {
        execSql(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_mjph, t_sl, t_jhrq) values (?, ?, ?, ?, ?, '', ?, '2024-01-01')"),
                {QLatin1String(g), QLatin1String(ck), QLatin1String(ph), QLatin1String(yxq), QLatin1String(scrq), sl});
    }

    // Every batch row as "goods/batch/expiry/production/quantity/created", in id order.
    QStringList rows()
    {
        // Returning the whole table lets a test see that other rows stayed untouched and that no
        // extra row appeared. The quantity goes through a double so that it prints as 10, without
        // decimals from the column.
        QStringList out;
        QSqlQuery& q = openSelect(QStringLiteral("select g_sn, t_ph, t_yxq, t_scrq, t_sl, t_jhrq from jxc_tkc order by id"));
        while (q.next())
            out << QStringLiteral("%1/%2/%3/%4/%5/%6")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                            QString::number(q.value(4).toDouble()), q.value(5).toString());
        // Closes the result on the query that openSelect hands out by reference, as it does not
        // end with this method.
        q.finish();
        return out;
    }
};

TEST_F(TkcTest, AddAndSubFindTheBatchOrThePoolAndCreateMissingRows)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    struct Case {
        const char* name;
        bool add;
        double quantity;
        const char* ph;
        const char* yxq;
        const char* scrq;
        QStringList expected;
    };
    // A batch is matched by number, expiry and production date together. A new row is dated today
    // when adding but by its production date when taking. The last case takes the full 1 from both
    // pool rows, 2 to 1 and 3 to 2, without sharing it between them.
    const std::vector<Case> cases = {
        {"zero moves nothing", true, 0, "P9", "2027-01", "2025-01-01",
         {"A/P1/2026-01/2024-01-01/10/2024-01-01", "A///2024-01-01/2/2024-01-01", "A///2024-02-01/3/2024-01-01"}},
        {"negative add takes from the batch", true, -3, "P1", "2026-01", "2024-01-01",
         {"A/P1/2026-01/2024-01-01/7/2024-01-01", "A///2024-01-01/2/2024-01-01", "A///2024-02-01/3/2024-01-01"}},
        {"a batch differing in production date is another batch", true, 4, "P1", "2026-01", "2024-05-05",
         {"A/P1/2026-01/2024-01-01/10/2024-01-01", "A///2024-01-01/2/2024-01-01", "A///2024-02-01/3/2024-01-01",
          "A/P1/2026-01/2024-05-05/4/" + today}},
        {"taking from a missing batch creates it negative, dated by production", false, 5, "P2", "2026-06", "2024-03-03",
         {"A/P1/2026-01/2024-01-01/10/2024-01-01", "A///2024-01-01/2/2024-01-01", "A///2024-02-01/3/2024-01-01",
          "A/P2/2026-06/2024-03-03/-5/2024-03-03"}},
        {"without batch number every pool row moves, whatever its expiry", false, 1, "", "2026-01", "2030-01-01",
         {"A/P1/2026-01/2024-01-01/10/2024-01-01", "A///2024-01-01/1/2024-01-01", "A///2024-02-01/2/2024-01-01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same three rows, which its expected list shows first because
        // rows() sorts by id.
        execSql(QStringLiteral("delete from jxc_tkc"));
        batch("A", "P1", "2026-01", "2024-01-01", 10);
        batch("A", "", "", "2024-01-01", 2);
        batch("A", "", "", "2024-02-01", 3);
        if (c.add)
            addTkc(QStringLiteral("A"), QStringLiteral("100001"), c.quantity, QLatin1String(c.yxq), QLatin1String(c.ph), QString(),
                   QLatin1String(c.scrq));
        else
            subTkc(QStringLiteral("A"), QStringLiteral("100001"), c.quantity, QLatin1String(c.yxq), QLatin1String(c.ph), QString(),
                   QLatin1String(c.scrq));
        EXPECT_EQ(rows(), c.expected);
    }

    // A goods without batch and without a pool row gets one with the expiry "0000-00".
    execSql(QStringLiteral("delete from jxc_tkc"));
    // The expiry 2026-01 passed here is not stored, as the goods has no batch number.
    addTkc(QStringLiteral("B"), QStringLiteral("100001"), 6, QStringLiteral("2026-01"), QString(), QString(), QStringLiteral("2025-01-01"));
    EXPECT_EQ(rows(), QStringList{"B//0000-00/2025-01-01/6/" + today});
    // The quantity must be asked for with the stored expiry "0000-00". In a warehouse without such
    // a row the answer is 0.
    EXPECT_DOUBLE_EQ(getTkcsl(QStringLiteral("B"), QStringLiteral("100001"), QString(), QStringLiteral("0000-00")), 6);
    EXPECT_DOUBLE_EQ(getTkcsl(QStringLiteral("B"), QStringLiteral("100002"), QString(), QStringLiteral("0000-00")), 0);
}

TEST_F(TkcTest, CheckReportsTheFirstShortBatchOfEachDocumentKind)
{
    batch("A", "P1", "2026-01", "2024-01-01", 10);
    // The pool holds 3: exactly enough for D2 below, and one too few for D3, which asks for 2
    // twice.
    batch("B", "", "0000-00", "", 3);
    batch("C", "P1", "2026-01", "2024-01-01", 1, "100002");  // another warehouse

    // Describes where one document type keeps its lines and how its message reads. The number and
    // quantity columns differ between the tables, and longPrefix picks the wording that also
    // mentions the production date.
    struct Kind {
        const char* type;
        const char* table;
        const char* quantity;
        const char* number;
        const char* verb;
        bool longPrefix;
    };
    const Kind kinds[] = {
        {"CJ", "jxc_jhsp", "jh_zsl", "j_sn", "出库", false},  {"CT", "jxc_thsp", "th_zsl", "gl_djh", "退货", false},
        {"XS", "jxc_lsxssp", "ls_zsl", "gl_djh", "销售", false}, {"XT", "jxc_xsthsp", "th_zsl", "gl_djh", "出库", false},
        {"DB", "jxc_dbsp", "db_zsl", "gl_djh", "出库", true},   {"BH", "jxc_bhgyp", "t_zsl", "gl_djh", "销毁", true},
        {"XH", "jxc_xhsp", "t_sl", "gl_djh", "销毁", true},
    };
    // The messages are compared in full, line breaks included. The prefix ends with the opening
    // quote, and the goods number and closing quote follow in the checks.
    const QString shortPrefix = QStringLiteral("该单据对应的批号、有效期中至少一种商品库存不足，\r\n\r\n“");
    const QString longPrefix = QStringLiteral("该单据对应的批号、有效期、生产日期中至少一种商品库存不足，\r\n\r\n“");
    // Each kind has a line table of its own, so the numbers D1 to D4 can be used again without
    // clearing anything.
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.type);
        auto line = [&](const char* djh, const char* g, const char* ph, const char* yxq, const char* scrq, double sl) {
            execSql(QStringLiteral("insert into %1 (%2, g_sn, t_ph, t_yxq, t_scrq, t_mjph, %3) values (?, ?, ?, ?, ?, '', ?)")
                        .arg(QLatin1String(k.table), QLatin1String(k.number), QLatin1String(k.quantity)),
                    {QLatin1String(djh), QLatin1String(g), QLatin1String(ph), QLatin1String(yxq), QLatin1String(scrq), sl});
        };
        // 6 and 5 of one batch are summed against its 10; the discount line never counts.
        line("D1", "A", "P1", "2026-01", "2024-01-01", 6);
        line("D1", "A", "P1", "2026-01", "2024-01-01", 5);
        line("D1", "00000000", "", "", "", 99);
        // Enough in the pool.
        line("D2", "B", "", "0000-00", "", 3);
        // If this line were compared with the stock, its 99 would turn the empty answer for D2
        // into a message.
        line("D2", "00000000", "", "", "", 99);
        // Short in the pool only.
        line("D3", "B", "", "0000-00", "", 2);
        line("D3", "B", "", "0000-00", "", 2);
        // A batch without any row in the warehouse holds nothing.
        line("D4", "C", "P1", "2026-01", "2024-01-01", 1);

        const QString prefix = k.longPrefix ? longPrefix : shortPrefix;
        const QString verb = QString::fromUtf8(k.verb);
        // With "1" a shortage is put as a question the user may accept. D1 needs 11 of A and finds
        // 10.
        csKc = QStringLiteral("1");
        EXPECT_EQ(checkTkcsl(QStringLiteral("D1"), QStringLiteral("100001"), QLatin1String(k.type)),
                  prefix + QStringLiteral("A”：") + verb + QStringLiteral("将会出现负库存，是否继续？"));
        // Needing 3 with 3 in stock is no shortage, and the empty answer says so.
        EXPECT_EQ(checkTkcsl(QStringLiteral("D2"), QStringLiteral("100001"), QLatin1String(k.type)), QString());
        // With "False" the same kind of shortage is refused outright, so the message changes from
        // a question to a ban.
        csKc = QStringLiteral("False");
        EXPECT_EQ(checkTkcsl(QStringLiteral("D3"), QStringLiteral("100001"), QLatin1String(k.type)),
                  prefix + QStringLiteral("B”：不能") + verb + QStringLiteral("！"));
        // The one piece of C lies in warehouse 100002 and does not count for 100001.
        EXPECT_EQ(checkTkcsl(QStringLiteral("D4"), QStringLiteral("100001"), QLatin1String(k.type)),
                  prefix + QStringLiteral("C”：不能") + verb + QStringLiteral("！"));
    }
    // PD is not among the checked types: the answer is empty although D1 is short in all the
    // tables filled above.
    EXPECT_EQ(checkTkcsl(QStringLiteral("D1"), QStringLiteral("100001"), QStringLiteral("PD")), QString());
}

}  // namespace
