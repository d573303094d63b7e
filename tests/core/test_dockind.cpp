#include <QDate>

#include <QSqlQuery>

#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/doc/dockind.h"
#include "core/sysvars.h"
#include "core/ledger/settledyear.h"
#include "platform/dberror.h"
#include "tests/support/settled.h"
#include "tests/support/testdb.h"

namespace {

// A second, small document kind on the kit: purchase orders, jxc_cgd over jxc_cgsp by gl_djh.
DocKind orderKind()
{
    return DocKind{
        .prefix = QStringLiteral("CD"),
        .docWord = QStringLiteral("采购订单"),
        .header = QStringLiteral("jxc_cgd"),
        .lines = QStringLiteral("jxc_cgsp"),
        .number = QStringLiteral("gl_djh"),
        .status = QStringLiteral("cg_status"),
        .checker = QStringLiteral("cg_checker"),
        .checkDate = QStringLiteral("cg_chkrq"),
        .lineTotal = QStringLiteral("cg_zje"),
        .basket = QStringLiteral("jxc_tempspxf2"),
        .head = {.partner = QStringLiteral("ghs_sn"), .note = QStringLiteral("cg_note")},
        .partner = DocPartner::Supplier,
        .rightGroup = QStringLiteral("cggl"),
        .entryTag = QStringLiteral("cgd"),
        .approvedHint = QStringLiteral("审核提示"),
        .pendingHint = QStringLiteral("待审核提示"),
    };
}

class DocKindTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        adminName = QStringLiteral("张三");
        today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        stem = QStringLiteral("CD") + QDate::currentDate().toString(QStringLiteral("yyMMdd"));
    }

    // A line of `total` for the goods, stored through the kit under the shown number.
    QString line(const QString& shown, double total, const QString& gSn = QStringLiteral("10000001"), const QString& date = {})
    {
        return docAddLines(kind, shown, date.isEmpty() ? today : date, [&](const QString& n) {
            insertRow(QStringLiteral("jxc_cgsp"), {{"gl_djh", n}, {"g_sn", gSn}, {"cg_zje", total}, {"a_name", adminName}});
        });
    }

    QString save(const QString& shown, bool approve = false, const QString& date = {})
    {
        std::function<void(const QString&)> approveNow;
        if (approve)
            approveNow = [](const QString& n) {
                execSql(QStringLiteral("update jxc_cgd set cg_status=1, cg_checker=?, cg_chkrq=? where gl_djh=?"), {adminName, QString(), n});
            };
        return docSave(
            kind, shown, date.isEmpty() ? today : date, docEntryFigures(kind, shown),
            [](const QString& n) {
                insertRow(QStringLiteral("jxc_cgd"), {{"gl_djh", n}, {"ghs_sn", QStringLiteral("100001")}, {"ck_sn", QStringLiteral("100001")},
                                                      {"cg_status", 0}, {"a_name", adminName}, {"cg_note", QStringLiteral("")}});
            },
            approveNow);
    }

    int lines(const QString& number, const QString& who = {})
    {
        if (who.isEmpty())
            return getSqlValue(QStringLiteral("select count(*) from jxc_cgsp where gl_djh=?"), {number}).toInt();
        return getSqlValue(QStringLiteral("select count(*) from jxc_cgsp where gl_djh=? and a_name=?"), {number, who}).toInt();
    }

    DocKind kind = orderKind();
    QString today, stem;
};

