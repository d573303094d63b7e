/*
 * Tests DataGrid over a small two-row model: the footer's count and sums, their placement under
 * the columns, column widths, and export to .xlsx, along with the file names Prompt proposes.
 * GridTest fills the model and attaches it before each test; a test then changes the model or the
 * summaries and reads the footer back, without calling any refresh. Exported files are read again
 * cell by cell with xlsxCells, and file choosers are answered through the scripted `prompt`.
 */
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QFile>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include "core/db/datamodule.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "tests/platform/reporttestutil.h"
#include "tests/support/testdb.h"

using namespace ReportTestUtil;

namespace {

// Shows numbers as money, as the callers' format delegates do.
class MoneyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Affects only what is drawn: the model keeps the bare number, so the export test expects 12.5
    // in the amount column and not ￥12.50.
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        return QStringLiteral("￥") + QString::number(value.toDouble(), 'f', 2);
    }
};

class GridTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        model.setHorizontalHeaderLabels({QStringLiteral("商品名称"), QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("简码")});
        addRow(QStringLiteral("阿莫西林胶囊"), 3, 12.5, QStringLiteral("AMXL"));
        addRow(QStringLiteral("板蓝根颗粒"), 2, 7.25, QStringLiteral("BLGKL"));
        grid.setModel(&model);
        // The view does not own a delegate set for a column, so the parent passed to the
        // constructor is what deletes it.
        grid.view()->setItemDelegateForColumn(2, new MoneyDelegate(grid.view()));
    }
    void addRow(const QString& name, int qty, double amount, const QString& jm)
    {
        QList<QStandardItem*> items;
        for (const QVariant& v : {QVariant(name), QVariant(qty), QVariant(amount), QVariant(jm)}) {
            auto* item = new QStandardItem;
            // Storing the variants rather than their text keeps quantities and amounts numeric for
            // the sums and the export.
            item->setData(v, Qt::EditRole);
            items << item;
        }
        model.appendRow(items);
    }

    // Declared before `grid`, so that the grid is destroyed while its model still exists.
    QStandardItemModel model;
    DataGrid grid;
};

TEST_F(GridTest, FooterCountsRowsAndSumsChosenColumnsAsTheyChange)
{
    // The count under column 0 is there by default, before any setSummary.
    EXPECT_EQ(grid.footerText(0), QStringLiteral("记录数：2"));
    grid.setSummary(2, DataGrid::SummaryKind::Sum, {}, [](double v) { return QString::number(v, 'f', 2); });
    grid.setSummary(1, DataGrid::SummaryKind::Sum);
    EXPECT_EQ(grid.footerText(2), QStringLiteral("19.75"));
    EXPECT_EQ(grid.footerText(1), QStringLiteral("5"));
    EXPECT_EQ(grid.footerText(3), QString());

    addRow(QStringLiteral("维生素C片"), 10, 0.5, QStringLiteral("WSSCP"));
    EXPECT_EQ(grid.footerText(0), QStringLiteral("记录数：3"));
    EXPECT_EQ(grid.footerText(2), QStringLiteral("20.25"));
    model.setData(model.index(0, 1), 1);
    // The first row's quantity fell from 3 to 1, so the sum is 1 + 2 + 10.
    EXPECT_DOUBLE_EQ(grid.summaryValue(1), 13);
    model.removeRows(0, 3);
    EXPECT_EQ(grid.footerText(0), QStringLiteral("记录数：0"));
    EXPECT_EQ(grid.footerText(2), QStringLiteral("0.00"));

    // A count under another column with its own prefix replaces the default one.
    grid.removeSummary(0);
    grid.setSummary(3, DataGrid::SummaryKind::Count, QStringLiteral("合计：  "));
    EXPECT_EQ(grid.footerText(0), QString());
    EXPECT_EQ(grid.footerText(3), QStringLiteral("合计：  0"));
}

// Setting a count on one column takes it away from the column that had it: here it leaves 0 for 3,
// and later leaves 3 again.
TEST_F(GridTest, TheRecordCountShowsOnce)
{
    grid.setSummary(3, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    EXPECT_EQ(grid.footerText(0), QString());
    EXPECT_EQ(grid.footerText(3), QStringLiteral("记录数：2"));
    // A sum keeps its place beside the count.
    grid.setSummary(1, DataGrid::SummaryKind::Sum);
    grid.setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("合计："));
    EXPECT_EQ(grid.footerText(3), QString());
    EXPECT_EQ(grid.footerText(1), QStringLiteral("5"));
}

