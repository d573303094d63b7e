/*
 * Checks the till's report queries and postings against tickets written straight into the tables.
 * One helper writes a ticket as header, lines and back-office copy, and another runs a report
 * query and turns each row into one text, so whole results can be compared, order included. The
 * day-end tests follow the number that closes a ticket through its header and its copy, also while
 * a second connection is writing. The remaining tests cover goods totals, takings, ranking, member
 * purchases and cash entries, each with rows just outside the filter that must stay out.
 */
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/comm.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "members/posreportrules.h"
#include "statistics/statpattern.h"
#include "tests/support/testdb.h"

namespace {

// One ticket line: goods, quantity and amount. Returns carry both figures as negatives, so plain
// sums come out net.
struct Line {
    const char* gSn;
    double sl, zje;
};

// Tickets as the till leaves them: header, lines and, for sales and returns, the back office's copy.
class PosReportTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, since the goods can only be inserted once the database is
        // ready.
        AdminDbTest::SetUp();
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name) values ('G1','阿莫西林','AMXL','盒'),('G2','维生素C','WSSC','瓶')"));
    }

    // Writes the lines first and adds up their amounts, then stores that total in the header. A
    // note of gd marks a held sale, and rjid is the day-end that has already closed the ticket,
    // empty while it is open.
    static void ticket(const QString& djh, const QString& time, const std::vector<Line>& lines, const QString& note = {},
                       const QString& rjid = {}, const QString& cashier = QStringLiteral("admin"))
    {
        double total = 0;
        for (const Line& l : lines) {
            // The price is worked back from the amount: 20 for 2 pieces gives 10, and -10 for -1
            // gives 10 as well. A quantity of 0 is stored with price 0 to avoid the division.
            execSql(QStringLiteral("insert into jxc_posxssp (gl_djh,g_sn,pos_dj,pos_dzl,pos_sl,pos_zje,a_name) values (?,?,?,1,?,?,?)"),
                    {djh, QLatin1String(l.gSn), l.sl == 0 ? 0 : l.zje / l.sl, l.sl, l.zje, cashier});
            total += l.zje;
        }
        insertRow(QStringLiteral("jxc_posxsd"), {{"gl_djh", djh},       {"pos_xsrq", time},  {"pos_yfje", total}, {"pos_sfje", total},
                                                 {"pos_xj", total},     {"a_name", cashier}, {"u_sn", "1001"},    {"pos_note", note},
                                                 {"pos_rjid", rjid},    {"hy_sn", ""}});
        // A held sale stops here with header and lines only, because it has no back-office copy
        // yet.
        if (note == QLatin1String("gd"))
            return;
        // The prefix decides the copy's table: XS goes to the sales, anything else to the returns.
        // The copy keeps just the first ten characters of the time, which are the date.
        if (djh.startsWith(QLatin1String("XS")))
            insertRow(QStringLiteral("jxc_lsxsd"), {{"gl_djh", djh}, {"ls_xsrq", time.left(10)}, {"pos_rjid", rjid}});
        else
            insertRow(QStringLiteral("jxc_xsthd"), {{"gl_djh", djh}, {"th_xsrq", time.left(10)}, {"pos_rjid", rjid}});
    }
    // The day-end number stamped on a ticket or on its copy; NULL and empty text both come back
    // empty. The table name is joined into the statement, so pass a literal one.
    static QString rjid(const QString& table, const QString& djh)
    {
        return getSqlValue(QStringLiteral("select coalesce(pos_rjid,'') from ") + table + QStringLiteral(" where gl_djh=?"), {djh});
    }
    // `counted`: the list is ordered by its own fields, as a list counted with its first page is.
    static QStringList rows(const PagedSelect& s, bool counted = false)
    {
        QStringList out;
        // Wrapping the select means the order can refer only to columns the list puts out. An
        // order that relies on a table alias inside the select would fail here.
        const QString list = counted ? QStringLiteral("select * from (") + s.select + s.where + QStringLiteral(") p") : s.select + s.where;
        QSqlQuery& q = openSelect(list + QStringLiteral(" order by ") + s.orderBy, s.params);
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.record().count(); ++c) {
                const QVariant v = q.value(c);
                // Text and NULL are kept as they are, and other values are printed with two
                // decimals, so a quantity of 5 compares as 5.00 whatever numeric type the driver
                // returns.
                cells << (v.typeId() == QMetaType::QString || v.isNull() ? v.toString() : QString::number(v.toDouble(), 'f', 2));
            }
            out << cells.join(QLatin1Char('|'));
        }
        // The query is a reference obtained from openSelect and lives on after this function, so
        // its result set is released explicitly.
        q.finish();
        return out;
    }
    static double number(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
};

