/*
 * Runs a sale through its whole return and compares what the dialogs displayed with what the
 * database holds afterwards. Each round makes a sale, copies it into a TF_Xsth window, edits the
 * goods line either before saving or on the pending tab, then approves the return. No dialog waits
 * for a user: the runModal hook answers it and keeps the displayed figures in locals that the
 * later checks read. The rounds share one database, so the sale's cash is measured as a
 * difference, and the return's figures are selected by document number.
 */
#include <QDate>
#include <QLabel>
#include <QLineEdit>

#include "core/comm.h"
#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/doc/pendingtab.h"
#include "core/doc/rulecheck.h"
#include "core/formats.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "platform/grid.h"
#include "sales/salesrules.h"
#include "sales/xsth.h"
#include "sales/xsth_check.h"
#include "sales/xsth_sele.h"
#include "tests/till/tillfixture.h"

// A whole return's line opened in the customer return's line editor keeps the rate and the price
// its sale gave it: confirmed untouched it stays as copied, with another quantity it keeps its
// price after the rate, and it never gives back more than its sale line may.

namespace {

class ReturnLineEditorTest : public TillTest {
protected:
    static double value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
    // Sums the whole journal, earlier rounds included, so only the difference between two calls
    // says what one sale took.
    static double cash() { return value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh")); }

    // The members stand in the column order of the select in line(), which fills them by position;
    // change both together.
    struct Line {
        double dj, dzl, sl, zje, je;
    };
    // Reads one return line by id. An id without a row gives all zeros, so a lost line shows up as
    // failed comparisons and not as an error here.
    static Line line(qint64 id)
    {
        Line l{};
        QSqlQuery& q = openSelect(QStringLiteral("select th_dj,th_dzl,th_sl,th_zje,th_je from jxc_xsthsp where id=?"), {id});
        if (q.next())
            l = {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble()};
        q.finish();
        return l;
    }

    // 2.5 boxes of 9.00 at 打折率 0.87 sold in the back office for cash: received in full, or
    // settled at 19.00 received.
    QString officeSale(bool settledShort)
    {
        const QString entry = docOpeningNumber(spxsKind());
        const ScannedSaleGoods found = findSaleGoods(QStringLiteral("6901004"), QStringLiteral("100001"));
        SaleScan g;
        // The second callback agrees to whatever it is asked, and the third turns the text it gets
        // into a test failure, so a refused scan is reported here.
        EXPECT_TRUE(settleRule([&](const QStringList& agreed) {
            return saleScanOf(found.gSn, QStringLiteral("6901004"), QStringLiteral("100001"), QStringLiteral("100001"), agreed, &g);
        }, [](const QString&) { return true; }, [](const QString& t) { ADD_FAILURE() << t.toStdString(); }));
        // The scan only creates the entry's line; writeSaleLine below then gives it the quantity,
        // price, rate and batch this test needs.
        const QString djh = addSaleScannedLine(entry, today(), g);
        SaleLineValues v;
        v.unit = QStringLiteral("盒");
        v.price = 9;
        v.dzl = 0.87;
        v.sl = 2.5;
        // Price, rate and quantity have to be in v by now, because the remaining amounts are
        // derived from them.
        deriveFromPrice(v);
        v.ph = QStringLiteral("D1");
        v.yxq = QStringLiteral("2027-01");
        v.scrq = QStringLiteral("2025-01-01");
        writeSaleLine(getSqlValue(QStringLiteral("select id from jxc_lsxssp where gl_djh=?"), {djh}).toLongLong(), QStringLiteral("10000004"),
                      QStringLiteral("100001"), v, false);
        SpxsHeader h;
        h.partnerSn = QStringLiteral("100001");
        h.ckSn = QStringLiteral("100001");
        h.uSn = QStringLiteral("1001");
        h.date = today();
        // 2.5 × 9 × 0.87 = 19.575 is payable. Settled short, 19 is received and 0.575 stays as the
        // difference the return has to deal with.
        h.yfje = 2.5 * 9 * 0.87;
        h.sfje = settledShort ? 19 : h.yfje;
        h.jsfs = settledShort ? 0 : 1;
        h.kmmc = QStringLiteral("现金");
        return saveSpxs(djh, docEntryFigures(spxsKind(), djh), h, true);
    }
};

// {a member's ticket of 12.35 at 0.9 paid 11.12, a back-office sale of 2.5 × 9.00 at 0.87} with
// the difference in a difference line or spread (平摊法) × {the entry's 修改, the pending tab's
// 修改商品} × {确定 untouched, another quantity, a dearer price}: the line, the refund the
// approval dialog shows and the cash journal after it.
TEST_F(ReturnLineEditorTest, AWholeReturnsLineEditedKeepsItsRateAndItsBound)
{
    goods("10000003", "板蓝根颗粒", "6901003", "BLGKL", 12.35, 1);
    batch("10000003", "B1", "2025-01-01", "2027-01", 20);
    goods("10000004", "感冒灵颗粒", "6901004", "GMLKL", 9, 1);
    batch("10000004", "D1", "2025-01-01", "2027-01", 20);
    screen();
    // Set after screen(), since opening the sale screen loads the settings and could replace
    // values given earlier.
    rightSj = rightCbj = true;
    csXgdj = QStringLiteral("1");

    struct Source {
        const char* name;
        bool ticket;
        const char* way;  // cs_xsjgts: "1" a difference line, "0" spread
        // Less than the quantity sold (0.5 of 1 box, 2 of 2.5), so the edit makes a partial
        // return.
        double changedQuantity;
    };
    // Four sources, two places to edit and three edits give 24 rounds, each with a sale of its
    // own.
    const Source sources[] = {{"member ticket at 0.9", true, "1", 0.5},
                              {"member ticket at 0.9, 平摊法", true, "0", 0.5},
                              {"back-office sale at 0.87", false, "1", 2},
                              {"back-office sale at 0.87 settled at 19.00, 平摊法", false, "0", 2}};
    enum Edit { Untouched, Quantity, Dearer };
    for (const Source& src : sources) {
        for (const bool pending : {false, true}) {
            for (const Edit edit : {Untouched, Quantity, Dearer}) {
                SCOPED_TRACE(std::string(src.name) + (pending ? ", pending tab" : ", entry")
                             + (edit == Untouched ? ", untouched" : edit == Quantity ? ", quantity changed" : ", dearer price"));
                // Has to be in place before the sale is made, as the sale is settled under it. The
                // way also picks the office sale's settlement: "0" converts to 0 and negates to
                // true, settled short at 19.00; "1" gives false, received in full.
                csXsjgts = QLatin1String(src.way);
                const double cashBefore = cash();
                const QString sale = src.ticket ? sell(QStringLiteral("6901003"), 1, {}, QStringLiteral("HY100001")) : officeSale(!QString::fromLatin1(src.way).toInt());
                ASSERT_FALSE(sale.isEmpty());
                const double took = cash() - cashBefore;

                QString refusal, shownPayable, shownAfterRate;
                double shownRefund = 0, shownRate = 0;
                bool edited = false;
                auto w = std::make_unique<TF_Xsth>();
                // The hook runs inside the click handlers below and writes to locals by reference.
                // They are declared before w, so they outlive the window that holds the hook.
                w->runModal = [&](QDialog& d) {
                    if (auto* e = dynamic_cast<TF_Xsth_Sele*>(&d)) {
                        edited = true;
                        // Rate and price after the rate are read before anything is typed, so they
                        // are what the editor loaded from the line.
                        shownRate = e->tdzl->value();
                        shownAfterRate = e->lzhj->text();
                        if (edit == Quantity)
                            e->tsl->setValue(src.changedQuantity);
                        else if (edit == Dearer)
                            e->typePrice(20);
                        // Emptied so that refusal holds only what this confirmation says, without
                        // messages from earlier steps.
                        prompt->clear();
                        const bool ok = e->btnOKClick();
                        refusal = prompt->texts().join(QLatin1Char('|'));
                        // A refused edit closes the editor as rejected, which is how the dearer
                        // price leaves the line as it was copied.
                        return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
                    }
                    if (auto* c = dynamic_cast<TF_Xsth_Check*>(&d)) {
                        shownPayable = c->lyfje->text();
                        shownRefund = c->tsfje->value();
                        return c->btnOKClick() == DocResult::Done ? int(QDialog::Accepted) : int(QDialog::Rejected);
                    }
                    // A dialog of another kind is turned down, so an unexpected one can't pass as
                    // confirmed.
                    return int(QDialog::Rejected);
                };
                ASSERT_TRUE(w->takeWholeSale(sale));
                w->FormActivate();
                const QString shown = w->number();
                const auto goodsLine = [](const QString& djh) {
                    // Leaves out the '00000000' row, so the id is that of the goods line even when
                    // the return has a second line.
                    return getSqlValue(QStringLiteral("select id from jxc_xsthsp where gl_djh=? and g_sn<>'00000000'"), {djh}).toLongLong();
                };
                qint64 id = goodsLine(shown);
                // Taken before any edit; the checks after saving measure against these figures.
                const Line copied = line(id);

                // The line edited in the entry, or once saved on the pending tab.
                if (!pending) {
                    w->gridLines->view()->selectRow(0);
                    w->btnModiClick();
                }
                prompt->answers = {Prompt::Answer::Yes};
                ASSERT_TRUE(w->btnOKClick()) << prompt->texts().join(QLatin1Char('|')).toStdString();
                // The return is saved under a number read back from the sale's row, and the goods
                // line is looked up again under it instead of relying on the entry's id.
                const QString saved = getSqlValue(QStringLiteral("select ls_fdmc from jxc_lsxsd where gl_djh=?"), {sale});
                ASSERT_FALSE(saved.isEmpty());
                id = goodsLine(saved);
                w->cxTab->setCurrentIndex(1);
                w->pendingTab->search();
                w->pendingTab->select(saved);
                if (pending) {
                    DataGrid* lines = w->pendingTab->gridShsp;
                    // Finds the goods line by the id in column 0, as its row on the pending tab
                    // isn't assumed. The assertion after the loop stops the round if another line
                    // is current.
                    for (int r = 0; r < w->pendingTab->Q_Shsp.rowCount(); ++r)
                        if (w->pendingTab->Q_Shsp.data(w->pendingTab->Q_Shsp.index(r, 0), Qt::EditRole).toLongLong() == id)
                            lines->view()->selectRow(r);
                    ASSERT_EQ(w->pendingTab->currentLineId(), id);
                    w->btnModiSpClick();
                }
                // Without this, an editor that never opened would leave shownRate at 0 and the
                // later checks would mislead.
                ASSERT_TRUE(edited);
                EXPECT_DOUBLE_EQ(shownRate, copied.dzl) << "the editor shows the line's rate";
                EXPECT_EQ(shownAfterRate, formatJe(copied.je / copied.sl));

                const Line after = line(id);
                // Sums every line of the return, unlike goodsLine, because the header's amount
                // covers them all.
                const double linesTotal = value(QStringLiteral("select sum(th_zje) from jxc_xsthsp where gl_djh=?"), {saved});
                // The header stores a refund as a negative amount; the sign is turned to compare
                // it with the positive line totals.
                const double header = -value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {saved});
                EXPECT_NEAR(header, linesTotal, 5e-7) << "the refund states the return's lines";
                // Rate and price hold for all three edits: two don't touch them, and the dearer
                // price is refused.
                EXPECT_DOUBLE_EQ(after.dzl, copied.dzl);
                EXPECT_DOUBLE_EQ(after.dj, copied.dj);
                switch (edit) {
                case Untouched:
                    EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
                    EXPECT_NEAR(after.zje, copied.zje, 5e-7);
                    EXPECT_NEAR(after.je, copied.je, 5e-7);
                    EXPECT_DOUBLE_EQ(after.sl, copied.sl);
                    break;
                case Quantity:
                    EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
                    EXPECT_DOUBLE_EQ(after.sl, src.changedQuantity);
                    // The amount follows the quantity in proportion: a line of 19.00 for 2.5 boxes
                    // comes to 19 / 2.5 × 2 = 15.20 for 2.
                    EXPECT_NEAR(after.zje, roundStored(copied.zje / copied.sl * src.changedQuantity), 5e-7) << "its price after the rate";
                    break;
                case Dearer:
                    // 20 is above both list prices, 12.35 and 9.00, so at the full quantity the
                    // line would give back more than was paid.
                    EXPECT_TRUE(refusal.contains(QStringLiteral("的退货金额超过了可退金额，不能退货！"))) << refusal.toStdString();
                    EXPECT_NEAR(after.zje, copied.zje, 5e-7);
                    EXPECT_DOUBLE_EQ(after.sl, copied.sl);
                    break;
                }

                // Approved through the dialog as it shows the refund.
                w->pendingTab->search();
                // Selected again after the new search, so that the approval works on the return as
                // it now stands; checkPendingClick then opens the check dialog through the hook.
                w->pendingTab->select(saved);
                w->checkPendingClick();
                ASSERT_EQ(count(QStringLiteral("select th_status from jxc_xsthd where gl_djh=?"), {saved}), 1)
                    << prompt->texts().join(QLatin1Char('|')).toStdString();
                EXPECT_EQ(shownPayable, formatJe(header));
                EXPECT_NEAR(shownRefund, header, 5e-7);
                // Only this return's journal rows count here, and money paid out is booked
                // negative, hence the sign.
                const double refunded = -value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh where gl_djh=?"), {saved});
                EXPECT_NEAR(refunded, header, 5e-7);
                // A changed quantity returns part of the goods, so only the other two edits can
                // match the full take.
                if (edit != Quantity)
                    EXPECT_NEAR(refunded, took, 5e-7) << "a whole return gives back what the sale took";
                // Each round needs its own key, as a repeated key would overwrite the earlier
                // value. The arguments follow the marker numbers, not their place in the text: the
                // editor's rate and price are %9 and %10 and so come last.
                RecordProperty(std::string(src.name) + (pending ? "/pending" : "/entry")
                                   + (edit == Untouched ? "/untouched" : edit == Quantity ? "/quantity" : "/dearer"),
                               QStringLiteral("took %1 editor rate %9 after rate %10; line %2x%3 at %4 = %5 dialog %6/%7 cash %8")
                                   .arg(took, 0, 'g', 10)
                                   .arg(after.sl)
                                   .arg(after.dj)
                                   .arg(after.dzl)
                                   .arg(after.zje, 0, 'g', 10)
                                   .arg(shownPayable)
                                   .arg(shownRefund, 0, 'g', 10)
                                   .arg(-refunded, 0, 'g', 10)
                                   .arg(shownRate)
                                   .arg(shownAfterRate)
                                   .toStdString());
            }
        }
    }
}

}  // namespace
