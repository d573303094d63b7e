/*
 * Drives the order and sale windows against a test database, from entering lines to approval, and
 * checks the results by SQL. The fixture seeds goods and stock, and its open() routes modal
 * dialogs and reports to hooks, so a test plays the user through the answer callback and queues
 * replies to questions in prompt->answers. Both have to be set before the click that needs them. A
 * document goes from scanned or imported lines through btnOKClick, which saves it, and usually on
 * to the pending tab, where search() finds it and checkPendingClick() approves it. Stock is read
 * back afterwards to see what each approval moved.
 */
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QMainWindow>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <memory>
#include <tuple>

#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/ledger/posting.h"
#include "core/doc/pendingtab.h"
#include "core/doc/sourcepicker.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/tableexport.h"
#include "sales/spdd.h"
#include "sales/spxs.h"
#include "sales/spxs_add2.h"
#include "sales/spxs_check.h"
#include "sales/spxs_import.h"
#include "sales/xsddrules.h"
#include "tests/support/shots.h"
#include "tests/support/testdb.h"

namespace {

using Answer = Prompt::Answer;

// The order and sale windows as the main window opens them: goods 10000001 (barcode 6901001)
// 30 in stock in batch B1, and the gift goods 10000003 with 5 in batch G1.
class OrderWindowsTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        loadSysPara();
        registerDocKind(spddKind());
        // The settings are assigned after loadSysPara(), so whatever it loads cannot replace the
        // values the tests rely on. Tests that need another value change it later in their own
        // body.
        csFzdw = QStringLiteral("0");
        csKc = QStringLiteral("0");
        csShdj = QStringLiteral("0");
        csXsje = QStringLiteral("0");
        csSpck = QStringLiteral("0");
        csTmzdsc = QStringLiteral("1");
        // Each tuple feeds all three inserts, so the stock figure agrees between the goods row,
        // the warehouse row and the single batch row. The last element goes into g_iszp, which is
        // 1 for the gift goods only.
        for (const auto& [sn, code, ph, stock, gift] : {std::tuple{"10000001", "6901001", "B1", 30, 0}, std::tuple{"10000003", "6901003", "G1", 5, 1}}) {
            execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_sptm,g_sj,g_lsj,g_xzsl,g_iscf,g_kc,g_pjjj,g_jj,"
                                   "g_cgpl,g_xspl,gc_sn,gc_cid,g_iszp,g_jy) values (?,?,'','盒',?,10,12,0,0,?,5,1,0,0,'1000',2,?,0)"),
                    {QString::fromLatin1(sn), QStringLiteral("药品") + QString::fromLatin1(sn), QString::fromLatin1(code), stock, gift});
            execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values (?,'100001',?,?,5,0)"),
                    {QString::fromLatin1(sn), stock, stock});
            execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_scrq,t_mjph,t_sl,t_jhrq) values "
                                   "(?,'100001',?,'2099-01','2025-01-01','',?,'2025-01-01')"),
                    {QString::fromLatin1(sn), QString::fromLatin1(ph), stock});
        }
    }

    // The hooks are installed before FormActivate(), so a dialog raised during activation already
    // reaches them. They capture the fixture and look up answer at the time of the call, so a test
    // may replace it while the window is open. With no answer set, a dialog counts as rejected.
    template <class W>
    std::unique_ptr<W> open()
    {
        auto w = std::make_unique<W>();
        w->runModal = [this](QDialog& d) { return answer ? answer(d) : int(QDialog::Rejected); };
        w->runReport = [this](const Report& r, bool) {
            printed.push_back(r);
            return true;
        };
        w->FormActivate();
        return w;
    }

    static void scan(DocWindow& w, const QString& code)
    {
        w.ttm->setText(code);
        w.barcodeEnter();
    }

    // A QVariant that is invalid or not numeric converts to 0, so a check expecting 0 could pass
    // on a missing value. The numbers expected through this helper are all nonzero.
    double value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }

    // Stands in for the user in a modal dialog and returns the dialog's result code. The tests'
    // lambdas may hold references to locals, so each must be replaced before it is called beyond
    // their scope.
    std::function<int(QDialog&)> answer;
    std::vector<Report> printed;
};

