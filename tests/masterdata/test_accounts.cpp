/*
 * Runs the supplier, salesman and customer account code against a test database. The fixture adds
 * one supplier and one goods, and its small helpers write receipts, returns and ledger balances
 * straight into the tables, so each test decides which documents exist. The first tests compare
 * the computed amounts and the document query with those rows. The later ones drive the view
 * dialogs by calling their handlers directly, with hooks and queued prompt answers standing in for
 * the user. Globals such as roleSn and adminSn act as hidden inputs, so their order of assignment
 * inside a test matters.
 */
#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

#include "core/comm.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "masterdata/accountrules.h"
#include "masterdata/accountview.h"
#include "masterdata/partnerlog.h"
#include "platform/grid.h"
#include "platform/report/report.h"
#include "tests/support/testdb.h"

namespace {

class AccountsTest : public AdminDbTest {
protected:
    // Only supplier 100002 is added here. Supplier 100001, on which the view test starts, is
    // already present once the base SetUp has run.
    void SetUp() override
    {
        AdminDbTest::SetUp();
        rightCbj = rightSj = true;
        insertRow(QStringLiteral("jxc_ghsxx"), {{QStringLiteral("ghs_sn"), QStringLiteral("100002")}, {QStringLiteral("ghs_name"), QStringLiteral("康达医药")},
                                                {QStringLiteral("ghs_jm"), QStringLiteral("KDYY")}, {QStringLiteral("ghs_lxr"), QStringLiteral("王五")},
                                                {QStringLiteral("u_sn"), QStringLiteral("1001")}});
        insertRow(QStringLiteral("jxc_goods"), {{QStringLiteral("g_sn"), QStringLiteral("10000001")}, {QStringLiteral("g_name"), QStringLiteral("阿莫西林胶囊")},
                                                {QStringLiteral("dw_name"), QStringLiteral("盒")}, {QStringLiteral("gc_cid"), 2}});
    }

