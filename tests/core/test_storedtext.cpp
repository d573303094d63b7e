/*
 * Feeds awkward text to the rules that store what users type and checks what lands in the
 * database, after a short test of the cutting helper fitText on its own. The large test is a table
 * of cases: each names a table, a column and a key column, and holds a callback that runs a save,
 * change, approval or basket rule with the given text and answers the key of the row it wrote. One
 * loop runs three texts through each case and reads the column back by that key. The fixture
 * supplies the stocked goods, settings and headers the callbacks rely on.
 */
#include <QDate>
#include <QSqlQuery>
#include <functional>

#include "admin/adminrules.h"
#include "admin/xtcsrules.h"
#include "core/ui/columnedit.h"
#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/ledger/postcgjh.h"
#include "core/ledger/postcgth.h"
#include "core/ledger/postspxs.h"
#include "core/sysvars.h"
#include "purchase/cgthrules.h"
#include "purchase/purchaserules.h"
#include "sales/salesrules.h"
#include "sales/xsthrules.h"
#include "stock/kcdbrules.h"
#include "stock/kcpdrules.h"
#include "platform/dberror.h"
#include "tests/support/testdb.h"
#include "till/pospay.h"
#include "till/possale.h"
#include "core/doc/tilllines.h"

namespace {

TEST(FitText, DropsNulAndCutsBetweenWholeCharacters)
{
    const QString emoji = QStringLiteral("😀");
    EXPECT_EQ(fitText(QStringLiteral("甲") + QChar(u'\0') + QStringLiteral("乙"), 5), QStringLiteral("甲乙"));
    // The width counts characters, not UTF-16 units: at 3 the emoji stays although "ab😀" is four
    // units long, and at 2 it goes entirely instead of leaving half a surrogate pair.
    EXPECT_EQ(fitText(QStringLiteral("ab") + emoji + QStringLiteral("c"), 3), QStringLiteral("ab") + emoji);
    EXPECT_EQ(fitText(QStringLiteral("ab") + emoji + QStringLiteral("c"), 2), QStringLiteral("ab"));
    // Width 0 sets no limit, so all 10,000 characters come back.
    EXPECT_EQ(fitText(QString(10000, QChar(u'长')), 0).size(), 10000);
    // Qt binds a null QString as SQL NULL, so null input has to give an empty string that is not
    // null.
    EXPECT_FALSE(fitText(QString(), 8).isNull());
}

// The administrator with a goods in stock, entering documents without approving on saving.
class StoredTextTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the steps below already run SQL.
        AdminDbTest::SetUp();
        loadSysPara();
        // Set after loadSysPara, so that these values are the ones in force during the test
        // whatever the load brought in.
        csShdj = QStringLiteral("0");
        csKc = QStringLiteral("1");
        today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // The till case depends on two values here: it finds the goods by the barcode 6901001 and
        // pays 12 for one piece.
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_sptm,g_sj,g_lsj,g_jy,g_dzll,g_pjjj,g_kc,g_cgpl,g_xspl,"
                               "gc_sn,gc_cid) values ('10000001','阿莫西林','AMXL','盒','6901001',10,12,0,1,5,50,0,0,'1000',2)"));
        // The stock of 50 is written in three places, on the goods, in this warehouse row and in
        // batch B1 below. Change them together, so that the ledgers agree when a rule compares or
        // moves stock.
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values ('10000001','100001',50,50,5,0)"));
        execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_scrq,t_mjph,t_sl,t_jhrq) values "
                               "('10000001','100001','B1','2099-01','2025-01-01','',50,'2025-01-01')"));
    }

    // Saves an entry of the kind with one line, its header written through `save`.
    QString entry(const DocKind& kind, const std::function<QString(const QString& shown)>& save)
    {
        // The line is stored under the opening number because the save callback works out the
        // document's figures by that same number. What the caller gets back is the number answered
        // by the save, which is the one to look the header up by.
        const QString shown = docOpeningNumber(kind);
        QVariantMap line{{kind.lineColumn(), shown}, {"g_sn", "10000001"}, {kind.lineTotal, 10}, {"a_name", adminName}};
        // A transfer line is saved only with its quantity in base units.
        if (kind.prefix == transferKind().prefix) {
            line.insert(QStringLiteral("db_sl"), 1);
            line.insert(QStringLiteral("db_zsl"), 1);
        }
        // The line has to exist before save runs, since the callbacks call docEntryFigures on it.
        insertRow(kind.lines, line);
        return save(shown);
    }
    DocEntryHeader header() const
    {
        // One header serves sales, receipts and both kinds of return. Callers overwrite a single
        // text field and leave the rest, so a failure points to that text.
        DocEntryHeader h;
        h.partnerSn = QStringLiteral("100001");
        h.ckSn = QStringLiteral("100001");
        h.uSn = QStringLiteral("1001");
        h.date = today;
        h.kmmc = QStringLiteral("现金");
        h.yfje = 10;  // the entry's one line
        return h;
    }
    // A pending header of the table, for the approvals to mark.
    static QString pendingHeader(const char* table, const char* number, const char* status)
    {
        // The counter gives each header its own key, X1, X2 and so on. An approval case makes
        // three headers in one table, one for each text tried, and reading back by key must find
        // the right one.
        const QString djh = QStringLiteral("X") + QString::number(++serial);
        insertRow(QLatin1String(table), {{number, djh}, {status, 0}});
        return djh;
    }
    // Static because pendingHeader is static, which lets the approval callbacks use it without
    // capturing the fixture.
    static inline int serial = 0;

    QString today;
};