TEST_F(DocKindTest, LinesGoUnderTheShownNumberUnlessSomeoneElseHoldsIt)
{
    const QString first = docOpeningNumber(kind);
    EXPECT_EQ(first, stem + QStringLiteral("10001"));
    EXPECT_EQ(line(first, 10), first);
    EXPECT_EQ(line(first, 5), first);
    EXPECT_EQ(line(first, 3, kDifferenceGoods), first);

    // A second operator's window opens past the first's lines; one that opened on the same number
    // before them moves to one above the day's greatest line.
    adminName = QStringLiteral("李四");
    EXPECT_EQ(docOpeningNumber(kind), stem + QStringLiteral("10002"));
    const QString second = line(first, 7);
    EXPECT_EQ(second, stem + QStringLiteral("10002"));
    EXPECT_EQ(line(second, 1), second);
    // Each entry counts its operator's own lines only; the difference line is no goods.
    EXPECT_EQ(docEntryLineCount(kind, second), 2);
    EXPECT_DOUBLE_EQ(docEntryTotal(kind, second), 8);
    adminName = QStringLiteral("张三");
    EXPECT_EQ(docEntryLineCount(kind, first), 3);
    EXPECT_DOUBLE_EQ(docEntryTotal(kind, first), 15);

    // Closing with No deletes the operator's lines only.
    docDiscardEntry(kind, second);
    EXPECT_EQ(lines(second), 2);
    docDiscardEntry(kind, first);
    EXPECT_EQ(lines(first), 0);
}

TEST_F(DocKindTest, ASavedNumberTakesNoNewLinesAndIsNotSavedTwice)
{
    const QString n = docOpeningNumber(kind);
    line(n, 10);
    EXPECT_EQ(save(n), n);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_log where log_note=?"),
                          {QStringLiteral("增加未审核采购订单") + n + QStringLiteral("，共1种商品")})
                  .toInt(),
              1);
    // The same number shown on another workstation: its lines go elsewhere, the saved order keeps its one line.
    adminName = QStringLiteral("李四");
    const QString other = line(n, 4);
    EXPECT_NE(other, n);
    EXPECT_EQ(lines(n), 1);
    // The operator who saved it cannot save it again.
    adminName = QStringLiteral("张三");
    EXPECT_THROW(save(n), DbError);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_cgd")).toInt(), 1);
    // An entry without lines writes no header.
    EXPECT_THROW(save(docOpeningNumber(kind)), DbError);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_cgd")).toInt(), 1);
}

TEST_F(DocKindTest, SavingMovesTheOperatorsLinesOffAShareAndApprovesOnSave)
{
    const QString n = docOpeningNumber(kind);
    // Lines two operators left under one number before the lock existed.
    insertRow(QStringLiteral("jxc_cgsp"), {{"gl_djh", n}, {"g_sn", QStringLiteral("10000001")}, {"cg_zje", 2}, {"a_name", QStringLiteral("李四")}});
    insertRow(QStringLiteral("jxc_cgsp"), {{"gl_djh", n}, {"g_sn", QStringLiteral("10000002")}, {"cg_zje", 3}, {"a_name", adminName}});
    const QString saved = save(n, true);
    EXPECT_NE(saved, n);
    EXPECT_EQ(lines(saved), 1);
    EXPECT_EQ(lines(n, QStringLiteral("李四")), 1);
    EXPECT_EQ(getSqlValue(QStringLiteral("select cg_status from jxc_cgd where gl_djh=?"), {saved}).toInt(), 1);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_log")).toInt(), 0) << "no pending log when approved on save";

    // A line that ended up in another operator's saved order stays there: the entry has nothing to save.
    const QString theirs = stem + QStringLiteral("10008");
    insertRow(QStringLiteral("jxc_cgd"), {{"gl_djh", theirs}, {"cg_status", 1}, {"a_name", QStringLiteral("李四")}});
    insertRow(QStringLiteral("jxc_cgsp"), {{"gl_djh", theirs}, {"g_sn", QStringLiteral("10000001")}, {"cg_zje", 1}, {"a_name", adminName}});
    EXPECT_THROW(save(theirs), DbError);
    EXPECT_EQ(lines(theirs, adminName), 1);
}

