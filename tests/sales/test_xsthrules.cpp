#include <QDate>

#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockind.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "sales/xsth_add.h"
#include "sales/xsth_sele.h"
#include "sales/xsthrules.h"
#include "platform/grid.h"
#include "core/formats.h"
#include <QTableView>
#include "tests/support/shots.h"
#include "tests/support/testdb.h"

namespace {

// Warehouse 100001 sold goods 10000001 (batch B1) to customer 100001 and goods 10000002 (batch
// B2) to customer 100002; goods 10000003 was sold only from warehouse 100002. Goods 10000001 has
// a carton of 10 boxes.
class XsthRulesTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        loadSysPara();
        csFzdw = QStringLiteral("1");
        csXt = QStringLiteral("0");
        csXsdj = QStringLiteral("0");
        csKc = QStringLiteral("0");
        today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kt_sn,kh_lwje,kh_forbid,kh_default) values "
                               "('100002','批发客户','PFKH','1002',0,0,0)"));
        goods(QStringLiteral("10000001"), QStringLiteral("100001"), QStringLiteral("B1"));
        goods(QStringLiteral("10000002"), QStringLiteral("100001"), QStringLiteral("B2"));
        goods(QStringLiteral("10000003"), QStringLiteral("100002"), QStringLiteral("B3"));
        execSql(QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_sptm,g_zhxs,g_sj,g_sj2,g_lsj) values "
                               "('10000001','箱','6901010',10,100,90,120)"));
        sale(QStringLiteral("XS2501011001"), QStringLiteral("100001"), QStringLiteral("100001"), QStringLiteral("10000001"),
             QStringLiteral("B1"));
        sale(QStringLiteral("XS2501011002"), QStringLiteral("100002"), QStringLiteral("100001"), QStringLiteral("10000002"),
             QStringLiteral("B2"));
        sale(QStringLiteral("XS2501011003"), QStringLiteral("100001"), QStringLiteral("100002"), QStringLiteral("10000003"),
             QStringLiteral("B3"));
        uSn = getSqlValue(QStringLiteral("select u_sn from jxc_user order by id limit 1"));
    }

    static void goods(const QString& sn, const QString& ck, const QString& batch)
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_sptm,g_sj,g_sj2,g_lsj,g_kc,g_pjjj,g_jy,gc_sn,gc_cid) "
                               "values (?,?,'','盒',?,10,8,12,50,4,0,'1000',2)"),
                {sn, QStringLiteral("药品") + sn, QStringLiteral("69") + sn});
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values (?,?,50,50,4,0)"), {sn, ck});
        execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_scrq,t_mjph,t_sl,t_jhrq) values "
                               "(?,?,?,'2099-01','2025-01-01','',50,'2025-01-01')"),
                {sn, ck, batch});
    }

    static void sale(const QString& djh, const QString& kh, const QString& ck, const QString& gSn, const QString& batch)
    {
        execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_status,ls_th,ls_fdmc) values (?,?,?,'2025-01-01',1,0,'')"),
                {djh, kh, ck});
        execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,t_ph,t_yxq) values (?,?,10,1,10,?,'2099-01')"),
                {djh, gSn, batch});
    }

    // Stores the basket's row for the goods under the entry shown as `shown`; returns the number.
    QString enter(const QString& shown, const QString& gSn, double quantity, double price)
    {
        XsthLineValues v;
        v.unit = QStringLiteral("盒");
        v.quantity = quantity;
        v.price = price;
        v.priceChanged();
        v.ph = getSqlValue(QStringLiteral("select t_ph from jxc_tkc where g_sn=?"), {gSn});
        v.yxq = QStringLiteral("2099-01");
        v.scrq = QStringLiteral("2025-01-01");
        writeXsthBasketRow(0, gSn, QStringLiteral("100001"), v);
        return transferXsthBasket(shown, today, QString());
    }

    XsthHeader header(double yf, double sf)
    {
        XsthHeader h;
        h.partnerSn = QStringLiteral("100001");
        h.ckSn = QStringLiteral("100001");
        h.uSn = uSn;
        h.date = today;
        h.yfje = yf;
        h.sfje = sf;
        h.kmmc = QStringLiteral("现金");
        return h;
    }

    QStringList column(const QString& sql, const QVariantList& params)
    {
        QStringList out;
        QSqlQuery& q = openSelect(sql, params);
        while (q.next())
            out << sqlText(q.value(0));
        q.finish();
        return out;
    }

    QStringList pickerGoods(const QString& kh)
    {
        QVariantList p;
        const QString sql = xsthPickerGoodsSql(QStringLiteral("100001"), kh, QString(), QString(), &p);
        return column(sql, p);
    }

    QStringList batches(const QString& gSn, const QString& kh)
    {
        QVariantList p;
        const QString sql = xsthBatchesSql(gSn, QStringLiteral("100001"), kh, &p);
        QStringList out;
        QSqlQuery& q = openSelect(sql, p);
        while (q.next())
            out << sqlText(q.value(4));
        q.finish();
        return out;
    }

    QString saleMark(const QString& djh)
    {
        return getSqlValue(QStringLiteral("select ls_th || '/' || coalesce(ls_fdmc,'') from jxc_lsxsd where gl_djh=?"), {djh});
    }

    double value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }

    QString today, uSn;
};

