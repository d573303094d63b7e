#include <QApplication>
#include <QDate>
#include <QFocusEvent>
#include <QSqlQuery>
#include <QTableView>
#include <functional>
#include <memory>

#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/doccheck.h"
#include "core/doc/docwindow.h"
#include "core/doc/pendingpaid.h"
#include "core/doc/pendingtab.h"
#include "core/formats.h"
#include "core/ledger/posting.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "purchase/cgjh.h"
#include "purchase/cgth.h"
#include "purchase/cgthrules.h"
#include "purchase/purchaserules.h"
#include "sales/salesrules.h"
#include "sales/spdd.h"
#include "sales/spxs.h"
#include "sales/xsddrules.h"
#include "sales/xsth.h"
#include "sales/xsthrules.h"
#include "tests/support/testdb.h"

// What a pending document has paid once its lines change on the pending tab, and what its approval
// then books: nothing on account stays nothing, the whole follows the total, a part stays, never
// beyond the total; an editor or picker closed with 取消 changes nothing.

namespace {

// How one kind's pending document is laid out and how its approval shows in the books.
struct Kind {
    const char* name;
    std::function<std::unique_ptr<DocWindow>()> make;
    QString p;           // the line columns' prefix: ls_sl, jh_sl, th_sl
    QVariantMap line;    // what its lines carry beyond the common columns
    QVariantMap header;  // what its header carries beyond the common columns
    double cash;         // the cash journal's sign of what was paid: in +1, out -1, none 0
    double owes;         // the partner's balance's sign of the rest: +1, -1, none 0
    QString balance;     // the partner's balance
    // The kind's line editor's own writer on a pending line: goods `g` at `sl` × `dj`.
    std::function<void(qint64 id, const QString& number, const char* g, double sl, double dj)> write;
};

class PendingPaidTest : public AdminDbTest {
public:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        loadSysPara();
        csKc = QStringLiteral("0");
        csSpck = QStringLiteral("0");
        csXsjgts = QStringLiteral("1");
        csFzdw = QStringLiteral("0");
        for (const char* g : {"10000001", "10000002", "10000003"}) {
            const QString gSn = QLatin1String(g);
            execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_sptm,g_sj,g_lsj,g_kc,g_pjjj,g_jj,g_cgpl,g_xspl) "
                                   "values (?,?,'','盒',?,10,12,500,5,5,0,0)"),
                    {gSn, QStringLiteral("药品") + gSn, gSn});
            execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values (?,'100001',500,500,5,0)"), {gSn});
            execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_scrq,t_mjph,t_sl,t_jhrq) "
                                   "values (?,'100001','B1','2099-01','2025-01-01','',500,'2025-01-01')"),
                    {gSn});
        }
    }

    void addLine(const Kind& kind, const DocKind& k, const QString& number, const char* g, double sl, double dj)
    {
        QVariantMap row{{k.lineColumn(), number},
                        {QStringLiteral("g_sn"), QLatin1String(g)},
                        {kind.p + QStringLiteral("_sl"), sl},
                        {kind.p + QStringLiteral("_zsl"), sl},
                        {kind.p + QStringLiteral("_dj"), dj},
                        {kind.p + QStringLiteral("_je"), sl * dj},
                        {kind.p + QStringLiteral("_zje"), sl * dj},
                        {kind.p + QStringLiteral("_dzl"), 1},
                        {QStringLiteral("dw_name"), QStringLiteral("盒")},
                        {QStringLiteral("t_ph"), QStringLiteral("B1")},
                        {QStringLiteral("t_yxq"), QStringLiteral("2099-01")},
                        {QStringLiteral("t_scrq"), QStringLiteral("2025-01-01")},
                        {QStringLiteral("t_mjph"), QStringLiteral("")},
                        {QStringLiteral("a_name"), adminName}};
        for (auto it = kind.line.begin(); it != kind.line.end(); ++it)
            row.insert(it.key(), it.key().endsWith(QLatin1String("_cksl")) ? QVariant(sl) : it.value());
        insertRow(k.lines, row);
    }

    struct Line {
        const char* g;
        double sl, dj;
    };
    // A pending document of the lines given (by default two, 12.50 and 8.00) stating `total`, of
    // which `paid` was paid.
    void addDocument(const Kind& kind, const DocKind& k, const QString& number, double paid, double total = 20.5,
                     const QList<Line>& lines = {{"10000001", 1, 12.5}, {"10000002", 1, 8}})
    {
        const double sign = k.negated ? -1 : 1;
        QVariantMap row{{k.number, number},
                        {k.head.date, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))},
                        {k.head.partner, QStringLiteral("100001")},
                        {k.head.warehouse, QStringLiteral("100001")},
                        {k.head.handler, QStringLiteral("1001")},
                        {k.head.payable, sign * total},
                        {k.head.paid, sign * paid},
                        {k.head.settlement, 1},
                        {k.status, 0},
                        {QStringLiteral("a_name"), adminName}};
        if (!k.head.account.isEmpty())
            row.insert(k.head.account, QStringLiteral("现金"));
        for (auto it = kind.header.begin(); it != kind.header.end(); ++it)
            row.insert(it.key(), it.value());
        insertRow(k.header, row);
        for (const Line& l : lines)
            addLine(kind, k, number, l.g, l.sl, l.dj);
        // As saving keeps what the clerk set beside the header.
        docKeepPaidSet(k, number);
    }

    double value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
};

// What a line editor confirms for goods `g` at `sl` × `dj`, in its batch.
SaleLineValues saleLine(double sl, double dj)
{
    SaleLineValues v;
    v.unit = QStringLiteral("盒");
    v.price = v.taxdj = dj;
    v.sl = sl;
    v.total = sl * dj;
    v.lsj = 12;
    v.ph = QStringLiteral("B1");
    v.yxq = QStringLiteral("2099-01");
    v.scrq = QStringLiteral("2025-01-01");
    return v;
}