TEST_F(DocKindTest, DateChangeRenumbersTheOperatorsLines)
{
    const QString n = docOpeningNumber(kind);
    line(n, 10);
    const QDate other = QDate::currentDate().addDays(-3);
    const QString moved = docRenumberEntry(kind, n, other.toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(moved, QStringLiteral("CD") + other.toString(QStringLiteral("yyMMdd")) + QStringLiteral("10001"));
    EXPECT_EQ(lines(moved), 1);
    EXPECT_EQ(lines(n), 0);
    // Back to today: the day's number again, and a new line of that date joins it.
    EXPECT_EQ(docRenumberEntry(kind, moved, today), n);
    EXPECT_EQ(line(n, 1), n);
    EXPECT_EQ(lines(n), 2);
    // A line stored under a number of another day goes to a number of the document's date.
    EXPECT_EQ(line(moved, 1).left(8), stem);
}

TEST_F(DocKindTest, PendingDocumentsChangeOnlyWhilePending)
{
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_asn) values ('100009','九号库','100009')"));
    const QString a = docOpeningNumber(kind);
    line(a, 10);
    line(a, 20, QStringLiteral("10000002"));
    save(a);
    const QString b = docOpeningNumber(kind);
    line(b, 1);
    save(b);
    execSql(QStringLiteral("update jxc_cgd set ck_sn='100009', cg_note='加急' where gl_djh=?"), {b});

    auto listed = [&](const QString& partner, const QString& key) {
        QVariantList params;
        const QString sql = QStringLiteral("select a.gl_djh from jxc_cgd a,jxc_ghsxx b,jxc_ckxx c where a.ghs_sn=b.ghs_sn and a.ck_sn=c.ck_sn")
                            + docPendingFilter(kind, partner, key, &params) + QStringLiteral(" order by a.id desc");
        QStringList out;
        QSqlQuery& q = openSelect(sql, params);
        while (q.next())
            out << q.value(0).toString();
        q.finish();
        return out;
    };
    EXPECT_EQ(listed(QStringLiteral("全部供货商"), {}), (QStringList{b, a}));
    EXPECT_EQ(listed({}, QStringLiteral("加急")), QStringList{b});
    EXPECT_EQ(listed({}, QStringLiteral("九号库")), QStringList{b});
    EXPECT_EQ(listed(QStringLiteral("没有这个供货商"), {}), QStringList{});
    // Bound to warehouses, an operator sees the documents of his own only.
    csCgyh = QStringLiteral("1");
    adminSn = roleSn = QStringLiteral("100009");
    EXPECT_EQ(listed({}, {}), QStringList{b});
    csCgyh = QStringLiteral("0");

    // Re-dating takes all lines, of every operator, to the new number.
    const QString redated = docRedatePending(kind, a, stem + QStringLiteral("10007"), today, [](const QString& old, const QString& n) {
        execSql(QStringLiteral("update jxc_cgd set gl_djh=? where gl_djh=? and cg_status=0"), {n, old});
    });
    EXPECT_EQ(redated, stem + QStringLiteral("10007"));
    EXPECT_EQ(lines(redated), 2);
    EXPECT_EQ(lines(a), 0);

    // The last line takes the document with it; deleting a line of an approved one is refused.
    int recomputed = 0;
    const qint64 first = getSqlValue(QStringLiteral("select min(id) from jxc_cgsp where gl_djh=?"), {redated}).toLongLong();
    EXPECT_FALSE(docDeletePendingLine(kind, first, redated, [&](const QString&) { ++recomputed; }));
    EXPECT_EQ(recomputed, 1);
    const qint64 last = getSqlValue(QStringLiteral("select min(id) from jxc_cgsp where gl_djh=?"), {redated}).toLongLong();
    EXPECT_TRUE(docDeletePendingLine(kind, last, redated, {}));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_cgd where gl_djh=?"), {redated}).toInt(), 0);

    execSql(QStringLiteral("update jxc_cgd set cg_status=1 where gl_djh=?"), {b});
    const qint64 bLine = getSqlValue(QStringLiteral("select id from jxc_cgsp where gl_djh=?"), {b}).toLongLong();
    EXPECT_THROW(docDeletePendingLine(kind, bLine, b, {}), DbError);
    EXPECT_THROW(docDeletePending(kind, b), DbError);
    EXPECT_THROW(runInTransaction([&] { docEnsurePending(kind, QStringLiteral("CD99")); }), DbError);
    EXPECT_EQ(lines(b), 1);
}