// Three sale days, a same-day return of the same goods, two identical lines, a held sale and a
// ticket an earlier day-end closed: one line per day and goods, every line counted once.
TEST_F(PosReportTest, DayEndSumsEachDayAndGoodsAndStampsTicketsAndTheirSales)
{
    // The first two lines are identical on purpose: a query that merged equal rows would count 2
    // pieces instead of 4.
    ticket(QStringLiteral("XS2501010001"), QStringLiteral("2025-01-01 10:00:00"), {{"G1", 2, 20}, {"G1", 2, 20}, {"G2", 1, 8.8}});
    ticket(QStringLiteral("XS2501010002"), QStringLiteral("2025-01-01 11:00:00"), {{"G1", 2, 20}});
    ticket(QStringLiteral("XT2501010001"), QStringLiteral("2025-01-01 15:00:00"), {{"G1", -1, -10}});
    ticket(QStringLiteral("XS2501020001"), QStringLiteral("2025-01-02 09:30:00"), {{"G2", 3, 26.4}});
    ticket(QStringLiteral("XS2501030001"), QStringLiteral("2025-01-03 23:59:59"), {{"G1", 1, 10}});
    ticket(QStringLiteral("XS2501030002"), QStringLiteral("2025-01-03 20:00:00"), {{"G1", 5, 50}}, QStringLiteral("gd"));
    ticket(QStringLiteral("XS2412310001"), QStringLiteral("2024-12-31 12:00:00"), {{"G1", 7, 70}}, {}, QStringLiteral("RJ24123110001"));
    // A back-office sale of the same prefix is no till ticket.
    insertRow(QStringLiteral("jxc_lsxsd"), {{"gl_djh", "XS2501019999"}, {"ls_xsrq", "2025-01-01"}});

    ASSERT_TRUE(hasUnclosedTickets());
    // The number is fetched before posting, as a window would show it, and the posting must keep
    // it when nobody else has taken it.
    const QString shown = getNewDjh(QStringLiteral("jxc_rjd"), QStringLiteral("gl_djh"), QStringLiteral("RJ"));
    const PosRjResult r = postPosRj(shown);
    ASSERT_EQ(r.refusal, QString());
    EXPECT_EQ(r.djh, shown);

    // For G1 on the first day, 2+2+2-1 gives 5 pieces and 20+20+20-10 gives 50. The held sale's 5
    // pieces and the 7 closed earlier appear nowhere.
    EXPECT_EQ(rows(posRjLinesQuery(r.djh)),
              (QStringList{r.djh + QStringLiteral("|2025-01-01|G1|阿莫西林|5.00|50.00|admin"),
                           r.djh + QStringLiteral("|2025-01-01|G2|维生素C|1.00|8.80|admin"),
                           r.djh + QStringLiteral("|2025-01-02|G2|维生素C|3.00|26.40|admin"),
                           r.djh + QStringLiteral("|2025-01-03|G1|阿莫西林|1.00|10.00|admin")}));
    // The header sums the four lines: 5+1+3+1 pieces and 50+8.8+26.4+10 in money. Its date is
    // today, not one of the sale days.
    EXPECT_EQ(rows(posRjListQuery(QDate::currentDate(), QDate::currentDate(), {})),
              QStringList{r.djh + QLatin1Char('|') + today() + QStringLiteral("|10.00|95.20|admin")});

    for (const char* djh : {"XS2501010001", "XS2501010002", "XT2501010001", "XS2501020001", "XS2501030001"})
        EXPECT_EQ(rjid(QStringLiteral("jxc_posxsd"), QLatin1String(djh)), r.djh) << djh;
    // The stamp has to reach the copies too: four sales here and the return in its own table
    // below.
    for (const char* djh : {"XS2501010001", "XS2501010002", "XS2501020001", "XS2501030001"})
        EXPECT_EQ(rjid(QStringLiteral("jxc_lsxsd"), QLatin1String(djh)), r.djh) << djh;
    EXPECT_EQ(rjid(QStringLiteral("jxc_xsthd"), QStringLiteral("XT2501010001")), r.djh);
    EXPECT_EQ(rjid(QStringLiteral("jxc_posxsd"), QStringLiteral("XS2501030002")), QString());
    // This back-office sale has no till ticket behind it, so the day-end must leave it open
    // despite the shared prefix.
    EXPECT_EQ(rjid(QStringLiteral("jxc_lsxsd"), QStringLiteral("XS2501019999")), QString());
    // A ticket closed earlier keeps its old number; only tickets without one are stamped.
    EXPECT_EQ(rjid(QStringLiteral("jxc_posxsd"), QStringLiteral("XS2412310001")), QStringLiteral("RJ24123110001"));

    // The detail of one line: that day-end, goods and day only, returns with their own sign.
    const QStringList detail = rows(posRjTicketLinesQuery(r.djh, QStringLiteral("G1"), QStringLiteral("2025-01-01")));
    // Three sale lines and one return line. The identical pair stays as two rows, and the
    // quantities add up to the 5 shown in the day-end line.
    ASSERT_EQ(detail.size(), 4);
    double sl = 0;
    for (const QString& row : detail) {
        // The blank after the date matters: it shows that the row carries the full time and not
        // just the day.
        EXPECT_TRUE(row.startsWith(QLatin1String("X")) && row.contains(QLatin1String("2025-01-01 "))) << row.toStdString();
        sl += row.split(QLatin1Char('|')).at(6).toDouble();
    }
    EXPECT_DOUBLE_EQ(sl, 5);
    EXPECT_TRUE(detail.first().startsWith(QLatin1String("XT2501010001|"))) << "newest first";

    // Nothing is left: the next day-end is refused and writes nothing; the held sale stays open.
    EXPECT_FALSE(hasUnclosedTickets());
    const PosRjResult again = postPosRj(getNewDjh(QStringLiteral("jxc_rjd"), QStringLiteral("gl_djh"), QStringLiteral("RJ")));
    EXPECT_EQ(again.djh, QString());
    EXPECT_EQ(again.refusal, QStringLiteral("系统中没有新的POS销售，不能进行日结！"));
    // Still the one header and four lines of the first run, so the refused attempt left nothing
    // half written.
    EXPECT_EQ(number(QStringLiteral("select count(*) from jxc_rjd")), 1);
    EXPECT_EQ(number(QStringLiteral("select count(*) from jxc_rjsp")), 4);
}

