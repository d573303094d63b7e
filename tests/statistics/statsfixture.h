/*
 * Seeds a small set of classes, partners, warehouses and goods, then gives tests helpers that turn
 * short line lists into stored, normally approved documents. The document helpers write the goods
 * lines first and the header with status 0 after them, so the approval call that follows finds a
 * complete pending document. Tests then read results back either through a list model as rows of
 * named fields or as a sum over jxc_goodslist. Window tests connect a window to the fixture first,
 * so its dialogs are answered by a callback and its reports are kept for inspection.
 */
#pragma once
#include <QDate>
#include <QDialog>
#include <vector>

#include "core/db/dcomm.h"
#include "core/ledger/postcgjh.h"
#include "core/ledger/postcgth.h"
#include "core/ledger/postspxs.h"
#include "core/ledger/poststock.h"
#include "core/sysvars.h"
#include "platform/report/report.h"
#include "tests/support/testdb.h"

// Master data of the statistics tests, and documents posted through the real approvals.
//
// Classes: 默认类别 1000 with 抗生素 1000001 (its child 头孢 1000001001) and 中成药 1000002; 外购类
// 21000001, whose code contains 1000001 without beginning with it.
// Goods: G1 阿莫西林 (抗生素), G2 头孢克肟 (头孢), G3 板蓝根 (中成药), G4 维生素A_B片 (外购类); G1, G2,
// G4 recorded under supplier B, G3 under A. Suppliers A 200001, B 200002; customers 普通客户
// 100001 and 华康药店 200002; warehouses 主仓库 100001 and 二号库 100002.
class StatsTest : public AdminDbTest {
protected:
    // One goods line in short form: goods code, quantity, unit price and unit cost. The cost goes
    // only into sales and customer returns; the other helpers ignore it, so {"G1", 10, 8} is
    // enough for them and means a cost of 5 where it is used.
    struct Line {
        const char* g;
        double sl, dj;
        double cbj = 5;
    };