LineValues purchaseLine(double sl, double dj)
{
    LineValues v;
    v.unit = QStringLiteral("盒");
    v.calc.p = dj;
    v.calc.q = sl;
    v.calc.priceChanged();
    v.ph = QStringLiteral("B1");
    v.yxq = QStringLiteral("2099-01");
    v.scrq = QStringLiteral("2025-01-01");
    return v;
}

XsthLineValues returnLine(double sl, double dj)
{
    XsthLineValues v;
    v.unit = QStringLiteral("盒");
    v.price = v.taxPrice = dj;
    v.quantity = sl;
    v.retail = 12;
    v.ph = QStringLiteral("B1");
    v.yxq = QStringLiteral("2099-01");
    v.scrq = QStringLiteral("2025-01-01");
    return v;
}

// The kinds whose pending lines change on their pending tab and whose header states them.
QList<Kind> allKinds()
{
    const QString ck = QStringLiteral("100001");
    return {
        {"sale", [] { return std::make_unique<TF_Spxs>(); }, QStringLiteral("ls"),
         {{"ls_cksl", 0}, {"t_zp", ""}, {"ls_cbj", 5}, {"ls_zcb", 5}, {"g_zhxs", 1}, {"ls_lsj", 12}},
         {{"ls_dhbz", 0}, {"ls_yhje", 0}}, 1, 1, QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'"),
         [ck](qint64 id, const QString&, const char* g, double sl, double dj) {
             writeSaleLine(spxsKind(), id, QLatin1String(g), ck, saleLine(sl, dj), true);
         }},
        {"sales order", [] { return std::make_unique<TF_Spdd>(); }, QStringLiteral("ls"), {{"t_zp", ""}, {"ls_dhbz", 0}, {"ls_lsj", 12}},
         {{"ls_dhbz", 0}, {"ls_yhje", 0}}, 0, 0, QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'"),
         [ck](qint64 id, const QString&, const char* g, double sl, double dj) {
             writeSaleLine(spddKind(), id, QLatin1String(g), ck, saleLine(sl, dj), true);
         }},
        {"purchase receipt", [] { return std::make_unique<TF_Cgjh>(); }, QStringLiteral("jh"), {{"g_zhxs", 1}}, {{"j_yhje", 0}}, -1, 1,
         QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'"),
         [](qint64 id, const QString& n, const char* g, double sl, double dj) { writeReceiptLine(id, QLatin1String(g), purchaseLine(sl, dj), n); }},
        {"customer return", [] { return std::make_unique<TF_Xsth>(); }, QStringLiteral("th"),
         {{"th_cbj", 5}, {"th_zcb", 5}, {"g_zhxs", 1}, {"th_lsj", 12}}, {{"th_qk", 0}}, -1, -1,
         QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'"),
         [ck](qint64 id, const QString& n, const char* g, double sl, double dj) {
             writeXsthLine(id, QLatin1String(g), ck, returnLine(sl, dj), n);
         }},
        {"purchase return", [] { return std::make_unique<TF_Cgth>(); }, QStringLiteral("th"), {{"g_zhxs", 1}}, {{"th_qk", 0}}, 1, -1,
         QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'"),
         [](qint64 id, const QString& n, const char* g, double sl, double dj) { writeReturnLine(id, QLatin1String(g), purchaseLine(sl, dj), n); }},
    };
}

// Selects the document on the pending tab, and on it the line of goods `g`.
void selectLine(DocWindow& w, const QString& number, const char* g)
{
    DocPendingTab& tab = *w.pendingTab;
    tab.search();
    tab.select(number);
    ASSERT_EQ(tab.currentNumber(), number);
    for (int r = 0; r < tab.Q_Shsp.rowCount(); ++r)
        if (tab.lineGoods(r) == QLatin1String(g))
            tab.gridShsp->view()->selectRow(r);
    ASSERT_EQ(tab.lineGoods(tab.currentLineRow()), QLatin1String(g));
}

// The clerk's approval dialog: the amount field focused as it opens, approved as shown.
int approveAsShown(QDialog& d)
{
    auto* c = qobject_cast<TF_DocCheck*>(&d);
    if (!c)
        return QDialog::Rejected;
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(c->tsfje, &in);
    return c->btnOKClick() == DocResult::Done ? QDialog::Accepted : QDialog::Rejected;
}

}  // namespace