// A saved return keeps its lines positive and its header negative; the difference line never
// counts in the entry's receivable, and one beside lines naming no sale goes at the save. A whole return marks its sale only once saved, by the number
// saved, and deleting the pending return gives the sale back, also after it was re-dated.
TEST_F(XsthRulesTest, SignsAndTheWholeSaleMarkFollowTheReturnThroughSaveRedateAndDelete)
{
    QString djh = enter(docOpeningNumber(xsthKind()), QStringLiteral("10000001"), 12, 10);
    execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_zje,th_sl,a_name) values (?,?,5,1,?)"),
            {djh, kDifferenceGoods, adminName});
    EXPECT_DOUBLE_EQ(xsthEntryReceivable(djh), 120);
    EXPECT_EQ(saleMark(QStringLiteral("XS2501011001")), QStringLiteral("0/"));

    const QString saved = saveXsth(djh, docEntryFigures(xsthKind(), djh), header(120, 100), false, QStringLiteral("XS2501011001"));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {saved}), -120);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select th_sfje from jxc_xsthd where gl_djh=?"), {saved}), -100);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select th_sl from jxc_xsthsp where gl_djh=? and g_sn='10000001'"), {saved}), 12);
    EXPECT_EQ(getSqlValue(QStringLiteral("select th_jsfs || '/' || th_status || '/' || th_qk from jxc_xsthd where gl_djh=?"), {saved}),
              QStringLiteral("1/0/0"));
    EXPECT_EQ(saleMark(QStringLiteral("XS2501011001")), QStringLiteral("1/") + saved);

    const QString redated = redatePendingXsth(saved, getNewDjhByDate(QStringLiteral("jxc_xsthsp"), QStringLiteral("gl_djh"),
                                                                     QStringLiteral("XT"), QStringLiteral("2025-03-04")),
                                              QStringLiteral("2025-03-04"));
    EXPECT_TRUE(redated.startsWith(QStringLiteral("XT250304")));
    EXPECT_EQ(saleMark(QStringLiteral("XS2501011001")), QStringLiteral("1/") + redated);
    // Its lines name no sale line: the save left no difference line beside them.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=?"), {redated}), 1);

    deletePendingXsth(redated);
    EXPECT_EQ(saleMark(QStringLiteral("XS2501011001")), QStringLiteral("0/"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=?"), {redated}), 0);
}

// With csXt the picker offers only goods, and the editor only batches, sold to this customer;
// goods sold only from another warehouse are never offered.
TEST_F(XsthRulesTest, CustomerOnlyHidesGoodsAndBatchesSoldToOthers)
{
    EXPECT_EQ(pickerGoods(QStringLiteral("100001")), (QStringList{QStringLiteral("10000001"), QStringLiteral("10000002")}));
    EXPECT_EQ(batches(QStringLiteral("10000002"), QStringLiteral("100001")), QStringList{QStringLiteral("B2")});
    csXt = QStringLiteral("1");
    EXPECT_EQ(pickerGoods(QStringLiteral("100001")), QStringList{QStringLiteral("10000001")});
    EXPECT_EQ(pickerGoods(QStringLiteral("100002")), QStringList{QStringLiteral("10000002")});
    EXPECT_TRUE(batches(QStringLiteral("10000002"), QStringLiteral("100001")).isEmpty());
    // A batch sold twice is listed once.
    sale(QStringLiteral("XS2501011004"), QStringLiteral("100001"), QStringLiteral("100001"), QStringLiteral("10000001"),
         QStringLiteral("B1"));
    EXPECT_EQ(batches(QStringLiteral("10000001"), QStringLiteral("100001")), QStringList{QStringLiteral("B1")});
}

// The editor's checks and figures: a negative quantity is refused (its approval would take
// stock out), so is 0 (nothing comes back), a batch must match its expiry; a unit of factor 10
// counts base units and cost per unit.
TEST_F(XsthRulesTest, LineChecksRefuseNegativesAndZeroAndWriteFiguresInBaseUnits)
{
    XsthLineValues v;
    v.unit = QStringLiteral("箱");
    v.ph = QStringLiteral("B1");
    v.yxq = QStringLiteral("2099-01");
    v.quantity = -1;
    const QString g = QStringLiteral("10000001"), ck = QStringLiteral("100001");
    auto check = [&](const QStringList& answered = {}) { return xsthLineCheck(g, ck, v, answered); };
    EXPECT_EQ(check().result, DocResult::Refused);
    EXPECT_EQ(check().message, QStringLiteral("退货数量不能小于0！"));
    v.quantity = 0;
    const QString zero = QStringLiteral("退货数量必须大于0！");
    EXPECT_EQ(check().result, DocResult::Refused);
    EXPECT_EQ(check().message, zero);
    EXPECT_EQ(check({zero}).result, DocResult::Refused) << "no answer lets a line of none through";
    v.quantity = 1;
    EXPECT_EQ(check().result, DocResult::Done);
    v.yxq = QStringLiteral("2098-01");
    EXPECT_EQ(check().message, QStringLiteral("批号不存在或批号与有效期不匹配！"));
    v.yxq.clear();
    EXPECT_EQ(check().result, DocResult::Refused);
    EXPECT_EQ(check().message, QStringLiteral("该批号在库存中不存在，请确认批号是否正确！"));

    v.yxq = QStringLiteral("2099-01");
    v.quantity = 2;
    v.price = 5;
    v.tax = 13;
    v.priceChanged();
    writeXsthBasketRow(0, QStringLiteral("10000001"), QStringLiteral("100001"), v);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select ts_zsl from jxc_tempspxf2")), 20);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select ts_je from jxc_tempspxf2")), 10);
    EXPECT_NEAR(value(QStringLiteral("select ts_zje from jxc_tempspxf2")), 11.3, 1e-6);
    EXPECT_NEAR(value(QStringLiteral("select ts_taxje from jxc_tempspxf2")), 1.3, 1e-6);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select ts_cbj from jxc_tempspxf2")), 40);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select ts_zcb from jxc_tempspxf2")), 80);
}

