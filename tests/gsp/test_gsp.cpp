/*
 * Drives the approval sheets for goods and suppliers against a test database, through the save and
 * delete functions as well as through the dialogs and list windows. The fixture inserts goods and
 * suppliers directly by SQL, builds sheet values from the program's own defaults, and the tests
 * then read the tables back. The central rule is that the approval flag on the goods or supplier
 * row follows the ticks of its sheet, and that this flag decides who is offered as a candidate.
 * Other tests cover sheet numbering, two workstations saving at once, name clashes, damaged stored
 * values, printing, permissions and window size. Questions and messages go through a scripted
 * prompt, so answers are set before the click that asks.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <future>
#include <thread>

#include "apps/pharvel/mainform.h"
#include "core/comm.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "gsp/ghssp.h"
#include "gsp/ghssp_sele.h"
#include "gsp/gsp.h"
#include "gsp/gsprules.h"
#include "gsp/spxxsp.h"
#include "gsp/spxxsp_sele.h"
#include "platform/dbconnection.h"
#include "platform/grid.h"
#include "tests/support/testdb.h"

namespace {

QString value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params); }
// toInt turns text that is not a number into 0.
int count(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toInt(); }

// Reads the rows the model has loaded, in display order, so the expected lists in the tests also
// fix the sort order.
QStringList column(const QSqlQueryModel& m, int c)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << sqlText(m.data(m.index(r, c)));
    return out;
}

// The helpers write master rows by plain SQL instead of the save functions, so a test can start
// from states such as an approved goods that has no sheet.
class GspTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        // The base class has to prepare the database first, because the helpers below run SQL at
        // once.
        AdminDbTest::SetUp();
        today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    }

    // With the defaults a goods is controlled (g_sykz), not disabled (g_jy) and not approved
    // (g_chk), which makes it a candidate for a sheet. The zone 杭州 matters later: a fresh sheet is
    // expected to propose it as gs_address.
    static void goods(const QString& sn, const QString& name, int sykz = 1, int jy = 0, int chk = 0)
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,g_sptm,g_bzq,g_jj,g_sj1,g_lsj,g_kc,g_cgpl,"
                               "g_sykz,g_jy,g_chk,g_zone,gc_sn,gc_cid) values (?,?,?,'盒','10片',?,24,5,6,8,0,0,?,?,?,'杭州','1000',2)"),
                {sn, name, getJm(name), QStringLiteral("69") + sn, sykz, jy, chk});
    }
    // Returns the number drawn from getNewSn, since callers need it to address the row. The fixed
    // balance 12.5, scope, remark and region are checked again after a rename, to show that a
    // sheet leaves them alone.
    static QString supplier(const QString& name, int forbid = 0, int chk = 0)
    {
        const QString sn = getNewSn(QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_sn"));
        execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_forbid,ghs_chk,ghs_default,ghs_lwje,ghs_pl,ghs_jyfw,"
                               "ghs_note,z_name,ghs_tele) values (?,?,?,?,?,0,12.5,0,'中成药','老客户','华东','0571')"),
                {sn, name, getJm(name), forbid, chk});
        return sn;
    }
    // Starts from the defaults of a new sheet and overrides the three ticks that count. gs_ywchk
    // is left at its default, which the first test expects to be ticked.
    static SheetValues goodsSheet(bool zl = true, bool zg = true, bool jl = true)
    {
        SheetValues v = newGoodsSheet();
        v.insert(QStringLiteral("gs_zlchk"), zl);
        v.insert(QStringLiteral("gs_zgchk"), zg);
        v.insert(QStringLiteral("gs_jlchk"), jl);
        return v;
    }
    // The order of inserts matters: the supplier's card goes over the defaults, and the ticks come
    // last so that the arguments win. The card is fetched at the time of the call, so a sheet
    // built before a rename still carries the old name.
    static SheetValues supplierSheet(const QString& sn, bool cg = true, bool zl = true, bool jl = true)
    {
        SheetValues v = newSupplierSheet();
        v.insert(supplierCard(sn));
        v.insert(QStringLiteral("gf_cgchk"), cg);
        v.insert(QStringLiteral("gf_zlchk"), zl);
        v.insert(QStringLiteral("gf_jlchk"), jl);
        return v;
    }
    // Runs one of the candidate queries and returns a single column. The query function hands back
    // the SQL text and fills params with the values to bind. For goods, column 0 is the number;
    // for suppliers, column 0 is the name and column 6 the number.
    static QStringList candidates(QString (*sql)(const QString&, QVariantList*), const QString& key, int col)
    {
        QVariantList params;
        QSqlQuery& q = openSelect(sql(key, &params), params);
        QStringList out;
        while (q.next())
            out << sqlText(q.value(col));
        // The query object belongs to openSelect and is only borrowed here, so its result is
        // released before returning.
        q.finish();
        return out;
    }

    // Today as yyyy-MM-dd, the form in which sheet dates are stored and compared.
    QString today;
};

// ---- Approval flags ----

TEST_F(GspTest, ApprovalFollowsTheTicksThatCountAndIsWithdrawnByUntickingOrDeleting)
{
    goods(QStringLiteral("10000001"), QStringLiteral("阿莫西林"));
    const QString ghs = supplier(QStringLiteral("华东医药"));
    struct Case {
        bool a, b, c;
    };
    // Goods: quality, supervising, leadership; the business department's tick is not among them.
    // Suppliers: purchasing, quality, leadership all count.
    const Case cases[] = {{true, true, true},  {false, true, true}, {true, false, true}, {true, true, false},
                          {false, false, false}, {true, true, true}};
    // The same two sheets are saved six times. The second case takes the flag from 1 to 0, the
    // next three must keep it at 0, and the last raises it again so that the deletion below has an
    // approval to withdraw.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << c.b << c.c);
        const bool all = c.a && c.b && c.c;
        ASSERT_TRUE(saveGoodsSheet(QStringLiteral("10000001"), goodsSheet(c.a, c.b, c.c)).refusal.isEmpty());
        EXPECT_EQ(value("select g_chk from jxc_goods where g_sn='10000001'"), all ? "1" : "0");
        // The leading 1 is gs_ywchk, which stays ticked throughout. For {false, true, true} the
        // stored ticks read 1011 while the approval flag is 0.
        EXPECT_EQ(value("select '' || gs_ywchk || gs_zlchk || gs_zgchk || gs_jlchk from jxc_goodssp"),
                  QStringLiteral("1%1%2%3").arg(int(c.a)).arg(int(c.b)).arg(int(c.c)));
        ASSERT_TRUE(saveSupplierSheet(ghs, supplierSheet(ghs, c.a, c.b, c.c)).refusal.isEmpty());
        EXPECT_EQ(value("select ghs_chk from jxc_ghsxx where ghs_sn=?", {ghs}), all ? "1" : "0");
        // One goods sheet plus one supplier sheet: saving again must update in place, not add
        // rows.
        EXPECT_EQ(count("select count(*) from jxc_goodssp") + count("select count(*) from jxc_ghschk"), 2);
    }
    // Approved now; deleting the sheets withdraws it.
    deleteGoodsSheet(QStringLiteral("10000001"));
    deleteSupplierSheet(ghs);
    EXPECT_EQ(value("select g_chk from jxc_goods where g_sn='10000001'"), "0");
    EXPECT_EQ(value("select ghs_chk from jxc_ghsxx where ghs_sn=?", {ghs}), "0");
    EXPECT_EQ(count("select count(*) from jxc_goodssp") + count("select count(*) from jxc_ghschk"), 0);
}

TEST_F(GspTest, CandidatesAreOnlyEnabledControlledUnapprovedAndDeletingASheetRestoresThem)
{
    // One goods that qualifies, then one for each reason to be left out: disabled, already
    // approved, not controlled.
    goods(QStringLiteral("10000001"), QStringLiteral("待审品种"));
    goods(QStringLiteral("10000002"), QStringLiteral("禁用品种"), 1, 1);
    goods(QStringLiteral("10000003"), QStringLiteral("已审品种"), 1, 0, 1);
    goods(QStringLiteral("10000004"), QStringLiteral("普通品种"), 0);
    // After these two updates goods 00000000 is controlled and unapproved as well, yet the
    // expected list leaves it out.
    execSql(QStringLiteral("update jxc_goods set g_sykz=1 where g_sn='00000000'"));
    execSql(QStringLiteral("update jxc_goods set g_chk=0 where g_sn='00000000'"));
    // An empty key means no name filter.
    EXPECT_EQ(candidates(goodsCandidatesSql, {}, 0), QStringList{QStringLiteral("10000001")});

    const QString open = supplier(QStringLiteral("待审企业"));
    // The number is not kept, because this supplier only has to be absent from the result.
    supplier(QStringLiteral("禁用企业"), 1);
    const QString approved = supplier(QStringLiteral("已审企业"), 0, 1);
    // The built-in supplier starts unapproved too.
    EXPECT_EQ(candidates(supplierCandidatesSql, {}, 6), (QStringList{QStringLiteral("100001"), open}));

    // Full ticks approve both, which removes them from the candidates.
    ASSERT_TRUE(saveGoodsSheet(QStringLiteral("10000001"), goodsSheet()).refusal.isEmpty());
    ASSERT_TRUE(saveSupplierSheet(open, supplierSheet(open)).refusal.isEmpty());
    EXPECT_TRUE(candidates(goodsCandidatesSql, {}, 0).isEmpty());
    EXPECT_EQ(candidates(supplierCandidatesSql, {}, 6), QStringList{QStringLiteral("100001")});

    // 10000003 was approved by its flag alone and has no sheet, so this shows that deleting clears
    // the flag even when there is no sheet row to remove. The approved supplier below is the same
    // case.
    deleteGoodsSheet(QStringLiteral("10000003"));
    deleteGoodsSheet(QStringLiteral("10000001"));
    deleteSupplierSheet(approved);
    EXPECT_EQ(candidates(goodsCandidatesSql, {}, 0), (QStringList{QStringLiteral("10000001"), QStringLiteral("10000003")}));
    // The supplier saved above keeps its sheet and its approval, so it stays out of this list.
    EXPECT_EQ(candidates(supplierCandidatesSql, {}, 6), (QStringList{QStringLiteral("100001"), approved}));
}

TEST_F(GspTest, KeysMatchPercentUnderscoreAndQuotesLiterally)
{
    goods(QStringLiteral("10000001"), QStringLiteral("维C_100"));
    goods(QStringLiteral("10000002"), QStringLiteral("维C1100"));
    goods(QStringLiteral("10000003"), QStringLiteral("50%葡萄糖"));
    goods(QStringLiteral("10000004"), QStringLiteral("50葡萄糖"));
    // The lower-case key finds the upper-case C. If the underscore were a wildcard, 维C1100 would
    // match too, with a 1 in its place.
    EXPECT_EQ(candidates(goodsCandidatesSql, QStringLiteral("c_1"), 0), QStringList{QStringLiteral("10000001")});
    // As a wildcard the percent sign would let 50葡萄糖 through as well.
    EXPECT_EQ(candidates(goodsCandidatesSql, QStringLiteral("50%"), 0), QStringList{QStringLiteral("10000003")});
    // The quote must neither break the statement nor match anything here.
    EXPECT_TRUE(candidates(goodsCandidatesSql, QStringLiteral("O'"), 0).isEmpty());
    supplier(QStringLiteral("O'Neil药业"));
    supplier(QStringLiteral("ONeil药业"));
    EXPECT_EQ(candidates(supplierCandidatesSql, QStringLiteral("o'n"), 0), QStringList{QStringLiteral("O'Neil药业")});

    // The lists search the stored (sanitised) form of names.
    for (const char* sn : {"10000001", "10000002"})
        ASSERT_TRUE(saveGoodsSheet(QLatin1String(sn), goodsSheet()).refusal.isEmpty());
    TF_Spxxsp list;
    list.FormActivate();
    EXPECT_EQ(list.rowCount(), 2);
    // Both sheets are in the list, so again only a literal underscore separates the two names.
    list.tKey->setText(QStringLiteral("C_1"));
    list.quickSearch();
    EXPECT_EQ(column(list.model, 2), QStringList{QStringLiteral("10000001")});
}

// ---- Sheets ----

TEST_F(GspTest, AddingOnGoodsWithASheetUpdatesItAndTheNextGoodsGetsAFreshSheet)
{
    goods(QStringLiteral("10000001"), QStringLiteral("阿莫西林"));
    goods(QStringLiteral("10000002"), QStringLiteral("板蓝根"));
    // The quality tick is left out, so this goods has a sheet but no approval yet.
    SheetValues first = goodsSheet(false);
    first.insert(QStringLiteral("gs_rq"), QStringLiteral("2024-03-01"));
    first.insert(QStringLiteral("gs_zlbz"), QStringLiteral("中国药典"));
    // adminName is stored as the maker of the sheet. A different name is used for this one save so
    // that the dialog can later be seen to show the stored maker and not the current one.
    adminName = QStringLiteral("张三");
    const QString djh = saveGoodsSheet(QStringLiteral("10000001"), first).djh;
    // The number is the prefix GS, the date 240301 and a sequence that starts at 10001 for the
    // day.
    EXPECT_EQ(djh, QStringLiteral("GS24030110001"));
    adminName = QStringLiteral("admin");

    TF_Spxxsp_Sele d;
    d.activate();
    // The number proposed for a new sheet today, kept for the comparison after switching goods.
    const QString fresh = d.gldjh->text();
    EXPECT_EQ(d.aname->text(), QStringLiteral("admin"));
    EXPECT_EQ(d.texts.value(QStringLiteral("gs_ypbz"))->text(), QStringLiteral("包装完好"));
    EXPECT_EQ(d.people.value(QStringLiteral("gs_zlr"))->currentText(), QStringLiteral("默认员工"));
    EXPECT_TRUE(d.ticks.value(QStringLiteral("gs_zlchk"))->isChecked());
    // AMXL is the mnemonic of 阿莫西林, built by getJm when the goods was inserted.
    d.showGoodsPanel(QStringLiteral("AMXL"));
    ASSERT_EQ(column(d.RzPanel_Goods->model, 0), QStringList{QStringLiteral("10000001")});
    // With the panel open, F5 takes the goods and does not save.
    QTest::keyClick(&d, Qt::Key_F5);
    EXPECT_TRUE(d.RzPanel_Goods->isHidden());
    EXPECT_EQ(count("select count(*) from jxc_goodssp"), 1);
    // The stored sheet with its own number, date, maker and ticks.
    EXPECT_EQ(d.gldjh->text(), djh);
    EXPECT_EQ(d.aname->text(), QStringLiteral("张三"));
    EXPECT_EQ(dateText(d.gs_rq), QStringLiteral("2024-03-01"));
    EXPECT_FALSE(d.ticks.value(QStringLiteral("gs_zlchk"))->isChecked());
    EXPECT_EQ(d.card.value(QStringLiteral("g_name"))->text(), QStringLiteral("阿莫西林"));
    // This was the one tick missing, so the save that follows should also approve the goods.
    d.ticks.value(QStringLiteral("gs_zlchk"))->setChecked(true);
    // Without the panel, F5 saves.
    QTest::keyClick(&d, Qt::Key_F5);
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_EQ(count("select count(*) from jxc_goodssp"), 1);
    // Number unchanged, maker now admin, and the trailing 1 is the approval flag.
    EXPECT_EQ(value("select gl_djh || a_name || g_chk from jxc_goodssp a, jxc_goods b where a.g_sn=b.g_sn"), djh + "admin1");

    // Choosing the first goods, then one without a sheet: a new sheet, not the first one's texts.
    d.activate();
    d.chooseGoods(QStringLiteral("10000001"));
    d.chooseGoods(QStringLiteral("10000002"));
    // The stored sheet is dated 2024-03-01 and used up no number of today, so the proposal is the
    // same as before.
    EXPECT_EQ(d.gldjh->text(), fresh);
    EXPECT_TRUE(d.texts.value(QStringLiteral("gs_zlbz"))->text().isEmpty());
    // Proposed from the zone of the chosen goods, not carried over from the first sheet.
    EXPECT_EQ(d.texts.value(QStringLiteral("gs_address"))->text(), QStringLiteral("杭州"));
    ASSERT_TRUE(d.btnOKClick());
    EXPECT_EQ(value("select gl_djh from jxc_goodssp where g_sn='10000002'"), fresh);
    EXPECT_EQ(count("select count(*) from jxc_goodssp"), 2);

    // No goods chosen.
    d.activate();
    EXPECT_FALSE(d.btnOKClick());
    EXPECT_EQ(prompt->last()->text, QStringLiteral("请选择商品！"));
    EXPECT_EQ(prompt->last()->title, QStringLiteral("系统提示"));
}

TEST_F(GspTest, ADateChangeRenumbersAPlainModifyKeepsTheNumberAndTheSaverBecomesMaker)
{
    goods(QStringLiteral("10000001"), QStringLiteral("阿莫西林"));
    const QString ghs = supplier(QStringLiteral("华东医药"));
    SheetValues g = goodsSheet();
    g.insert(QStringLiteral("gs_rq"), QStringLiteral("2024-03-01"));
    ASSERT_EQ(saveGoodsSheet(QStringLiteral("10000001"), g).djh, QStringLiteral("GS24030110001"));
    SheetValues s = supplierSheet(ghs);
    s.insert(QStringLiteral("gf_rq"), QStringLiteral("2024-03-01"));
    ASSERT_EQ(saveSupplierSheet(ghs, s).djh, QStringLiteral("GF24030110001"));

    // Both sheets are now opened and saved by another operator without touching the date.
    adminName = QStringLiteral("李四");
    TF_Spxxsp_Sele gd;
    gd.activate(QStringLiteral("10000001"));
    ASSERT_TRUE(gd.btnOKClick());
    TF_Ghssp_Sele sd;
    sd.activate(ghs);
    ASSERT_TRUE(sd.btnOKClick());
    EXPECT_EQ(value("select gl_djh || a_name from jxc_goodssp"), QStringLiteral("GS24030110001李四"));
    EXPECT_EQ(value("select gl_djh || a_name from jxc_ghschk"), QStringLiteral("GF24030110001李四"));

    // Another sheet holds the first number of the new date already.
    execSql(QStringLiteral("insert into jxc_goodssp (gl_djh, gs_rq, g_sn) values ('GS24030510001', '2024-03-05', '99')"));
    gd.activate(QStringLiteral("10000001"));
    // Setting the date renumbers the sheet in the dialog at once, before anything is saved. 10001
    // of that day is taken by goods 99, so 10002 follows.
    gd.gs_rq->setDate(QDate(2024, 3, 5));
    EXPECT_EQ(gd.gldjh->text(), QStringLiteral("GS24030510002"));
    ASSERT_TRUE(gd.btnOKClick());
    sd.activate(ghs);
    sd.gf_rq->setDate(QDate(2024, 3, 5));
    ASSERT_TRUE(sd.btnOKClick());
    EXPECT_EQ(value("select gl_djh || gs_rq from jxc_goodssp where g_sn='10000001'"), QStringLiteral("GS240305100022024-03-05"));
    // Supplier sheets are numbered in their own table, so the goods sheet inserted above does not
    // count and this one gets 10001.
    EXPECT_EQ(value("select gl_djh || gf_rq from jxc_ghschk"), QStringLiteral("GF240305100012024-03-05"));
}

TEST_F(GspTest, TwoOperatorsWithTheSameShownNumberBothSave)
{
    goods(QStringLiteral("10000001"), QStringLiteral("阿莫西林"));
    goods(QStringLiteral("10000002"), QStringLiteral("板蓝根"));
    TF_Spxxsp_Sele a, b;
    a.activate(QStringLiteral("10000001"));
    b.activate(QStringLiteral("10000002"));
    // Showing a number does not reserve it, so both dialogs propose the same one.
    ASSERT_EQ(a.gldjh->text(), b.gldjh->text());
    ASSERT_TRUE(a.btnOKClick());
    ASSERT_TRUE(b.btnOKClick()) << prompt->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count("select count(distinct gl_djh) from jxc_goodssp"), 2);
    // The second save moved on to a free number, and its dialog must show the number really
    // stored.
    EXPECT_NE(b.gldjh->text(), a.gldjh->text());
}

// A second workstation saves a sheet for the same goods or supplier and commits while this one
// saves: this one waits, then updates that sheet instead of adding a second one.
TEST_F(GspTest, ASecondWorkstationSavingTheSameSheetLeavesOneSheet)
{
    goods(QStringLiteral("10000001"), QStringLiteral("阿莫西林"));
    const QString ghs = supplier(QStringLiteral("华东医药"));
    const QString todayText = today;

    // Lets one test body run for goods and for suppliers. hold is the update that touches the
    // master row and sets its flag to 1, insert adds the competing sheet, flag reads the approval
    // back, and save is this workstation's own save.
    struct Kind {
        const char* what;
        QString table, prefix, key, hold, insert, flag;
        std::function<SheetSaved(const QString& shown)> save;
    };
    const Kind kinds[] = {
        {"goods", QStringLiteral("jxc_goodssp"), QStringLiteral("GS"), QStringLiteral("10000001"),
         QStringLiteral("update jxc_goods set g_chk=1 where g_sn=?"),
         QStringLiteral("insert into jxc_goodssp (gl_djh, gs_rq, g_sn, a_name) values (?, ?, ?, '张三')"),
         QStringLiteral("select g_chk from jxc_goods where g_sn=?"),
         [](const QString& shown) {
             // One tick is missing on purpose: the other workstation sets the flag to 1, so a
             // final 0 proves that this save was applied last.
             SheetValues v = goodsSheet(false);
             v.insert(QStringLiteral("gl_djh"), shown);
             return saveGoodsSheet(QStringLiteral("10000001"), v);
         }},
        {"supplier", QStringLiteral("jxc_ghschk"), QStringLiteral("GF"), ghs, QStringLiteral("update jxc_ghsxx set ghs_chk=1 where ghs_sn=?"),
         QStringLiteral("insert into jxc_ghschk (gl_djh, gf_rq, ghs_sn, a_name) values (?, ?, ?, '张三')"),
         QStringLiteral("select ghs_chk from jxc_ghsxx where ghs_sn=?"),
         [&](const QString& shown) {
             SheetValues v = supplierSheet(ghs, false);
             v.insert(QStringLiteral("gl_djh"), shown);
             return saveSupplierSheet(ghs, v);
         }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        // Drawn before the other workstation starts, so that both sides work with the same number.
        const QString shown = getNewDjh(k.table, QStringLiteral("gl_djh"), k.prefix);
        // Runs on the other workstation's own connection. The ok chain stops executing after the
        // first failure, and the returned value reports whether both statements succeeded.
        OtherWorkstation other(*this, [&](QSqlDatabase& db) {
            QSqlQuery q(db);
            bool ok = q.prepare(k.hold);
            q.addBindValue(k.key);
            ok = ok && q.exec() && q.prepare(k.insert);
            q.addBindValue(shown);
            q.addBindValue(todayText);
            q.addBindValue(k.key);
            return ok && q.exec();
        }, djhLockKey(k.prefix, {}), 400);
        // The save must not start before the other side holds its changes; otherwise it could
        // finish first and nothing would be contested.
        ASSERT_EQ(other.waitHeld(), QString());
        const SheetSaved saved = k.save(shown);
        // Joined before the checks, so that the counts are taken when the other workstation is
        // done.
        other.join();
        EXPECT_TRUE(saved.refusal.isEmpty());
        // The number stays because it belongs to a sheet for the same goods or supplier. In the
        // test with two operators the goods differed, and there the second save had to take a new
        // number.
        EXPECT_EQ(saved.djh, shown);
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + k.table), 1);
        // The maker 张三 from the other workstation's row has been replaced, which shows an update
        // of that row.
        EXPECT_EQ(value(QStringLiteral("select a_name from ") + k.table), QStringLiteral("admin"));
        EXPECT_EQ(value(k.flag, {k.key}), "0");
    }
}

TEST_F(GspTest, SupplierSheetRefusesAnotherSuppliersNameAndWritesBackOnlyItsColumns)
{
    // Stored through filterStr2, as the program would store it, so the name in the table has the
    // full-width dot.
    const QString dotted = supplier(filterStr2(QStringLiteral("A.B医药")));
    const QString other = supplier(QStringLiteral("乙"));
    // A ledger row that carries the supplier's name as a copy, to see whether a rename reaches it.
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, ghs_sn, ghs_name) "
                           "values ('cj', 'CJ1', '2024-01-01', '1', '100001', ?, '乙')"),
            {other});
    // Snapshot of the columns a refused save might have altered.
    const QString before = value("select ghs_name || ghs_jm || ghs_tele from jxc_ghsxx where ghs_sn=?", {other});

    // Typed with the ASCII dot, stored with the full-width one: still the other supplier's name.
    for (const QString& taken : {QStringLiteral("A.B医药"), QStringLiteral(" A．B医药 ")}) {
        SheetValues v = supplierSheet(other);
        v.insert(QStringLiteral("ghs_name"), taken);
        // A changed phone number goes along with the forbidden name, so a partial write would show
        // up in the comparison with the snapshot.
        v.insert(QStringLiteral("ghs_tele"), QStringLiteral("999"));
        const SheetSaved saved = saveSupplierSheet(other, v);
        EXPECT_EQ(saved.refusal, QStringLiteral("供货商名称不能重复！"));
    }
    EXPECT_EQ(count("select count(*) from jxc_ghschk"), 0);
    EXPECT_EQ(value("select ghs_name || ghs_jm || ghs_tele from jxc_ghsxx where ghs_sn=?", {other}), before);
    EXPECT_FALSE(dotted.isEmpty());

    // The own name passes; a rename reaches the ledger; the mnemonic follows, cut to 32.
    SheetValues own = supplierSheet(other);
    // The check for duplicates must not count the supplier's own row.
    ASSERT_TRUE(saveSupplierSheet(other, own).refusal.isEmpty());
    // 40 characters plus O'Neil make 46, long enough for the mnemonic to need cutting, and the
    // quote makes the name pass through filterStr2.
    const QString longName = QString(40, QChar(0x4E59)) + QStringLiteral("O'Neil");
    SheetValues renamed = supplierSheet(other);
    renamed.insert(QStringLiteral("ghs_name"), longName);
    renamed.insert(QStringLiteral("ghs_lxr"), QStringLiteral("王五"));
    renamed.insert(QStringLiteral("ghs_gsprq"), QStringLiteral("2030-06-30"));
    renamed.insert(QStringLiteral("gt_name"), QStringLiteral("生产企业"));
    ASSERT_TRUE(saveSupplierSheet(other, renamed).refusal.isEmpty());
    const QString stored = filterStr2(longName);
    EXPECT_EQ(value("select ghs_name from jxc_ghsxx where ghs_sn=?", {other}), stored);
    // The mnemonic column is compared with the first 32 characters of the full mnemonic.
    EXPECT_EQ(value("select ghs_jm from jxc_ghsxx where ghs_sn=?", {other}), getJm(longName).left(32));
    EXPECT_EQ(value("select ghs_jm from jxc_ghsxx where ghs_sn=?", {other}).size(), 32);
    EXPECT_EQ(value("select ghs_lxr || ghs_gsprq || gt_name from jxc_ghsxx where ghs_sn=?", {other}),
              QStringLiteral("王五2030-06-30生产企业"));
    EXPECT_EQ(value("select ghs_name from jxc_goodslist where gl_djh='CJ1'"), stored);
    // Scope, remark, region and balance are not the sheet's to change.
    EXPECT_EQ(value("select ghs_jyfw || ghs_note || z_name from jxc_ghsxx where ghs_sn=?", {other}), QStringLiteral("中成药老客户华东"));
    // Compared as a number, so the text form the database gives the balance does not matter.
    EXPECT_DOUBLE_EQ(value("select ghs_lwje from jxc_ghsxx where ghs_sn=?", {other}).toDouble(), 12.5);

    EXPECT_EQ(saveSupplierSheet({}, own).refusal, QStringLiteral("请选择供货商！"));
    SheetValues blank = own;
    // A name of blanks counts as empty and gets the same refusal as a missing supplier number.
    blank.insert(QStringLiteral("ghs_name"), QStringLiteral("  "));
    EXPECT_EQ(saveSupplierSheet(other, blank).refusal, QStringLiteral("请选择供货商！"));
}

TEST_F(GspTest, LongNamesGoneSignersAndUnreadableDatesSurviveADialogRoundTrip)
{
    const QString longName = QString(100, QChar(0x7532));
    const QString ghs = supplier(longName);
    ASSERT_TRUE(saveSupplierSheet(ghs, supplierSheet(ghs)).refusal.isEmpty());
    // Puts in values the dialog could not have produced itself: a signer who is not among the
    // employees, an empty signer and a date with month 13.
    execSql(QStringLiteral("update jxc_ghschk set gf_zlr='离职员工', gf_cgr='默认员工', gf_jlr='', gf_rq='2024-13-45'"));
    execSql(QStringLiteral("update jxc_ghsxx set ghs_gsprq='' where ghs_sn=?"), {ghs});

    TF_Ghssp_Sele d;
    d.activate(ghs);
    EXPECT_EQ(d.ghs_name->text(), longName);
    // The name must be shown although it is not in the employee list; otherwise saving would
    // silently replace the signer.
    EXPECT_EQ(d.people.value(QStringLiteral("gf_zlr"))->currentText(), QStringLiteral("离职员工"));
    EXPECT_EQ(d.people.value(QStringLiteral("gf_cgr"))->currentText(), QStringLiteral("默认员工"));
    // An empty signer stays unselected instead of falling on the first entry.
    EXPECT_EQ(d.people.value(QStringLiteral("gf_jlr"))->currentIndex(), -1);
    // Dates that cannot be read or are empty fall back to today, and the save below writes today
    // into the sheet.
    EXPECT_EQ(dateText(d.gf_rq), today);
    EXPECT_EQ(dateText(d.dates.value(QStringLiteral("ghs_gsprq"))), today);
    ASSERT_TRUE(d.btnOKClick());
    EXPECT_EQ(value("select ghs_name from jxc_ghsxx where ghs_sn=?", {ghs}), longName);
    EXPECT_EQ(value("select gf_zlr || gf_rq from jxc_ghschk"), QStringLiteral("离职员工") + today);

    // Another signer picked replaces the gone one.
    d.activate(ghs);
    d.people.value(QStringLiteral("gf_zlr"))->setCurrentIndex(0);
    ASSERT_TRUE(d.btnOKClick());
    EXPECT_EQ(value("select gf_zlr from jxc_ghschk"), QStringLiteral("默认员工"));
}

// ---- Lists ----

TEST_F(GspTest, ListsSearchDeleteAfterAskingPrintTheJoinedRowAndExport)
{
    goods(QStringLiteral("10000001"), QStringLiteral("阿莫西林"));
    goods(QStringLiteral("10000002"), QStringLiteral("板蓝根"));
    for (const char* sn : {"10000001", "10000002"})
        ASSERT_TRUE(saveGoodsSheet(QLatin1String(sn), goodsSheet()).refusal.isEmpty());
    const QString ghs = supplier(QStringLiteral("华东医药"));
    ASSERT_TRUE(saveSupplierSheet(ghs, supplierSheet(ghs)).refusal.isEmpty());

    TF_Spxxsp list;
    list.FormActivate();
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.grid->footerText(0), QStringLiteral("记录数：2"));
    // The mnemonic of 板蓝根, typed in lower case. This filter stays in force for the rest of the
    // work on this list.
    list.tKey->setText(QStringLiteral("bl"));
    list.quickSearch();
    ASSERT_EQ(list.rowCount(), 1);

    std::vector<Report> printed;
    // Replaces the real report output, so that the printed data can be examined.
    list.runReport = [&](const Report& r) { printed.push_back(r); };
    ASSERT_TRUE(list.btnChaKanClick());
    ASSERT_EQ(printed.size(), 1u);
    // This reference holds only until the next push_back, which may move the vector's storage. The
    // supplier report further down is therefore read through printed.back().
    const ReportData& data = printed[0].data;
    ASSERT_EQ(data.rows.size(), 1);
    // The printed row joins several tables, and id must still appear exactly once among the
    // columns.
    EXPECT_EQ(data.columns.count(QStringLiteral("id")), 1);
    EXPECT_EQ(data.value(0, QStringLiteral("g_name")).toString(), QStringLiteral("板蓝根"));
    EXPECT_EQ(data.value(0, QStringLiteral("gs_jyjl")).toString(), QStringLiteral("与出厂检验报告一致"));
    EXPECT_TRUE(printed[0].variables().isEmpty());
    EXPECT_FALSE(printed[0].isEmpty());

    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("sheets.xlsx"));
    // Answers the request for a file name with this path.
    prompt->files = {file};
    list.btnExportClick();
    EXPECT_TRUE(QFile::exists(file));

    // Answering No must leave both sheets in place.
    prompt->answers = {Prompt::Answer::No};
    list.btnDeleClick();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("您确定要删除当前首营商品吗！"));
    EXPECT_EQ(prompt->last()->title, QStringLiteral("信息提醒"));
    EXPECT_EQ(count("select count(*) from jxc_goodssp"), 2);
    prompt->answers = {Prompt::Answer::Yes};
    list.btnDeleClick();
    EXPECT_EQ(count("select count(*) from jxc_goodssp where g_sn='10000002'"), 0);
    EXPECT_EQ(value("select g_chk from jxc_goods where g_sn='10000002'"), "0");
    // The other goods still has its sheet, but the filter bl hides it, so the list is empty.
    EXPECT_EQ(list.rowCount(), 0);
    // Nothing happens on an empty list.
    prompt->clear();
    list.btnDeleClick();
    list.btnModiClick();
    EXPECT_FALSE(list.btnChaKanClick());
    // Not even a question or message may appear when there is no current row.
    EXPECT_TRUE(prompt->entries.isEmpty());

    TF_Ghssp suppliers;
    suppliers.FormActivate();
    ASSERT_EQ(suppliers.rowCount(), 1);
    suppliers.runReport = [&](const Report& r) { printed.push_back(r); };
    ASSERT_TRUE(suppliers.btnChaKanClick());
    EXPECT_EQ(printed.back().data.value(0, QStringLiteral("ghs_name")).toString(), QStringLiteral("华东医药"));
    EXPECT_EQ(printed.back().data.columns.count(QStringLiteral("id")), 1);
    prompt->answers = {Prompt::Answer::Yes};
    suppliers.btnDeleClick();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("您确定要删除当前首营企业吗！"));
    EXPECT_EQ(value("select ghs_chk from jxc_ghsxx where ghs_sn=?", {ghs}), "0");
}

TEST_F(GspTest, TheMainWindowOpensBothListsOrRefuses)
{
    // The windows must be registered before openFunction can find them by their code.
    registerGspWindows();
    TF_MainForm form;
    QStringList shown;
    // Collects the titles instead of running the windows, which would otherwise wait for a user.
    form.runModal = [&](QDialog& w) { shown << w.windowTitle(); };
    EXPECT_TRUE(form.openFunction(QStringLiteral("lgsp001")));
    EXPECT_TRUE(form.openFunction(QStringLiteral("lgsp002")));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("首营企业审批表"), QStringLiteral("首营品种审批表")}));

    // In gspgl the first character governs lgsp001 and the second lgsp002, so 10 allows the
    // supplier list and refuses the goods list.
    execSql(QStringLiteral("insert into jxc_role (r_sn, r_name, gspgl) values ('100002', '营业员', '10')"));
    roleSn = QStringLiteral("100002");
    EXPECT_TRUE(form.openFunction(QStringLiteral("lgsp001")));
    EXPECT_FALSE(form.openFunction(QStringLiteral("lgsp002")));
    EXPECT_EQ(prompt->last()->text, QStringLiteral("您没有权限进行首营品种审批表！\r\n\r\n或者没有可用的仓库。"));
}

}  // namespace

namespace {

// Both first-business sheets fit a 1366x768 screen: the form scrolls, the buttons stay in sight.
TEST_F(GspTest, TheSheetsFitASmallScreen)
{
    TF_Spxxsp_Sele goods;
    TF_Ghssp_Sele supplier;
    // The casts give both dialogs the common base type, which the braced list needs to deduce a
    // single element type.
    for (SheetDialog* d : {static_cast<SheetDialog*>(&goods), static_cast<SheetDialog*>(&supplier)}) {
        // The frame size and isVisible mean something only once the dialog has been shown.
        d->show();
        SCOPED_TRACE(d->windowTitle().toStdString());
        EXPECT_LE(d->frameGeometry().width(), 1366);
        EXPECT_LE(d->frameGeometry().height(), 728);  // 768 less a task bar
        EXPECT_TRUE(d->btnOK->isVisible());
        // isVisible stays true for a widget lying outside the window's area, so the bottom edge of
        // the button is mapped into dialog coordinates and checked against its height.
        EXPECT_GE(d->btnOK->mapTo(d, QPoint(0, d->btnOK->height())).y(), 0);
        EXPECT_LE(d->btnOK->mapTo(d, QPoint(0, d->btnOK->height())).y(), d->height());
    }
}

}  // namespace