TEST_F(GridTest, QueryModelsAreCountedToTheirEnd)
{
    QSqlQueryModel query;
    grid.setModel(&query);
    grid.setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    grid.setSummary(1, DataGrid::SummaryKind::Sum);
    // More rows than a query model fetches at once.
    query.setQuery(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 700) "
                                  "select i, i * 2 as twice from n"),
                   dm()->ADOConn());
    EXPECT_EQ(grid.recordCount(), 700);
    EXPECT_EQ(grid.footerText(0), QStringLiteral("记录数：700"));
    // Twice the sum of 1 to 700, which is 700 * 701 = 490700; a sum over just the rows fetched so
    // far would fall short.
    EXPECT_DOUBLE_EQ(grid.summaryValue(1), 700 * 701);
}

TEST_F(GridTest, ExcelExportReadsBackWithTheSameRows)
{
    grid.setSummary(2, DataGrid::SummaryKind::Sum, {}, [](double v) { return QString::number(v, 'f', 2); });
    grid.view()->setColumnHidden(3, true);
    const QString file = tempDir ? tempDir->filePath(QStringLiteral("g.xlsx")) : QDir::temp().filePath(QStringLiteral("pharvel_grid.xlsx"));
    QString error;
    ASSERT_TRUE(grid.exportXlsx(file, &error)) << error.toStdString();
    const QMap<QString, QString> cells = xlsxCells(file);
    QFile::remove(file);

    const QStringList expected = {
        "A1=商品名称", "B1=数量", "C1=金额",
        "A2=阿莫西林胶囊", "B2=3", "C2=12.5",
        "A3=板蓝根颗粒", "B3=2", "C3=7.25",
        "A4=记录数：2", "C4=19.75",
    };
    for (const QString& e : expected) {
        // Splits at the first equals sign only, so whatever follows it is kept whole as the value.
        const QString ref = e.section(u'=', 0, 0), value = e.section(u'=', 1);
        EXPECT_EQ(cells.value(ref), value) << ref.toStdString();
    }
    // The hidden column is not exported; nothing else is there.
    EXPECT_FALSE(cells.contains(QStringLiteral("D1")));
    // Eleven cells, which also proves that B4 is absent: the quantity column has no summary here.
    EXPECT_EQ(cells.size(), expected.size());
}

// Footer figures sit under their columns' cells, also with a column moved and the grid scrolled:
// sums at the right edge of the cell's text, counts at its left.
TEST_F(GridTest, FooterLinesUpUnderItsColumns)
{
    grid.setSummary(2, DataGrid::SummaryKind::Sum, QStringLiteral("合计："));
    // Four columns of 120 need 480 pixels, so at a width of 260 the view has something to scroll.
    grid.resize(260, 200);
    for (int c = 0; c < 4; ++c)
        grid.view()->setColumnWidth(c, 120);
    // Moves 金额 to the front on screen; its logical index stays 2, which is what footerRect takes.
    grid.view()->horizontalHeader()->moveSection(2, 0);
    grid.show();
    grid.view()->horizontalScrollBar()->setValue(40);
    // Layout and scrolling must have settled before the rectangles are compared.
    QCoreApplication::processEvents();

    const int margin = grid.view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid.view()) + 1;
    for (int column : {0, 2}) {
        SCOPED_TRACE(column);
        // visualRect is relative to the viewport and footerRect to the grid, so the cell is mapped
        // into the grid first.
        const QRect cell = grid.view()->visualRect(model.index(0, column)).translated(grid.view()->viewport()->mapTo(&grid, QPoint(0, 0)));
        Qt::Alignment align;
        const QRect footer = grid.footerRect(column, &align);
        EXPECT_EQ(footer.left(), cell.left() + margin);
        EXPECT_EQ(footer.right(), cell.right() - margin);
        EXPECT_GT(footer.top(), cell.top());
        EXPECT_EQ(align, column == 2 ? Qt::AlignRight : Qt::AlignLeft);
    }
    // A column without a summary has no rectangle.
    EXPECT_TRUE(grid.footerRect(1).isNull());
}