TEST_F(DocKindTest, ApproveAllPassesEachBehindTheStocktakeBarrier)
{
    const QString tomorrow = QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    for (const char* n : {"CD1", "CD3"})
        insertRow(QStringLiteral("jxc_cgd"), {{"gl_djh", QString::fromLatin1(n)}, {"cg_status", 0}, {"a_name", adminName}});
    auto status = [](const char* n) { return getSqlValue(QStringLiteral("select cg_status from jxc_cgd where gl_djh=?"), {QString::fromLatin1(n)}); };

    // A pending stocktake dated later refuses every one, each with its own message, and nothing is approved.
    execSql(QStringLiteral("insert into jxc_kcpd (gl_djh,pd_rq,pd_status,ck_sn) values ('PD1',?,0,'100001')"), {tomorrow});
    ApproveAllOutcome out = approveAllDocuments(kind, {QStringLiteral("CD1"), QStringLiteral("CD3")}, {});
    EXPECT_EQ(out.approved, 0);
    ASSERT_EQ(out.messages.size(), 2);
    EXPECT_FALSE(out.messages[1].error);
    EXPECT_EQ(status("CD1"), QStringLiteral("0"));

    // Without it each is approved; a missing one keeps its message, in the order met.
    execSql(QStringLiteral("delete from jxc_kcpd"));
    out = approveAllDocuments(kind, {QStringLiteral("CD1"), QStringLiteral("CD2"), QStringLiteral("CD3")}, {});
    EXPECT_EQ(out.approved, 2);
    ASSERT_EQ(out.messages.size(), 1);
    EXPECT_EQ(out.messages[0].text, QStringLiteral("采购订单“CD2”审核失败，单据、库存和账务都没有改变：\r\n\r\n采购订单“CD2”不存在！"));
    EXPECT_TRUE(out.messages[0].error);
    EXPECT_EQ(status("CD1"), QStringLiteral("1"));
    EXPECT_EQ(status("CD3"), QStringLiteral("1"));
}

// A kind that books nothing needs no code to approve: the switch, the approver and the log, and
// back again; each once only.
TEST_F(DocKindTest, AKindWithoutPostingApprovesAndUnapprovesByItsSwitch)
{
    insertRow(QStringLiteral("jxc_cgd"), {{"gl_djh", QStringLiteral("CD1")}, {"cg_status", 0}, {"a_name", adminName}});
    auto header = [] {
        QSqlQuery& q = openSelect(QStringLiteral("select cg_status, cg_checker, cg_chkrq from jxc_cgd where gl_djh='CD1'"));
        q.next();
        const QString row = q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') + q.value(2).toString();
        q.finish();
        return row;
    };
    auto logged = [](const QString& text) {
        return getSqlValue(QStringLiteral("select count(*) from jxc_log where log_note=?"), {text}).toInt();
    };

    ASSERT_EQ(approveDocument(kind, QStringLiteral("CD1")).result, DocResult::Done);
    EXPECT_EQ(header(), QStringLiteral("1|张三|") + today);
    EXPECT_EQ(logged(QStringLiteral("审核采购订单CD1")), 1);
    EXPECT_EQ(approveDocument(kind, QStringLiteral("CD1")).result, DocResult::AlreadyDone);
    EXPECT_EQ(logged(QStringLiteral("审核采购订单CD1")), 1);

    // Un-approval asks first; a no changes nothing.
    const DocOutcome asked = unapproveDocument(kind, QStringLiteral("CD1"));
    EXPECT_EQ(asked.result, DocResult::Question);
    EXPECT_EQ(asked.message, reversalQuestion(QStringLiteral("CD1")));
    EXPECT_EQ(header().left(1), QStringLiteral("1"));
    ASSERT_EQ(unapproveDocument(kind, QStringLiteral("CD1"), {.answered = {asked.message}}).result, DocResult::Done);
    EXPECT_EQ(header(), QStringLiteral("0||"));
    EXPECT_EQ(logged(QStringLiteral("取消审核采购订单CD1")), 1);
    EXPECT_EQ(unapproveDocument(kind, QStringLiteral("CD1"), {.answered = {asked.message}}).result, DocResult::AlreadyDone);
}