    // The base SetUp has to come first: the statements after it need the database, and the
    // warehouse update changes a row only if that row already exists.
    void SetUp() override
    {
        AdminDbTest::SetUp();
        jeDigits = 2;
        slDigits = 2;
        csKp = QStringLiteral("0");
        // A child's gc_pid holds its parent's gc_cid (头孢 has 3, the gc_cid of 抗生素), and its code
        // begins with the parent's code. A prefix match on 1000001 therefore finds 1000001 and
        // 1000001001 but not 21000001, while a match anywhere in the code would find all three.
        execSql(QStringLiteral("insert into jxc_goodsclass (gc_name,gc_pid,gc_cid,gc_sn,gc_jm) values ('抗生素',2,3,'1000001','KSS'),"
                               "('头孢',3,4,'1000001001','TB'),('中成药',2,5,'1000002','ZCY'),('外购类',1,6,'21000001','WGL')"));
        execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_chk,z_name,gt_name) values "
                               "('200001','甲医药公司','JYY',1,'华东','批发'),('200002','乙制药厂','YZY',1,'东北','厂家')"));
        // This customer has the same code as supplier 乙制药厂, 200002, so a query that joins partners
        // by code alone, without regard to their kind, would mix the two.
        execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_default,kh_pl,kh_forbid,kt_name,z_name) values "
                               "('200002','华康药店','HKYD',0,0,0,0,'批发客户','华北')"));
        // Clearing ck_asn leaves this warehouse bound to no operator until logInBoundOperator
        // binds one.
        execSql(QStringLiteral("update jxc_ckxx set ck_name='二号库', ck_asn='', ck_aname='' where ck_sn='100002'"));
        execSql(QStringLiteral("insert into jxc_zone (z_name) values ('东北')"));
        goods("G1", "阿莫西林", "1000001", "200002");
        goods("G2", "头孢克肟", "1000001001", "200002");
        goods("G3", "板蓝根", "1000002", "200001");
        // The underscore in the name matters: in a SQL LIKE pattern it stands for any one
        // character, so a search for this name takes it literally only when it is escaped.
        goods("G4", "维生素A_B片", "21000001", "200002");
        loadSysPara();
        today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    }

    // Logs in the operator 100009, of a role of his own, with warehouses bound to operators; bound
    // to `warehouse`, or to none when it is empty.
    static void logInBoundOperator(const char* warehouse)
    {
        // The permission columns are copied from role 100001, so the new role differs in its code
        // and name but not in its rights. Differences a test sees then come from the operator and
        // the warehouse binding.
        execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,gspgl,qtcz) "
                               "select '100002','业务员',cggl,xsgl,kcgl,wlzk,tjgl,rcgl,gspgl,qtcz from jxc_role where r_sn='100001'"));
        // The list of operator codes is stored with a comma after the code. An empty argument
        // skips the update, so no warehouse gets this operator.
        if (*warehouse)
            execSql(QStringLiteral("update jxc_ckxx set ck_asn='100009,' where ck_sn=?"), {QLatin1String(warehouse)});
        csCgyh = QStringLiteral("1");
        // Logging in here means replacing the global operator and role codes; no jxc_user row is
        // written and adminName keeps its value.
        adminSn = QStringLiteral("100009");
        roleSn = QStringLiteral("100002");
    }

    // Stock, average cost and both volume fields start at 0, so any figures come from the
    // documents a test posts. Only the name goes through fromUtf8; the codes are read as Latin-1
    // and must stay plain ASCII.
    static void goods(const char* sn, const char* name, const char* gc, const char* ghs)
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,g_kc,g_pjjj,g_cgpl,g_xspl,gc_sn,ghs_sn,g_jc) "
                               "values (?,?,'',?,'10片',0,0,0,0,?,?,'')"),
                {QLatin1String(sn), QString::fromUtf8(name), QStringLiteral("盒"), QLatin1String(gc), QLatin1String(ghs)});
    }

    // A purchase receipt from the supplier into the warehouse, approved unless `pending`.
    void receipt(const QString& sn, const QString& date, const std::vector<Line>& lines, const QString& ghs = QStringLiteral("200001"),
                 const QString& ck = QStringLiteral("100001"), bool pending = false)
    {
        // The header amount is summed from the lines as they are written, so the two agree: lines
        // of 10 at 5 and 4 at 2.5 give 50 + 10 = 60. The unit factor is 1 and the tax 0, which is
        // why quantity and base quantity, and price and taxed price, are bound to the same values.
        double total = 0;
        for (const Line& l : lines) {
            const double amount = l.sl * l.dj;
            total += amount;
            execSql(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,jh_sl,jh_zsl,jh_dj,jh_je,jh_zje,g_zhxs,jh_dzl,jh_tax,jh_taxdj,jh_taxje,"
                                   "t_ph,t_yxq,t_scrq,t_mjph,a_name) values (?,?,?,?,?,?,?,1,1,0,?,0,'B1','2027-01','2025-01-01','','admin')"),
                    {sn, QLatin1String(l.g), l.sl, l.sl, l.dj, amount, amount, l.dj});
        }
        insertRow(QStringLiteral("jxc_jhd"), {{"j_sn", sn},        {"ghs_sn", ghs},   {"ck_sn", ck},     {"u_sn", "1001"},
                                              {"j_jhrq", date},    {"j_yfje", total}, {"j_sfje", 0},     {"j_jsfs", 1},
                                              {"j_kmmc", "现金"},  {"j_status", 0},   {"j_yhje", 0},     {"j_note", ""},
                                              {"a_name", "admin"}, {"j_sn2", ""},     {"j_yf", 0},       {"j_bzf", 0},
                                              {"j_yffs", ""},      {"j_fpje", 0},     {"j_fpno", ""}});
        if (!pending) {
            // A failed ASSERT leaves only this helper, not the calling test, which runs on with
            // the document unapproved. It also requires the helper to return void.
            ASSERT_EQ(approveCgjh(sn), DocResult::Done);
        }
    }

    // An approved purchase return to the supplier.
    void purchaseReturn(const QString& sn, const QString& date, const std::vector<Line>& lines,
                        const QString& ghs = QStringLiteral("200001"))
    {
        // Lines stay positive while the header is negative: 3 at 5 is stored as 15 on the line and
        // -15 in th_yfje. The warehouse is fixed to 100001, and there is no pending variant.
        double total = 0;
        for (const Line& l : lines) {
            const double amount = l.sl * l.dj;
            total += amount;
            execSql(QStringLiteral("insert into jxc_thsp (gl_djh,g_sn,th_sl,th_zsl,th_dj,th_je,th_zje,g_zhxs,th_dzl,th_tax,th_taxdj,th_taxje,"
                                   "t_ph,t_yxq,t_scrq,t_mjph,a_name,gl_djh2) values (?,?,?,?,?,?,?,1,1,0,?,0,'B1','2027-01','2025-01-01','',"
                                   "'admin','')"),
                    {sn, QLatin1String(l.g), l.sl, l.sl, l.dj, amount, amount, l.dj});
        }
        insertRow(QStringLiteral("jxc_thd"), {{"gl_djh", sn},     {"ghs_sn", ghs},     {"ck_sn", "100001"}, {"u_sn", "1001"},
                                              {"th_thrq", date},  {"th_yfje", -total}, {"th_sfje", 0},      {"th_jsfs", 1},
                                              {"th_kmmc", "现金"}, {"th_status", 0},    {"th_note", ""},     {"a_name", "admin"},
                                              {"th_fpje", 0},     {"th_fpno", ""},     {"th_hkje", 0},      {"th_qk", 0}});
        ASSERT_EQ(approveCgth(sn), DocResult::Done);
    }

    // A sale to the customer, approved unless `pending`.
    void sale(const QString& sn, const QString& date, const std::vector<Line>& lines, const QString& kh = QStringLiteral("200002"),
              bool pending = false, const QString& ck = QStringLiteral("100001"))
    {
        // Revenue and cost are stored side by side: 12 at 8 with the default cost gives an amount
        // of 96 and a cost of 60, a margin of 36. The retail price is set equal to the selling
        // price. Note that `pending` comes before `ck` here, but after it in receipt.
        double total = 0;
        for (const Line& l : lines) {
            const double amount = l.sl * l.dj;
            total += amount;
            execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zsl,ls_dj,ls_je,ls_zje,ls_cbj,ls_zcb,ls_lsj,g_zhxs,ls_dzl,"
                                   "ls_tax,ls_taxdj,ls_taxje,ls_cksl,t_zp,t_ph,t_yxq,t_scrq,t_mjph,a_name) values "
                                   "(?,?,?,?,?,?,?,?,?,?,1,1,0,?,0,?,'','B1','2027-01','2025-01-01','','admin')"),
                    {sn, QLatin1String(l.g), l.sl, l.sl, l.dj, amount, amount, l.cbj, l.sl * l.cbj, l.dj, l.dj, l.sl});
        }
        insertRow(QStringLiteral("jxc_lsxsd"), {{"gl_djh", sn},     {"kh_sn", kh},       {"ck_sn", ck},     {"u_sn", "1001"},
                                                {"ls_xsrq", date},   {"ls_yfje", total},  {"ls_sfje", 0},    {"ls_jsfs", 1},
                                                {"ls_kmmc", "现金"}, {"ls_status", 0},    {"ls_yhje", 0},    {"ls_note", ""},
                                                {"a_name", "admin"}, {"gl_djh2", ""},     {"ls_yf", 0},      {"ls_bzf", 0},
                                                {"ls_yffs", ""},     {"ls_fpje", 0},      {"ls_fpno", ""}});
        if (!pending) {
            ASSERT_EQ(approveSpxs(sn), DocResult::Done);
        }
    }

    // A customer return, approved unless `pending`.
    void customerReturn(const QString& sn, const QString& date, const std::vector<Line>& lines,
                        const QString& kh = QStringLiteral("200002"), bool pending = false)
    {
        // Signs follow the purchase return: positive lines, negated header. The cost comes from
        // the line and not from an earlier sale, so a return that should cancel a sale's margin
        // must be given the same cbj. The empty gl_djh2 names no source document.
        double total = 0;
        for (const Line& l : lines) {
            const double amount = l.sl * l.dj;
            total += amount;
            execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_sl,th_zsl,th_dj,th_je,th_zje,th_cbj,th_zcb,th_lsj,g_zhxs,th_dzl,"
                                   "th_tax,th_taxdj,th_taxje,t_ph,t_yxq,t_scrq,t_mjph,a_name,gl_djh2) values "
                                   "(?,?,?,?,?,?,?,?,?,0,1,1,0,?,0,'B1','2027-01','2025-01-01','','admin','')"),
                    {sn, QLatin1String(l.g), l.sl, l.sl, l.dj, amount, amount, l.cbj, l.sl * l.cbj, l.dj});
        }
        insertRow(QStringLiteral("jxc_xsthd"), {{"gl_djh", sn},      {"kh_sn", kh},        {"ck_sn", "100001"}, {"u_sn", "1001"},
                                                {"th_xsrq", date},   {"th_yfje", -total},  {"th_sfje", 0},      {"th_jsfs", 1},
                                                {"th_kmmc", "现金"}, {"th_status", 0},     {"th_note", ""},     {"a_name", "admin"},
                                                {"th_fpje", 0},      {"th_fpno", ""}});
        if (!pending) {
            ASSERT_EQ(approveXsth(sn), DocResult::Done);
        }
    }

    // An approved transfer between two warehouses.
    void transfer(const QString& sn, const QString& date, const QString& out, const QString& in, const std::vector<Line>& lines)
    {
        for (const Line& l : lines)
            insertRow(QStringLiteral("jxc_dbsp"), {{"gl_djh", sn}, {"g_sn", QLatin1String(l.g)}, {"db_sl", l.sl}, {"db_zsl", l.sl},
                                                   {"db_dj", l.dj}, {"db_sj", l.dj}, {"db_zje", l.sl * l.dj}, {"dw_name", "盒"},
                                                   {"a_name", "admin"}, {"t_ph", "B1"}, {"t_yxq", "2027-01"}, {"t_scrq", "2025-01-01"},
                                                   {"t_mjph", ""}});
        insertRow(QStringLiteral("jxc_kcdbd"), {{"gl_djh", sn}, {"ck_out", out}, {"ck_in", in}, {"db_dbrq", date}, {"db_status", 0},
                                                {"db_checker", ""}, {"db_chkrq", ""}, {"u_sn", "1001"}, {"db_note", ""},
                                                {"a_name", "admin"}});
        // Stock documents share one approval, and the posting object passed in selects the kind.
        // It returns an outcome with a message, which is printed if the assertion fails.
        const DocOutcome o = approveStockDoc(transferPosting(), sn);
        ASSERT_EQ(o.result, DocResult::Done) << o.message.toStdString();
    }

    // An approved stocktake of one goods in the main warehouse: `counted` against the book `book`.
    void stocktake(const QString& sn, const QString& date, const char* g, double counted, double book, double dj)
    {
        // The amount is the signed difference at the given price: counted 8 against book 10 at 5
        // gives -10, and a surplus is positive. `book` is stored as passed and not looked up, so
        // the caller has to supply the stock figure the test expects.
        insertRow(QStringLiteral("jxc_kcpdsp"), {{"gl_djh", sn}, {"g_sn", QLatin1String(g)}, {"pd_sl", counted}, {"kc_sl", book},
                                                 {"kc_zsl", book}, {"pd_dj", dj}, {"pd_zje", (counted - book) * dj}, {"a_name", "admin"},
                                                 {"t_ph", "B1"}, {"t_yxq", "2027-01"}, {"t_scrq", "2025-01-01"}, {"t_mjph", ""}});
        insertRow(QStringLiteral("jxc_kcpd"), {{"gl_djh", sn}, {"pd_sl", 0}, {"kc_sl", 0}, {"pd_rq", date}, {"pd_status", 0},
                                               {"pd_checker", ""}, {"pd_chkrq", ""}, {"ck_sn", "100001"}, {"u_sn", "1001"},
                                               {"pd_note", ""}, {"a_name", "admin"}});
        const DocOutcome o = approveStockDoc(stocktakePosting(), sn);
        ASSERT_EQ(o.result, DocResult::Done) << o.message.toStdString();
    }

    // Every row of a list, each row's fields by name.
    static QList<QVariantMap> rowsOf(PagedQueryModel& m)
    {
        // Fields are keyed by name, so if a query returns two columns of one name, the later one
        // replaces the earlier.
        QList<QVariantMap> out;
        const QSqlRecord r = m.record();
        for (int row = 0; row < m.rowCount(); ++row) {
            QVariantMap values;
            for (int c = 0; c < r.count(); ++c)
                values.insert(r.fieldName(c), m.data(m.index(row, c), Qt::EditRole));
            out << values;
        }
        return out;
    }

    // `expr` and `where` are joined into the SQL text as they are; only `params` are bound, in the
    // order of the placeholders. The result is 0 when no row matches, so a 0 alone doesn't tell
    // missing rows from rows that cancel out.
    double ledger(const QString& expr, const QString& where, const QVariantList& params = {})
    {
        return getSqlValue(QStringLiteral("select coalesce(sum(") + expr + QStringLiteral("),0) from jxc_goodslist where ") + where, params)
            .toDouble();
    }

    // Dialogs answer as `answer` says (rejected when unset); reports are collected.
    std::function<int(QDialog&)> answer;
    std::vector<Report> shown;
    // Works for any window class with assignable runModal and runReport members. Both lambdas keep
    // a pointer to the fixture, so the window must not use them after the fixture is gone.
    template <class W>
    void hook(W& w)
    {
        w.runModal = [this](QDialog& d) {
            d.show();  // the dialog's opening steps run as they do on screen
            // `answer` is looked up at each dialog, so a test may set or change it after hooking
            // the window. It runs directly on the shown dialog, and its return value becomes the
            // dialog's result through done().
            const int r = answer ? answer(d) : int(QDialog::Rejected);
            d.done(r);
            return r;
        };
        w.runReport = [this](const Report& r) { shown.push_back(r); };
    }

    // Taken once in SetUp, in the yyyy-MM-dd form in which the documents store their dates, so
    // text order is also date order.
    QString today;
};