// The day-end list's range is the day the day-end was made; its key is the number or the operator.
TEST_F(PosReportTest, DayEndListFiltersByItsOwnDateAndKey)
{
    // Day-ends are inserted directly, because posting dates them all today and the range could not
    // be tried.
    execSql(QStringLiteral("insert into jxc_rjd (gl_djh,rj_rq,rj_sl,rj_je,a_name) values "
                           "('RJ25010110001','2025-01-01',1,1,'张三'),('RJ25010210001','2025-01-02',1,1,'李四_1'),"
                           "('RJ25010310001','2025-01-03',1,1,'李四')"));
    // A range whose start lies after its end lists nothing. The key matches any part of the
    // operator or number, so 李四 finds 李四_1 too, and an underscore is an ordinary character: as a
    // wildcard it would match all three rows.
    const struct {
        const char *from, *to, *key, *expected;
    } cases[] = {
        {"2025-01-01", "2025-01-03", "", "RJ25010310001 RJ25010210001 RJ25010110001"},
        {"2025-01-02", "2025-01-02", "", "RJ25010210001"},
        {"2025-01-03", "2025-01-01", "", ""},
        {"2025-01-01", "2025-01-03", "李四", "RJ25010310001 RJ25010210001"},
        {"2025-01-01", "2025-01-03", "_", "RJ25010210001"},
        {"2025-01-01", "2025-01-03", "0101", "RJ25010110001"},
    };
    for (const auto& c : cases) {
        const PagedSelect q = posRjListQuery(QDate::fromString(QLatin1String(c.from), Qt::ISODate),
                                             QDate::fromString(QLatin1String(c.to), Qt::ISODate), posSearchKey(QString::fromUtf8(c.key)));
        QStringList numbers;
        for (const QString& row : rows(q))
            numbers << row.section(QLatin1Char('|'), 0, 0);
        EXPECT_EQ(numbers.join(QLatin1Char(' ')), QString::fromUtf8(c.expected)) << c.from << " " << c.to << " " << c.key;
    }
}

