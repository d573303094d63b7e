/*
 * Follows a stock transfer from an Excel sheet to posted stock, first through the rules and then
 * through the transfer window. Sheet rows are staged in jxc_tempspxf with a status and a message:
 * 0 is fine, 1 differs from the goods record but can be imported, 2 cannot. The import turns the
 * rows of status 0 and 1 into jxc_dbsp lines under a document number and clears the staging table.
 * Saving and then approving the document moves the quantity between the warehouses.
 */
#include <QAction>
#include <QDate>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>

#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/ledger/kcjs.h"
#include "core/ledger/poststock.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/excel.h"
#include "platform/report/tableexport.h"
#include "platform/shellopen.h"
#include "stock/kcdb.h"
#include "stock/kcdb_import.h"
#include "stock/kcdbrules.h"
#include "tests/support/shots.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

namespace {

class TransferImportTest : public AdminDbTest {
protected:
    // One goods with 30 in stock at warehouse 100001, and a second warehouse to receive it. The
    // goods' name, unit and specification are what the sheet rows are compared with.
    void SetUp() override
    {
        AdminDbTest::SetUp();
        csKc = QStringLiteral("0");
        // At "0" a saved transfer stays pending, so a test can approve it as a step of its own.
        csShdj = QStringLiteral("0");
        insertRow(QStringLiteral("jxc_ckxx"), {{"ck_sn", "100003"}, {"ck_name", "分仓库"}, {"ck_asn", "100001,"}});
        insertRow(QStringLiteral("jxc_goods"), {{"g_sn", "10000001"}, {"g_name", "阿莫西林"}, {"dw_name", "盒"}, {"gg_name", "0.25g"},
                                                {"g_pjjj", 8}, {"g_sj", 12}, {"g_kc", 30}, {"gc_sn", "1000"}, {"g_jy", 0}});
        insertRow(QStringLiteral("jxc_kcsp"), {{"g_sn", "10000001"}, {"ck_sn", "100001"}, {"kc_sl", 30}, {"kc_zsl", 30}, {"kc_cbj", 8},
                                               {"kc_xssl", 0}});
        // The two batches of 15 make up the stock of 30. The later one is inserted first, so a
        // line that gets EARLY was chosen by expiry date and not by order of entry.
        for (const auto& [ph, yxq] : {std::pair{"LATE", "2028-01"}, std::pair{"EARLY", "2026-06"}})
            insertRow(QStringLiteral("jxc_tkc"), {{"g_sn", "10000001"}, {"ck_sn", "100001"}, {"t_ph", ph}, {"t_yxq", yxq},
                                                  {"t_scrq", "2024-01-01"}, {"t_mjph", ""}, {"t_sl", 15}, {"t_jhrq", "2024-02-01"}});
    }

