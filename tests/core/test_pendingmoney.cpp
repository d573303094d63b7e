/*
 * Takes six document windows in turn, stores two pending headers of each window's kind, and checks
 * the settlement text and amounts its pending tab lists for them. Column names come from the
 * window's DocKind, so the same steps serve tables that name their columns differently. Order
 * matters: the window is made first because its kind says where to insert, and the headers must be
 * stored before the search that reads them.
 */
#include <QSqlRecord>
#include <QTableView>
#include <functional>
#include <memory>

#include "core/db/dcomm.h"
#include "core/doc/docwindow.h"
#include "core/doc/pendingmoney.h"
#include "core/doc/pendingtab.h"
#include "core/sysvars.h"
#include "purchase/cgjh.h"
#include "purchase/cgplan.h"
#include "purchase/cgth.h"
#include "sales/spdd.h"
#include "sales/spxs.h"
#include "sales/xsth.h"
#include "tests/support/testdb.h"

// Every pending list of a kind with money shows each document's own amounts and settlement, read
// from its header, under the columns the grid names.

namespace {

class PendingMoneyTest : public AdminDbTest {
protected:
    // A pending header of the window's kind with the amounts and settlement given.
    static void addPending(const DocKind& k, const QString& number, double payable, double paid, const QString& discountColumn,
                           double discount, int jsfs, const QString& account)
    {
        // Every header gets the same date, so the newest-first order expected later cannot come
        // from the date.
        QVariantMap row{{k.number, number},
                        {k.head.date, QStringLiteral("2026-01-05")},
                        {k.head.partner, QStringLiteral("100001")},
                        {k.head.warehouse, QStringLiteral("100001")},
                        {k.head.handler, QStringLiteral("1001")},
                        {k.head.payable, payable},
                        {k.head.paid, paid},
                        {k.head.settlement, jsfs},
                        {k.status, 0},
                        {QStringLiteral("a_name"), adminName}};
        // An empty name means the kind keeps no discount; the amount passed is then ignored, as an
        // empty key would name no column. The account below is handled the same way.
        if (!discountColumn.isEmpty())
            row.insert(discountColumn, discount);
        // Sales and orders list only what no till or later document has taken.
        if (k.header == QLatin1String("jxc_lsxsd") || k.header == QLatin1String("jxc_xsd"))
            row.insert(QStringLiteral("ls_dhbz"), 0);
        if (!k.head.account.isEmpty())
            row.insert(k.head.account, account);
        insertRow(k.header, row);
    }
};

QVariant cell(const DocPendingTab& tab, int row, const QString& field)
{
    // Binding to the base class still reaches an overridden data(), as it is virtual. An unknown
    // field gives index -1 and so an empty value, which would read as 0 or empty text; the edit
    // role asks for the value rather than its display form.
    const QSqlQueryModel& m = tab.Q_Shdj;
    return m.data(m.index(row, m.record().indexOf(field)), Qt::EditRole);
}

}  // namespace

TEST_F(PendingMoneyTest, EachPendingDocumentShowsItsOwnAmountsAndSettlement)
{
    // Holds a factory rather than a window, so each window is created in its own round of the loop
    // and destroyed at the end of it.
    struct Window {
        const char* name;
        std::function<std::unique_ptr<DocWindow>()> make;
        QString owedTo;    // the settlement that keeps the rest open
        QString discount;  // the header's discount column, where it keeps one
    };
    const QString receivable = QStringLiteral("余款记入应收帐"), payable = QStringLiteral("余款记入应付帐");
    const QList<Window> windows = {
        {"sale", [] { return std::make_unique<TF_Spxs>(); }, receivable, QStringLiteral("ls_yhje")},
        {"sales order", [] { return std::make_unique<TF_Spdd>(); }, receivable, QStringLiteral("ls_yhje")},
        {"customer return", [] { return std::make_unique<TF_Xsth>(); }, receivable, {}},
        {"purchase receipt", [] { return std::make_unique<TF_Cgjh>(); }, payable, QStringLiteral("j_yhje")},
        {"purchase return", [] { return std::make_unique<TF_Cgth>(); }, payable, {}},
        {"purchase plan", [] { return std::make_unique<TF_Cgplan>(); }, payable, {}},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        std::unique_ptr<DocWindow> window = w.make();
        const DocKind& k = window->kind();
        const QString first = k.prefix + QStringLiteral("0000000001"), second = k.prefix + QStringLiteral("0000000002");
        // Settlement 0 with 100 payable, 90 paid and 10 discount. Kinds without a discount column
        // drop the 10, which changes what is still owed.
        addPending(k, first, 100, 90, w.discount, 10, 0, QStringLiteral("现金"));
        addPending(k, second, 250, 40, w.discount, 0, 1, QStringLiteral("银行"));
        window->FormActivate();
        DocPendingTab& tab = *window->pendingTab;
        tab.search();
        ASSERT_EQ(tab.Q_Shdj.rowCount(), 2);

        // The grid's captions sit over the columns they name.
        const QList<GridColumn>& columns = tab.setup().columns;
        // Fatal, because the loop below pairs the query's fields with the grid's columns one to
        // one by index.
        ASSERT_EQ(tab.Q_Shdj.columnCount(), columns.size());
        for (int c = 0; c < columns.size(); ++c)
            EXPECT_EQ(tab.Q_Shdj.record().fieldName(c), columns.at(c).field) << c;
        const int settlement = gridColumn(columns, QStringLiteral("jsfs_text"));
        EXPECT_FALSE(tab.gridShdj->view()->isColumnHidden(settlement));

        // Newest first: the second document, then the first, each with its own figures.
        const bool discount = !w.discount.isEmpty();
        struct Row {
            QString number, settled;
            double payable, paid, owed;
        };
        // Owed is payable less paid less discount: 250 - 40 - 0 = 210 for the second document; for
        // the first 100 - 90 - 10 = 0, or 10 where the kind keeps no discount.
        const QList<Row> rows = {{second, w.owedTo, 250, 40, 210},
                                 {first, QStringLiteral("按实付款结算"), 100, 90, discount ? 0.0 : 10.0}};
        for (int r = 0; r < rows.size(); ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(cell(tab, r, QStringLiteral("jsfs_text")).toString(), rows.at(r).settled);
            EXPECT_NEAR(cell(tab, r, k.head.payable).toDouble(), rows.at(r).payable, 1e-9);
            EXPECT_NEAR(cell(tab, r, k.head.paid).toDouble(), rows.at(r).paid, 1e-9);
            EXPECT_NEAR(cell(tab, r, QStringLiteral("wfje")).toDouble(), rows.at(r).owed, 1e-9);
        }
        if (discount) {
            // Row 1 is the first document, the one stored with a discount of 10; the other has 0.
            EXPECT_NEAR(cell(tab, 1, w.discount).toDouble(), 10, 1e-9);
            EXPECT_EQ(columns.at(gridColumn(columns, w.discount)).title, QStringLiteral("优惠金额"));
        }
        if (!k.head.account.isEmpty()) {
            // Row 0 is the second document, whose account differs from the first one's, so a value
            // taken from the wrong header would show.
            EXPECT_EQ(cell(tab, 0, k.head.account).toString(), QStringLiteral("银行"));
        }
    }
}