// A till commits a ticket while the day-end runs: the ticket is either in the day-end with all
// its lines or left whole for the next one, never stamped without being summed.
TEST_F(PosReportTest, TicketPostedDuringADayEndIsClosedWholeOrLeftWhole)
{
    ticket(QStringLiteral("XS2501010001"), QStringLiteral("2025-01-01 10:00:00"), {{"G1", 2, 20}});
    // The callback works on a connection of its own. The helpers above take no connection, so its
    // statements are run on the one passed in.
    OtherWorkstation till(*this, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        // Two equal lines of 3 pieces and then the header, 6 pieces in all. A failed first insert
        // skips the second and makes the callback return false.
        return q.exec(QStringLiteral("insert into jxc_posxssp (gl_djh,g_sn,pos_sl,pos_zje,a_name) values "
                                     "('XS2501010002','G2',3,30,'admin'),('XS2501010002','G2',3,30,'admin')"))
               && q.exec(QStringLiteral("insert into jxc_posxsd (gl_djh,pos_xsrq,pos_sfje,a_name,u_sn,pos_note,pos_rjid) values "
                                        "('XS2501010002','2025-01-01 10:05:00',60,'admin','1001','','')"));
    });
    ASSERT_EQ(till.waitHeld(), QString());
    const PosRjResult first = postPosRj(getNewDjh(QStringLiteral("jxc_rjd"), QStringLiteral("gl_djh"), QStringLiteral("RJ")));
    till.join();
    ASSERT_EQ(first.refusal, QString());

    // Pieces the day-end recorded in its own lines, 0 when it has none.
    auto summed = [](const QString& djh) {
        return number(QStringLiteral("select coalesce(sum(rj_sl),0) from jxc_rjsp where gl_djh=?"), {djh});
    };
    // Pieces on the lines of all tickets stamped with the day-end. Comparing this with the
    // recorded sum exposes a ticket that was closed but not added up, or added up but not closed.
    auto stampedLines = [](const QString& djh) {
        return number(QStringLiteral("select coalesce(sum(a.pos_sl),0) from jxc_posxssp a join jxc_posxsd b on a.gl_djh=b.gl_djh "
                                     "where b.pos_rjid=?"),
                      {djh});
    };
    // Both outcomes are allowed: 2 on each side if the late ticket was left out, 8 if it was taken
    // in. A mixture of the two fails.
    EXPECT_DOUBLE_EQ(summed(first.djh), stampedLines(first.djh));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select rj_sl from jxc_rjd where gl_djh=?"), {first.djh}), summed(first.djh));
    // An open ticket means the first day-end ran without it, so a second one must succeed and take
    // exactly its 6 pieces.
    if (rjid(QStringLiteral("jxc_posxsd"), QStringLiteral("XS2501010002")).isEmpty()) {
        const PosRjResult second = postPosRj(getNewDjh(QStringLiteral("jxc_rjd"), QStringLiteral("gl_djh"), QStringLiteral("RJ")));
        ASSERT_EQ(second.refusal, QString());
        EXPECT_DOUBLE_EQ(summed(second.djh), 6);
    }
    // Either way the day-ends together hold 2+6 pieces, so nothing is lost or counted twice.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select sum(rj_sl) from jxc_rjsp")), 8);
    EXPECT_FALSE(hasUnclosedTickets());
}

// Two workstations close the day at once: the second finds nothing left and writes nothing.
TEST_F(PosReportTest, SecondOfTwoConcurrentDayEndsIsRefused)
{
    ticket(QStringLiteral("XS2501010001"), QStringLiteral("2025-01-01 10:00:00"), {{"G1", 2, 20}});
    // Fetched before the other workstation starts, so both sides work with the same number.
    const QString number1 = getNewDjh(QStringLiteral("jxc_rjd"), QStringLiteral("gl_djh"), QStringLiteral("RJ"));
    // Plays the faster day-end by hand: it stamps the open tickets and writes a header, both under
    // the shared number. It also receives the lock key for today's RJ numbers, which the till in
    // the test above does not.
    OtherWorkstation other(
        *this,
        [&](QSqlDatabase& db) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("update jxc_posxsd set pos_rjid=? where coalesce(pos_rjid,'')=''"));
            q.addBindValue(number1);
            if (!q.exec())
                return false;
            q.prepare(QStringLiteral("insert into jxc_rjd (gl_djh,rj_rq,rj_sl,rj_je,a_name) values (?,?,2,20,'other')"));
            q.addBindValue(number1);
            q.addBindValue(today());
            return q.exec();
        },
        djhLockKey(QStringLiteral("RJ"), today()));
    ASSERT_EQ(other.waitHeld(), QString());
    const PosRjResult mine = postPosRj(number1);
    other.join();
    EXPECT_EQ(mine.refusal, QStringLiteral("系统中没有新的POS销售，不能进行日结！"));
    EXPECT_EQ(number(QStringLiteral("select count(*) from jxc_rjd")), 1);
    // The other side wrote a header without lines, so any line found here would have come from the
    // refused posting.
    EXPECT_EQ(number(QStringLiteral("select count(*) from jxc_rjsp")), 0);
    // The ticket was already stamped by the other side under the same number, and the refused
    // posting leaves that stamp in place.
    EXPECT_EQ(rjid(QStringLiteral("jxc_posxsd"), QStringLiteral("XS2501010001")), number1);
}