// Once a year is settled nothing dated in it or any year before it is saved, approved, taken
// back or moved there; a pending document left there may still move out and be approved.
TEST_F(DocKindTest, NothingIsSavedApprovedUnapprovedOrRedatedIntoASettledYear)
{
    kind.head.date = QStringLiteral("cg_rq");
    markYearSettled(2024);
    auto order = [&](const char* n, const char* date, int status) {
        insertRow(QStringLiteral("jxc_cgd"), {{"gl_djh", QString::fromLatin1(n)}, {"cg_rq", QString::fromLatin1(date)}, {"cg_status", status},
                                              {"a_name", adminName}});
    };
    auto status = [](const char* n) {
        return getSqlValue(QStringLiteral("select cg_status from jxc_cgd where gl_djh=?"), {QString::fromLatin1(n)}).toInt();
    };

    const struct {
        const char *number, *date;
        int status;
        DocResult result;
        const char* action;
    } cases[] = {
        {"CD1", "2024-12-31", 0, DocResult::Refused, "审核"},
        {"CD2", "2019-03-01", 0, DocResult::Refused, "审核"},
        {"CD3", "2025-01-01", 0, DocResult::Done, ""},
        {"CD4", "2024-06-30", 1, DocResult::Refused, "取消审核"},
        {"CD5", "2025-06-30", 1, DocResult::Done, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const QString n = QString::fromLatin1(c.number);
        order(c.number, c.date, c.status);
        const DocOutcome o = c.status == 0 ? approveDocument(kind, n) : unapproveDocument(kind, n, {.answered = {reversalQuestion(n)}});
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.message, *c.action ? settledYearText(QString::fromUtf8(c.action)) : QString());
        EXPECT_EQ(status(c.number), c.result == DocResult::Done ? 1 - c.status : c.status);
    }

    // Saving: refused with nothing written, the typed lines kept for another date.
    const QString shown = docOpeningNumber(kind);
    line(shown, 10);
    try {
        save(shown, false, QStringLiteral("2024-12-31"));
        ADD_FAILURE() << "saved into a settled year";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("该日期所在年度已经结算，不能保存！"));
    }
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_cgd where gl_djh=?"), {shown}).toInt(), 0);
    EXPECT_EQ(lines(shown), 1);
    EXPECT_EQ(save(shown), shown);

    // Re-dating into the settled year is refused; out of it the pending document moves and then approves.
    auto redate = [&](const char* n, const char* date) {
        return docRedatePending(kind, QString::fromLatin1(n), QString::fromLatin1(n), QString::fromLatin1(date),
                                [&](const QString& old, const QString&) {
                                    execSql(QStringLiteral("update jxc_cgd set cg_rq=? where gl_djh=?"), {QString::fromLatin1(date), old});
                                });
    };
    order("CD6", "2025-03-01", 0);
    try {
        redate("CD6", "2024-12-01");
        ADD_FAILURE() << "re-dated into a settled year";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("该日期所在年度已经结算，不能修改日期！"));
    }
    EXPECT_EQ(getSqlValue(QStringLiteral("select cg_rq from jxc_cgd where gl_djh='CD6'")), QStringLiteral("2025-03-01"));
    EXPECT_EQ(redate("CD1", "2025-02-02"), QStringLiteral("CD1"));
    EXPECT_EQ(approveDocument(kind, QStringLiteral("CD1")).result, DocResult::Done);
}

}  // namespace
