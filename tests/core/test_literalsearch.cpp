/*
 * Checks that "_" and "%" typed as a search key are matched as ordinary characters by the
 * program's SQL-backed lists and pickers. The fixture seeds pairs of rows, one plain and one
 * holding an underscore, and the test walks a table of cases. A case turns a key into the strings
 * of one result column, either by running the SQL and parameters of a builder function or by
 * typing into a real dialog and reading its model. The lists are asked with an empty key, with "_"
 * and with "%", and the three answers are compared with what the case says is marked.
 */
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <algorithm>
#include <functional>

#include "core/db/dcomm.h"
#include "core/doc/sourcelines.h"
#include "core/sysvars.h"
#include "core/ui/user2.h"
#include "masterdata/accountrules.h"
#include "masterdata/gspcs.h"
#include "purchase/cgth_zdth_search.h"
#include "purchase/cgthrules.h"
#include "purchase/purchaserules.h"
#include "sales/salesrules.h"
#include "sales/xsthrules.h"
#include "stock/kcdbrules.h"
#include "stock/kcpdrules.h"
#include "tests/support/testdb.h"

namespace {

// Every pending list and picker holds a plain row and a row whose searched text holds "_"
// literally; the other partners, goods, staff and GSP categories are plain.
class LiteralSearchTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        // The three switches below are assigned after this call, so the values the test runs with
        // don't depend on what it loads.
        loadSysPara();
        csXt = QStringLiteral("0");
        csCt = QStringLiteral("0");
        csKc = QStringLiteral("0");
        // Only the name of 10000002 holds an underscore. Its g_jm is empty and its barcode is
        // digits, so a "_" search can reach it through the name alone.
        goods(QStringLiteral("10000001"), QStringLiteral("阿莫西林胶囊"));
        goods(QStringLiteral("10000002"), QStringLiteral("维C_片"));
        // The underscore stands in both kh_name and kh_jm, so partner 100003 is found whichever of
        // the two a list searches. The supplier and staff rows below follow the same pattern.
        execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kt_sn,kh_lwje,kh_forbid,kh_default) values "
                               "('100003','客户_乙','KH_Y','1000',0,0,0)"));
        execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lwje,ghs_forbid,ghs_default,ghs_chk) values "
                               "('100003','供货_商','GH_S',0,0,0,1)"));
        execSql(QStringLiteral("insert into jxc_user (u_sn,u_name,u_jm,u_cg,u_xs,u_kc) values ('1003','张_三','Z_S',1,1,1)"));
        execSql(QStringLiteral("insert into jxc_gspcs (gsp_sn,gsp_name,gsp_sele) values ('1099','GSP_参数',0)"));

        // The prefix joins two fixed tails, giving XS2501010001 (plain) and XS2501010002 (marked).
        // The last argument adds a column that only this table's rows need.
        pending("XS", "jxc_lsxsd", "gl_djh", "ls_status", "kh_sn", "ls_note", {{"ls_dhbz", 0}});
        pending("XT", "jxc_xsthd", "gl_djh", "th_status", "kh_sn", "th_note");
        pending("CJ", "jxc_jhd", "j_sn", "j_status", "ghs_sn", "j_note");
        pending("CT", "jxc_thd", "gl_djh", "th_status", "ghs_sn", "th_note");
        // Transfers name two warehouses and no partner, so they can't go through pending(). The
        // marking rule is the same: the number ending in 2 gets the note with the underscore.
        for (const char* djh : {"DB2501010001", "DB2501010002"})
            insertRow(QStringLiteral("jxc_kcdbd"), {{"gl_djh", djh}, {"ck_out", "100001"}, {"ck_in", "100002"}, {"u_sn", "1001"},
                                                    {"db_status", 0}, {"db_note", marked(djh) ? "急_件" : "普通"}});
        // PD2501010002 carries a marked note too, yet the stocktake case expects "_" to find
        // nothing: a note doesn't count as searched text there.
        for (const char* djh : {"PD2501010001", "PD2501010002"})
            insertRow(QStringLiteral("jxc_kcpd"), {{"gl_djh", djh}, {"ck_sn", "100001"}, {"u_sn", "1001"}, {"pd_status", 0},
                                                   {"pd_note", marked(djh) ? "急_件" : "普通"}});
        // Both goods were sold from the warehouse; an approved order waits to be received.
        for (const char* g : {"10000001", "10000002"})
            insertRow(QStringLiteral("jxc_lsxssp"), {{"gl_djh", "XS2501010001"}, {"g_sn", g}, {"ls_sl", 1}});
        // This order and its one line feed the "import sources" case. Neither holds an underscore,
        // which is why that case expects no match.
        insertRow(QStringLiteral("jxc_cgd"), {{"gl_djh", "CD1"}, {"ghs_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "1001"},
                                              {"cg_status", 1}, {"a_name", "admin"}});
        insertRow(QStringLiteral("jxc_cgsp"), {{"gl_djh", "CD1"}, {"g_sn", "10000001"}, {"cg_sl", 1}, {"cg_sele", 0}});
    }

    // Looks only at the last character, so it gives the same answer for a full number such as
    // DB2501010002 and for the bare tail 2501010002.
    static bool marked(const char* number) { return QByteArray(number).endsWith('2'); }

    // Adds the goods row and its stock row together, with the same quantity 10 in both. The
    // barcode is "69" plus the number, for example 6910000002.
    static void goods(const QString& sn, const QString& name)
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_sptm,g_jy,g_sykz,g_chk,g_kc,g_cgpl,g_xspl,gc_sn,gc_cid) "
                               "values (?,?,'','盒',?,0,0,0,10,0,0,'1000',2)"),
                {sn, name, QStringLiteral("69") + sn});
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values (?,'100001',10,10,5,0)"), {sn});
    }

    // A plain and a marked pending document (numbers ending 1 and 2) of the built-in partner.
    static void pending(const char* prefix, const char* table, const char* number, const char* status, const char* partner,
                        const char* note, const QVariantMap& more = {})
    {
        for (const char* tail : {"2501010001", "2501010002"}) {
            const QString djh = QLatin1String(prefix) + QLatin1String(tail);
            QVariantMap row{{number, djh}, {status, 0}, {partner, "100001"}, {"ck_sn", "100001"}, {"u_sn", "1001"},
                            {note, marked(tail) ? "急_件" : "普通"}};
            // Merged last, so an entry in more replaces a default of the same name as well as
            // adding new columns.
            row.insert(more);
            insertRow(QLatin1String(table), row);
        }
    }

    // Parameters must belong to this very SQL text, in its order. finish() releases the result
    // set, because the query is only borrowed by reference and outlives this function.
    static QStringList rows(const QString& sql, const QVariantList& params, int column = 0)
    {
        QStringList out;
        QSqlQuery& q = openSelect(sql, params);
        while (q.next())
            out << q.value(column).toString();
        q.finish();
        return out;
    }
    // Reads just the rows the model has fetched so far. That is enough for the handful of rows
    // seeded here, but a large result would need fetchMore() first.
    static QStringList rows(QSqlQueryModel& model, int column)
    {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.data(model.index(r, column)).toString();
        return out;
    }
};