// Goods totals net returns, a goods only returned goes negative, the range and key decide what is
// listed, and a goods' detail adds up to its total.
TEST_F(PosReportTest, GoodsTotalsNetReturnsAndTheirDetailAddsUp)
{
    ticket(QStringLiteral("XS2501010001"), QStringLiteral("2025-01-01 10:00:00"), {{"G1", 3, 30}, {"G2", 1, 8}}, {}, {}, QStringLiteral("王五"));
    ticket(QStringLiteral("XT2501010001"), QStringLiteral("2025-01-01 12:00:00"), {{"G1", -1, -10}, {"G2", -1, -8}});
    ticket(QStringLiteral("XT2501020001"), QStringLiteral("2025-01-02 12:00:00"), {{"G2", -2, -16}});
    ticket(QStringLiteral("XS2501020002"), QStringLiteral("2025-01-02 13:00:00"), {{"G1", 9, 90}}, QStringLiteral("gd"));
    // The first second after the range ends, to catch an end date that reaches into the next day.
    ticket(QStringLiteral("XS2502010001"), QStringLiteral("2025-02-01 00:00:00"), {{"G1", 5, 50}});
    const QDate d1(2025, 1, 1), d2(2025, 1, 31);
    // G1 nets to 3-1 pieces and 30-10 in money, G2 to 1-1-2 and 8-8-16. Keys match the short code,
    // name or number in any letter case, and a percent sign is taken literally and finds nothing.
    const struct {
        const char* key;
        QStringList expected;
    } cases[] = {
        {"", {"G1|阿莫西林|2.00|20.00", "G2|维生素C|-2.00|-16.00"}},
        {"amx", {"G1|阿莫西林|2.00|20.00"}},
        {"维生", {"G2|维生素C|-2.00|-16.00"}},
        {"g2", {"G2|维生素C|-2.00|-16.00"}},
        {"%", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rows(posTjQuery(d1, d2, posSearchKey(QString::fromUtf8(c.key))), true), c.expected) << c.key;
    // G1 was last sold on 1 February, the day before this range, and goods without sales get no
    // row at all, not a row of zeros.
    EXPECT_EQ(rows(posTjQuery(QDate(2025, 2, 2), QDate(2025, 2, 28), QStringLiteral("G1")), true), QStringList());

    // The sixth cell is the quantity. The detail lists 3 and -1, which adds up to the total of 2
    // above.
    double sl = 0;
    for (const QString& row : rows(posTjLinesQuery(QStringLiteral("G1"), d1, d2, {})))
        sl += row.section(QLatin1Char('|'), 5, 5).toDouble();
    EXPECT_DOUBLE_EQ(sl, 2);
    // A part of the cashier's name is enough. The sale was made by 王五 and the return by admin, so
    // one line remains.
    EXPECT_EQ(rows(posTjLinesQuery(QStringLiteral("G1"), d1, d2, QStringLiteral("王"))).size(), 1);
}

// Takings count tickets from the first second to the last, both included; a cashier's name inside
// another's takes both; a cashier gone from the operators drops out, one listed twice counts once.
TEST_F(PosReportTest, TakingsPerCashierFollowTheSecondsAndTheNames)
{
    // 王五 is listed twice, under 100002 and 100004. Joining tickets to both entries would double
    // the takings; the report shows one row, under the higher number.
    execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn) values ('100002','王五','100001'),('100003','王五一','100001'),"
                           "('100004','王五','100001')"));
    // Stands exactly on the first second of the range. Two later tickets stand on its last second
    // and one second past it.
    ticket(QStringLiteral("XS2501010001"), QStringLiteral("2025-01-01 09:05:00"), {{"G1", 1, 10}}, {}, {}, QStringLiteral("王五"));
    ticket(QStringLiteral("XT2501010001"), QStringLiteral("2025-01-01 09:30:00"), {{"G1", -1, -4}}, {}, {}, QStringLiteral("王五"));
    ticket(QStringLiteral("XS2501010002"), QStringLiteral("2025-01-01 18:00:00"), {{"G1", 2, 20}}, {}, {}, QStringLiteral("王五一"));
    ticket(QStringLiteral("XS2501010003"), QStringLiteral("2025-01-01 18:00:01"), {{"G1", 4, 40}}, {}, {}, QStringLiteral("王五一"));
    ticket(QStringLiteral("XS2501010004"), QStringLiteral("2025-01-01 10:00:00"), {{"G1", 8, 80}}, {}, {}, QStringLiteral("离职"));
    ticket(QStringLiteral("XS2501010005"), QStringLiteral("2025-01-01 10:00:00"), {{"G1", 8, 80}}, QStringLiteral("gd"), {}, QStringLiteral("王五"));
    const QString from = posMoment(QDate(2025, 1, 1), QTime(9, 5, 0));
    const QString to = posMoment(QDate(2025, 1, 1), QTime(18, 0, 0));
    EXPECT_EQ(to, QStringLiteral("2025-01-01 18:00:00"));
    // 王五 took 10 and gave back 4, which leaves 6. 王五一 has the 20 from 18:00:00 but not the 40 from
    // 18:00:01, and 离职 is not among the operators.
    EXPECT_EQ(rows(posSytjQuery(from, to, {})), (QStringList{"100004|王五|6.00|6.00", "100003|王五一|20.00|20.00"}));
    EXPECT_EQ(rows(posSytjQuery(from, to, QStringLiteral("王五"))).size(), 2);
    // Starting one second later drops the sale at 09:05:00 and leaves the return alone, so the
    // takings turn negative.
    EXPECT_EQ(rows(posSytjQuery(posMoment(QDate(2025, 1, 1), QTime(9, 5, 1)), to, {})),
              (QStringList{"100004|王五|-4.00|-4.00", "100003|王五一|20.00|20.00"}));
    QStringList numbers;
    for (const QString& row : rows(posSytjTicketsQuery(from, to, QStringLiteral("王五"))))
        numbers << row.section(QLatin1Char('|'), 0, 0);
    EXPECT_EQ(numbers, (QStringList{"XS2501010002", "XT2501010001", "XS2501010001"}));
}

