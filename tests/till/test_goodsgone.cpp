#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>

#include "core/comm.h"
#include "core/doc/approval.h"
#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/doc/pendingtab.h"
#include "core/formats.h"
#include "core/rights.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "purchase/cgjh.h"
#include "purchase/cgth.h"
#include "purchase/cgthrules.h"
#include "purchase/jthrules.h"
#include "purchase/purchaserules.h"
#include "sales/salesrules.h"
#include "sales/spxs.h"
#include "sales/xsth.h"
#include "sales/xsthrules.h"
#include "tests/till/tillfixture.h"
#include "till/pospay.h"
#include "till/posreturn.h"
#include "till/posxs_th.h"

// A document whose goods lines are all deleted goes with the difference line its settlement or its
// return of a rounded ticket left beside them, pending or still an entry: its source is free again
// for the till and the back office, and nothing reaches the cash journal.

namespace {

const QString kNothingToSave = QStringLiteral("单据中没有业务发生，不能保存！");

class GoodsGoneTest : public TillTest {
protected:
    void SetUp() override
    {
        TillTest::SetUp();
        goods("10000003", "板蓝根颗粒", "6901003", "BLGKL", 12.35, 1);
        batch("10000003", "B1", "2025-01-01", "2027-01", 20);
        // The sale screen loads the settings when it opens: these come after.
        screen();
        rightSj = rightCbj = true;
        csXsjgts = QStringLiteral("1");
        csShdj = QStringLiteral("0");
        csKc = QStringLiteral("0");
        csFzdw = QStringLiteral("0");
    }