// A typed _ or % is searched for as itself in every pending list and picker: "_" finds only the
// rows that hold it, "%" none, where the wildcards found every row.
TEST_F(LiteralSearchTest, UnderscoreAndPercentAreLiteralInEveryPendingListAndPicker)
{
    using List = std::function<QStringList(const QString& key)>;
    // The builders take the partner text first and the key second; byPartner chooses which of the
    // two receives the searched text while the other stays empty. The inner lambda captures by
    // value because it is called after this one has returned.
    const auto pendingList = [](QString (*sql)(const QString&, const QString&, QVariantList*), bool byPartner) -> List {
        return [=](const QString& key) {
            QVariantList p;
            const QString s = byPartner ? sql(key, {}, &p) : sql({}, key, &p);
            return rows(s, p);
        };
    };
    // The SQL is built in its own statement because the builder fills p at the same time, and
    // rows() needs both finished.
    const auto keyList = [](QString (*sql)(const QString&, QVariantList*)) -> List {
        return [=](const QString& key) {
            QVariantList p;
            const QString s = sql(key, &p);
            return rows(s, p);
        };
    };
    // Unlike its neighbours this runs a finished query at once instead of returning a List, so the
    // cases wrap it in a lambda that builds the query from the key.
    const auto picker = [](const PickerQuery& q) { return rows(q.sql, q.params); };
    const auto partners = [](AccountKind kind) -> List {
        return [=](const QString& key) {
            const AccountSql s = partnerListSql(kind, key);
            return rows(s.sql, s.params);
        };
    };
    const QString ck = QStringLiteral("100001");
    const QStringList goods{QStringLiteral("10000002")}, someone{QStringLiteral("100003")};
    struct Case {
        const char* name;
        List list;
        QStringList marked;  // what "_" finds
    };
    // The four partner cases expect nothing for "_" because the seeded documents belong to partner
    // 100001, whose name is plain; the marked notes must not leak into a partner search.
    const Case cases[] = {
        {"sales by key", pendingList(salePendingListSql, false), {QStringLiteral("XS2501010002")}},
        {"sales by customer", pendingList(salePendingListSql, true), {}},
        {"customer returns by key", pendingList(xsthPendingListSql, false), {QStringLiteral("XT2501010002")}},
        {"customer returns by customer", pendingList(xsthPendingListSql, true), {}},
        {"receipts by key", pendingList(pendingListSql, false), {QStringLiteral("CJ2501010002")}},
        {"receipts by supplier", pendingList(pendingListSql, true), {}},
        {"supplier returns by key", pendingList(cgthPendingListSql, false), {QStringLiteral("CT2501010002")}},
        {"supplier returns by supplier", pendingList(cgthPendingListSql, true), {}},
        {"transfers", keyList(transferPendingListSql), {QStringLiteral("DB2501010002")}},
        {"stocktakes", keyList(stocktakePendingListSql), {}},
        {"customer return goods",
         [&](const QString& key) {
             QVariantList p;
             const QString s = xsthPickerGoodsSql(ck, QStringLiteral("100001"), QString(), key, &p);
             return rows(s, p);
         },
         goods},
        {"sale goods",
         [&](const QString& key) {
             QVariantList p;
             const QString s = salePickerGoodsSql(ck, QStringLiteral("100001"), false, key, &p);
             return rows(s, p);
         },
         goods},
        {"receipt goods", [&](const QString& key) { return picker(pickerGoodsQuery(false, false, {}, {}, QString(), key)); }, goods},
        {"supplier return goods",
         [&](const QString& key) { return picker(returnPickerGoodsQuery(ck, QStringLiteral("100001"), QString(), key)); }, goods},
        {"import sources",
         [](const QString& key) {
             QVariantList p;
             const QString s = sourceListSql(orderIntoReceipt(), QStringLiteral("-1"), key, &p);
             return rows(s, p);
         },
         {}},
        {"account suppliers", partners(AccountKind::Supplier), someone},
        {"account customers", partners(AccountKind::Customer), someone},
        {"account staff", partners(AccountKind::Salesman), {QStringLiteral("1003")}},
        {"staff picker",
         [](const QString& key) {
             // A new dialog for each key, so no text or result is left over from the search
             // before.
             TF_User2 w;
             w.tkey->setText(key);
             w.search();
             return rows(w.Q_User, 6);
         },
         {QStringLiteral("1003")}},
        {"supplier picker of the purchase query",
         [](const QString& key) {
             // The picker is given a pointer to this dialog, so it is declared first and destroyed
             // last.
             TF_Cgth_Zdth_Search search;
             TF_Cgth_Zdth_Search_GhsSele w(&search);
             w.tkey->setText(key);
             w.filter();
             return rows(w.Q_Ghsxx, 0);
         },
         someone},
        {"GSP categories",
         [](const QString& key) {
             // Nothing is called after the text is set: the change of text itself has to refresh
             // the model, once FormActivate() has prepared the form.
             TF_Gspcs w;
             w.FormActivate();
             w.tKey->setText(key);
             return rows(w.model, 0);
         },
         {QStringLiteral("1099")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unfiltered list is the baseline. An empty one stops the test, since the "%" check
        // further down would then pass without proving anything.
        const QStringList all = c.list({});
        ASSERT_FALSE(all.isEmpty());
        for (const QString& m : c.marked)
            EXPECT_TRUE(all.contains(m)) << m.toStdString();
        // At least one unmarked row must be there for a wildcard "_" to find wrongly. With
        // XS2501010001 and XS2501010002 listed, that is 2 against 1.
        EXPECT_GT(all.size(), c.marked.size()) << "the fixture lists plain rows too";
        QStringList found = c.list(QStringLiteral("_"));
        QStringList expected = c.marked;
        // Both sides are sorted because the order of a list is not what is tested here.
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
        // No seeded text holds a percent sign, so any row returned means the key still acted as a
        // wildcard.
        EXPECT_EQ(c.list(QStringLiteral("%")), QStringList{});
    }
}

}  // namespace