    // Builds the sheet in memory, without a workbook. A row lists its cells in the order of the
    // titles, with the quantity sixth.
    static ExcelSheet sheet(const QList<QStringList>& rows)
    {
        ExcelSheet s;
        s.titles = {"商品编号", "商品名称", "单位", "规格型号", "备用", "数量"};
        for (const QStringList& r : rows) {
            QVariantList row;
            // An empty text becomes a null value, so that a blank cell and a cell with text are
            // told apart.
            for (const QString& c : r)
                row << (c.isEmpty() ? QVariant() : QVariant(c));
            s.rows << row;
        }
        return s;
    }
};

// Every verdict of a sheet row as one table: the staged status and message, and the counts, a
// row without goods counting as failed.
TEST_F(TransferImportTest, SheetRowsGetTheirVerdictsAndCounts)
{
    const ExcelSheet s = sheet({
        {"10000001", "阿莫西林", "盒", "0.25g", "", "5"},
        {"10000001", "阿莫西林", "瓶", "0.25g", "", "5"},
        {"10000001", "阿莫西林", "盒", "0.5g", "", "5"},
        {"10000001", "青霉素", "盒", "0.25g", "", "5"},
        {"99999999", "无此药", "盒", "", "", "5"},
        {"10000001", "阿莫西林", "盒", "0.25g", "", ""},
        {"10000001", "阿莫西林", "盒", "0.25g", "", "五盒"},
        {"10000001", "阿莫西林", "盒", "0.25g", "", "0"},
        {"", "阿莫西林", "盒", "0.25g", "", "5"},
        {"10000001", "阿莫西林", "盒", "0.25g", "", "2"},
    });
    const SheetImportCounts c = stageTransferSheet(s);
    EXPECT_EQ(c.total, 10);
    // Four rows of status 2 and the row without a goods code fail. The two clean rows and the
    // three that differ in unit, specification or name make the five imported.
    EXPECT_EQ(c.failed, 5);
    EXPECT_EQ(c.imported(), 5);
    // Nine results for ten rows: the one without a goods code is counted but not staged. The "1:"
    // in front is the place of the query in the list given to tableRows, and numbers show four
    // decimals.
    EXPECT_EQ(tableRows({"select ts_dzl, ts_note from jxc_tempspxf order by id"}),
              (QStringList{"1:0.0000|可顺利导入", "1:1.0000|单位不一致", "1:1.0000|规格型号位不一致", "1:1.0000|商品名称和编号不一致",
                           "1:2.0000|商品不存在", "1:2.0000|数量不能为空", "1:2.0000|数量必须是数字", "1:2.0000|数量不能为零或负数",
                           "1:0.0000|可顺利导入"}));
}

// Imported lines are whole lines: base quantity, prices, unit and the first-expiring batch of the
// source warehouse; approving them moves the quantity. A line without base quantity is refused
// at saving and at approval.
TEST_F(TransferImportTest, ImportedLinePostsItsQuantity)
{
    // The second row names an unknown goods. It is staged with status 2 and must not turn into a
    // line.
    stageTransferSheet(sheet({{"10000001", "阿莫西林", "盒", "0.25g", "", "4"}, {"99999999", "无此药", "盒", "", "", "1"}}));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString shown = docOpeningNumber(transferKind());
    const QString djh = importTransferRows(shown, today, QStringLiteral("100001"));
    // No one else has lines under the number shown, so the import keeps it.
    EXPECT_EQ(djh, shown);
    // The sheet gives the quantity; prices 8 and 12 come from the goods record and the batch from
    // the stock of warehouse 100001.
    EXPECT_EQ(tableRows({"select db_sl, db_zsl, db_dj, db_sj, dw_name, t_ph, t_yxq from jxc_dbsp"}),
              QStringList{"1:4.0000|4.0000|8.0000|12.0000|盒|EARLY|2026-06"});
    // The staging table is emptied completely, the failed row included.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_tempspxf")).toInt(), 0);

    TransferHeader h{QStringLiteral("100001"), QStringLiteral("主仓库"), QStringLiteral("100003"), QStringLiteral("分仓库"), today,
                     QStringLiteral("1001"), QStringLiteral("默认员工"), {}};
    initKcjs(today.left(7));
    // Approval works on a saved document, so the test stops here if saving fails.
    ASSERT_EQ(saveTransfer(djh, docEntryFigures(transferKind(), djh), h), djh);
    ASSERT_EQ(approveStockDoc(transferPosting(), djh).result, DocResult::Done);
    // The source goes from 30 to 26 and its batch from 15 to 11. The target had no row for the
    // goods or the batch and gets both, with 4. The warehouse codes look like decimals because
    // tableRows formats them as numbers too.
    EXPECT_EQ(tableRows({"select ck_sn, kc_sl from jxc_kcsp where g_sn='10000001' order by ck_sn",
                         "select ck_sn, t_ph, t_sl from jxc_tkc where t_ph='EARLY' order by ck_sn"}),
              (QStringList{"1:100001.0000|26.0000", "1:100003.0000|4.0000", "2:100001.0000|EARLY|11.0000", "2:100003.0000|EARLY|4.0000"}));

    // The old way's line: a quantity but no base quantity.
    const QString bare = QStringLiteral("DB") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral("19999");
    // db_zsl is left out on purpose: it is the base quantity that saving and approval both ask
    // for.
    insertRow(QStringLiteral("jxc_dbsp"), {{"gl_djh", bare}, {"g_sn", "10000001"}, {"db_sl", 2}, {"a_name", adminName}});
    QString refused;
    try {
        saveTransfer(bare, docEntryFigures(transferKind(), bare), h);
    } catch (const DbError& e) {
        refused = e.message();
    }
    // Had saveTransfer not thrown, the text would still be empty and this comparison would fail.
    EXPECT_EQ(refused, QStringLiteral("库存调拨单中的商品（编号：10000001）没有数量，不能保存！"));
    // As saving was refused, the document's head is written directly, with status 0 for pending.
    // Otherwise approval would have no document to examine.
    insertRow(QStringLiteral("jxc_kcdbd"), {{"gl_djh", bare}, {"ck_out", "100001"}, {"ck_in", "100003"}, {"db_dbrq", today},
                                            {"db_status", 0}, {"u_sn", "1001"}, {"a_name", adminName}});
    const DocOutcome out = approveStockDoc(transferPosting(), bare);
    EXPECT_EQ(out.result, DocResult::Refused);
    EXPECT_EQ(out.message, QStringLiteral("库存调拨单“") + bare + QStringLiteral("”中的商品（编号：10000001）没有数量，不能审核！"));
}

TEST_F(TransferImportTest, SheetNamedLikeTheFileElseTheFirst)
{
    // The sheet is matched with the file name without its folder and extension, so a sheet in
    // second place wins over the first.
    EXPECT_EQ(importSheetName({"Sheet1", "库存调拨单模板"}, QStringLiteral("/x/库存调拨单模板.xls")), QStringLiteral("库存调拨单模板"));
    EXPECT_EQ(importSheetName({"Sheet1", "其他"}, QStringLiteral("/x/调拨.xlsx")), QStringLiteral("Sheet1"));

    // The delivered template reads as the import reads it: its own sheet, six columns.
    const QString path = ShellOpen::programFile(QStringLiteral("模板文件/库存调拨单模板.xls"));
    ExcelWorkbook book;
    ASSERT_TRUE(book.open(path)) << qPrintable(book.errorString());
    const QString name = importSheetName(book.sheetNames(), path);
    EXPECT_EQ(name, QStringLiteral("库存调拨单模板"));
    ExcelSheet s;
    ASSERT_TRUE(book.readSheet(name, &s));
    EXPECT_EQ(s.titles.size(), 6);
    // value(5) yields an empty text if there are fewer columns; the size check above does not end
    // the test.
    EXPECT_EQ(s.titles.value(5), QStringLiteral("调拨数量"));
}

// Through the transfer window: "导入、导出" is shown with both entries; the template link; the
// verdict list with each row's status and message; the importable rows become lines of the entry
// with the counts told; the entry's lines go out to a workbook.
TEST_F(TransferImportTest, WindowImportsIntoTheEntryAndExportsIt)
{
    TF_Kcdb w;
    w.FormActivate();
    ASSERT_TRUE(w.btnExcel->isVisibleTo(&w));
    QStringList entries;
    for (const QAction* a : w.btnExcel->menu()->actions())
        entries << a->text();
    EXPECT_EQ(entries, (QStringList{"从Excel导入库存调拨单(&E)", "导出库存调拨单到Excel(&X)"}));

    QUrl opened;
    // Catches the address instead of opening it, and returns true as if that had worked.
    ShellOpen::setHandler([&](const QUrl& u) {
        opened = u;
        return true;
    });
    w.importer()->templateClick();
    // The handler holds a reference to a local variable, so it has to be removed before the test
    // ends.
    ShellOpen::setHandler({});
    EXPECT_TRUE(opened.toLocalFile().endsWith(QStringLiteral("模板文件/库存调拨单模板.xls")));

    QTemporaryDir dir;
    ExportTable t;
    t.title = QStringLiteral("调拨");
    // The titles go in as an ordinary first row. The three goods rows after it are meant to give
    // one verdict each of status 0, 1 and 2.
    for (const QStringList& r : QList<QStringList>{{"商品编号", "商品名称", "单位", "规格型号", "备用", "调拨数量"},
                                                   {"10000001", "阿莫西林", "盒", "0.25g", "", "3"},
                                                   {"10000001", "阿莫西林", "瓶", "0.25g", "", "2"},
                                                   {"99999999", "无此药", "盒", "", "", "1"}}) {
        QList<ExportCell> row;
        for (const QString& c : r)
            row.append(ExportCell{c});
        t.rows.append(row);
    }
    const QString book = dir.filePath(QStringLiteral("调拨.xlsx"));
    ASSERT_TRUE(TableExport::toXlsx(t, book));

    QStringList verdicts;
    // Takes the place of showing the dialog and runs within btnImportClick of the window, so it
    // must be set before that call. It goes through both pages: open the workbook, go on to the
    // verdicts, import.
    w.runModal = [&](QDialog& d) {
        auto* imp = qobject_cast<TF_Kcdb_Import*>(&d);
        EXPECT_NE(imp, nullptr);
        if (!imp)
            return int(QDialog::Rejected);
        // Without an opened workbook there is nothing to stage, so going on is blocked until
        // openFile has succeeded.
        EXPECT_FALSE(imp->btnNext->isEnabled());
        shot(*imp, QStringLiteral("kcdb_import_1"));
        EXPECT_TRUE(imp->openFile(book));
        EXPECT_TRUE(imp->btnNext->isEnabled());
        imp->btnNextClick();
        // Column 0 carries the status as user data, column 1 the goods code and column 6 the
        // message. They are read before the import is started.
        for (int r = 0; r < imp->gridRows->rowCount(); ++r)
            verdicts << imp->gridRows->item(r, 0)->data(Qt::UserRole).toString() + QLatin1Char('|') + imp->gridRows->item(r, 1)->text()
                            + QLatin1Char('|') + imp->gridRows->item(r, 6)->text();
        shot(*imp, QStringLiteral("kcdb_import_2"));
        imp->btnImportClick();
        return int(QDialog::Accepted);
    };
    w.btnImportClick();
    EXPECT_EQ(verdicts, (QStringList{"0|10000001|可顺利导入", "1|10000001|单位不一致", "2|99999999|商品不存在"}));
    // The row with the other unit counts as imported: 2 of 3, with 1 failed.
    EXPECT_EQ(prompt->last()->text, QStringLiteral("导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入2条\r\n\r\n失败1条"));
    EXPECT_EQ(w.lineCount(), 2);
    // Both rows name the same goods and still become two lines, in sheet order and under the
    // number the window shows.
    EXPECT_EQ(tableRows({"select gl_djh, db_sl, db_zsl, t_ph from jxc_dbsp order by id"}),
              (QStringList{"1:" + w.number() + "|3.0000|3.0000|EARLY", "1:" + w.number() + "|2.0000|2.0000|EARLY"}));

    const QString out = dir.filePath(QStringLiteral("出.xlsx"));
    // The answer to the question for a file name must be waiting before the export is clicked.
    prompt->files.push_back(out);
    w.btnExportEntryClick();
    ExcelWorkbook written;
    ASSERT_TRUE(written.open(out)) << qPrintable(written.errorString());
    ExcelSheet s;
    ASSERT_TRUE(written.readSheet(written.sheetNames().value(0), &s));
    QStringList goods;
    for (const QVariantList& row : s.rows)
        goods << ExcelSheet::cellText(row.value(0)) + QLatin1Char('|') + ExcelSheet::cellText(row.value(1));
    // Looks for the goods anywhere among the rows, so the layout of the exported sheet is left
    // open.
    EXPECT_TRUE(goods.contains(QStringLiteral("10000001|阿莫西林"))) << qPrintable(goods.join(','));
}

}  // namespace
