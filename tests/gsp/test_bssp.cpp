#include <gtest/gtest.h>

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/basketpicker.h"
#include "core/ledger/posting.h"
#include "core/sysvars.h"
#include "gsp/bssprules.h"
#include "platform/dberror.h"
#include "tests/support/testdb.h"

namespace {

// Warehouse W1 holds goods 20000001 in batch B1 (5, expiry 2027-01, made 2025-01-01) and goods
// 20000002 with a stock row of 0 and no batch; goods 20000003 is at -2.
class BsspTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        csKc = QStringLiteral("0");
        insertRow(QStringLiteral("jxc_ckxx"), {{"ck_sn", "W1"}, {"ck_name", "报损仓"}});
        insertRow(QStringLiteral("jxc_user"), {{"u_sn", "U1"}, {"u_name", "经办甲"}});
        for (const auto& [sn, stock] : {std::pair{"20000001", 5.0}, std::pair{"20000002", 0.0}, std::pair{"20000003", -2.0}}) {
            insertRow(QStringLiteral("jxc_goods"), {{"g_sn", sn}, {"g_name", QStringLiteral("药") + QLatin1String(sn)}, {"dw_name", "盒"},
                                                    {"g_pjjj", 4}, {"gc_sn", "1000"}, {"g_jy", 0}, {"g_cgpl", 0}});
            insertRow(QStringLiteral("jxc_kcsp"), {{"g_sn", sn}, {"ck_sn", "W1"}, {"kc_sl", stock}});
        }
        insertRow(QStringLiteral("jxc_tkc"), {{"g_sn", "20000001"}, {"ck_sn", "W1"}, {"t_ph", "B1"}, {"t_yxq", "2027-01"}, {"t_mjph", ""},
                                              {"t_scrq", "2025-01-01"}, {"t_sl", 5}, {"t_jhrq", "2025-02-01"}});
    }

    static BsspLineValues batch(double quantity, const QString& scrq = QStringLiteral("2025-01-01"))
    {
        return {.price = 4, .quantity = quantity, .ph = QStringLiteral("B1"), .mjph = {}, .yxq = QStringLiteral("2027-01"), .scrq = scrq,
                .reason = QStringLiteral("破损"), .ghsSn = QStringLiteral("G1")};
    }
    static QString row(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery& q = openSelect(sql, params);
        QStringList fields;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                fields << sqlText(q.value(i));
        q.finish();
        return fields.join(QLatin1Char('/'));
    }
    // A line of goods 20000001 in the entry through the basket; returns the entry's number.
    QString entryWith(double quantity)
    {
        writeBsspLine(QStringLiteral("20000001"), {}, batch(quantity));
        return copyBsspBasketToEntry(docOpeningNumber(bsspKind()), today, nullptr);
    }
    BsspHeader header() const
    {
        BsspHeader h;
        h.date = today;
        h.ckSn = QStringLiteral("W1");
        h.uSn = QStringLiteral("U1");
        h.reason = QStringLiteral(" 过期' ");
        h.zlyj = QStringLiteral("同意");
        h.zlr = QStringLiteral("质管乙");
        h.zlrq = today;
        return h;
    }

    QString today;
};

// The line editor's checks over one batch of 5, by case: the quantity, the batch's own columns,
// the claimed quantity of each target and the stock parameter.
TEST_F(BsspTest, LineChecksByCase)
{
    // Lines already stored: 3 in the entry E, 4 in another operator's basket row.
    const QString entry = entryWith(3);
    const qint64 entryLine = getSqlValue(QStringLiteral("select id from jxc_bsspsp where gl_djh=?"), {entry}).toLongLong();
    insertRow(QStringLiteral("jxc_tempspxf2"), {{"g_sn", "20000001"}, {"ts_sl", 4}, {"a_name", "别人"}, {"t_ph", "B1"}, {"t_yxq", "2027-01"},
                                                {"t_mjph", ""}, {"t_scrq", "2025-01-01"}});
    const qint64 othersRow = getSqlValue(QStringLiteral("select id from jxc_tempspxf2 where a_name='别人'")).toLongLong();

    struct Case {
        const char* what;
        BsspLineTarget target;
        BsspLineValues values;
        QString kc;  // csKc
        RuleCheck::Kind kind;
        QString text;
    };
    const QString refusedStock = QStringLiteral("当前仓库中商品‘20000001’库存不足，\r\n\r\n不能出库。");
    const QString question = QStringLiteral("当前仓库中商品‘20000001’库存不足，\r\n\r\n出库将会出现负库存，是否继续？");
    BsspLineValues noBatch = batch(99);
    noBatch.ph = QStringLiteral("  ");
    const Case cases[] = {
        {"zero", {}, batch(0), "0", RuleCheck::Kind::Refused, QStringLiteral("数量不能为0或负数，重新输入！")},
        {"negative", {}, batch(-1), "1", RuleCheck::Kind::Refused, QStringLiteral("数量不能为0或负数，重新输入！")},
        {"no batch: unchecked", {}, noBatch, "0", RuleCheck::Kind::Pass, {}},
        {"another production date", {}, batch(1, QStringLiteral("2025-01-02")), "1", RuleCheck::Kind::Refused,
         QStringLiteral("批号不存在或批号与有效期不匹配！")},
        // A new basket row counts every basket (4), not the stored lines (3).
        {"new row 1+4", {}, batch(1), "0", RuleCheck::Kind::Pass, {}},
        {"new row 2+4", {}, batch(2), "0", RuleCheck::Kind::Refused, refusedStock},
        {"new row 2+4 with csKc", {}, batch(2), "1", RuleCheck::Kind::Ask, question},
        // The other operator's own row does not count against itself.
        {"basket row 5", {LineTarget::BasketRow, othersRow, {}}, batch(5), "0", RuleCheck::Kind::Pass, {}},
        // An entry line counts the sheet's other lines only: none here, so up to 5.
        {"entry line 5", {LineTarget::EntryLine, entryLine, entry}, batch(5), "0", RuleCheck::Kind::Pass, {}},
        {"entry line 6", {LineTarget::EntryLine, entryLine, entry}, batch(6), "0", RuleCheck::Kind::Refused, refusedStock},
        {"another line of the sheet 3+3", {LineTarget::EntryLine, 0, entry}, batch(3), "0", RuleCheck::Kind::Refused, refusedStock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        csKc = c.kc;
        const RuleCheck r = bsspLineCheck(QStringLiteral("20000001"), QStringLiteral("W1"), c.target, c.values, {});
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.text, c.text);
    }
    csKc = QStringLiteral("1");
    EXPECT_TRUE(bsspLineCheck(QStringLiteral("20000001"), QStringLiteral("W1"), {}, batch(2), {question}).passes());
}