// A quick add takes the earliest expiring batch with stock at the customer type's price with no
// tax; without a batch in stock there is nothing a return line could go back into.
TEST_F(XsthRulesTest, QuickAddTakesTheEarliestBatchAtTheCustomersPrice)
{
    execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_scrq,t_mjph,t_sl,t_jhrq) values "
                           "('10000002','100001','B0','2030-01','2024-01-01','',3,'2024-01-01')"));
    EXPECT_EQ(quickAddXsthBasket(QStringLiteral("10000002"), QStringLiteral("100001"), QStringLiteral("100002")), QString());
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_ph from jxc_tempspxf2")), QStringLiteral("B0"));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select ts_dj from jxc_tempspxf2")), 8);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select ts_taxje from jxc_tempspxf2")), 0);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select ts_zsl from jxc_tempspxf2")), 1);
    execSql(QStringLiteral("update jxc_tkc set t_sl=0 where g_sn='10000001'"));
    EXPECT_EQ(quickAddXsthBasket(QStringLiteral("10000001"), QStringLiteral("100001"), QStringLiteral("100001")),
              QStringLiteral("当前仓库中没有该商品的库存批次，不能退货！"));
}

// Approval marks exactly the notice lines the return's lines name, and once approved the
// return's lines, deletion and re-dating are refused; a second workstation approving it
// meanwhile means it is posted once.
TEST_F(XsthRulesTest, ApprovalMarksItsNoticeLinesAndLocksTheReturnPostingOnce)
{
    for (int id2 : {7, 8})
        execSql(QStringLiteral("insert into jxc_xsthtzsp (gl_djh,g_sn,id2,t_sele) values ('XZ2501010001','10000001',?,0)"), {id2});
    const QString djh = enter(docOpeningNumber(xsthKind()), QStringLiteral("10000001"), 2, 10);
    execSql(QStringLiteral("update jxc_xsthsp set gl_djh2='XZ2501010001', id2=8 where gl_djh=?"), {djh});
    const QString saved = saveXsth(djh, docEntryFigures(xsthKind(), djh), header(20, 20), false);

    DocResult other = DocResult::Failed;
    OtherWorkstation ws(*this, [&](QSqlDatabase& db) {
        other = markXsthApproved(db, saved, QStringLiteral("张三"), today) == 1 ? DocResult::Done : DocResult::AlreadyDone;
        return true;
    });
    ASSERT_EQ(ws.waitHeld(), QString());
    EXPECT_EQ(approveDocument(xsthKind(), saved).result, DocResult::AlreadyDone);
    ws.join();
    EXPECT_EQ(other, DocResult::Done);
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {saved}), 0);

    // Back to pending, then approved by "审核全部": posted once, exactly the named notice line marked.
    execSql(QStringLiteral("update jxc_xsthd set th_status=0 where gl_djh=?"), {saved});
    EXPECT_EQ(approveAllDocuments(xsthKind(), {saved}, {}).approved, 1);
    EXPECT_EQ(approveXsth(saved), DocResult::AlreadyDone);
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {saved}), 1);
    EXPECT_EQ(column(QStringLiteral("select id2 from jxc_xsthtzsp where t_sele=1"), {}), QStringList{QStringLiteral("8")});

    const qint64 line = getSqlValue(QStringLiteral("select id from jxc_xsthsp where gl_djh=?"), {saved}).toLongLong();
    XsthLineValues v;
    v.quantity = 5;
    EXPECT_THROW(writeXsthLine(line, QStringLiteral("10000001"), QStringLiteral("100001"), v, saved), DbError);
    EXPECT_THROW(deleteXsthPendingLine(line, saved), DbError);
    EXPECT_THROW(deletePendingXsth(saved), DbError);
    EXPECT_THROW(redatePendingXsth(saved, saved, today), DbError);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select th_sl from jxc_xsthsp where id=?"), {line}), 2);
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_xsthd where gl_djh=?"), {saved}), 1);
}