TEST_F(PendingPaidTest, ALineChangeKeepsWhatWasPaidAndTheApprovalBooksIt)
{
    const QList<Kind> kinds = allKinds();
    // A line change of the document of 20.50 (12.50 and 8.00): what it then comes to.
    struct Change {
        const char* name;
        double total;
        std::function<void(PendingPaidTest&, const Kind&, DocWindow&, const QString&)> run;
    };
    const QList<Change> changes = {
        {"the line of 8.00 deleted", 12.5,
         [](PendingPaidTest&, const Kind&, DocWindow& w, const QString& n) {
             selectLine(w, n, "10000002");
             w.btnDelSpClick();
         }},
        // What an editor and a picker leave before the window refreshes the document.
        {"the line of 8.00 edited to two", 28.5,
         [](PendingPaidTest&, const Kind& kind, DocWindow& w, const QString& n) {
             const DocKind& k = w.kind();
             selectLine(w, n, "10000002");
             execSql(QStringLiteral("update %1 set %2_sl=2, %2_zsl=2, %2_je=16, %2_zje=16 where %3=? and g_sn='10000002'")
                         .arg(k.lines, kind.p, k.lineColumn()),
                     {n});
             w.pendingTab->refreshAfterLineChange(true);
         }},
        {"a line of 5.00 added", 25.5,
         [](PendingPaidTest& t, const Kind& kind, DocWindow& w, const QString& n) {
             selectLine(w, n, "10000002");
             t.addLine(kind, w.kind(), n, "10000003", 1, 5);
             w.pendingTab->refreshAfterLineChange(true);
         }},
        {"the editor and the picker closed with 取消", 20.5,
         [](PendingPaidTest&, const Kind&, DocWindow& w, const QString& n) {
             selectLine(w, n, "10000002");
             w.runModal = [](QDialog&) { return int(QDialog::Rejected); };
             w.btnModiSpClick();
             w.btnAddSpClick();
         }},
    };
    // What was paid of the 20.50; paid beyond the total stays while the total allows it.
    const QList<std::pair<const char*, double>> payments = {{"on account", 0}, {"paid whole", 20.5}, {"paid in part", 15}, {"paid beyond", 25}};
    // Nothing written leaves the paid as it was, beyond the total too.
    const auto expectedPaid = [](double paid, double total) {
        if (total == 20.5)
            return paid;
        if (paid == 0)
            return 0.0;
        if (paid == 20.5)
            return total;
        return std::min(paid, total);
    };

    int serial = 0;
    for (const Kind& kind : kinds) {
        for (const Change& change : changes) {
            for (const auto& [paymentName, paid] : payments) {
                for (const bool all : {false, true}) {
                    SCOPED_TRACE(QStringLiteral("%1, %2, %3, %4")
                                     .arg(QLatin1String(kind.name), QString::fromUtf8(change.name), QLatin1String(paymentName),
                                          all ? QStringLiteral("审核全部") : QStringLiteral("the dialog"))
                                     .toStdString());
                    std::unique_ptr<DocWindow> w = kind.make();
                    w->runModal = [](QDialog&) { return int(QDialog::Rejected); };
                    w->runReport = [](const Report&, bool) { return true; };
                    w->FormActivate();
                    const DocKind& k = w->kind();
                    const QString n = k.prefix + QString::number(2501000000 + ++serial);
                    addDocument(kind, k, n, paid);
                    const double sign = k.negated ? -1 : 1;

                    change.run(*this, kind, *w, n);
                    const double after = expectedPaid(paid, change.total);
                    EXPECT_NEAR(sign * value(QStringLiteral("select %1 from %2 where %3=?").arg(k.head.payable, k.header, k.number), {n}),
                                change.total, 1e-9);
                    EXPECT_NEAR(sign * value(QStringLiteral("select %1 from %2 where %3=?").arg(k.head.paid, k.header, k.number), {n}), after,
                                1e-9);

                    const double balanceBefore = value(kind.balance);
                    w->pendingTab->search();
                    w->pendingTab->select(n);
                    if (all) {
                        w->checkAllClick();
                    } else {
                        w->runModal = approveAsShown;
                        w->checkPendingClick();
                    }
                    ASSERT_EQ(value(QStringLiteral("select %1 from %2 where %3=?").arg(k.status, k.header, k.number), {n}), 1)
                        << prompt->texts().join(QLatin1Char('|')).toStdString();
                    EXPECT_NEAR(value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh where gl_djh=?"), {n}), kind.cash * after,
                                1e-9);
                    EXPECT_NEAR(value(kind.balance) - balanceBefore, kind.owes * (change.total - after), 1e-9);
                    prompt->clear();
                }
            }
        }
    }
}