// Basket rows keep the reason in its 32 wide staging column; the basket becomes the sheet's lines
// with reason and supplier; a pending line change rewrites the totals.
TEST_F(BsspTest, BasketIntoLinesAndPendingTotals)
{
    BsspLineValues v = batch(2);
    v.reason = QString(40, QChar(u'坏'));
    writeBsspLine(QStringLiteral("20000001"), {}, v);
    EXPECT_EQ(row(QStringLiteral("select ts_sl,ts_zje,t_txt1,ghs_sn from jxc_tempspxf2")),
              QStringLiteral("2/8/") + QString(32, QChar(u'坏')) + QStringLiteral("/G1"));
    int copied = 0;
    const QString n = copyBsspBasketToEntry(docOpeningNumber(bsspKind()), today, &copied);
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(row(QStringLiteral("select t_sl,t_dj,t_zje,t_ph,t_yxq,t_scrq,ghs_sn,a_name from jxc_bsspsp where gl_djh=?"), {n}),
              QStringLiteral("2/4/8/B1/2027-01/2025-01-01/G1/admin"));
    EXPECT_EQ(row(QStringLiteral("select count(*) from jxc_tempspxf2")), QStringLiteral("0"));

    csShdj = QStringLiteral("0");
    const QString saved = saveBssp(n, docEntryFigures(bsspKind(), n), header(), false);
    EXPECT_EQ(row(QStringLiteral("select t_status,t_zsl,t_yfje,t_bsyy,t_zlyj,t_zlr,ck_sn,u_sn from jxc_bsspd where gl_djh=?"), {saved}),
              QStringLiteral("0/2/8/过期\u2018/同意/质管乙/W1/U1"));
    const qint64 id = getSqlValue(QStringLiteral("select id from jxc_bsspsp where gl_djh=?"), {saved}).toLongLong();
    writeBsspLine(QStringLiteral("20000001"), {LineTarget::PendingLine, id, saved}, batch(3));
    writeBsspLine(QStringLiteral("20000001"), {}, batch(1));
    EXPECT_EQ(copyBsspBasket(saved), 1);
    EXPECT_EQ(row(QStringLiteral("select t_zsl,t_yfje from jxc_bsspd where gl_djh=?"), {saved}), QStringLiteral("4/16"));
    // A line whose supplier is gone is still listed.
    QSqlQuery& q = openSelect(bsspPendingLinesSql(), {saved});
    int lines = 0;
    while (q.next())
        ++lines;
    q.finish();
    EXPECT_EQ(lines, 2);
}