// A column too narrow for a number in its first rows or for its footer's total grows to show it
// whole; a long note grows only so far, and emptying the list shrinks nothing.
TEST_F(GridTest, NarrowColumnsGrowToTheirNumbersAndTotals)
{
    grid.setSummary(2, DataGrid::SummaryKind::Sum, QStringLiteral("合计："));
    for (int c = 0; c < 4; ++c)
        grid.view()->setColumnWidth(c, 30);
    // These rows come after the narrowing, so the widths have to follow the model's changes.
    addRow(QStringLiteral("维生素C片"), 1, 123456789.5, QStringLiteral("WSSCP-20261214-000123"));
    addRow(QString(200, QChar(0x836F)), 1, 1, QStringLiteral("X"));
    const QFontMetrics cells(grid.view()->font());
    EXPECT_GE(grid.view()->columnWidth(3), cells.horizontalAdvance(QStringLiteral("WSSCP-20261214-000123")));
    // The total is measured in the grid's own font, the cells in the view's.
    EXPECT_GE(grid.view()->columnWidth(2), QFontMetrics(grid.font()).horizontalAdvance(grid.footerText(2)));
    EXPECT_LE(grid.view()->columnWidth(0), 320);
    EXPECT_GT(grid.view()->columnWidth(0), 200);

    const int width = grid.view()->columnWidth(3);
    model.removeRows(0, model.rowCount());
    EXPECT_EQ(grid.view()->columnWidth(3), width);
}

// Proposed export names: the stem and the date; what a file name cannot hold is replaced.
TEST(ExportName, StemAndDateMakeTheName)
{
    const QDate day(2026, 12, 12);
    EXPECT_EQ(Prompt::datedFileName(QStringLiteral("待审核采购单"), QStringLiteral(".xlsx"), day), QStringLiteral("待审核采购单_2026-12-12.xlsx"));
    // Outer blanks are trimmed, and the slash and the colon each become an underscore.
    EXPECT_EQ(Prompt::datedFileName(QStringLiteral(" CJ/2026:01 "), QStringLiteral(".pdf"), day), QStringLiteral("CJ_2026_01_2026-12-12.pdf"));
    EXPECT_EQ(Prompt::datedFileName(QString(), QStringLiteral(".xlsx"), day), QStringLiteral("导出_2026-12-12.xlsx"));
}

TEST_F(GridTest, ExportToExcelAsksForAnXlsxNameAndReportsFailures)
{
    QTemporaryDir dir;
    // The chosen name ends in .xls, yet the export writes .xlsx, so the file is looked for as
    // 商品.xlsx.
    prompt->files.push_back(dir.filePath(QStringLiteral("商品.xls")));
    EXPECT_TRUE(grid.exportToExcel(QStringLiteral("商品信息")));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(prompt->fileDirs, QStringList{QDir(Prompt::documentsFolder()).filePath(QStringLiteral("商品信息_") + today + QStringLiteral(".xlsx"))});
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("商品.xlsx"))));
    EXPECT_EQ(xlsxCells(dir.filePath(QStringLiteral("商品.xlsx"))).value(QStringLiteral("A3")), QStringLiteral("板蓝根颗粒"));
    EXPECT_TRUE(prompt->entries.isEmpty());

    // Cancelled: nothing happens, nothing is said. A document's export proposes its number.
    prompt->fileDirs.clear();
    // The single scripted answer is used up, so the chooser returns nothing. The document number
    // takes the title's place in the proposed name.
    EXPECT_FALSE(grid.exportToExcel(QStringLiteral("商品销售单"), nullptr, QStringLiteral("XS20261212-001")));
    EXPECT_EQ(prompt->fileDirs, QStringList{QDir(Prompt::documentsFolder()).filePath(QStringLiteral("XS20261212-001_") + today + QStringLiteral(".xlsx"))});
    EXPECT_TRUE(prompt->entries.isEmpty());

    // A plain file stands where the path needs a folder, so 商品.xlsx cannot be created below it.
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString bad = dir.filePath(QStringLiteral("plain/商品.xlsx"));
    prompt->files.push_back(bad);
    EXPECT_FALSE(grid.exportToExcel());
    ASSERT_NE(prompt->last(), nullptr);
    EXPECT_EQ(prompt->last()->title, QStringLiteral("系统提示"));
    EXPECT_EQ(prompt->last()->text, QStringLiteral("导出失败，无法写入文件：") + QDir::toNativeSeparators(bad));
}

}  // namespace