// A chain of line changes on the pending tab, each through the window's own path (删除商品, the
// picker's lines, the line editor's writer): what the clerk set survives it, capped while the total
// lies below it and back as set once it rises; only the whole follows the total. The dialog shows
// and the approval books what the clerk set, and the partner owes the rest.
TEST_F(PendingPaidTest, WhatTheClerkPaidSurvivesAChainOfLineChanges)
{
    const QList<Kind> kinds = allKinds();
    using Run = std::function<void(PendingPaidTest&, const Kind&, DocWindow&, const QString&)>;
    const auto removed = [](const char* g) -> Run {
        return [g](PendingPaidTest&, const Kind&, DocWindow& w, const QString& n) {
            selectLine(w, n, g);
            w.btnDelSpClick();
        };
    };
    const auto added = [](const char* g, double dj) -> Run {
        return [g, dj](PendingPaidTest& t, const Kind& kind, DocWindow& w, const QString& n) {
            selectLine(w, n, "10000002");
            t.addLine(kind, w.kind(), n, g, 1, dj);
            w.pendingTab->refreshAfterLineChange(true);
        };
    };
    const auto edited = [](const char* g, double sl, double dj) -> Run {
        return [g, sl, dj](PendingPaidTest& t, const Kind& kind, DocWindow& w, const QString& n) {
            const DocKind& k = w.kind();
            selectLine(w, n, g);
            kind.write(qint64(t.value(QStringLiteral("select id from %1 where %2=? and g_sn=?").arg(k.lines, k.lineColumn()), {n, QLatin1String(g)})),
                       n, g, sl, dj);
            w.pendingTab->refreshAfterLineChange(true);
        };
    };
    struct Step {
        double total;  // what the document comes to after it
        Run run;
    };
    // Each starts from 12.50 + 8.00 = 20.50.
    const QList<std::pair<const char*, QList<Step>>> chains = {
        {"delete then add back", {{8, removed("10000001")}, {20.5, added("10000001", 12.5)}}},
        {"price down then up", {{14.25, edited("10000001", 1, 6.25)}, {20.5, edited("10000001", 1, 12.5)}}},
        {"quantity down then up", {{14.25, edited("10000001", 0.5, 12.5)}, {20.5, edited("10000001", 1, 12.5)}}},
        {"three changes in a row", {{8, removed("10000001")}, {16, edited("10000002", 2, 8)}, {28.5, added("10000001", 12.5)}}},
    };
    const QList<std::pair<const char*, double>> payments = {
        {"on account", 0}, {"paid whole", 20.5}, {"paid in part above the lowered total", 15}, {"paid in part below it", 5}};

    int serial = 0;
    for (const Kind& kind : kinds) {
        for (const auto& [chainName, steps] : chains) {
            for (const auto& [paymentName, paid] : payments) {
                for (const bool all : {false, true}) {
                    SCOPED_TRACE(QStringLiteral("%1, %2, %3, %4")
                                     .arg(QLatin1String(kind.name), QLatin1String(chainName), QLatin1String(paymentName),
                                          all ? QStringLiteral("审核全部") : QStringLiteral("the dialog"))
                                     .toStdString());
                    std::unique_ptr<DocWindow> w = kind.make();
                    w->runModal = [](QDialog&) { return int(QDialog::Rejected); };
                    w->runReport = [](const Report&, bool) { return true; };
                    w->FormActivate();
                    const DocKind& k = w->kind();
                    const QString n = k.prefix + QString::number(2503000000 + ++serial);
                    addDocument(kind, k, n, paid);
                    const double sign = k.negated ? -1 : 1;

                    double total = 20.5, after = paid;
                    for (const Step& step : steps) {
                        step.run(*this, kind, *w, n);
                        total = step.total;
                        after = paid == 20.5 ? total : std::min(paid, total);
                        EXPECT_NEAR(sign * value(QStringLiteral("select %1 from %2 where %3=?").arg(k.head.payable, k.header, k.number), {n}),
                                    total, 1e-9);
                        EXPECT_NEAR(sign * value(QStringLiteral("select %1 from %2 where %3=?").arg(k.head.paid, k.header, k.number), {n}),
                                    after, 1e-9)
                            << "at " << total;
                    }

                    const double balanceBefore = value(kind.balance);
                    w->pendingTab->search();
                    w->pendingTab->select(n);
                    QString shown;
                    if (all) {
                        w->checkAllClick();
                    } else {
                        w->runModal = [&shown](QDialog& d) {
                            if (auto* check = qobject_cast<TF_DocCheck*>(&d)) {
                                QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
                                QApplication::sendEvent(check->tsfje, &in);
                                shown = check->tsfje->text();
                            }
                            return approveAsShown(d);
                        };
                        w->checkPendingClick();
                        if (kind.cash != 0)  // an order approves without the amounts
                            EXPECT_EQ(shown, QString::number(after, 'f', 2));
                    }
                    ASSERT_EQ(value(QStringLiteral("select %1 from %2 where %3=?").arg(k.status, k.header, k.number), {n}), 1)
                        << prompt->texts().join(QLatin1Char('|')).toStdString();
                    EXPECT_NEAR(value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh where gl_djh=?"), {n}), kind.cash * after,
                                1e-9);
                    EXPECT_NEAR(value(kind.balance) - balanceBefore, kind.owes * (total - after), 1e-9);
                    prompt->clear();
                }
            }
        }
    }
}