// Changing a pending return's lines rewrites both amounts from all its lines; its last line
// takes the return with it.
TEST_F(XsthRulesTest, PendingLineChangesRewriteTheAmountsAndTheLastLineTakesTheReturn)
{
    const QString djh = enter(docOpeningNumber(xsthKind()), QStringLiteral("10000001"), 2, 10);
    XsthHeader h = header(20, 5);
    h.note = QStringLiteral("包装破损");
    const QString saved = saveXsth(djh, docEntryFigures(xsthKind(), djh), h, false, QStringLiteral("XS2501011001"));
    // The pending list finds it by a word of its remark, and by "全部客户".
    QVariantList p;
    EXPECT_EQ(column(xsthPendingListSql(QStringLiteral("全部客户"), QStringLiteral("破损"), &p), p), QStringList{saved});
    EXPECT_TRUE(column(xsthPendingListSql(QString(), QStringLiteral("完好"), &p), p).isEmpty());
    writeXsthBasketRow(0, QStringLiteral("10000002"), QStringLiteral("100001"), [] {
        XsthLineValues v;
        v.unit = QStringLiteral("盒");
        v.quantity = 1;
        v.price = 7;
        v.priceChanged();
        v.ph = QStringLiteral("B2");
        v.yxq = QStringLiteral("2099-01");
        return v;
    }());
    transferXsthBasket(QString(), today, saved);
    // The part refunded stays as the clerk set it.
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {saved}), -27);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select th_sfje from jxc_xsthd where gl_djh=?"), {saved}), -5);
    const QStringList ids = column(QStringLiteral("select id from jxc_xsthsp where gl_djh=? order by id"), {saved});
    EXPECT_EQ(column(xsthPendingLinesSql(), {saved}), ids);
    EXPECT_FALSE(deleteXsthPendingLine(ids[0].toLongLong(), saved));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {saved}), -7);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select th_sfje from jxc_xsthd where gl_djh=?"), {saved}), -5);
    EXPECT_TRUE(deleteXsthPendingLine(ids[1].toLongLong(), saved));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_xsthd where gl_djh=?"), {saved}), 0);
    EXPECT_EQ(saleMark(QStringLiteral("XS2501011001")), QStringLiteral("0/"));
}