    static double value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
    static double cash() { return value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh")); }
    static double stock(const char* g)
    {
        return value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'"), {QLatin1String(g)});
    }

    // A header settled at what was paid (`paid` of `due`), or with the rest left open.
    static DocEntryHeader header(double due, double paid, int jsfs = 0)
    {
        DocEntryHeader h;
        h.partnerSn = h.ckSn = QStringLiteral("100001");
        h.uSn = QStringLiteral("1001");
        h.date = today();
        h.yfje = due;
        h.sfje = paid;
        h.jsfs = jsfs;
        h.kmmc = QStringLiteral("现金");
        return h;
    }

    // The operator's entry of one box of 阿莫西林胶囊 at 12.50, as the picker writes it.
    static QString saleEntry()
    {
        return docAddLines(spxsKind(), docOpeningNumber(spxsKind()), today(), [](const QString& n) {
            insertRow(QStringLiteral("jxc_lsxssp"),
                      {{"gl_djh", n},     {"g_sn", "10000001"}, {"ls_sl", 1},       {"ls_zsl", 1},     {"ls_dj", 12.5},
                       {"ls_je", 12.5},   {"ls_zje", 12.5},     {"ls_dzl", 1},      {"ls_cksl", 0},    {"t_zp", ""},
                       {"ls_cbj", 5},     {"ls_zcb", 5},        {"g_zhxs", 1},      {"ls_lsj", 14.5},  {"dw_name", "盒"},
                       {"t_ph", "A1"},    {"t_yxq", "2027-06"}, {"t_scrq", "2025-01-01"}, {"t_mjph", ""}, {"a_name", adminName}});
        });
    }
    static QString receiptEntry()
    {
        return docAddLines(cgjhKind(), docOpeningNumber(cgjhKind()), today(), [](const QString& n) {
            insertRow(QStringLiteral("jxc_jhsp"),
                      {{"j_sn", n},       {"g_sn", "10000001"}, {"jh_sl", 1},       {"jh_zsl", 1},     {"jh_dj", 12.5},
                       {"jh_je", 12.5},   {"jh_zje", 12.5},     {"jh_dzl", 1},      {"jh_tax", 0},     {"jh_taxdj", 12.5},
                       {"jh_taxje", 0},   {"g_zhxs", 1},        {"dw_name", "盒"},  {"t_ph", "A9"},    {"t_yxq", "2027-06"},
                       {"t_scrq", "2025-01-01"}, {"t_mjph", ""}, {"a_name", adminName}});
        });
    }
    // A sale and a receipt of 12.50 settled at 12.00, their 0.50 in a difference line, approved.
    static QString approvedSale()
    {
        const QString n = saleEntry();
        return saveSpxs(n, docEntryFigures(spxsKind(), n), header(12.5, 12), true);
    }
    static QString approvedReceipt()
    {
        const QString n = receiptEntry();
        return saveCgjh(n, docEntryFigures(cgjhKind(), n), header(12.5, 12), true);
    }
    // A ticket of one box of 12.35 paid 12.00 with the payment decimals at whole yuan.
    QString wholeYuanTicket()
    {
        csPosfkws = QStringLiteral("0");
        return sell(QStringLiteral("6901003"), 1, paidCut());
    }

    // One row of the table: a document still an entry, the save that keeps it pending (at the
    // amount the window shows when given), and the source whose mark and refusal must come back free.
    struct Entry {
        QString number, goods;  // the entry's number and its goods line's goods
        std::function<QString(const QString& number, std::optional<double> shown)> savePending;
    };
    struct Row {
        const char* name;
        std::function<std::unique_ptr<DocWindow>()> window;
        std::function<Entry(GoodsGoneTest&, QString& source)> entry;
        QString sourceMark;                                   // the mark of the source returned whole, read by number
        std::function<QString(const QString& source)> wholeRefusal;  // the back office's 整单退货 of it
        bool ticket = false;
    };
    static QList<Row> rows()
    {
        const auto xsthEntry = [](const QString& sale) {
            const XsthWholeSale w = prepareWholeXsth(sale, docOpeningNumber(xsthKind()), today());
            EXPECT_TRUE(w.found) << w.refusal.toStdString();
            const QString goods = getSqlValue(QStringLiteral("select g_sn from jxc_xsthsp where gl_djh=? and g_sn<>'00000000'"), {w.number});
            return Entry{w.number, goods, [w, sale](const QString& n, std::optional<double> shown) {
                             const double due = shown.value_or(w.yfje);
                             return saveXsth(n, docEntryFigures(xsthKind(), n), header(due, due, 1), false, sale);
                         }};
        };
        return {
            {"sale", [] { return std::make_unique<TF_Spxs>(); },
             [](GoodsGoneTest&, QString&) {
                 return Entry{saleEntry(), QStringLiteral("10000001"), [](const QString& n, std::optional<double> shown) {
                                  return saveSpxs(n, docEntryFigures(spxsKind(), n), header(shown.value_or(12.5), shown.value_or(12)), false);
                              }};
             },
             {}, {}},
            {"receipt", [] { return std::make_unique<TF_Cgjh>(); },
             [](GoodsGoneTest&, QString&) {
                 return Entry{receiptEntry(), QStringLiteral("10000001"), [](const QString& n, std::optional<double> shown) {
                                  return saveCgjh(n, docEntryFigures(cgjhKind(), n), header(shown.value_or(12.5), shown.value_or(12)), false);
                              }};
             },
             {}, {}},
            {"customer return of a sale settled at 12.00", [] { return std::make_unique<TF_Xsth>(); },
             [xsthEntry](GoodsGoneTest&, QString& source) {
                 source = approvedSale();
                 return xsthEntry(source);
             },
             QStringLiteral("select coalesce(ls_th,0) from jxc_lsxsd where gl_djh=?"), wholeXsthRefusal},
            {"purchase return of a receipt settled at 12.00", [] { return std::make_unique<TF_Cgth>(); },
             [](GoodsGoneTest&, QString& source) {
                 source = approvedReceipt();
                 const ZdthPrepared p = prepareZdth(source, docOpeningNumber(cgthKind()), today());
                 EXPECT_TRUE(p.found) << p.refusal.toStdString();
                 const QString goods = getSqlValue(QStringLiteral("select g_sn from jxc_thsp where gl_djh=? and g_sn<>'00000000'"), {p.number});
                 return Entry{p.number, goods, [p, source](const QString& n, std::optional<double> shown) {
                                  const double due = shown.value_or(p.yfje);
                                  return saveCgth(n, docEntryFigures(cgthKind(), n), header(due, due, 1), false, source);
                              }};
             },
             QStringLiteral("select coalesce(j_th,0) from jxc_jhd where j_sn=?"), zdthRefusal},
            {"whole return of a whole-yuan ticket", [] { return std::make_unique<TF_Xsth>(); },
             [xsthEntry](GoodsGoneTest& t, QString& source) {
                 source = t.wholeYuanTicket();
                 return xsthEntry(source);
             },
             QStringLiteral("select coalesce(ls_th,0) from jxc_lsxsd where gl_djh=?"), wholeXsthRefusal, true},
        };
    }

    static qint64 lineOf(const DocKind& k, const QString& number, const QString& goods)
    {
        return getSqlValue(QStringLiteral("select id from %1 where %2=? and g_sn=?").arg(k.lines, k.lineColumn()), {number, goods}).toLongLong();
    }
    static int linesUnder(const DocKind& k, const QString& number)
    {
        return count(QStringLiteral("select count(*) from %1 where %2=?").arg(k.lines, k.lineColumn()), {number});
    }
    static int headers(const DocKind& k, const QString& number)
    {
        return count(QStringLiteral("select count(*) from %1 where %2=?").arg(k.header, k.number), {number});
    }

    // The window's pending tab with the document and its line of `goods` selected.
    static void selectPendingLine(DocWindow& w, const QString& number, const QString& goods)
    {
        DocPendingTab& tab = *w.pendingTab;
        tab.search();
        tab.select(number);
        ASSERT_EQ(tab.currentNumber(), number);
        for (int r = 0; r < tab.Q_Shsp.rowCount(); ++r)
            if (tab.lineGoods(r) == goods)
                tab.gridShsp->view()->selectRow(r);
        ASSERT_EQ(tab.lineGoods(tab.currentLineRow()), goods);
    }

    // The source returned whole is free again: unmarked, the back office may return it whole, and
    // a ticket gives the till its line again.
    void expectSourceFree(const Row& row, const QString& source)
    {
        if (source.isEmpty())
            return;
        EXPECT_EQ(getSqlValue(row.sourceMark, {source}), QStringLiteral("0"));
        EXPECT_EQ(row.wholeRefusal(source), QString());
        if (row.ticket) {
            QString no = newReturnNumber(tillMark);
            // Its goods line and the difference line that states the ticket's cut.
            EXPECT_EQ(copyReturnLines(no, findReturnSale(source), tillMark), 2);
            dropReturnLines(no, tillMark);
        }
    }
};

// Deleted on the pending tab (删除商品) or in the entry before saving, the last goods line takes
// the difference line and the document with it; a document of only a difference line that an
// older version left behind is refused by 审核全部 and goes with that line's deletion.
TEST_F(GoodsGoneTest, ADocumentGoesWithItsLastGoodsLine)
{
    enum Way { PendingTab, Entry, LeftByOlderVersion };
    for (const Row& row : rows()) {
        for (const Way way : {PendingTab, Entry, LeftByOlderVersion}) {
            SCOPED_TRACE(std::string(row.name) + (way == PendingTab ? ", 删除商品 on the pending tab"
                                                  : way == Entry   ? ", deleted in the entry"
                                                                   : ", left by an older version"));
            std::unique_ptr<DocWindow> w = row.window();
            w->runModal = [](QDialog&) { return int(QDialog::Rejected); };
            w->FormActivate();
            const DocKind& k = w->kind();
            QString source;
            GoodsGoneTest::Entry e = row.entry(*this, source);
            ASSERT_FALSE(e.goods.isEmpty());
            // A return copies or states its difference in the entry; a sale or receipt settled short at its save.
            if (!source.isEmpty())
                ASSERT_GT(lineOf(k, e.number, QStringLiteral("00000000")), 0);
            const double cashBefore = cash(), stockBefore = stock("10000001"), ticketStock = stock("10000003");

            if (way == Entry) {
                docDeleteEntryLine(k, lineOf(k, e.number, e.goods));
                EXPECT_EQ(linesUnder(k, e.number), 0) << "the difference line goes with the goods";
                // Saved at what the window's footer then shows.
                QString refusal;
                try {
                    e.savePending(e.number, docEntryFigures(k, e.number).all);
                } catch (const DbError& x) {
                    refusal = x.message();
                }
                EXPECT_EQ(refusal, kNothingToSave);
                EXPECT_EQ(headers(k, e.number), 0);
                docDiscardEntry(k, e.number);
            } else {
                const QString saved = e.savePending(e.number, std::nullopt);
                ASSERT_EQ(linesUnder(k, saved), 2);
                ASSERT_GT(lineOf(k, saved, QStringLiteral("00000000")), 0);
                if (way == LeftByOlderVersion) {
                    // What its 删除商品 did: the goods line deleted, the header following what was left.
                    execSql(QStringLiteral("delete from %1 where id=?").arg(k.lines), {lineOf(k, saved, e.goods)});
                    w->pendingTab->recompute(saved);
                    w->pendingTab->search();
                    w->pendingTab->select(saved);
                    prompt->clear();
                    w->checkAllClick();
                    EXPECT_EQ(value(QStringLiteral("select %1 from %2 where %3=?").arg(k.status, k.header, k.number), {saved}), 0);
                    EXPECT_TRUE(prompt->saw(k.docWord + QStringLiteral("“") + saved + QStringLiteral("”中没有商品，不能审核！")))
                        << prompt->texts().join(QLatin1Char('|')).toStdString();
                    EXPECT_NEAR(cash(), cashBefore, 1e-9);
                }
                selectPendingLine(*w, saved, way == PendingTab ? e.goods : QStringLiteral("00000000"));
                prompt->answers = {Prompt::Answer::Yes};
                w->btnDelSpClick();
                EXPECT_EQ(headers(k, saved), 0) << prompt->texts().join(QLatin1Char('|')).toStdString();
                EXPECT_EQ(linesUnder(k, saved), 0);
                EXPECT_EQ(w->pendingTab->Q_Shdj.rowCount(), 0) << "nothing left pending to approve";
            }
            expectSourceFree(row, source);
            EXPECT_NEAR(cash(), cashBefore, 1e-9);
            EXPECT_DOUBLE_EQ(stock("10000001"), stockBefore);
            EXPECT_DOUBLE_EQ(stock("10000003"), ticketStock);
            prompt->clear();
        }
    }
}

// The whole return of a whole-yuan ticket with its goods line deleted in the entry, then saved
// pending and its goods line deleted on the 待审核 tab, then the till on that ticket, read through
// the windows: nothing is saved, the return is gone from the tab, the back office may return the
// ticket whole again, and the till takes back the box at what it took.
TEST_F(GoodsGoneTest, ATicketWhoseWholeReturnLostItsGoodsIsTheTillsAgain)
{
    const QString sale = wholeYuanTicket();
    const double took = value(QStringLiteral("select xj_je from jxc_xjyh where gl_djh=?"), {sale});
    const double cashBefore = cash(), stockBefore = stock("10000003");

    // In the entry first: its goods line deleted takes the difference line, and nothing is saved.
    {
        TF_Xsth entry;
        entry.runModal = [](QDialog&) { return int(QDialog::Rejected); };
        ASSERT_TRUE(entry.takeWholeSale(sale));
        entry.FormActivate();
        ASSERT_EQ(entry.Q_Lines.rowCount(), 2);
        entry.gridLines->view()->selectRow(0);
        ASSERT_EQ(entry.Q_Lines.data(entry.Q_Lines.index(0, 0)).toString(), QStringLiteral("10000003"));
        prompt->answers = {Prompt::Answer::Yes};
        entry.btnDelClick();
        EXPECT_EQ(entry.Q_Lines.rowCount(), 0);
        EXPECT_EQ(entry.wholeReturnSource(), QString());
        prompt->clear();
        EXPECT_FALSE(entry.btnOKClick());
        EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthd")), 0);
        EXPECT_EQ(wholeXsthRefusal(sale), QString());
    }

    TF_Xsth office;
    office.runModal = [](QDialog&) { return int(QDialog::Rejected); };
    ASSERT_TRUE(office.takeWholeSale(sale));
    office.FormActivate();
    EXPECT_EQ(office.Q_Lines.rowCount(), 2);
    EXPECT_NEAR(office.tyfje->value(), took, 1e-9);
    prompt->answers = {Prompt::Answer::Yes};
    ASSERT_TRUE(office.btnOKClick()) << prompt->texts().join(QLatin1Char('|')).toStdString();
    const QString saved = getSqlValue(QStringLiteral("select ls_fdmc from jxc_lsxsd where gl_djh=?"), {sale});
    ASSERT_FALSE(saved.isEmpty());

    office.cxTab->setCurrentIndex(1);
    selectPendingLine(office, saved, QStringLiteral("10000003"));
    EXPECT_EQ(office.pendingTab->Q_Shsp.rowCount(), 2);
    prompt->answers = {Prompt::Answer::Yes};
    office.btnDelSpClick();
    office.pendingTab->search();
    EXPECT_EQ(office.pendingTab->Q_Shdj.rowCount(), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthd")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthsp")), 0);
    EXPECT_EQ(wholeXsthRefusal(sale), QString());

    TF_Posxs_Th th;
    th.FormActivate();
    th.txsdh->setText(sale);
    prompt->clear();
    ASSERT_TRUE(th.lookUpSale()) << prompt->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(th.Q_Posth->rowCount(), 2);
    QString proposal;
    th.runThje = [&proposal](TF_Posxs_Thje& j) {
        j.FormActivate();
        proposal = j.pos_zje->text();
        EXPECT_TRUE(j.btnOKClick());
    };
    ASSERT_TRUE(th.btnOkClick()) << prompt->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(proposal.toDouble(), took, 1e-9) << proposal.toStdString();
    EXPECT_NEAR(-value(QStringLiteral("select xj_je from jxc_xjyh where gl_djh=?"), {th.lastPosted}), took, 1e-9);
    EXPECT_NEAR(cash(), cashBefore - took, 1e-9);
    EXPECT_DOUBLE_EQ(stock("10000003"), stockBefore + 1);
}

}  // namespace