// The ranking reads the till's ledger rows only: a sale and its full return net to nothing with a
// margin of 0, a cashier gone from the operators drops out of the cashier ranking alone, and the
// root class takes every class.
TEST_F(PosReportTest, RankingCountsTillLedgerRowsNetOfReturns)
{
    execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn) values ('100002','王五','100001')"));
    execSql(QStringLiteral("insert into jxc_goodsclass (gc_sn,gc_name) values ('901','西药'),('901100','抗生素')"));
    // G1 goes into the parent class and G2 into its child, so that a filter on the parent has
    // something beneath it to collect.
    execSql(QStringLiteral("update jxc_goods set gc_sn=case when g_sn='G1' then '901' else '901100' end"));
    // Writes one ledger row. The rows counted as the till's are those flagged xs or xt with 99 in
    // gl_fdmc; the last two calls each break one of these conditions.
    auto ledger = [](const char* flag, const char* fdmc, const char* gSn, double sl, double zje, double lr, const char* cashier) {
        insertRow(QStringLiteral("jxc_goodslist"), {{"gl_flag", flag}, {"gl_fdmc", fdmc}, {"gl_kdrq", "2025-01-05"}, {"g_sn", gSn},
                                                    {"g_name", gSn == QLatin1String("G1") ? "阿莫西林" : "维生素C"}, {"g_jm", "X"},
                                                    {"gl_sl", sl}, {"gl_zje", zje}, {"gl_lr", lr}, {"a_name", cashier}});
    };
    ledger("xs", "99", "G1", 2, 20, 6, "王五");
    ledger("xt", "99", "G1", -2, -20, -6, "王五");
    ledger("xs", "99", "G2", 1, 8, 2, "离职");
    ledger("xs", "", "G1", 5, 50, 10, "王五");
    ledger("jh", "99", "G1", 7, 70, 0, "王五");
    const QDate d1(2025, 1, 1), d2(2025, 1, 31);
    // G1 nets to 0 pieces, 0 money and 0 profit yet stays listed. The last cell is 0.00 even for
    // G2, which earned 2 on 8, so the margin cannot be read from these rows.
    EXPECT_EQ(rows(posPhGoodsQuery(d1, d2, {}), true), (QStringList{"G1|阿莫西林|0.00|0.00|0.00|0.00", "G2|维生素C|1.00|8.00|2.00|0.00"}));
    // Zero profit on zero sales must give 0, not the result of dividing by zero.
    EXPECT_EQ(statRate(0, 0), 0);
    // The 8 sold by 离职 counts in the goods ranking but is missing here, since that name is not
    // among the operators.
    EXPECT_EQ(rows(posPhCashierQuery(d1, d2, {}), true), QStringList{"100002|王五|0.00|0.00|0.00|0.00"});
    // The filter takes a class together with those below it: 901 brings 901100 along, while 901100
    // leaves its parent out.
    const struct {
        const char* classSn;
        QStringList expected;
    } cases[] = {
        {"", {"901100|抗生素|1.00|8.00|2.00|0.00", "901|西药|0.00|0.00|0.00|0.00"}},
        {"901", {"901100|抗生素|1.00|8.00|2.00|0.00", "901|西药|0.00|0.00|0.00|0.00"}},
        {"901100", {"901100|抗生素|1.00|8.00|2.00|0.00"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rows(posPhClassQuery(d1, d2, QLatin1String(c.classSn)), true), c.expected) << c.classSn;
}

// Member purchases list only tickets of a member with a level, filtered by the member, the level
// and the ticket kind; the level shown is the member's present one.
TEST_F(PosReportTest, MemberPurchasesFollowMemberLevelAndKind)
{
    // The third member points to level L9, which is not in the level table, so that member's
    // ticket must not be listed.
    execSql(QStringLiteral("insert into jxc_hyfl (hl_sn,hl_name) values ('L1','金卡'),('L2','银卡')"));
    execSql(QStringLiteral("insert into jxc_hyxx (hy_sn,hy_bh,hy_name,hy_jm,hl_sn) values ('M1','HY001','张三','ZS','L1'),"
                           "('M2','HY002','李四','LS','L2'),('M3','HY003','王五','WW','L9')"));
    ticket(QStringLiteral("XS2501010001"), QStringLiteral("2025-01-01 10:00:00"), {{"G1", 1, 10}});
    ticket(QStringLiteral("XT2501020001"), QStringLiteral("2025-01-02 10:00:00"), {{"G1", -1, -10}});
    ticket(QStringLiteral("XS2501030001"), QStringLiteral("2025-01-03 10:00:00"), {{"G2", 2, 16}});
    ticket(QStringLiteral("XS2501040001"), QStringLiteral("2025-01-04 10:00:00"), {{"G2", 1, 8}});
    ticket(QStringLiteral("XS2501050001"), QStringLiteral("2025-01-05 10:00:00"), {{"G2", 1, 8}});
    ticket(QStringLiteral("XS2501060001"), QStringLiteral("2025-01-06 10:00:00"), {{"G2", 1, 8}}, QStringLiteral("gd"));
    // Members are attached afterwards because the ticket helper leaves the field empty.
    // XS2501040001 stays without a member and must drop out as well.
    execSql(QStringLiteral("update jxc_posxsd set hy_sn=case when gl_djh in ('XS2501010001','XT2501020001','XS2501060001') then 'M1' "
                           "when gl_djh='XS2501030001' then 'M2' when gl_djh='XS2501050001' then 'M3' else '' end"));
    // Ledger rows for the same tickets. The eighth character of the number is the last digit of
    // the day, so XT2501020001 is dated 2025-01-02; this works for days 1 to 9.
    for (const char* djh : {"XS2501010001", "XT2501020001", "XS2501030001", "XS2501040001"})
        insertRow(QStringLiteral("jxc_goodslist"), {{"gl_flag", QLatin1String(djh).startsWith(QLatin1String("XT")) ? "xt" : "xs"},
                                                    {"gl_djh", djh}, {"gl_kdrq", QStringLiteral("2025-01-0") + QLatin1Char(djh[7])},
                                                    {"g_sn", "G1"}, {"gl_sl", 1}, {"gl_zje", 10}, {"gl_lr", 2}});
    // Expected numbers run from newest to oldest. The last case is empty because the one L2 member
    // has a sale but no return.
    const struct {
        const char *key, *level, *kind, *tickets;
    } cases[] = {
        {"", "", "", "XS2501030001 XT2501020001 XS2501010001"},
        {"zs", "", "", "XT2501020001 XS2501010001"},
        {"HY002", "", "", "XS2501030001"},
        {"", "L1", "", "XT2501020001 XS2501010001"},
        {"", "", "XT", "XT2501020001"},
        {"", "L2", "XT", ""},
    };
    for (const auto& c : cases) {
        const PosHyFilter f{QDate(2025, 1, 1), QDate(2025, 1, 31), posSearchKey(QString::fromUtf8(c.key)), QLatin1String(c.level),
                            QLatin1String(c.kind)};
        QStringList tickets, ledger;
        for (const QString& row : rows(posHyTicketsQuery(f)))
            tickets << row.section(QLatin1Char('|'), 0, 0);
        for (const QString& row : rows(posHyLedgerQuery(f)))
            ledger << row.section(QLatin1Char('|'), 0, 0);
        EXPECT_EQ(tickets.join(QLatin1Char(' ')), QLatin1String(c.tickets)) << c.key << c.level << c.kind;
        // The ledger list must give the same tickets in the same order as the ticket list, so the
        // two views cannot drift apart.
        EXPECT_EQ(ledger, tickets) << c.key << c.level << c.kind;
    }
    const PosHyFilter all{QDate(2025, 1, 1), QDate(2025, 1, 31), {}, {}, {}};
    EXPECT_TRUE(rows(posHyTicketsQuery(all)).last().contains(QStringLiteral("|商品销售单|HY001|张三|金卡|")));
    // Changing the member's level changes what an old ticket shows, because the level is read
    // through the member and not stored with the sale.
    execSql(QStringLiteral("update jxc_hyxx set hl_sn='L2' where hy_sn='M1'"));
    EXPECT_TRUE(rows(posHyTicketsQuery(all)).last().contains(QStringLiteral("|HY001|张三|银卡|")));
}

// A back-office cash entry: 0 is refused, any other amount stored as typed in the column of its
// kind; the number shown is kept unless a till took it meanwhile; the operator is kept beside the
// cashier, and the till when one is named.
TEST_F(PosReportTest, CashEntriesAreNumberedWhenSavedAndKeepTheOperator)
{
    // Empty text counts as 0. Negative amounts and a thousands separator are accepted, while a
    // value beyond the limit in either direction and a non-number get the range message.
    const struct {
        const char *typed, *refusal;
    } amounts[] = {{"0", "金额不能为0，请重新输入！"}, {"", "金额不能为0，请重新输入！"}, {"0.00", "金额不能为0，请重新输入！"},
                   {"-5", ""},                      {"12.5", ""},                   {"1,200", ""},
                   {"1e12", "金额必须在正负1000000000之间，请重新输入！"}, {"-1e12", "金额必须在正负1000000000之间，请重新输入！"},
                   {"nan", "金额必须在正负1000000000之间，请重新输入！"}};
    for (const auto& a : amounts)
        EXPECT_EQ(checkPosCrkAmount(QLatin1String(a.typed), nullptr), QString::fromUtf8(a.refusal)) << a.typed;
    // A refused entry returns no number and writes no row.
    EXPECT_EQ(savePosCrk(QStringLiteral("r"), {}, QStringLiteral("0"), QStringLiteral("王五")).djh, QString());
    EXPECT_EQ(number(QStringLiteral("select count(*) from jxc_crk")), 0);

    const QString shown = getNewDjh(QStringLiteral("jxc_crk"), QStringLiteral("gl_djh"), QStringLiteral("RK"));
    // A till saves an entry under the same number first.
    insertRow(QStringLiteral("jxc_crk"), {{"gl_djh", shown}, {"crk_rq", today()}, {"crk_flag", "r"}, {"crk_je", 50}, {"a_name", "admin"}});
    const PosCrkResult in = savePosCrk(QStringLiteral("r"), shown, QStringLiteral("-5"), QStringLiteral("王五"));
    ASSERT_EQ(in.refusal, QString());
    // The number shown was taken in the meantime, so the entry is saved under a fresh one instead
    // of failing or overwriting the till's.
    EXPECT_NE(in.djh, shown);
    EXPECT_TRUE(in.djh.startsWith(QLatin1String("RK")));
    // Naming the till whose drawer it came out of; the list shows it.
    const PosCrkResult out = savePosCrk(QStringLiteral("c"), {}, QStringLiteral("30"), QStringLiteral("王五"), 7);
    // The kind sets the prefix: r gives RK and c gives CK. No number was passed in, so this one is
    // assigned on saving.
    EXPECT_TRUE(out.djh.startsWith(QLatin1String("CK")));
    // Newest first. The first amount column is for money in and the second for money out, so -5
    // stays in the first with its sign. The entry inserted for the till does not name 王五 and is
    // left out.
    EXPECT_EQ(rows(posCrkQuery(QDate::currentDate(), QDate::currentDate(), QStringLiteral("王五"))),
              (QStringList{out.djh + QLatin1Char('|') + today() + QStringLiteral("|0.00|30.00|POS 出款|王五|admin|7|3.00"),
                           in.djh + QLatin1Char('|') + today() + QStringLiteral("|-5.00|0.00|POS 入款|王五|admin||2.00")}));
}

}  // namespace