// The picker offers what the warehouse sold to the customer; "加入所选商品" goes through the
// editor, which starts on the goods' sold batch at the customer type's price, and "确定(F5)"
// stores the basket as the entry's lines under the shown number.
TEST_F(XsthRulesTest, PickerAndEditorPutTheChosenBatchIntoTheEntry)
{
    csXt = QStringLiteral("1");
    const QString djh = docOpeningNumber(xsthKind());
    TF_Xsth_Add picker;
    picker.handOff.tab = DocTab::Entry;
    picker.handOff.djh = djh;
    picker.handOff.date = today;
    picker.handOff.ckSn = QStringLiteral("100001");
    picker.handOff.partnerSn = QStringLiteral("100002");
    double shownPrice = 0;
    QString shownBatch;
    picker.runModal = [&](QDialog& d) {
        auto* e = dynamic_cast<TF_Xsth_Sele*>(&d);
        if (!e)
            return int(QDialog::Rejected);
        e->FormActivate();
        shownPrice = e->tdj->value();
        shownBatch = e->tph->text();
        e->tsl->setValue(3);
        shot(*e, QStringLiteral("xsth_sele"));
        return e->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    picker.FormActivate();
    ASSERT_EQ(picker.Q_Goods.rowCount(), 1);
    picker.gridGoods->view()->selectRow(0);
    EXPECT_EQ(picker.currentGoods(), QStringLiteral("10000002"));
    EXPECT_TRUE(picker.addCurrentGoods());
    shot(picker, QStringLiteral("xsth_add"));
    EXPECT_DOUBLE_EQ(shownPrice, 8);
    EXPECT_EQ(shownBatch, QStringLiteral("B2"));
    EXPECT_TRUE(picker.btnOKClick());
    EXPECT_EQ(picker.handOff.djh, djh);
    EXPECT_EQ(picker.basketCount(), 0);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select th_sl from jxc_xsthsp where gl_djh=? and t_ph='B2'"), {djh}), 3);
    EXPECT_DOUBLE_EQ(xsthEntryReceivable(djh), 24);
}

}  // namespace
