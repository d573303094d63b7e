/*
 * Exercises the life of a goods refusal note against a real SQL database: scanning barcodes into
 * an entry, editing a line, saving, approving, un-approving and picking goods. The tests call the
 * purchase rule functions directly and then read the jxc_ tables back, so what is compared is the
 * stored rows as well as the return values. Scans go into an entry number, saving turns that entry
 * into a note with its own returned number, and the approval calls and later line writes use that
 * number. Rows are compared as one slash-joined string, which makes column order part of each
 * expectation.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "purchase/cgjsrules.h"
#include "tests/purchase/purchasefixture.h"

namespace {

class CgjsTest : public PurchaseTest {
protected:
    // Only the first row is read. No row gives an empty string, so a missing record shows up as a
    // text mismatch, while empty columns still leave their slashes, as in "0//".
    static QString row(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery& q = openSelect(sql, params);
        QStringList fields;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                fields << sqlText(q.value(i));
        // openSelect returns a reference, so the query outlives this helper; finish() releases its
        // result set before the next statement runs.
        q.finish();
        return fields.join(QLatin1Char('/'));
    }
    CgjsHeader header() const
    {
        return {QStringLiteral("100001"), today, today, QStringLiteral("张三"), QStringLiteral("李四"), today, today,
                QStringLiteral("同意拒收"), QStringLiteral("质量不合格"), QStringLiteral("破损 100%")};
    }
    // Starts a fresh entry on each call and returns the number the line went to. EXPECT is used
    // because gtest's ASSERT macros need a void function, so after a refused scan the caller still
    // carries on.
    QString scanned(const QString& date, const QString& code)
    {
        QString n;
        const QString refusal = scanIntoCgjs(docOpeningNumber(cgjsKind()), date, code, &n);
        EXPECT_EQ(refusal, QString());
        return n;
    }
};

// A scan stores one line in the barcode's unit at that unit's price; the expiry month is the
// document date plus the shelf life (0 months: the date's own month).
TEST_F(CgjsTest, ScannedLinesTakeTheBarcodesUnitAndTheShelfLife)
{
    csFzdw = QStringLiteral("1");
    // Gives goods 10000002 a second unit with its own barcode, ratio 20 and price 120, so the scan
    // has to pick this unit's figures over the base unit's.
    execSql(QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_sptm,g_zhxs,g_pjjj,g_scjj,g_jj) values ('10000002','箱','6901002X',20,120,120,120)"));
    execSql(QStringLiteral("update jxc_goods set g_bzq=0 where g_sn='10000002'"));
    struct Case {
        const char* code;
        const char* expected;  // g_sn/dw_name/g_zhxs/js_zsl/js_dj/js_zje/g_sptm/t_yxq/t_scrq/t_ph
    };
    // For the first case, 2015-03 plus 24 months is 2017-03. The trailing slash in each string is
    // the empty t_ph column.
    const Case cases[] = {
        {"6901001", "10000001/盒/1/1/5.5/5.5/6901001/2017-03/2015-03-17/"},   // 24 months
        {"6901002X", "10000002/箱/20/20/120/120/6901002X/2015-03/2015-03-17/"},  // no shelf life, the extra unit
    };
    // The window shows where each scan went and scans into that number next.
    QString n = docOpeningNumber(cgjsKind());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_EQ(scanIntoCgjs(n, QStringLiteral("2015-03-17"), QString::fromUtf8(c.code), &n), QString());
        EXPECT_TRUE(n.startsWith(QStringLiteral("JS")));
        EXPECT_EQ(row(QStringLiteral("select g_sn,dw_name,g_zhxs,js_zsl,js_dj,js_zje,g_sptm,t_yxq,t_scrq,t_ph from jxc_jssp where g_sptm=?"),
                      {QString::fromUtf8(c.code)}),
                  QString::fromUtf8(c.expected));
    }
    // Refused scans write to a separate variable, so n keeps the number that holds the two stored
    // lines.
    QString moved;
    EXPECT_EQ(scanIntoCgjs(n, QStringLiteral("2015-03-17"), QStringLiteral("6901001"), &moved),
              QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
    // Both stored barcodes begin with 69, so a lookup that treated % as a wildcard would find
    // goods here; the refusal shows the code is matched literally.
    EXPECT_EQ(scanIntoCgjs(n, QStringLiteral("2015-03-17"), QStringLiteral("69%"), &moved), QStringLiteral("没有找到与该条码匹配的商品，请检查！"));
    EXPECT_EQ(row(QStringLiteral("select count(*) from jxc_jssp")), QStringLiteral("2"));
}

// A total typed with discounts on sets the discount; the line keeps amount and tax from it.
TEST_F(CgjsTest, DiscountFromATypedTotalIsStoredWithItsFigures)
{
    const QString n = scanned(today, QStringLiteral("6901001"));
    const qint64 id = getSqlValue(QStringLiteral("select id from jxc_jssp where gl_djh=?"), {n}).toLongLong();
    CgjsLineValues v;
    v.line.unit = QStringLiteral("盒");
    // Price 10 with 13 percent tax gives a taxed price of 11.3, and four of them come to 45.2.
    // taxChanged() runs before the total is typed because the discount is worked out against that
    // taxed price.
    v.line.calc = {.p = 10, .q = 4, .d = 1, .t = 13};
    v.line.calc.taxChanged();
    v.line.calc.z = 22.6;
    v.line.calc.totalTyped(true);
    v.line.scrq = today;
    v.reason = QStringLiteral("外包装破损'");
    ASSERT_EQ(cgjsLineRefusal(QStringLiteral("10000001"), v), QString());
    writeCgjsLine(id, QStringLiteral("10000001"), v);
    // The typed 22.6 is half of 45.2, hence discount 0.5; the amount is 10 x 4 x 0.5 = 20 and the
    // tax 2.6. The ASCII apostrophe ending the reason comes back as the quotation mark U+2018.
    EXPECT_EQ(row(QStringLiteral("select js_dzl,js_taxdj,js_sl,js_zje,js_je,js_taxje,t_yxq,js_jsyy from jxc_jssp where id=?"), {id}),
              QStringLiteral("0.5/11.3/4/22.6/20/2.6/0000-00/外包装破损\u2018"));

    v.line.calc.q = 0;
    EXPECT_EQ(cgjsLineRefusal(QStringLiteral("10000001"), v), QStringLiteral("数量不能为0或负数！"));
}

// Saving checks lines, supplier and person; approving switches the status only, once, and
// leaves no log row; un-approving clears the approver. Changes to a note approved meanwhile fail.
TEST_F(CgjsTest, SaveApproveAndUnapprove)
{
    // Each call breaks one condition and keeps the others valid, so the message identifies the
    // check. A supplier of one space counts as not chosen.
    EXPECT_EQ(cgjsSaveRefusal(0, QStringLiteral("x"), QStringLiteral("x")), QStringLiteral("单据中没有业务发生！"));
    EXPECT_EQ(cgjsSaveRefusal(1, QStringLiteral(" "), QStringLiteral("x")), QStringLiteral("请选择供货商！"));
    EXPECT_EQ(cgjsSaveRefusal(1, QStringLiteral("x"), QString()), QStringLiteral("请选择经办人！"));

    const QString entry = scanned(today, QStringLiteral("6901001"));
    const QString n = saveCgjs(entry, docEntryFigures(cgjsKind(), entry), header(), false);
    EXPECT_EQ(row(QStringLiteral("select js_status,js_zsl,js_yfje,js_cgr,js_zlr,js_cgyj,js_note,a_name from jxc_jsd where gl_djh=?"), {n}),
              QStringLiteral("0/1/5.5/张三/李四/同意拒收/破损 100%/admin"));
    EXPECT_EQ(row(QStringLiteral("select count(*) from jxc_log where log_note=?"), {QString(QStringLiteral("增加未审核拒收单") + n + QStringLiteral("，共1种商品"))}),
              QStringLiteral("1"));
    // Counted after saving has written its own log row, so the later comparison covers just
    // approving and un-approving.
    const int logs = row(QStringLiteral("select count(*) from jxc_log")).toInt();

    ASSERT_EQ(approveDocument(cgjsKind(), n).result, DocResult::Done);
    EXPECT_EQ(approveDocument(cgjsKind(), n).result, DocResult::AlreadyDone);
    EXPECT_EQ(row(QStringLiteral("select js_status,js_checker,js_chkrq from jxc_jsd where gl_djh=?"), {n}), QStringLiteral("1/admin/") + today);
    const qint64 id = getSqlValue(QStringLiteral("select id from jxc_jssp where gl_djh=?"), {n}).toLongLong();
    CgjsLineValues v;
    v.line.calc = {.p = 1, .q = 9, .d = 1, .pt = 1, .z = 9};
    // Passing the note number makes the write depend on that note's status. The stored quantity
    // must still be 1 afterwards, which shows the failed write changed nothing.
    EXPECT_THROW(writeCgjsLine(id, QStringLiteral("10000001"), v, n), DbError);
    EXPECT_THROW(copyCgjsBasket(n), DbError);
    EXPECT_EQ(row(QStringLiteral("select js_sl from jxc_jssp where id=?"), {id}), QStringLiteral("1"));

    ASSERT_EQ(unapproveDocument(cgjsKind(), n, {.skipBarrier = true}).result, DocResult::Done);
    EXPECT_EQ(row(QStringLiteral("select js_status,js_checker,js_chkrq from jxc_jsd where gl_djh=?"), {n}), QStringLiteral("0//"));
    EXPECT_EQ(row(QStringLiteral("select count(*) from jxc_log")).toInt(), logs);

    // Pending again: a line change rewrites the note's totals.
    writeCgjsLine(id, QStringLiteral("10000001"), v, n);
    EXPECT_EQ(row(QStringLiteral("select js_zsl,js_yfje from jxc_jsd where gl_djh=?"), {n}), QStringLiteral("9/9"));
}

// With the supplier box the picker offers only goods on approved notes of that supplier.
TEST_F(CgjsTest, PickerSupplierBoxOffersGoodsOfApprovedNotes)
{
    // Collects the first column in query order; the supplier code is the one header() saves.
    auto goods = [](bool bySupplier) {
        const PickerQuery pq = cgjsPickerGoodsQuery(bySupplier, QStringLiteral("100001"), QString(), QString());
        QSqlQuery& q = openSelect(pq.sql, pq.params);
        QStringList sns;
        while (q.next())
            sns << sqlText(q.value(0));
        q.finish();
        return sns;
    };
    EXPECT_EQ(goods(true), QStringList());
    const QString scannedEntry = scanned(today, QStringLiteral("6901002"));
    const QString n = saveCgjs(scannedEntry, docEntryFigures(cgjsKind(), scannedEntry), header(), false);
    EXPECT_EQ(goods(true), QStringList());
    ASSERT_EQ(approveDocument(cgjsKind(), n).result, DocResult::Done);
    EXPECT_EQ(goods(true), QStringList{QStringLiteral("10000002")});
    EXPECT_EQ(goods(false), (QStringList{QStringLiteral("10000001"), QStringLiteral("10000002")}));

    // Quick add and copy into the entry: the basket row becomes a line, the basket empties.
    quickAddCgjsBasket(QStringLiteral("10000001"), QStringLiteral("2015-03-17"));
    // JS-none is not a note created here, so the true result has to come from the basket row.
    EXPECT_TRUE(isGoodsOnCgjs(QStringLiteral("10000001"), QStringLiteral("JS-none")));
    int copied = 0;
    const QString entry = copyCgjsBasketToEntry(docOpeningNumber(cgjsKind()), today, &copied);
    EXPECT_EQ(copied, 1);
    // A quick-added row arrives with quantity 1, discount 1 and no tax. Its expiry 2017-03 is 24
    // months after the date given to the quick add.
    EXPECT_EQ(row(QStringLiteral("select js_sl,js_dzl,js_tax,t_ph,t_yxq,g_zhxs from jxc_jssp where gl_djh=?"), {entry}),
              QStringLiteral("1/1/0//2017-03/1"));
    EXPECT_EQ(row(QStringLiteral("select count(*) from jxc_tempspxf2")), QStringLiteral("0"));
}

}  // namespace