// Saving: the refusals; with csShdj "0" a pending sheet and its log row, with an empty csShdj
// approved at once and no log row. Approval switches once; un-approval is logged; an approved
// sheet's lines do not change; deleting the last pending line takes the sheet.
TEST_F(BsspTest, SaveApproveUnapproveAndTheLastLine)
{
    EXPECT_EQ(bsspSaveRefusal(0, QStringLiteral("x")), QStringLiteral("单据中没有业务发生！"));
    EXPECT_EQ(bsspSaveRefusal(1, QStringLiteral(" ")), QStringLiteral("请选择经办人！"));

    csShdj = QString();
    const QString first = entryWith(1);
    const QString direct = saveBssp(first, docEntryFigures(bsspKind(), first), header(), isTrue(csShdj));
    EXPECT_EQ(row(QStringLiteral("select t_status,t_checker,t_chkrq from jxc_bsspd where gl_djh=?"), {direct}), QStringLiteral("1/admin/") + today);
    EXPECT_EQ(row(QStringLiteral("select count(*) from jxc_log where log_note like ?"), {QStringLiteral("%") + direct + QStringLiteral("%")}),
              QStringLiteral("0"));

    csShdj = QStringLiteral("0");
    const QString second = entryWith(2);
    const QString n = saveBssp(second, docEntryFigures(bsspKind(), second), header(), isTrue(csShdj));
    EXPECT_NE(n, direct);
    EXPECT_EQ(row(QStringLiteral("select count(*) from jxc_log where log_note=?"),
                  {QString(QStringLiteral("增加未审核药品报损审批单") + n + QStringLiteral("，共1种商品"))}),
              QStringLiteral("1"));
    ASSERT_EQ(approveDocument(bsspKind(), n).result, DocResult::Done);
    EXPECT_EQ(approveDocument(bsspKind(), n).result, DocResult::AlreadyDone);
    const qint64 id = getSqlValue(QStringLiteral("select id from jxc_bsspsp where gl_djh=?"), {n}).toLongLong();
    EXPECT_THROW(writeBsspLine(QStringLiteral("20000001"), {LineTarget::PendingLine, id, n}, batch(1)), DbError);
    EXPECT_THROW(docDeletePendingLine(bsspKind(), id, n, updateBsspTotals), DbError);
    EXPECT_EQ(row(QStringLiteral("select t_sl from jxc_bsspsp where id=?"), {id}), QStringLiteral("2"));

    ASSERT_EQ(unapproveDocument(bsspKind(), n, {.answered = {reversalQuestion(n)}, .skipBarrier = true, .answeredAll = true}).result, DocResult::Done);
    EXPECT_EQ(row(QStringLiteral("select t_status,t_checker,t_chkrq from jxc_bsspd where gl_djh=?"), {n}), QStringLiteral("0//"));
    EXPECT_EQ(row(QStringLiteral("select count(*) from jxc_log where log_note=?"), {QString(QStringLiteral("取消审核药品报损审批单") + n)}),
              QStringLiteral("1"));

    EXPECT_TRUE(docDeletePendingLine(bsspKind(), id, n, updateBsspTotals));
    EXPECT_EQ(row(QStringLiteral("select count(*) from jxc_bsspd where gl_djh=?"), {n}), QStringLiteral("0"));
}

// Another workstation approves the sheet while this one changes a line: the change waits for the
// approval and is refused; the line stays as approved.
TEST_F(BsspTest, ALineChangeLosesToAnApprovalElsewhere)
{
    csShdj = QStringLiteral("0");
    const QString entry = entryWith(2);
    const QString n = saveBssp(entry, docEntryFigures(bsspKind(), entry), header(), false);
    const qint64 id = getSqlValue(QStringLiteral("select id from jxc_bsspsp where gl_djh=?"), {n}).toLongLong();
    {
        OtherWorkstation other(
            *this,
            [&](QSqlDatabase& db) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("update jxc_bsspd set t_status=1 where gl_djh=? and t_status=0"));
                q.addBindValue(n);
                return q.exec() && q.numRowsAffected() == 1;
            },
            kPostingLockKey, 300);
        ASSERT_EQ(other.waitHeld(), QString());
        EXPECT_THROW(writeBsspLine(QStringLiteral("20000001"), {LineTarget::PendingLine, id, n}, batch(1)), DbError);
        other.join();
    }
    EXPECT_EQ(row(QStringLiteral("select t_sl from jxc_bsspsp where id=?"), {id}), QStringLiteral("2"));
    EXPECT_EQ(row(QStringLiteral("select t_status from jxc_bsspd where gl_djh=?"), {n}), QStringLiteral("1"));
}

// The picker lists the warehouse's goods with a stock row, only those above 0 without csKc;
// without a warehouse nothing; picking goods without stock is refused only without csKc.
TEST_F(BsspTest, PickerGoodsByStockParameter)
{
    auto goods = [](const QString& ckSn, const QString& search = {}) {
        const BsspGoodsQuery pq = bsspPickerGoodsQuery(ckSn, QString(), search);
        QSqlQuery& q = openSelect(pq.sql, pq.params);
        QStringList sns;
        while (q.next())
            sns << sqlText(q.value(0));
        q.finish();
        sns.sort();
        return sns;
    };
    EXPECT_EQ(goods(QStringLiteral("W1")), QStringList{QStringLiteral("20000001")});
    EXPECT_EQ(goods(QString()), QStringList());
    EXPECT_EQ(zeroStockRefusal(0), QStringLiteral("库存为零不能销售！"));
    csKc = QStringLiteral("1");
    EXPECT_EQ(goods(QStringLiteral("W1")), (QStringList{"20000001", "20000002", "20000003"}));
    EXPECT_EQ(goods(QStringLiteral("W1"), QStringLiteral("0003")), QStringList{QStringLiteral("20000003")});
    EXPECT_EQ(zeroStockRefusal(-2), QString());
}

}  // namespace