    // Writes a receipt head plus one goods line. The quantity is fixed at 10 and the price is yf /
    // 10, so the line total agrees with the head: 300 gives 10 at 30. The operator is fixed at
    // 1001, which is why these receipts also count for that salesman.
    static void receipt(const QString& sn, const QString& ghs, const QString& ck, double yf, double sf, int status)
    {
        insertRow(QStringLiteral("jxc_jhd"), {{QStringLiteral("j_sn"), sn}, {QStringLiteral("ghs_sn"), ghs}, {QStringLiteral("ck_sn"), ck},
                                              {QStringLiteral("j_yfje"), yf}, {QStringLiteral("j_sfje"), sf}, {QStringLiteral("u_sn"), QStringLiteral("1001")},
                                              {QStringLiteral("j_status"), status}, {QStringLiteral("j_jhrq"), QStringLiteral("2026-01-05")}});
        insertRow(QStringLiteral("jxc_jhsp"), {{QStringLiteral("j_sn"), sn}, {QStringLiteral("g_sn"), QStringLiteral("10000001")},
                                               {QStringLiteral("jh_sl"), 10}, {QStringLiteral("jh_dj"), yf / 10}, {QStringLiteral("jh_zje"), yf}});
    }
    // The amount goes into both the payable and the paid column. Callers pass it negative, so
    // adding it to the receipts lowers both sums. The status is fixed at 1, the approved one.
    static void returnDoc(const QString& sn, const QString& ghs, double yf)
    {
        insertRow(QStringLiteral("jxc_thd"), {{QStringLiteral("gl_djh"), sn}, {QStringLiteral("ghs_sn"), ghs}, {QStringLiteral("ck_sn"), QStringLiteral("100001")},
                                              {QStringLiteral("th_yfje"), yf}, {QStringLiteral("th_sfje"), yf}, {QStringLiteral("u_sn"), QStringLiteral("1001")},
                                              {QStringLiteral("th_status"), 1}});
    }
    // The balance is stored as given and not added up from earlier rows, so a caller must pass the
    // running figure itself.
    static void ledger(const QString& ghs, double balance, const QString& date)
    {
        insertRow(QStringLiteral("jxc_ysyfk"), {{QStringLiteral("k_type"), QStringLiteral("ghs")}, {QStringLiteral("k_ghskh"), ghs},
                                                {QStringLiteral("k_ljje"), balance}, {QStringLiteral("k_rq"), date}});
    }
};

TEST_F(AccountsTest, SupplierAmountsComeFromApprovedDocumentsOnly)
{
    ledger(QStringLiteral("100002"), 500, QStringLiteral("2026-01-01"));  // an opening balance alone shows nothing
    PartnerAmounts a = partnerAmounts(AccountKind::Supplier, QStringLiteral("100002"));
    EXPECT_EQ(a.due, QStringLiteral("0"));
    EXPECT_EQ(a.paid, QStringLiteral("0"));
    EXPECT_EQ(a.balance, QStringLiteral("0"));

    receipt(QStringLiteral("CJ26010500001"), QStringLiteral("100002"), QStringLiteral("100001"), 300, 100, 1);
    receipt(QStringLiteral("CJ26010500002"), QStringLiteral("100002"), QStringLiteral("100001"), 999, 0, 0);  // pending
    returnDoc(QStringLiteral("CT26010600001"), QStringLiteral("100002"), -50.5);
    ledger(QStringLiteral("100002"), 149.5, QStringLiteral("2026-01-06"));
    a = partnerAmounts(AccountKind::Supplier, QStringLiteral("100002"));
    // 300 - 50.5; the pending 999 stays out.
    EXPECT_EQ(a.due, QStringLiteral("249.5"));  // receipts less returns
    // 100 - 50.5, because the return counts as paid back too.
    EXPECT_EQ(a.paid, QStringLiteral("49.5"));
    // Taken from the newer ledger row. Due less paid would give 200, so the figure cannot have
    // been computed from the other two.
    EXPECT_EQ(a.balance, QStringLiteral("149.5"));

    // The salesman's purchases count every receipt, pending or not.
    a = partnerAmounts(AccountKind::Salesman, QStringLiteral("1001"));
    // 300 + 999 - 50.5: the return is deducted here as well. There is no paid figure for a
    // salesman, so that text stays empty instead of "0".
    EXPECT_EQ(a.due, QStringLiteral("1248.5"));
    EXPECT_EQ(a.paid, QString());
}

TEST_F(AccountsTest, OperatorsBoundToWarehousesSeeTheirDocumentsOnly)
{
    receipt(QStringLiteral("CJ26010500001"), QStringLiteral("100002"), QStringLiteral("100001"), 100, 0, 1);
    // Binds warehouse 100002 to operator 100009. The column holds operator numbers, each ended by
    // a comma.
    execSql(QStringLiteral("update jxc_ckxx set ck_asn='100009,' where ck_sn='100002'"));
    receipt(QStringLiteral("CJ26010500002"), QStringLiteral("100002"), QStringLiteral("100002"), 200, 0, 1);
    // Builds the query anew on each call, because the restriction depends on globals that the test
    // changes between calls.
    auto numbers = [] {
        const AccountSql s = partnerDocumentsSql(AccountKind::Supplier, QStringLiteral("100002"));
        QStringList out;
        QSqlQuery& q = openSelect(s.sql, s.params);
        while (q.next())
            out << q.value(0).toString();
        q.finish();
        return out;
    };
    EXPECT_EQ(numbers(), (QStringList{QStringLiteral("CJ26010500001"), QStringLiteral("CJ26010500002")}));
    csCgyh = QStringLiteral("1");
    EXPECT_EQ(numbers().size(), 2);  // role 100001 sees all
    roleSn = QStringLiteral("100002");
    // The setting alone changed nothing for role 100001. Under another role the document of
    // warehouse 100002 disappears, since that warehouse now names only 100009.
    EXPECT_EQ(numbers(), QStringList{QStringLiteral("CJ26010500001")});
    adminSn = QStringLiteral("100009");
    // The bound operator gets the reverse: the document of its own warehouse and not the one of
    // 100001.
    EXPECT_EQ(numbers(), QStringList{QStringLiteral("CJ26010500002")});
}

TEST_F(AccountsTest, SupplierViewShowsThePickedPartnerAndKeepsItsLog)
{
    receipt(QStringLiteral("CJ26010500001"), QStringLiteral("100002"), QStringLiteral("100001"), 300, 100, 1);
    TF_GhsZhgl w;
    std::vector<Report> viewed;
    // Collects the reports instead of showing them, so that viewDocument can be checked without a
    // preview window.
    w.runReport = [&](const Report& r) { viewed.push_back(r); };
    w.FormActivate();
    EXPECT_EQ(w.shownCode(), QStringLiteral("100001"));  // starts on the first supplier
    EXPECT_EQ(w.amountValues.at(0)->text(), QStringLiteral("0"));
    EXPECT_EQ(w.Q_Docs.rowCount(), 0);

    // Lower case on purpose: the stored mnemonic is KDYY and must still be found.
    w.tKey->setText(QStringLiteral("kdyy"));
    w.keyChanged();
    // isHidden reads the picker's own state. isVisible would also depend on the parent window,
    // which this test never shows.
    EXPECT_FALSE(w.picker->isHidden());
    ASSERT_EQ(w.Q_Partners.rowCount(), 1);
    w.btnPickOkClick();
    EXPECT_TRUE(w.picker->isHidden());
    EXPECT_EQ(w.shownCode(), QStringLiteral("100002"));
    EXPECT_EQ(w.infoValues.at(0)->text(), QStringLiteral("康达医药"));
    EXPECT_EQ(w.amountValues.at(0)->text(), QStringLiteral("300"));
    EXPECT_EQ(w.amountValues.at(2)->text(), QStringLiteral("0.00"));  // no ledger row
    ASSERT_EQ(w.Q_Docs.rowCount(), 1);
    EXPECT_EQ(w.Q_Lines.rowCount(), 1);
    EXPECT_TRUE(w.viewDocument());
    ASSERT_EQ(viewed.size(), 1u);

    // The picker's filter moves on to another supplier, but remark and log stay with the one shown.
    w.tKey->setText(QStringLiteral("普通"));
    w.keyChanged();
    // Hidden without a pick, so the shown code must still be 100002 although the picker now lists
    // someone else.
    w.picker->hide();
    w.pages->setCurrentIndex(1);
    w.tNote->setPlainText(QStringLiteral("  月结客户  "));
    w.btnSaveNoteClick();
    // The blanks around the remark are trimmed before it is stored.
    EXPECT_EQ(getSqlValue(QStringLiteral("select ghs_note from jxc_ghsxx where ghs_sn='100002'")), QStringLiteral("月结客户"));

    // Stands in for running the dialog modally. The cast holds because the hook is set just before
    // btnLogAddClick, which opens a PartnerLogDialog. The empty click must leave the dialog
    // usable, since the second click on the same object is the one that saves.
    w.runModal = [](QDialog& d) {
        auto& log = static_cast<PartnerLogDialog&>(d);
        log.FormActivate();
        log.btnOKClick();  // empty first
        log.tNote->setPlainText(QStringLiteral("催款'一次"));
        log.btnOKClick();
        return int(d.result());
    };
    w.btnLogAddClick();
    EXPECT_TRUE(prompt->saw(QStringLiteral("联系内容必须填写！")));
    ASSERT_EQ(w.Q_Log.rowCount(), 1);
    EXPECT_EQ(getSqlValue(QStringLiteral("select ghs_sn from jxc_ghslx")), QStringLiteral("100002"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select lx_note from jxc_ghslx")), filterStr2(QStringLiteral("催款'一次")));
    EXPECT_EQ(getSqlValue(QStringLiteral("select lx_rq from jxc_ghslx")), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));

    // The answer has to be queued before the click, because the delete asks for confirmation while
    // the handler runs.
    prompt->answers.push_back(Prompt::Answer::Yes);
    w.btnLogDelClick();
    EXPECT_TRUE(prompt->saw(QStringLiteral("您确定要删除该联系信息吗！")));
    EXPECT_EQ(w.Q_Log.rowCount(), 0);
}

TEST_F(AccountsTest, SalesmanDiaryRefusesAnEmptyEntry)
{
    // The 0 passed below as row id means a new entry. A refusal comes back as its message and
    // success as an empty string; a text of blanks counts as empty.
    const QString salesman = QStringLiteral("1001");
    EXPECT_EQ(savePartnerLog(AccountKind::Salesman, 0, salesman, QStringLiteral("2026-02-01"), QStringLiteral("   "), {}),
              QStringLiteral("日志内容必须填写！"));
    EXPECT_EQ(savePartnerLog(AccountKind::Salesman, 0, salesman, QStringLiteral("2026-02-01"), QStringLiteral("拜访客户"), {}), QString());
    const qint64 id = getSqlValue(QStringLiteral("select id from jxc_ywyrz")).toLongLong();
    // Given a row id, the dialog loads that entry and OK writes back to it.
    TF_Ywyrz_Modi d(id);
    d.FormActivate();
    EXPECT_EQ(d.tNote->toPlainText(), QStringLiteral("拜访客户"));
    EXPECT_EQ(d.dRq->date(), QDate(2026, 2, 1));
    d.tNote->setPlainText(QStringLiteral("拜访两家客户"));
    EXPECT_TRUE(d.btnOKClick());
    EXPECT_EQ(getSqlValue(QStringLiteral("select rz_note from jxc_ywyrz where u_sn='1001'")), QStringLiteral("拜访两家客户"));
}

}  // namespace

namespace {

TEST_F(AccountsTest, EscHidesThePickerBeforeItClosesTheView)
{
    TF_Khzhgl w;
    int rejected = 0;
    // Counts how often the view is really closed, as opposed to just losing its picker.
    QObject::connect(&w, &QDialog::rejected, [&] { ++rejected; });
    w.FormActivate();
    // Clears the shown code first, so that 100001 below can only come from the F5 pick.
    w.setShownCode({});
    w.keyChanged();
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_TRUE(w.picker->isHidden());
    EXPECT_EQ(w.shownCode(), QStringLiteral("100001"));
    // Opens the picker again, because F5 has just closed it and Esc needs one to hide.
    w.keyChanged();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.picker->isHidden());
    EXPECT_EQ(rejected, 0);
    w.setShownCode({});
    QTest::keyClick(&w, Qt::Key_F5);  // no picker: F5 does nothing
    EXPECT_TRUE(w.shownCode().isEmpty());
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(rejected, 1);
}

}  // namespace