// Hostile text through every rule that stores typed text: a NUL, an emoji across the column's
// width and 10,000 characters are stored as whole characters without NUL within the width, and
// the rule succeeds on both engines.
TEST_F(StoredTextTest, EveryRuleStoresTypedTextWholeWithoutNulWithinItsColumn)
{
    // One storing rule under test. The callback hides how the row comes about, so the loop at the
    // end needs only the names and the answered key.
    struct Case {
        const char* name;
        const char* table;
        const char* column;
        const char* key;  // the column `write` answers
        std::function<QString(const QString& text)> write;
        // Left at 0, the limit is taken from columnWidth for the table and column.
        int width = 0;    // the rule's own limit below the column's
    };
    using Text = const QString&;
    // Works in two layers: the outer call picks the header field to fill, and the function it
    // returns saves a complete sale for each text. The innermost lambda may hold the text and the
    // header by reference because entry calls it before returning.
    const auto sale = [this](void (*set)(DocEntryHeader&, Text)) {
        return [this, set](Text t) {
            return entry(spxsKind(), [&](const QString& shown) {
                DocEntryHeader h = header();
                set(h, t);
                return saveSpxs(shown, docEntryFigures(spxsKind(), shown), h, false);
            });
        };
    };
    // Receipts and the two returns below follow the same pattern. The kind passed to entry and to
    // docEntryFigures must be the same, since it decides which table the line was written to.
    const auto receipt = [this](void (*set)(DocEntryHeader&, Text)) {
        return [this, set](Text t) {
            return entry(cgjhKind(), [&](const QString& shown) {
                DocEntryHeader h = header();
                set(h, t);
                return saveCgjh(shown, docEntryFigures(cgjhKind(), shown), h, false);
            });
        };
    };
    const auto customerReturn = [this](void (*set)(DocEntryHeader&, Text)) {
        return [this, set](Text t) {
            return entry(xsthKind(), [&](const QString& shown) {
                DocEntryHeader h = header();
                set(h, t);
                return saveXsth(shown, docEntryFigures(xsthKind(), shown), h, false, {});
            });
        };
    };
    const auto supplierReturn = [this](void (*set)(DocEntryHeader&, Text)) {
        return [this, set](Text t) {
            return entry(cgthKind(), [&](const QString& shown) {
                DocEntryHeader h = header();
                set(h, t);
                return saveCgth(shown, docEntryFigures(cgthKind(), shown), h, false, {});
            });
        };
    };
    // These setters capture nothing, which is what lets them convert to the plain function
    // pointers the factories above take.
    const auto note = [](DocEntryHeader& h, Text t) { h.note = t; };
    const auto djh2 = [](DocEntryHeader& h, Text t) { h.djh2 = t; };
    const auto fpno = [](DocEntryHeader& h, Text t) { h.fpno = t; };
    // Only the batch number varies; quantity and expiry stay valid so that the line is not turned
    // down for another reason.
    const auto transferLine = [](Text batch) {
        TransferLine l;
        l.gSn = QStringLiteral("10000001");
        l.sl = 1;
        l.ph = batch;
        l.yxq = QStringLiteral("2099-01");
        return l;
    };
    const auto purchaseLine = [](Text batch) {
        LineValues v;
        v.unit = QStringLiteral("盒");
        v.calc.q = 1;
        v.ph = batch;
        v.yxq = QStringLiteral("2099-01");
        return v;
    };
    // Finds the basket row just written as the one with the highest id. It holds only while
    // nothing else is inserted between the rule and this query.
    const auto basketId = [] { return getSqlValue(QStringLiteral("select max(id) from jxc_tempspxf2")); };
    const auto company = [](void (*set)(CompanyTexts&, Text)) {
        return [set](Text t) {
            // The settings are loaded first and a single text replaced, so the save writes the
            // other values back as they were. The key is fixed because the company row is changed,
            // not added.
            SysSettings s = loadSettings();
            set(s.company, t);
            EXPECT_EQ(saveSettings(s), QString());
            return QStringLiteral("100001");
        };
    };
    // The cases run one after another, three texts each, on the same database without clearing it.
    // A writer must therefore make a new row or answer the key of the one it changed, and must not
    // count on empty tables.
    const Case cases[] = {
        {"sale note", "jxc_lsxsd", "ls_note", "gl_djh", sale(note), kDocNoteWidth},
        {"sale source number", "jxc_lsxsd", "gl_djh2", "gl_djh", sale(djh2)},
        {"sale invoice", "jxc_lsxsd", "ls_fpno", "gl_djh", sale(fpno)},
        {"receipt note", "jxc_jhd", "j_note", "j_sn", receipt(note), kDocNoteWidth},
        {"receipt source number", "jxc_jhd", "j_sn2", "j_sn", receipt(djh2)},
        {"receipt invoice", "jxc_jhd", "j_fpno", "j_sn", receipt(fpno)},
        {"customer return note", "jxc_xsthd", "th_note", "gl_djh", customerReturn(note), kDocNoteWidth},
        {"customer return invoice", "jxc_xsthd", "th_fpno", "gl_djh", customerReturn(fpno)},
        {"supplier return note", "jxc_thd", "th_note", "gl_djh", supplierReturn(note), kDocNoteWidth},
        {"supplier return invoice", "jxc_thd", "th_fpno", "gl_djh", supplierReturn(fpno)},
        {"sale invoice changed pending", "jxc_lsxsd", "ls_fpno", "gl_djh",
         [&](Text t) {
             // The sale is saved with an ordinary note first, so the hostile text reaches the
             // database only through the change. It stays pending because the fixture switches
             // approval on saving off.
             const QString n = sale(note)(QStringLiteral("备注"));
             SaleHeaderChange c{today, QStringLiteral("100001"), QStringLiteral("100001"), t};
             return changeSaleHeader(n, n, c);
         }},
        {"receipt invoice changed pending", "jxc_jhd", "j_fpno", "j_sn",
         [&](Text t) {
             const QString n = receipt(note)(QStringLiteral("备注"));
             HeaderChange c{today, QStringLiteral("100001"), QStringLiteral("100001"), t};
             return changeHeader(n, n, c);
         }},
        {"transfer note", "jxc_kcdbd", "db_note", "gl_djh",
         [&](Text t) {
             return entry(transferKind(), [&](const QString& shown) {
                 // The text is the last value of this positional list, after the date and the
                 // operator. The transfer names two different warehouses.
                 TransferHeader h{QStringLiteral("100001"), QStringLiteral("主仓库"), QStringLiteral("100002"), QStringLiteral("不合格品仓库"),
                                  today, QStringLiteral("1001"), QStringLiteral("默认员工"), t};
                 return saveTransfer(shown, docEntryFigures(transferKind(), shown), h);
             });
         },
         kDocNoteWidth},
        {"stocktake note", "jxc_kcpd", "pd_note", "gl_djh",
         [&](Text t) {
             return entry(stocktakeKind(), [&](const QString& shown) {
                 return saveStocktake(shown, docEntryFigures(stocktakeKind(), shown), {QStringLiteral("100001"), today, QStringLiteral("1001"), t});
             });
         },
         kDocNoteWidth},
        {"transfer basket batch", "jxc_tempspxf2", "t_ph", "id",
         [&](Text t) {
             addTransferBasketRow(transferLine(t));
             return basketId();
         }},
        {"transfer line batch", "jxc_dbsp", "t_ph", "id",
         [&](Text t) {
             // The row is inserted without a batch number, so whatever t_ph holds afterwards was
             // written by updateTransferLine.
             insertRow(QStringLiteral("jxc_dbsp"), {{"gl_djh", "DB1"}, {"g_sn", "10000001"}, {"db_sl", 1}, {"a_name", adminName}});
             const QString id = getSqlValue(QStringLiteral("select max(id) from jxc_dbsp"));
             updateTransferLine(id.toLongLong(), transferLine(t), {});
             return id;
         }},
        {"receipt basket batch", "jxc_tempspxf2", "t_ph", "id",
         [&](Text t) {
             appendBasketRow(QStringLiteral("10000001"), purchaseLine(t));
             return basketId();
         }},
        {"receipt basket batch rewritten", "jxc_tempspxf2", "t_mjph", "id",
         [&](Text t) {
             // The row starts with the plain batch B1 and is then rewritten, so this case covers
             // the rewriting rule, and with t_mjph a second batch column.
             appendBasketRow(QStringLiteral("10000001"), purchaseLine(QStringLiteral("B1")));
             LineValues v = purchaseLine(QStringLiteral("B1"));
             v.mjph = t;
             writeBasketRow(basketId().toLongLong(), QStringLiteral("10000001"), v);
             return basketId();
         }},
        {"receipt line batch", "jxc_jhsp", "t_ph", "id",
         [&](Text t) {
             // As for the transfer line, the bare row leaves the batch number to the rule being
             // tested.
             insertRow(QStringLiteral("jxc_jhsp"), {{"j_sn", "CJ1"}, {"g_sn", "10000001"}, {"jh_sl", 1}, {"a_name", adminName}});
             const QString id = getSqlValue(QStringLiteral("select max(id) from jxc_jhsp"));
             writeReceiptLine(id.toLongLong(), QStringLiteral("10000001"), purchaseLine(t));
             return id;
         }},
        {"supplier return line batch", "jxc_thsp", "t_ph", "id",
         [&](Text t) {
             insertRow(QStringLiteral("jxc_thsp"), {{"gl_djh", "CT1"}, {"g_sn", "10000001"}, {"th_sl", 1}, {"a_name", adminName}});
             const QString id = getSqlValue(QStringLiteral("select max(id) from jxc_thsp"));
             writeReturnLine(id.toLongLong(), QStringLiteral("10000001"), purchaseLine(t));
             return id;
         }},
        {"sale approval note", "jxc_lsxsd", "ls_note", "gl_djh",
         [](Text t) {
             // A pending header without lines is enough here. The note travels in the approval
             // record handed over by pointer, and the call must answer 1.
             const QString djh = pendingHeader("jxc_lsxsd", "gl_djh", "ls_status");
             const SpxsApproval a{1, 0, QStringLiteral("现金"), t};
             EXPECT_EQ(markSpxsApproved(dm()->ADOConn(), djh, QStringLiteral("admin"), QStringLiteral("2025-01-01"), &a), 1);
             return djh;
         },
         kDocNoteWidth},
        {"customer return approval note", "jxc_xsthd", "th_note", "gl_djh",
         [](Text t) {
             const QString djh = pendingHeader("jxc_xsthd", "gl_djh", "th_status");
             const XsthApproval a{0, QStringLiteral("现金"), t};
             EXPECT_EQ(markXsthApproved(dm()->ADOConn(), djh, QStringLiteral("admin"), QStringLiteral("2025-01-01"), &a), 1);
             return djh;
         },
         kDocNoteWidth},
        {"receipt approval note", "jxc_jhd", "j_note", "j_sn",
         [](Text t) {
             const QString djh = pendingHeader("jxc_jhd", "j_sn", "j_status");
             const CgjhApproval a{1, 0, QStringLiteral("现金"), t};
             EXPECT_EQ(markCgjhApproved(dm()->ADOConn(), djh, QStringLiteral("admin"), QStringLiteral("2025-01-01"), &a), 1);
             return djh;
         },
         kDocNoteWidth},
        {"supplier return approval note", "jxc_thd", "th_note", "gl_djh",
         [](Text t) {
             const QString djh = pendingHeader("jxc_thd", "gl_djh", "th_status");
             const CgthApproval a{0, QStringLiteral("现金"), t};
             EXPECT_EQ(markCgthApproved(dm()->ADOConn(), djh, QStringLiteral("admin"), QStringLiteral("2025-01-01"), &a), 1);
             return djh;
         },
         kDocNoteWidth},
        {"role name", "jxc_role", "r_name", "r_sn",
         [](Text t) {
             QString sn;
             // The rights list needs one entry for each group, so its length follows rightsGroups.
             // An empty answer means success, and the new role's number comes back through sn.
             EXPECT_EQ(saveRole({}, t, QStringList(rightsGroups().size(), QStringLiteral("0")), &sn), QString());
             return sn;
         }},
        {"operator name", "jxc_admin", "a_name", "a_sn",
         [](Text t) {
             QString sn;
             EXPECT_EQ(addOperator({t, QStringLiteral("100001"), {}, {}, 0}, &sn), QString());
             return sn;
         }},
        {"company name", "jxc_company", "c_name", "c_sn", company([](CompanyTexts& c, Text t) { c.name = t; })},
        {"company short name", "jxc_company", "c_jc", "c_sn", company([](CompanyTexts& c, Text t) { c.jc = t; }), 16},
        {"company telephone", "jxc_company", "c_tele", "c_sn", company([](CompanyTexts& c, Text t) { c.tele = t; })},
        {"company address", "jxc_company", "c_address", "c_sn", company([](CompanyTexts& c, Text t) { c.address = t; }), 100},
        {"till note", "jxc_posxsd", "pos_note", "gl_djh",
         [](Text t) {
             // Runs a whole till sale, because the note is stored only when the payment is posted:
             // draw a number and a mark, find the goods, add the line, then pay.
             PosSale s{getNewDjh(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QStringLiteral("XS")), drawTillMark(),
                       QStringLiteral("100001"), {}, {}};
             const std::vector<PosGoods> found = findPosGoods(s, QStringLiteral("6901001"));
             EXPECT_FALSE(found.empty());
             // EXPECT_FALSE does not stop the callback, and front() on an empty vector is
             // undefined. Answering an empty key makes the loop's ASSERT_FALSE end the test
             // instead.
             if (found.empty())
                 return QString();
             addPosLine(s, found.front());
             PosPayment p;
             // The payment repeats the sale's number, mark and warehouse, which tie it to the line
             // added above.
             p.djh = s.djh;
             p.mark = s.mark;
             p.ckSn = s.ckSn;
             p.uSn = QStringLiteral("1001");
             // One piece at 12 is paid exactly, so due and amount are equal.
             p.due = p.amount = 12;
             p.note = t;
             const PosPostResult r = postPosSale(p);
             EXPECT_EQ(r.refusal, QString());
             // The key is the number reported by the posting, not the one drawn at the start.
             return r.djh;
         }},
    };

    const QString emoji = QStringLiteral("😀");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int width = c.width > 0 ? c.width : columnWidth(QLatin1String(c.table), QLatin1String(c.column));
        // The texts need at least two characters: 甲乙 has to fit whole, and the emoji needs one 长
        // before it.
        ASSERT_GT(width, 1);
        const QString full(width, QChar(u'长'));
        // The emoji is the last character that fits, its second half one unit past the width.
        const struct {
            // For the company short name with its limit of 16, the second text is 15 times 长, the
            // emoji and 尾. The first 16 characters are stored, which is 17 UTF-16 units, and 尾 is
            // cut.
            QString typed, stored;
        } texts[] = {
            {QStringLiteral("甲") + QChar(u'\0') + QStringLiteral("乙"), QStringLiteral("甲乙")},
            {full.left(width - 1) + emoji + QStringLiteral("尾"), full.left(width - 1) + emoji},
            {QString(10000, QChar(u'长')), full},
        };
        for (const auto& t : texts) {
            QString key;
            // A database error is reported for this text only and the loop goes on with the next
            // one.
            try {
                key = c.write(t.typed);
            } catch (const DbError& e) {
                ADD_FAILURE() << e.message().toStdString();
                continue;
            }
            // Without a key there is no row to read back, so this ends the whole test, not just
            // the case.
            ASSERT_FALSE(key.isEmpty());
            // Table and column names cannot be bound as parameters, so they are put into the
            // statement from the constant case table; the key is bound.
            EXPECT_EQ(getSqlValue(QStringLiteral("select %1 from %2 where %3=?").arg(QLatin1String(c.column), QLatin1String(c.table),
                                                                                   QLatin1String(c.key)),
                                  {key}),
                      t.stored)
                << "typed " << t.typed.size() << " units";
        }
    }
}

}  // namespace