// An order entered by barcode and approved on its pending tab moves nothing; a sale takes its
// lines through "导入销售订单", a gift through "添加赠品", and its approval delivers the order's
// lines and takes the gift out of stock without charging for it.
TEST_F(OrderWindowsTest, OrderIntoSaleWithAGift)
{
    auto order = open<TF_Spdd>();
    scan(*order, QStringLiteral("6901001"));
    scan(*order, QStringLiteral("6901001"));
    // Scanning the same barcode twice gives two lines, not one line with quantity 2. At the seeded
    // price of 10 they add up to the 20 checked below.
    ASSERT_EQ(order->lineCount(), 2) << prompt->texts().join(QLatin1Char('|')).toStdString();
    shot(*order, QStringLiteral("spdd-entry"));
    prompt->answers = {Answer::Yes};
    ASSERT_TRUE(order->btnOKClick()) << prompt->texts().join(QLatin1Char('|')).toStdString();
    // No where clause is needed, because this order is the only one in the table.
    const QString orderNo = getSqlValue(QStringLiteral("select gl_djh from jxc_xsd"));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select ls_yfje from jxc_xsd")), 20);
    order->pendingTab->search();
    order->cxTab->setCurrentIndex(1);
    shot(*order, QStringLiteral("spdd-pending"));
    ASSERT_EQ(order->pendingTab->currentNumber(), orderNo);
    // Drops the texts left from saving, so the emptiness check below covers the approval alone.
    prompt->clear();
    order->checkPendingClick();
    EXPECT_TRUE(prompt->texts().isEmpty()) << "approving an order asks nothing: " << prompt->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(value(QStringLiteral("select ls_status from jxc_xsd")), 1);
    EXPECT_EQ(value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")), 30);
    order->cxTab->setCurrentIndex(2);
    shot(*order, QStringLiteral("spdd-query"));
    ASSERT_TRUE(order->setPrinPara(orderNo, QStringLiteral("2")));
    EXPECT_EQ(order->report.data.rows.size(), 2);
    pdf(order->report, QStringLiteral("spdd-print"));

    auto sale = open<TF_Spxs>();
    scan(*sale, QStringLiteral("6901001"));  // replaced by the import
    answer = [&](QDialog& d) {
        auto* p = dynamic_cast<SourcePicker*>(&d);
        if (!p)
            return int(QDialog::Rejected);
        // The hook replaces the modal run, so the callback has to activate the dialog itself
        // before it selects anything.
        p->FormActivate();
        p->selectSource(orderNo);
        shot(*p, p->objectName());
        return p->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    sale->btnImportDdClick();
    // Two lines and not three: the scanned line is gone and only the order's two remain, at 2 x 10
    // = 20.
    EXPECT_EQ(sale->lineCount(), 2);
    EXPECT_DOUBLE_EQ(sale->tyfje->value(), 20);
    EXPECT_EQ(sale->tdjh2->text(), orderNo);

    answer = [&](QDialog& d) {
        auto* p = qobject_cast<TF_Spxs_Add2*>(&d);
        if (!p)
            return int(QDialog::Rejected);
        p->FormActivate();
        // Of the two seeded goods only 10000003 has g_iszp set, hence one row.
        EXPECT_EQ(p->Q_Goods.rowCount(), 1) << "only gift goods are offered";
        p->gridGoods->view()->selectRow(0);
        EXPECT_TRUE(p->goodsDoubleClick());
        shot(*p, QStringLiteral("spxs-gift"));
        return p->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    sale->btnGiftClick();
    EXPECT_EQ(sale->lineCount(), 3);
    // The gift adds a third line but leaves the total at 20.
    EXPECT_DOUBLE_EQ(sale->tyfje->value(), 20);
    prompt->answers = {Answer::Yes};
    // Read before saving, so the lookups below do not depend on what number the window shows
    // afterwards.
    const QString saleNo = sale->number();
    ASSERT_TRUE(sale->btnOKClick()) << prompt->texts().join(QLatin1Char('|')).toStdString();
    sale->pendingTab->search();
    ASSERT_EQ(sale->pendingTab->currentNumber(), saleNo);
    answer = [](QDialog& d) {
        auto* c = qobject_cast<TF_Spxs_Check*>(&d);
        // Accepted is returned only when the approval reports Done; a different dialog or any
        // other outcome counts as rejected.
        return c && c->btnOKClick() == DocResult::Done ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    sale->checkPendingClick();
    EXPECT_EQ(value(QStringLiteral("select ls_status from jxc_lsxsd where gl_djh=?"), {saleNo}), 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_xssp where gl_djh=? and ls_dhbz=1"), {orderNo}), 2);
    // Two sold lines of one unit take 30 down to 28, and the one gift takes 5 down to 4.
    EXPECT_EQ(value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")), 28);
    EXPECT_EQ(value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000003'")), 4);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select ls_yfje from jxc_lsxsd where gl_djh=?"), {saleNo}), 20);
}

// Another station approves the pending document while this window's approval waits for the
// posting lock: the window says so and shows no success, through the approval dialog (the sale)
// and without one (the order), and posts nothing of its own.
TEST_F(OrderWindowsTest, AnApprovalAnotherStationTookIsToldAndNotShownAsDone)
{
    // Supplies a visible status bar, where the test later looks for a success message that must
    // not be there.
    QMainWindow main;
    main.show();
    std::unique_ptr<DocWindow> order = open<TF_Spdd>(), sale = open<TF_Spxs>();
    // The kind supplies the table and column names, so one loop body can check both documents.
    const std::pair<DocWindow*, const DocKind*> windows[] = {{order.get(), &spddKind()}, {sale.get(), &spxsKind()}};
    for (const auto& [w, kind] : windows) {
        SCOPED_TRACE(kind->docWord.toStdString());
        scan(*w, QStringLiteral("6901001"));
        prompt->answers = {Answer::Yes};
        ASSERT_TRUE(w->btnOKClick()) << prompt->texts().join(QLatin1Char('|')).toStdString();
        w->pendingTab->search();
        const QString n = w->pendingTab->currentNumber();
        ASSERT_FALSE(n.isEmpty());
        // The condition matches only while the status is still 0 or null, so the competing update
        // changes exactly one row or counts as failed. Table and column names cannot be bound and
        // are filled in by arg(); the document number is bound.
        const QString approve = QStringLiteral("update %1 set %2=1, %3='乙' where %4=? and coalesce(%2,0)=0")
                                    .arg(kind->header, kind->status, kind->checker, kind->number);
        OtherWorkstation other(*this, [&](QSqlDatabase& db) {
            QSqlQuery q(db);
            q.prepare(approve);
            q.addBindValue(n);
            return q.exec() && q.numRowsAffected() == 1;
        }, kPostingLockKey, 400);
        // The other station must hold the lock before this window starts approving; otherwise this
        // window could get there first and the conflict would not arise.
        ASSERT_EQ(other.waitHeld(), QString());
        main.statusBar()->clearMessage();
        prompt->clear();
        // Returns the result the dialog set for itself, not one derived from btnOKClick(), so the
        // window sees what it would after a real modal run.
        answer = [](QDialog& d) {
            auto* c = qobject_cast<TF_DocCheck*>(&d);
            if (c)
                c->btnOKClick();
            return c ? c->result() : int(QDialog::Rejected);
        };
        w->checkPendingClick();
        // Waits for the other station to finish before the database is read.
        other.join();
        EXPECT_EQ(prompt->texts(), QStringList{kind->docWord + QStringLiteral("“") + n + QStringLiteral("”已经由其他操作员审核。")});
        EXPECT_EQ(main.statusBar()->currentMessage(), QString());
        // The other station's checker name must survive, which shows this window did not overwrite
        // it.
        EXPECT_EQ(getSqlValue(QStringLiteral("select %1 from %2 where %3=?").arg(kind->checker, kind->header, kind->number), {n}),
                  QStringLiteral("乙"));
        // Had this window's approval of the sale gone through as well, its one scanned unit would
        // have left 29.
        EXPECT_EQ(value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")), 30);
    }
}

// A workbook read, previewed and imported into the sale, which is then saved and approved.
TEST_F(OrderWindowsTest, SheetImportedSavedAndApproved)
{
    QTemporaryDir dir;
    ExportTable t;
    t.title = QStringLiteral("销售");
    // The first row holds the headings. Of the two data rows, the second has quantity 0 and has to
    // be refused.
    const QList<QVariantList> rows = {
        {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("规格型号"), QStringLiteral("备注"),
         QStringLiteral("单价"), QStringLiteral("折扣"), QStringLiteral("数量")},
        {QStringLiteral("10000001"), QStringLiteral("药品10000001"), QString(), QString(), QString(), 3.5, 0.8, 2.0},
        {QStringLiteral("10000001"), QStringLiteral("药品10000001"), QString(), QString(), QString(), 3.5, 1.0, 0.0},
    };
    for (const QVariantList& r : rows) {
        QList<ExportCell> cells;
        for (const QVariant& v : r)
            cells.append(ExportCell{v});
        t.rows.append(cells);
    }
    // The workbook is written by toXlsx() under an .xls name, and openFile() still has to read it.
    const QString book = dir.filePath(QStringLiteral("销售.xls"));
    ASSERT_TRUE(TableExport::toXlsx(t, book));

    csKc = QStringLiteral("1");
    auto sale = open<TF_Spxs>();
    answer = [&](QDialog& d) {
        auto* imp = qobject_cast<TF_Spxs_Import*>(&d);
        if (!imp)
            return int(QDialog::Rejected);
        EXPECT_TRUE(imp->openFile(book));
        // The heading row is not counted: two data rows, one of them failed.
        EXPECT_EQ(imp->counts().total, 2);
        EXPECT_EQ(imp->counts().failed, 1);
        imp->btnNextClick();
        EXPECT_EQ(imp->gridRows->rowCount(), 2);
        // The refused row stays in the preview, with the reason shown in its last checked column.
        EXPECT_EQ(imp->gridRows->item(1, 7)->text(), QStringLiteral("数量不能为零或负数"));
        shot(*imp, QStringLiteral("spxs-import"));
        EXPECT_TRUE(imp->btnImportClick());
        // Nothing is staged any more.
        EXPECT_FALSE(imp->btnImportClick());
        return int(QDialog::Accepted);
    };
    sale->btnExcelImportClick();
    EXPECT_TRUE(prompt->saw(QStringLiteral("导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入1条\r\n\r\n失败1条")));
    EXPECT_TRUE(prompt->saw(QStringLiteral("模板中没有数据，不能进行导入操作！")));
    ASSERT_EQ(sale->lineCount(), 1);
    // 3.5 x 2 = 7: the price in the sheet is charged as it stands, and the 0.8 discount does not
    // lower it to 5.6.
    EXPECT_DOUBLE_EQ(sale->tyfje->value(), 7);
    // With this set, btnOKClick() alone brings the sale to status 1; the test makes no separate
    // approval call. The queued answers cover the questions asked on the way.
    csShdj = QStringLiteral("1");
    prompt->answers = {Answer::Yes, Answer::Yes, Answer::Yes};
    const QString saleNo = sale->number();
    ASSERT_TRUE(sale->btnOKClick()) << prompt->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(value(QStringLiteral("select ls_status from jxc_lsxsd where gl_djh=?"), {saleNo}), 1);
    // Only the accepted row moves stock: 30 - 2 = 28.
    EXPECT_EQ(value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")), 28);
}

}  // namespace