// A document paid in full whose lines come to a fraction of a cent, approved through the dialog
// that shows the amount to the cent and is left untouched, or by 审核全部: its lines state the
// rounding as the settlement's difference is stated (a difference line, or spread over its lines),
// its header states them, the cash journal books what the dialog showed and the partner's balance
// stays at exactly 0.
TEST_F(PendingPaidTest, AnAmountLeftUntouchedInTheDialogIsPostedAsShown)
{
    const QList<Kind> kinds = allKinds();
    struct Case {
        int kind;  // of allKinds()
        QList<Line> lines;
        double cents;
        QString shown;
    };
    QList<Line> receipt;
    // Twenty lines at prices of three decimals: 19 × 5.123 + 0.48 × 21.499 = 107.65652.
    for (int i = 0; i < 19; ++i)
        receipt << Line{"10000001", 1, 5.123};
    receipt << Line{"10000002", 0.48, 21.499};
    // 2.5 at 7.83 (9.00 at a discount rate of 0.87) comes to 19.575.
    const QList<Line> sale{{"10000001", 2.5, 7.83}};
    const QList<Line> small{{"10000002", 1, 7.98797}};
    const QList<Case> cases = {
        {2, receipt, 107.66, QStringLiteral("107.66")}, {2, small, 7.99, QStringLiteral("7.99")}, {0, sale, 19.58, QStringLiteral("19.58")},
        {3, sale, 19.58, QStringLiteral("19.58")},      {4, small, 7.99, QStringLiteral("7.99")},
    };
    int serial = 0;
    for (const char* way : {"1", "0"}) {
        for (const Case& c : cases) {
            for (const bool all : {false, true}) {
                const Kind& kind = kinds.at(c.kind);
                SCOPED_TRACE(QStringLiteral("%1, cs_xsjgts %2, %3")
                                 .arg(QLatin1String(kind.name), QLatin1String(way), all ? QStringLiteral("审核全部") : QStringLiteral("the dialog"))
                                 .toStdString());
                csXsjgts = QLatin1String(way);
                std::unique_ptr<DocWindow> w = kind.make();
                w->FormActivate();
                const DocKind& k = w->kind();
                const QString n = k.prefix + QString::number(2502000000 + ++serial);
                double total = 0;
                for (const Line& l : c.lines)
                    total += l.sl * l.dj;
                addDocument(kind, k, n, total, total, c.lines);
                const double balanceBefore = value(kind.balance);
                w->pendingTab->search();
                w->pendingTab->select(n);
                QString shown;
                w->runModal = [&shown](QDialog& d) {
                    if (auto* check = qobject_cast<TF_DocCheck*>(&d)) {
                        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
                        QApplication::sendEvent(check->tsfje, &in);
                        shown = check->tsfje->text();
                    }
                    return approveAsShown(d);
                };
                if (all) {
                    w->checkAllClick();
                } else {
                    w->checkPendingClick();
                    EXPECT_EQ(shown, c.shown);
                }
                ASSERT_EQ(value(QStringLiteral("select %1 from %2 where %3=?").arg(k.status, k.header, k.number), {n}), 1)
                    << prompt->texts().join(QLatin1Char('|')).toStdString();
                const double sign = k.negated ? -1 : 1;
                EXPECT_NEAR(sign * value(QStringLiteral("select %1 from %2 where %3=?").arg(k.head.paid, k.header, k.number), {n}), c.cents, 1e-9);
                EXPECT_NEAR(sign * value(QStringLiteral("select %1 from %2 where %3=?").arg(k.head.payable, k.header, k.number), {n}), c.cents,
                            1e-9);
                EXPECT_NEAR(value(QStringLiteral("select sum(%1) from %2 where %3=?").arg(k.lineTotal, k.lines, k.lineColumn()), {n}), c.cents,
                            1e-9);
                // The difference line carries the rounding, or no line does.
                EXPECT_EQ(value(QStringLiteral("select count(*) from %1 where g_sn='00000000' and %2=?").arg(k.lines, k.lineColumn()), {n}),
                          way == QLatin1String("1") ? 1 : 0);
                EXPECT_NEAR(value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh where gl_djh=?"), {n}), kind.cash * c.cents, 1e-9);
                EXPECT_NEAR(value(kind.balance) - balanceBefore, 0, 1e-9);
                prompt->clear();
            }
        }
    }
}

// Four sales of 19.575 each, approved as the dialog shows them: the cash account holds what the
// drawer took, 4 × 19.58.
TEST_F(PendingPaidTest, FourSalesOfAFractionOfACentLeaveTheCashAccountAsTheDrawer)
{
    const Kind sale = allKinds().at(0);
    for (const char* way : {"1", "0"}) {
        SCOPED_TRACE(way);
        csXsjgts = QLatin1String(way);
        execSql(QStringLiteral("delete from jxc_xjyh"));
        std::unique_ptr<DocWindow> w = sale.make();
        w->runModal = approveAsShown;
        w->FormActivate();
        const DocKind& k = w->kind();
        for (int i = 0; i < 4; ++i) {
            const QString n = k.prefix + QString::number(2503000000 + 10 * (way[0] - '0') + i);
            addDocument(sale, k, n, 19.575, 19.575, {{"10000001", 2.5, 7.83}});
            w->pendingTab->search();
            w->pendingTab->select(n);
            w->checkPendingClick();
        }
        EXPECT_NEAR(value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh")), 78.32, 1e-9);
        EXPECT_NEAR(value(QStringLiteral("select xj_ljje from jxc_xjyh where id=(select max(id) from jxc_xjyh)")), 78.32, 1e-9);
    }
}

// Approved to the cent, taken back, a box of 7.83 added on the pending tab and approved again, by
// the dialog as shown or 审核全部: the reversal takes back what the approval added to reach the cent
// (no stray difference line, the lines and header at what the clerk typed), so the whole paid
// follows the new total and a part stays as the clerk set it.
TEST_F(PendingPaidTest, TheApprovalsCentGoesWithItsReversal)
{
    const QList<Kind> kinds = allKinds();
    struct Case {
        const char* name;
        QList<Line> lines;
        double goods, after;  // the lines' sum, and the cent the box brings it to
    };
    const QList<Case> cases = {
        {"2.5 × 9.00 at 0.87", {{"10000001", 2.5, 7.83}}, 19.575, 27.41},
        {"3 × 3.333", {{"10000001", 3, 3.333}}, 9.999, 17.83},
        // 平摊法 brings these to 21.00, 6.25 and 8.63 at the approval: the cent each moved is its own.
        {"2 × 10.4975, 6.25 and 2 × 4.318", {{"10000001", 2, 10.4975}, {"10000002", 1, 6.25}, {"10000001", 2, 4.318}}, 35.881, 43.71},
    };
    int serial = 0;
    for (const char* way : {"1", "0"}) {
        csXsjgts = QLatin1String(way);
        for (const int kindIndex : {0, 2, 3, 4}) {
            const Kind& kind = kinds.at(kindIndex);
            for (const Case& c : cases) {
                for (const bool whole : {true, false}) {
                    for (const bool all : {false, true}) {
                        SCOPED_TRACE(QStringLiteral("%1, %2, cs_xsjgts %3, %4, %5")
                                         .arg(QLatin1String(kind.name), QString::fromUtf8(c.name), QLatin1String(way),
                                              whole ? QStringLiteral("paid whole") : QStringLiteral("5.00 paid"),
                                              all ? QStringLiteral("审核全部") : QStringLiteral("the dialog"))
                                         .toStdString());
                        std::unique_ptr<DocWindow> w = kind.make();
                        w->runReport = [](const Report&, bool) { return true; };
                        w->FormActivate();
                        const DocKind& k = w->kind();
                        const QString n = k.prefix + QString::number(2504000000 + ++serial);
                        const double paid = whole ? c.goods : 5;
                        addDocument(kind, k, n, paid, c.goods, c.lines);
                        const auto lineTotals = [&] {
                            QStringList out;
                            QSqlQuery& q = openSelect(QStringLiteral("select %1 from %2 where %3=? and g_sn<>'00000000' order by id")
                                                          .arg(k.lineTotal, k.lines, k.lineColumn()),
                                                      {n});
                            while (q.next())
                                out << QString::number(q.value(0).toDouble(), 'f', 6);
                            q.finish();
                            return out;
                        };
                        const QStringList asTyped = lineTotals();
                        const double sign = k.negated ? -1 : 1;
                        const auto header = [&](const QString& column) {
                            return sign * value(QStringLiteral("select %1 from %2 where %3=?").arg(column, k.header, k.number), {n});
                        };
                        const auto approve = [&] {
                            w->pendingTab->search();
                            w->pendingTab->select(n);
                            w->runModal = approveAsShown;
                            if (all)
                                w->checkAllClick();
                            else
                                w->checkPendingClick();
                            return value(QStringLiteral("select %1 from %2 where %3=?").arg(k.status, k.header, k.number), {n}) == 1;
                        };
                        ASSERT_TRUE(approve()) << prompt->texts().join(QLatin1Char('|')).toStdString();
                        const DocOutcome back = answering([&](const ApprovalRequest& r) { return unapproveDocument(k, n, r); }, {},
                                                          [](const QString&) { return true; });
                        ASSERT_EQ(back.result, DocResult::Done) << back.message.toStdString();

                        EXPECT_EQ(value(QStringLiteral("select count(*) from %1 where g_sn='00000000' and %2=?").arg(k.lines, k.lineColumn()), {n}),
                                  0);
                        EXPECT_NEAR(value(QStringLiteral("select sum(%1) from %2 where %3=?").arg(k.lineTotal, k.lines, k.lineColumn()), {n}),
                                    c.goods, 1e-9);
                        // A return's reversal restates its lines from what it gives back (setReturnYhsp).
                        if (!k.negated || way == std::string("1"))
                            EXPECT_EQ(lineTotals(), asTyped) << "each line back at its own figure";
                        EXPECT_NEAR(header(k.head.payable), c.goods, 1e-9);
                        EXPECT_NEAR(header(k.head.paid), paid, 1e-9);

                        selectLine(*w, n, "10000001");
                        addLine(kind, k, n, "10000002", 1, 7.83);
                        w->pendingTab->refreshAfterLineChange(true);
                        const double balanceBefore = value(kind.balance);
                        ASSERT_TRUE(approve()) << prompt->texts().join(QLatin1Char('|')).toStdString();
                        const double cash = whole ? c.after : 5;
                        EXPECT_NEAR(header(k.head.paid), cash, 1e-9);
                        EXPECT_NEAR(value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh where gl_djh=?"), {n}), kind.cash * cash,
                                    1e-9);
                        EXPECT_NEAR(value(kind.balance) - balanceBefore, kind.owes * (c.after - cash), 1e-9);
                        prompt->clear();
                    }
                }
            }
        }
    }
}

// A document taken back while the approval's cent line stayed (header 19.58 over 19.575 of goods and
// a line of +0.005), paid whole: a box added on the pending tab counts that line once, and the
// paid follows the new whole, change after change: goods an earlier change left at a fraction of
// a cent (8.613, paid 8.61) were paid whole at their own cents, not at 8.62 with the line.
TEST_F(PendingPaidTest, ACentLineTheHeaderTookInCountsOnce)
{
    const QList<Kind> kinds = allKinds();
    struct Change {
        bool add;  // a box of 10000002 at 7.83 added, else the line of 10000001 edited to sl × 7.83
        double sl, payable, paid;
    };
    const QList<std::pair<const char*, QList<Change>>> chains = {
        {"a box added", {{true, 1, 27.405, 27.41}}},
        {"the line lowered to a fraction of a cent, then a box added", {{false, 1.1, 8.613, 8.61}, {true, 1, 16.443, 16.44}}},
        {"the line lowered, then raised", {{false, 1.1, 8.613, 8.61}, {false, 3, 23.49, 23.49}}},
    };
    int serial = 0;
    for (const int kindIndex : {0, 2}) {
        const Kind& kind = kinds.at(kindIndex);
        for (const auto& [name, changes] : chains) {
            SCOPED_TRACE(std::string(kind.name) + ", " + name);
            std::unique_ptr<DocWindow> w = kind.make();
            w->runModal = [](QDialog&) { return int(QDialog::Rejected); };
            w->FormActivate();
            const DocKind& k = w->kind();
            const QString n = k.prefix + QString::number(2505000000 + ++serial);
            addDocument(kind, k, n, 19.58, 19.58, {{"10000001", 2.5, 7.83}});
            addLine(kind, k, n, "00000000", 0, 0);
            execSql(QStringLiteral("update %1 set %2=0.005, %3_je=0.005 where g_sn='00000000' and %4=?").arg(k.lines, k.lineTotal, kind.p, k.lineColumn()),
                    {n});
            for (const Change& c : changes) {
                selectLine(*w, n, "10000001");
                if (c.add)
                    addLine(kind, k, n, "10000002", 1, 7.83);
                else
                    kind.write(qint64(value(QStringLiteral("select id from %1 where %2=? and g_sn='10000001'").arg(k.lines, k.lineColumn()), {n})), n,
                               "10000001", c.sl, 7.83);
                w->pendingTab->refreshAfterLineChange(true);
                EXPECT_NEAR(value(QStringLiteral("select %1 from %2 where %3=?").arg(k.head.payable, k.header, k.number), {n}), c.payable, 1e-9);
                EXPECT_NEAR(value(QStringLiteral("select %1 from %2 where %3=?").arg(k.head.paid, k.header, k.number), {n}), c.paid, 1e-9)
                    << "at " << c.payable;
            }
        }
    }
}

// The approval dialog open at one station while another under the same login, holding the posting
// lock as its writers do, deletes the line of 8.00 (the header and the paid restated as the pending
// tab leaves them) or changes only the paid: 确定 as the dialog shows books nothing at the figures
// read before; the dialog shows the document as it now stands and the clerk's second 确定 books
// that. A document nobody changed is approved at the first 确定, the other station's wait aside.
TEST_F(PendingPaidTest, TheDialogBooksNoFigureAnotherStationChangedSinceItRead)
{
    struct Change {
        const char* name;
        bool deletesLine, changesPaid;
    };
    const QList<Change> changes = {{"the line of 8.00 deleted", true, false}, {"only the paid changed to 10.00", false, true},
                                   {"nothing changed", false, false}};
    int serial = 0;
    for (const Kind& kind : allKinds()) {
        if (kind.cash == 0)  // an order approves without the dialog
            continue;
        for (const Change& change : changes) {
            for (const double paid : {15.0, 20.5}) {
                SCOPED_TRACE(QStringLiteral("%1, %2, paid %3").arg(QLatin1String(kind.name), QString::fromUtf8(change.name)).arg(paid).toStdString());
                std::unique_ptr<DocWindow> w = kind.make();
                w->runReport = [](const Report&, bool) { return true; };
                w->FormActivate();
                const DocKind& k = w->kind();
                const QString n = k.prefix + QString::number(2504000000 + ++serial);
                addDocument(kind, k, n, paid);
                const double sign = k.negated ? -1 : 1;
                // What the document comes to and has paid once the other station is done: the whole
                // follows the total, a part is capped by it.
                const double total = change.deletesLine ? 12.5 : 20.5;
                const double after = change.changesPaid ? 10 : std::min(paid, total);
                const bool changed = change.deletesLine || change.changesPaid;

                const double balanceBefore = value(kind.balance);
                w->pendingTab->search();
                w->pendingTab->select(n);
                QStringList shown;
                QList<DocResult> presses;
                w->runModal = [&](QDialog& d) {
                    auto* c = qobject_cast<TF_DocCheck*>(&d);
                    if (!c)
                        return int(QDialog::Rejected);
                    shown << c->lyfje->text() + QLatin1Char('/') + QString::number(c->tsfje->value(), 'f', 2);
                    OtherWorkstation other(
                        *this,
                        [&](QSqlDatabase& db) {
                            QSqlQuery q(db);
                            bool ok = true;
                            if (change.deletesLine) {
                                q.prepare(QStringLiteral("delete from %1 where %2=? and g_sn='10000002'").arg(k.lines, k.lineColumn()));
                                q.addBindValue(n);
                                ok = q.exec();
                                q.prepare(QStringLiteral("update %1 set %2=?, %3=? where %4=?").arg(k.header, k.head.payable, k.head.paid, k.number));
                                q.addBindValue(sign * total);
                            } else {
                                q.prepare(QStringLiteral("update %1 set %2=? where %3=?").arg(k.header, k.head.paid, k.number));
                            }
                            if (changed) {
                                q.addBindValue(sign * after);
                                q.addBindValue(n);
                                ok = ok && q.exec();
                            }
                            return ok;
                        },
                        kPostingLockKey, 300);
                    EXPECT_EQ(other.waitHeld(), QString());
                    // Pressed while the other station still holds the lock: the approval waits for it.
                    presses << c->btnOKClick();
                    other.join();
                    if (presses.last() == DocResult::Refused) {
                        shown << c->lyfje->text() + QLatin1Char('/') + QString::number(c->tsfje->value(), 'f', 2);
                        presses << c->btnOKClick();
                    }
                    return presses.last() == DocResult::Done ? int(QDialog::Accepted) : int(QDialog::Rejected);
                };
                w->checkPendingClick();

                const QString before = formatJe(20.5) + QLatin1Char('/') + QString::number(paid, 'f', 2);
                const QString now = formatJe(total) + QLatin1Char('/') + QString::number(after, 'f', 2);
                if (changed) {
                    EXPECT_EQ(presses, (QList<DocResult>{DocResult::Refused, DocResult::Done}));
                    EXPECT_EQ(shown, (QStringList{before, now}));
                    EXPECT_TRUE(prompt->saw(k.docWord + QStringLiteral("“") + n + QStringLiteral("”已被修改，请核对修改后的金额和商品再审核！")))
                        << prompt->texts().join(QLatin1Char('|')).toStdString();
                } else {
                    EXPECT_EQ(presses, QList<DocResult>{DocResult::Done});
                    EXPECT_EQ(shown, QStringList{before});
                }
                ASSERT_EQ(value(QStringLiteral("select %1 from %2 where %3=?").arg(k.status, k.header, k.number), {n}), 1)
                    << prompt->texts().join(QLatin1Char('|')).toStdString();
                EXPECT_NEAR(value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh where gl_djh=?"), {n}), kind.cash * after, 1e-9);
                EXPECT_NEAR(value(kind.balance) - balanceBefore, kind.owes * (total - after), 1e-9);
                EXPECT_NEAR(value(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {n}), change.deletesLine ? 1 : 2, 1e-9);
                prompt->clear();
            }
        }
    }
}

// The remark a clerk typed is stored as typed whichever way the document is approved: the dialog
// confirms it as it shows it, as 审核全部 leaves it, with its points and every other character the
// remark box takes.
TEST_F(PendingPaidTest, TheDialogStoresTheRemarkAsTypedAs审核全部Does)
{
    const QString note = QStringLiteral("退回15.70元 (破损1/2盒) ~3天内^`");
    int serial = 0;
    for (const Kind& kind : allKinds()) {
        if (kind.cash == 0)  // an order approves without the dialog
            continue;
        for (const bool all : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (all ? ", 审核全部" : ", the dialog"));
            std::unique_ptr<DocWindow> w = kind.make();
            w->runModal = approveAsShown;
            w->runReport = [](const Report&, bool) { return true; };
            w->FormActivate();
            const DocKind& k = w->kind();
            const QString n = k.prefix + QString::number(2506000000 + ++serial);
            addDocument(kind, k, n, 20.5);
            execSql(QStringLiteral("update %1 set %2=? where %3=?").arg(k.header, k.head.note, k.number), {note, n});
            w->pendingTab->search();
            w->pendingTab->select(n);
            if (all)
                w->checkAllClick();
            else
                w->checkPendingClick();
            ASSERT_EQ(value(QStringLiteral("select %1 from %2 where %3=?").arg(k.status, k.header, k.number), {n}), 1)
                << prompt->texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(getSqlValue(QStringLiteral("select %1 from %2 where %3=?").arg(k.head.note, k.header, k.number), {n}), note);
            prompt->clear();
        }
    }
}

// A paid the approver typed is what the clerk set from then on: approved at 2.05 of 20.50
// 按实付款结算 (the rest let go), taken back and a box of 7.83 added, 审核全部 takes that box on top
// of the 2.05, whichever way the lines state the discount; typed with the rest owed, the 2.05 is a
// part and stays, the box owed.
TEST_F(PendingPaidTest, AnApprovalsTypedPaidIsWhatALineAddedAfterItsReversalComesOnTopOf)
{
    const QList<Kind> kinds = allKinds();
    struct Case {
        int jsfs;
        double paid, owed;  // what the second approval takes in cash and leaves owed of the 28.33
    };
    const QList<Case> cases = {{0, 9.88, 0}, {1, 2.05, 26.28}};
    int serial = 0;
    for (const char* way : {"1", "0"}) {
        csXsjgts = QLatin1String(way);
        for (const int kindIndex : {0, 2}) {
            const Kind& kind = kinds.at(kindIndex);
            for (const Case& c : cases) {
                SCOPED_TRACE(QStringLiteral("%1, cs_xsjgts %2, %3")
                                 .arg(QLatin1String(kind.name), QLatin1String(way), c.jsfs == 0 ? QStringLiteral("按实付款结算") : QStringLiteral("rest owed"))
                                 .toStdString());
                std::unique_ptr<DocWindow> w = kind.make();
                w->runReport = [](const Report&, bool) { return true; };
                w->FormActivate();
                const DocKind& k = w->kind();
                const QString n = k.prefix + QString::number(2506000000 + ++serial);
                addDocument(kind, k, n, 5);
                const DocApproval typed{c.jsfs, 2.05, QStringLiteral("现金"), {}};
                ASSERT_EQ(approveDocument(k, n, {.confirmed = &typed, .answeredAll = true}).result, DocResult::Done);
                const DocOutcome back = answering([&](const ApprovalRequest& r) { return unapproveDocument(k, n, r); }, {},
                                                  [](const QString&) { return true; });
                ASSERT_EQ(back.result, DocResult::Done) << back.message.toStdString();
                selectLine(*w, n, "10000001");
                addLine(kind, k, n, "10000003", 1, 7.83);
                w->pendingTab->refreshAfterLineChange(true);
                const double balanceBefore = value(kind.balance);
                w->pendingTab->search();
                w->pendingTab->select(n);
                w->runModal = approveAsShown;
                w->checkAllClick();
                ASSERT_EQ(value(QStringLiteral("select %1 from %2 where %3=?").arg(k.status, k.header, k.number), {n}), 1)
                    << prompt->texts().join(QLatin1Char('|')).toStdString();
                EXPECT_NEAR(value(QStringLiteral("select %1 from %2 where %3=?").arg(k.head.paid, k.header, k.number), {n}), c.paid, 1e-9);
                EXPECT_NEAR(value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh where gl_djh=?"), {n}), kind.cash * c.paid, 1e-9);
                EXPECT_NEAR(value(kind.balance) - balanceBefore, kind.owes * c.owed, 1e-9);
                prompt->clear();
            }
        }
    }
}

namespace {

// A paid confirmed in the dialog as it showed leaves what the clerk set as it was: the program may
// show less than that (a discount above the goods brought it to nothing) and a later line change
// goes on from the clerk's figure. Typed anew, the paid is what the clerk set from then on.
TEST_F(PendingPaidTest, APaidConfirmedAsShownLeavesWhatTheClerkSet)
{
    const QList<Kind> kinds = allKinds();
    int serial = 0;
    for (const int kindIndex : {0, 2}) {
        const Kind& kind = kinds.at(kindIndex);
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (typed ? ", typed" : ", as shown"));
            std::unique_ptr<DocWindow> w = kind.make();
            const DocKind& k = w->kind();
            const QString n = k.prefix + QString::number(2507000000 + ++serial);
            addDocument(kind, k, n, 0);
            execSql(QStringLiteral("update %1 set %2=5, %3=0 where %4=?").arg(k.header, k.head.paidSet, k.head.paidWhole, k.number), {n});
            const DocReading r = readDocument(k, n);
            const DocApproval a{r.settlement, typed ? 2.05 : r.paid, QStringLiteral("现金"), {}};
            ASSERT_EQ(approveDocument(k, n, {.confirmed = &a, .read = &r, .answeredAll = true}).result, DocResult::Done);
            EXPECT_NEAR(value(QStringLiteral("select %1 from %2 where %3=?").arg(k.head.paidSet, k.header, k.number), {n}), typed ? 2.05 : 5, 1e-9);
        }
    }
}

}  // namespace
