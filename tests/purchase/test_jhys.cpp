/*
 * Tests the life of a goods acceptance record made from approved purchase receipts: copying
 * receipt lines into an entry, editing each line's inspection result, saving, approving and
 * un-approving. The fixture writes receipts straight into the tables; the tests then drive the
 * rule functions and read the rows back as text. Approval can be held up by a question about
 * batches or expiry dates, and it writes a draft register of unqualified goods that un-approval
 * deletes. The last tests cover changes to a record that is already approved and a second
 * connection approving the same record first.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/approvalquestions.h"
#include "core/doc/dockinds.h"
#include "core/ledger/posting.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "purchase/jhysrules.h"
#include "tests/purchase/purchasefixture.h"

namespace {

// Two approved receipts of the default supplier and warehouse: CJ1 with two lines, CJ2 with one.
class JhysTest : public PurchaseTest {
protected:
    // The base fixture must run first, since these rows refer to the supplier, warehouse, user and
    // goods numbers it provides. The amounts are 10 x 5.5 = 55, 4 x 7 = 28 and 6 x 5 = 30, so a
    // record of both receipts comes to 113.
    void SetUp() override
    {
        PurchaseTest::SetUp();
        receipt(QStringLiteral("CJ1"), QStringLiteral("2025-03-01"), 1);
        line(QStringLiteral("CJ1"), QStringLiteral("10000001"), 10, 5.5, 101);
        line(QStringLiteral("CJ1"), QStringLiteral("10000002"), 4, 7, 102);
        receipt(QStringLiteral("CJ2"), QStringLiteral("2025-03-02"), 1);
        line(QStringLiteral("CJ2"), QStringLiteral("10000001"), 6, 5, 103);
    }

    // Writes only the header, with the status given directly: a receipt stored with status 1 reads
    // as approved though no approval ran, so no stock or ledger rows stand behind it.
    static void receipt(const QString& sn, const QString& date, int status, const QString& note = {})
    {
        // A null QString would be bound as SQL NULL, so a missing note is stored as an empty text
        // instead.
        execSql(QStringLiteral("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,u_sn,j_jhrq,j_status,j_note) values (?,'100001','100001','1001',?,?,?)"),
                {sn, date, status, note.isNull() ? QStringLiteral("") : note});
    }
    // Tax is zero, so the taxed price equals the price and both amounts are qty * price. The unit
    // factor is 2, which makes the base quantity differ from the quantity: 10 at 5.5 gives an
    // amount of 55 and a base quantity of 20.
    static void line(const QString& sn, const QString& gSn, double qty, double price, int id2)
    {
        execSql(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,jh_sl,jh_dj,jh_taxdj,jh_je,jh_zje,jh_tax,jh_taxje,jh_zsl,dw_name,g_sptm,g_zhxs,"
                               "id2,t_ph,t_mjph,t_scrq,t_yxq) values (?,?,?,?,?,?,?,0,0,?,'盒','',2,?,'B1','M1','2025-01-01','2027-01')"),
                {sn, gSn, qty, price, price, qty * price, qty * price, qty * 2, id2});
    }

    // A pending record of both receipts under a number of its own.
    QString pendingRecord()
    {
        // The opening number only holds the entry while lines are copied into it. Callers must go
        // on with the number saveJhys returns, because that is the one the stored record and its
        // lines carry. The final false leaves the record pending.
        const QString shown = docOpeningNumber(jhysKind());
        const QString n = copyReceiptsToEntry(shown, today, {QStringLiteral("CJ1"), QStringLiteral("CJ2")}, QStringLiteral("王五"));
        return saveJhys(n, docEntryFigures(jhysKind(), n), {QStringLiteral("100001"), QStringLiteral("100001"), today}, false);
    }
    QList<qint64> lineIds(const QString& n)
    {
        // Ordered by id, which is the order the lines were copied in. For a record of both
        // receipts ids[0] and ids[1] are CJ1's lines and ids[2] is CJ2's.
        QList<qint64> ids;
        QSqlQuery& q = openSelect(QStringLiteral("select id from jxc_jhyssp where gl_djh=? order by id"), {n});
        while (q.next())
            ids << q.value(0).toLongLong();
        q.finish();
        return ids;
    }
    JhysLineEdit edit(const QString& arrived, const QString& qualified)
    {
        // Only the two quantities vary between tests. The two dates differ from each other and
        // from the receipts' dates, so a check can tell which one reached t_dhrq (2025-03-03) and
        // which t_ysrq (2025-03-04).
        return {arrived, qualified, QStringLiteral("王五"), QStringLiteral("破损"), QStringLiteral("有出厂报告"), QStringLiteral("不合格"),
                QStringLiteral("2025-03-03"), QStringLiteral("2025-03-04")};
    }
    QString column(const QString& sql, const QVariantList& params) { return getSqlValue(sql, params); }
    // The first row's fields as text joined by '/' (numbers read alike on both engines).
    static QString row(const QString& sql, const QVariantList& params)
    {
        QSqlQuery& q = openSelect(sql, params);
        QStringList fields;
        // No row gives an empty text, which equals none of the expected values, so a missing
        // record fails the check. Empty fields still keep their separators: a pending header
        // without checker and check date reads "0//".
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                fields << sqlText(q.value(i));
        q.finish();
        return fields.join(QLatin1Char('/'));
    }
};

TEST_F(JhysTest, CopiesReceiptsInOrderAndReChoosingReplacesOnlyThatReceiptsLines)
{
    const QString shown = docOpeningNumber(jhysKind());
    // CJ2 is named first on purpose: the lines must still come out in receipt order, CJ1 before
    // CJ2, whatever order they were chosen in.
    QString n = copyReceiptsToEntry(shown, today, {QStringLiteral("CJ2"), QStringLiteral("CJ1")}, QStringLiteral("王五"));
    ASSERT_EQ(n, shown);
    QSqlQuery& q = openSelect(QStringLiteral("select gl_djh2,g_sn,t_sl,t_sl2,t_sl3,t_zsl,t_dhrq,t_ccbg,t_zlzk,t_ysjl,t_ysr,t_ysrq,id2,t_ph,a_name "
                                             "from jxc_jhyssp where gl_djh=? order by id"),
                              {n});
    // Each line becomes one text, with the three default findings t_ccbg, t_zlzk and t_ysjl run
    // together. Column 11, t_ysrq, is left out here and checked against today by a query of its
    // own below.
    QStringList got;
    while (q.next())
        got << QStringLiteral("%1 %2 %3/%4/%5 %6 %7 %8 %9 %10 %11 %12")
                   .arg(sqlText(q.value(0)), sqlText(q.value(1)), sqlText(q.value(2)), sqlText(q.value(3)), sqlText(q.value(4)),
                        sqlText(q.value(5)), sqlText(q.value(6)), sqlText(q.value(7)) + sqlText(q.value(8)) + sqlText(q.value(9)),
                        sqlText(q.value(10)), sqlText(q.value(12)), sqlText(q.value(13)), sqlText(q.value(14)));
    q.finish();
    // A fresh line counts as fully arrived and fully qualified: 10/10/0 with base quantity 20. Its
    // arrival date is the receipt's date, not today's.
    EXPECT_EQ(got, (QStringList{QStringLiteral("CJ1 10000001 10/10/0 20 2025-03-01 有出厂报告良好验收合格 王五 101 B1 admin"),
                                QStringLiteral("CJ1 10000002 4/4/0 8 2025-03-01 有出厂报告良好验收合格 王五 102 B1 admin"),
                                QStringLiteral("CJ2 10000001 6/6/0 12 2025-03-02 有出厂报告良好验收合格 王五 103 B1 admin")}));
    EXPECT_EQ(column(QStringLiteral("select max(t_ysrq) from jxc_jhyssp where gl_djh=?"), {n}), today);

    // An inspection edit on each receipt, then CJ1 chosen again: its lines come back fresh, CJ2's edit stays.
    const QList<qint64> ids = lineIds(n);
    // 9 arrived and 8 qualified leave 1 unqualified on CJ1, and 6 and 5 leave 1 on CJ2. Both
    // receipts therefore hold a visible edit before CJ1 is chosen again.
    ASSERT_EQ(storeJhysLine(ids[0], edit(QStringLiteral("9"), QStringLiteral("8"))), QString());
    ASSERT_EQ(storeJhysLine(ids[2], edit(QStringLiteral("6"), QStringLiteral("5"))), QString());
    n = copyReceiptsToEntry(n, today, {QStringLiteral("CJ1")}, QStringLiteral("赵六"));
    EXPECT_EQ(column(QStringLiteral("select count(*) from jxc_jhyssp where gl_djh=?"), {n}), QStringLiteral("3"));
    // The sum returns to 0 because CJ1's edited lines were replaced, while the total of three
    // lines shows they were not added a second time. The new inspector's name lands on CJ1's two
    // lines only.
    EXPECT_EQ(column(QStringLiteral("select sum(t_sl3) from jxc_jhyssp where gl_djh=? and gl_djh2='CJ1'"), {n}), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("select t_sl3,t_ysr from jxc_jhyssp where gl_djh=? and gl_djh2='CJ2'"), {n}), QStringLiteral("1/王五"));
    EXPECT_EQ(column(QStringLiteral("select count(*) from jxc_jhyssp where gl_djh=? and t_ysr='赵六'"), {n}), QStringLiteral("2"));
}

// The chooser lists approved receipts of the supplier and warehouse, marks those accepted already
// and takes the key literally.
TEST_F(JhysTest, ChooserListsMarkedReceiptsAndTakesTheKeyLiterally)
{
    receipt(QStringLiteral("CJ3"), QStringLiteral("2025-03-03"), 0);
    receipt(QStringLiteral("CJ4"), QStringLiteral("2025-03-04"), 1, QStringLiteral("满100%返"));
    // These lines belong to an entry that was never saved as a record, and that is already enough
    // for CJ1 to be marked in the list.
    copyReceiptsToEntry(docOpeningNumber(jhysKind()), today, {QStringLiteral("CJ1")}, QString());
    // Joins the receipt number with column 11, the mark, which is empty for a receipt not yet
    // accepted. The builder fills params with the values its SQL text needs, so the two belong to
    // the same call.
    auto list = [&](const QString& key) {
        QVariantList params;
        QSqlQuery& q = openSelect(jhysReceiptListSql(QStringLiteral("100001"), QStringLiteral("100001"), QStringLiteral("2025-01-01"),
                                                     QStringLiteral("2025-12-31"), key, &params),
                                  params);
        QStringList rows;
        while (q.next())
            rows << sqlText(q.value(0)) + sqlText(q.value(11));
        q.finish();
        return rows;
    };
    // CJ3 is missing because its status is 0. The rest come newest first, and CJ4 is listed
    // although it has no lines.
    EXPECT_EQ(list({}), (QStringList{QStringLiteral("CJ4"), QStringLiteral("CJ2"), QStringLiteral("CJ1已验收")}));
    EXPECT_EQ(list(QStringLiteral("100%")), QStringList{QStringLiteral("CJ4")});
    // As an SQL pattern "C_2" would match CJ2, since an underscore stands for any one character.
    // Taken literally it occurs nowhere, so the list is empty.
    EXPECT_EQ(list(QStringLiteral("C_2")), QStringList());
}

TEST_F(JhysTest, EditorRefusesBadQuantitiesAndWritesNothing)
{
    const QString n = copyReceiptsToEntry(docOpeningNumber(jhysKind()), today, {QStringLiteral("CJ1")}, QString());
    const qint64 id = lineIds(n).first();  // receipt quantity 10
    struct Case {
        const char *arrived, *qualified, *refusal;
    };
    // The receipt line holds 10, which 10.5 exceeds. The order of the checks shows where both
    // values are bad: "-3" with "-5" is answered for the arrived quantity, so that one is judged
    // before the qualified quantity.
    const Case cases[] = {
        {"abc", "1", "到货数量必须是数字，重新输入！"},
        {"5", "", "合格数量必须是数字，重新输入！"},
        {"0", "0", "到货数量不能为0，重新输入！"},
        {"-3", "-5", "到货数量不能为0，重新输入！"},
        {"5", "-1", "合格数量不能为负数，重新输入！"},
        {"10.5", "1", "到货数量不能超过进货数量！"},
        {"5", "6", "合格数量不能超过到货数量！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrived + std::string(" / ") + c.qualified);
        EXPECT_EQ(storeJhysLine(id, edit(QString::fromUtf8(c.arrived), QString::fromUtf8(c.qualified))), QString::fromUtf8(c.refusal));
        // The edit also carries the quality text 破损, so finding 良好 still stored shows that a
        // refusal holds back the texts as well as the quantities.
        EXPECT_EQ(row(QStringLiteral("select t_sl,t_sl2,t_sl3,t_zlzk from jxc_jhyssp where id=?"), {id}), QStringLiteral("10/10/0/良好"));
    }

    // Everything arrived, nothing qualified: all of it unqualified, figures in line with it.
    ASSERT_EQ(storeJhysLine(id, edit(QStringLiteral("10"), QStringLiteral("0"))), QString());
    // 10 arrived less 0 qualified gives 10 unqualified, 20 in base units at factor 2. The amount
    // stays 10 x 5.5 = 55, as it follows the arrived quantity rather than the qualified one.
    EXPECT_EQ(row(QStringLiteral("select t_sl3,t_zsl3,t_zje,t_ysjl,t_dhrq from jxc_jhyssp where id=?"), {id}),
              QStringLiteral("10/20/55/不合格/2025-03-03"));

    // Texts are cut to their columns.
    JhysLineEdit longText = edit(QStringLiteral("10"), QStringLiteral("10"));
    longText.report = QString(40, QChar(u'报'));
    ASSERT_EQ(storeJhysLine(id, longText), QString());
    EXPECT_EQ(column(QStringLiteral("select t_ccbg from jxc_jhyssp where id=?"), {id}).size(), 32);

    // A receipt line that is gone: said so, nothing written.
    execSql(QStringLiteral("delete from jxc_jhsp where j_sn='CJ1'"));
    EXPECT_EQ(storeJhysLine(id, edit(QStringLiteral("4"), QStringLiteral("4"))), QStringLiteral("进货单中的该商品已不存在，不能修改！"));
    EXPECT_EQ(column(QStringLiteral("select t_sl from jxc_jhyssp where id=?"), {id}), QStringLiteral("10"));
}

// One unqualified line of three: three draft lines in line order, a header summing the one; taken
// back with the approval. A record without unqualified lines drafts nothing.
TEST_F(JhysTest, ApprovalDraftsTheUnqualifiedRegisterAndUnapprovalDeletesIt)
{
    const QString n = pendingRecord();
    // The 3 in the log note counts lines, not different goods: 10000001 occurs in both receipts.
    EXPECT_EQ(column(QStringLiteral("select count(*) from jxc_log where log_note=?"),
                     {QString(QStringLiteral("增加未审核药品验收单") + n + QStringLiteral("，共3种商品"))}),
              QStringLiteral("1"));
    const QList<qint64> ids = lineIds(n);
    // Passing the record number marks this as an edit of a stored record rather than of an entry.
    // Approval later blocks this form of the call.
    ASSERT_EQ(storeJhysLine(ids[1], edit(QStringLiteral("4"), QStringLiteral("1")), n), QString());
    // The header keeps the arrived goods, 10 + 4 + 6 = 20 for 55 + 28 + 30 = 113; the 3
    // unqualified boxes are not taken off.
    EXPECT_EQ(row(QStringLiteral("select t_zsl,t_yfje from jxc_jhysd where gl_djh=?"), {n}), QStringLiteral("20/113"));

    ASSERT_EQ(approveDocument(jhysKind(), n).result, DocResult::Done);
    EXPECT_EQ(jhysDraftNotice(n), QStringLiteral("出现不合格商品，将生成不合格药品登记表草稿，\r\n\r\n可以在不合格药品登记单中选择，并审核。"));
    EXPECT_EQ(row(QStringLiteral("select t_status,t_checker,t_chkrq from jxc_jhysd where gl_djh=?"), {n}), QStringLiteral("1/admin/") + today);
    EXPECT_EQ(column(QStringLiteral("select count(*) from jxc_log where log_note=?"), {QString(QStringLiteral("增加已审核药品验收单") + n)}),
              QStringLiteral("1"));
    QSqlQuery& q = openSelect(QStringLiteral("select t_sl,t_dj,t_zje,t_zsl,t_sl2,t_zlbz,t_ccjy,t_bgsh,t_jhrq,t_ysrq,g_sn,gl_djh2,t_ph "
                                             "from jxc_bhgyptmp where gl_djh=? order by id"),
                              {n});
    QStringList drafts;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < 13; ++i)
            row << sqlText(q.value(i));
        drafts << row.join(QLatin1Char(' '));
    }
    q.finish();
    // The second line has 4 - 1 = 3 unqualified, so 3 x 7 = 21 and a base quantity of 6, with the
    // edited quality text and dates. The two fully qualified lines are drafted with zero
    // quantities. The double space in each text is the empty t_bgsh.
    EXPECT_EQ(drafts, (QStringList{QStringLiteral("0 5.5 0 0 10 良好 有出厂报告  2025-03-01 ") + today + QStringLiteral(" 10000001 CJ1 B1"),
                                   QStringLiteral("3 7 21 6 4 破损 有出厂报告  2025-03-03 2025-03-04 10000002 CJ1 B1"),
                                   QStringLiteral("0 5 0 0 6 良好 有出厂报告  2025-03-02 ") + today + QStringLiteral(" 10000001 CJ2 B1")}));
    // The helper reads only the first row, so the subselect adds the number of headers to it: the
    // closing 1 proves there is a single one. The draft itself is pending, with status 0 and no
    // checker or date.
    EXPECT_EQ(row(QStringLiteral("select gl_djh,t_rq,ghs_sn,a_name,ck_out,ck_in,t_zsl,t_yfje,t_status,t_checker,t_chkrq,"
                  "(select count(*) from jxc_bhgdtmp) from jxc_bhgdtmp"),
                  {}),
              n + QStringLiteral("/") + today + QStringLiteral("/100001/admin/100001/100002/3/21/0///1"));

    // Approving again changes nothing.
    EXPECT_EQ(approveDocument(jhysKind(), n).result, DocResult::AlreadyDone);
    EXPECT_EQ(column(QStringLiteral("select count(*) from jxc_bhgyptmp"), {}), QStringLiteral("3"));

    ASSERT_EQ(unapproveDocument(jhysKind(), n, {.skipBarrier = true, .answeredAll = true}).result, DocResult::Done);
    // The two counts are joined as texts, not added, so "00" means that both draft tables are
    // empty.
    EXPECT_EQ(column(QStringLiteral("select count(*) from jxc_bhgyptmp"), {}) + column(QStringLiteral("select count(*) from jxc_bhgdtmp"), {}),
              QStringLiteral("00"));
    EXPECT_EQ(row(QStringLiteral("select t_status,t_checker,t_chkrq from jxc_jhysd where gl_djh=?"), {n}), QStringLiteral("0//"));
    EXPECT_EQ(column(QStringLiteral("select count(*) from jxc_log where log_note=?"), {QString(QStringLiteral("取消审核进货药品验收单") + n)}),
              QStringLiteral("1"));

    // All qualified: no draft, nothing to say.
    ASSERT_EQ(storeJhysLine(ids[1], edit(QStringLiteral("4"), QStringLiteral("4")), n), QString());
    ASSERT_EQ(approveDocument(jhysKind(), n).result, DocResult::Done);
    EXPECT_EQ(jhysDraftNotice(n), QString());
    EXPECT_EQ(column(QStringLiteral("select count(*) from jxc_bhgyptmp"), {}), QStringLiteral("0"));
}

// A record approved meanwhile (by another workstation) takes no more changes from the pending tab.
// A receipt or acceptance record whose lines have no batch or no expiry (an order's lines copied as
// they were) is approved only when the approver agrees, naming the goods; a No leaves it pending.
TEST_F(JhysTest, LinesWithoutBatchOrExpiryAreNamedBeforeApproving)
{
    // Each product is named once, although 10000001 stands on two of the three lines.
    const QString question = QStringLiteral("以下商品没有批号或有效期：阿莫西林胶囊、板蓝根颗粒，是否继续？");
    receipt(QStringLiteral("CJ3"), today, 0);
    line(QStringLiteral("CJ3"), QStringLiteral("10000001"), 1, 5, 0);
    line(QStringLiteral("CJ3"), QStringLiteral("10000002"), 1, 5, 0);
    line(QStringLiteral("CJ3"), QStringLiteral("10000001"), 1, 5, 0);
    // Covers the ways a line can lack its data: 10000001 has neither a batch nor a real expiry
    // ('0000-00' counts as none), while 10000002 keeps batch B1 and lacks only the expiry. Either
    // gap is enough to be named.
    execSql(QStringLiteral("update jxc_jhsp set t_ph='', t_yxq='0000-00' where j_sn='CJ3' and g_sn='10000001'"));
    execSql(QStringLiteral("update jxc_jhsp set t_yxq='' where j_sn='CJ3' and g_sn='10000002'"));
    // The header states its lines, as every writer leaves it.
    execSql(QStringLiteral("update jxc_jhd set j_yfje=15 where j_sn='CJ3'"));
    const DocOutcome asked = approveDocument(cgjhKind(), QStringLiteral("CJ3"));
    EXPECT_EQ(asked.result, DocResult::Question);
    EXPECT_EQ(asked.message, question);
    EXPECT_EQ(approveAllDocuments(cgjhKind(), {QStringLiteral("CJ3")}, [](const QString&) { return false; }).approved, 0);
    EXPECT_EQ(column(QStringLiteral("select j_status from jxc_jhd where j_sn=?"), {QStringLiteral("CJ3")}), QStringLiteral("0"));
    // No ledger rows for CJ3: the refused question stopped the approval before anything was
    // posted.
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh='CJ3'")), 0);
    // Agreement is given by handing back the question's own text, so it covers this list of goods.
    EXPECT_EQ(approveDocument(cgjhKind(), QStringLiteral("CJ3"), {.answered = {question}}).result, DocResult::Done);

    // Batched lines ask nothing; a batch blanked in the record is asked about by name.
    const QString record = pendingRecord();
    EXPECT_EQ(untracedLinesQuestion(jhysKind(), record), QString());
    // A batch of one space counts as no batch. Only the acceptance line is changed, which shows
    // that the question reads the record's own lines and not the receipt's.
    execSql(QStringLiteral("update jxc_jhyssp set t_ph=' ' where gl_djh=? and g_sn='10000002'"), {record});
    const QString one = QStringLiteral("以下商品没有批号或有效期：板蓝根颗粒，是否继续？");
    EXPECT_EQ(approveDocument(jhysKind(), record).message, one);
    EXPECT_EQ(column(QStringLiteral("select t_status from jxc_jhysd where gl_djh=?"), {record}), QStringLiteral("0"));
    EXPECT_EQ(approveDocument(jhysKind(), record, {.answered = {one}}).result, DocResult::Done);
}

TEST_F(JhysTest, PendingChangesRefusedOnceApproved)
{
    const QString n = pendingRecord();
    const qint64 id = lineIds(n).first();
    ASSERT_EQ(approveDocument(jhysKind(), n).result, DocResult::Done);
    // The two ways of changing a record report differently: copying receipts throws, while the
    // line editor returns its refusal as a text, where an empty text would mean success.
    EXPECT_THROW(copyReceiptsToPending(n, {QStringLiteral("CJ1")}, QString()), DbError);
    EXPECT_NE(storeJhysLine(id, edit(QStringLiteral("5"), QStringLiteral("1")), n), QString());
    EXPECT_EQ(row(QStringLiteral("select sum(t_sl3),count(*) from jxc_jhyssp where gl_djh=?"), {n}), QStringLiteral("0/3"));
    EXPECT_EQ(column(QStringLiteral("select count(*) from jxc_bhgyptmp"), {}), QStringLiteral("0"));
}

// The other workstation switches the record first and holds its transaction: this approval waits,
// then finds it approved and writes neither drafts nor a log row.
TEST_F(JhysTest, TwoWorkstationsApprovingOneRecordDraftOnce)
{
    const QString n = pendingRecord();
    // Leaves 10 - 7 = 3 unqualified, so an approval that went through here would write drafts.
    // Without this edit the check for zero drafts would prove nothing.
    ASSERT_EQ(storeJhysLine(lineIds(n).first(), edit(QStringLiteral("10"), QStringLiteral("7")), n), QString());
    OtherWorkstation other(
        *this,
        [n](QSqlDatabase& db) {
            QSqlQuery q(db);
            // The condition t_status=0 with exactly one affected row confirms that this connection
            // made the switch itself, under the posting lock that approval also takes.
            q.prepare(QStringLiteral("update jxc_jhysd set t_status=1,t_checker='张三' where gl_djh=? and t_status=0"));
            q.addBindValue(n);
            return q.exec() && q.numRowsAffected() == 1;
        },
        kPostingLockKey, 300);
    // The approval may start only once the other connection holds the lock; otherwise it could run
    // first and succeed.
    ASSERT_EQ(other.waitHeld(), QString());
    EXPECT_EQ(approveDocument(jhysKind(), n).result, DocResult::AlreadyDone);
    other.join();
    // The other checker's name must survive, so the late approval did not overwrite the header it
    // found approved.
    EXPECT_EQ(column(QStringLiteral("select t_checker from jxc_jhysd where gl_djh=?"), {n}), QStringLiteral("张三"));
    EXPECT_EQ(column(QStringLiteral("select count(*) from jxc_bhgyptmp"), {}), QStringLiteral("0"));
    EXPECT_EQ(column(QStringLiteral("select count(*) from jxc_log where log_note=?"), {QString(QStringLiteral("增加已审核药品验收单") + n)}),
              QStringLiteral("0"));
}

}  // namespace
