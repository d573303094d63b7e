/*
 * Exercises the report engine from template to output: XML load and save, expression evaluation,
 * page layout, PDF, image, Excel and HTML export, barcodes and the messages shown on failure. Many
 * tests start from listReport(), change its bands, variables or rows, and hand the report to
 * ReportRenderer or ReportOutput. The result is then read back, either as placements from the
 * renderer or from the written file through helpers such as pdfText() and xlsxCells(). The
 * ReportTest fixture gives each test a fresh temporary folder and a ScriptedPrompt, whose recorded
 * entries show what the user would have been told.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <tuple>

#include "platform/report/barcode.h"
#include "platform/report/printfailure.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportrender.h"
#include "tests/platform/reporttestutil.h"
#include "tests/support/scriptedprompt.h"

using namespace ReportTestUtil;

namespace {

// Sizes are in millimetres and the position is relative to the band that holds the object. Fields
// not set here keep the defaults of ReportObject, so a test overrides just the ones it is about.
ReportObject textObject(double x, double y, double w, double h, const QString& text)
{
    ReportObject o;
    o.rect = QRectF(x, y, w, h);
    o.text = text;
    return o;
}

// A small list: a title with a variable, column titles on every page, one line per row with a
// wrapping name, a total, and page numbers.
Report listReport(int rows)
{
    Report r;
    r.title = QStringLiteral("测试清单");
    r.page.size = QStringLiteral("A5");
    ReportBand title{ReportBandKind::Title, 12, {}};
    title.objects.push_back(textObject(0, 0, 128, 10, QStringLiteral("[comName]测试清单")));
    ReportBand header{ReportBandKind::PageHeader, 7, {}};
    // The three columns lie side by side, 20 + 70 + 38 = 128 mm, as wide as the title. The detail
    // objects below use the same left edges, which is also what puts titles and values into the
    // same Excel columns A, B and C.
    header.objects.push_back(textObject(0, 0, 20, 7, QStringLiteral("序号")));
    header.objects.push_back(textObject(20, 0, 70, 7, QStringLiteral("药品名称")));
    header.objects.push_back(textObject(90, 0, 38, 7, QStringLiteral("金额")));
    ReportBand detail{ReportBandKind::Detail, 6, {}};
    detail.objects.push_back(textObject(0, 0, 20, 6, QStringLiteral("[LINE]")));
    ReportObject name = textObject(20, 0, 70, 6, QStringLiteral("[data.name]"));
    // Wrapping lets a long name make its row taller than the 6 mm band; the wrapping test measures
    // exactly this.
    name.wrap = true;
    name.frame = QStringLiteral("LTRB");
    detail.objects.push_back(name);
    ReportObject amount = textObject(90, 0, 38, 6, QStringLiteral("[data.je]"));
    amount.decimals = 2;
    amount.align = Qt::AlignRight | Qt::AlignVCenter;
    detail.objects.push_back(amount);
    ReportBand summary{ReportBandKind::Summary, 8, {}};
    ReportObject total = textObject(90, 0, 38, 8, QStringLiteral("合计[sum(data.je)]"));
    // The decimals apply to the number produced by the expression, not to the label before it:
    // three rows give 合计9.00.
    total.decimals = 2;
    summary.objects.push_back(total);
    ReportBand footer{ReportBandKind::PageFooter, 6, {}};
    // The total page count is printed on page 1 too, so the number of pages must be known before
    // the first page is painted.
    footer.objects.push_back(textObject(0, 0, 128, 6, QStringLiteral("第[PAGE]页共[PAGES]页")));
    // The order matters to the tests: the round trip test takes the detail band as bands[2].
    r.bands = {title, header, detail, summary, footer};
    r.setVariable(QStringLiteral("comName"), QStringLiteral("康宁大药房"));
    r.data.columns = {QStringLiteral("name"), QStringLiteral("je")};
    // Row i costs i * 1.5, so n rows add up to 1.5 * n * (n + 1) / 2: 9 for 3 rows and 2745 for
    // 60. With rows = 0 the columns are still named but there is no data.
    for (int i = 1; i <= rows; ++i)
        r.data.rows.append(QVariantList{QStringLiteral("阿莫西林胶囊%1").arg(i), i * 1.5});
    return r;
}

// The folder is deleted with its content when the fixture is destroyed, so the tests do not clean
// up. Messages pile up in prompt.entries during one test; a test that wants to see only later ones
// has to clear them first.
class ReportTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedPrompt prompt;
    QString path(const QString& name) const { return dir.filePath(name); }
    // A path no one can write, even root: its folder is a regular file.
    QString unwritable(const QString& name)
    {
        // Opening for writing truncates, so repeated calls within one test rewrite the same
        // one-byte file and return different names beneath it.
        QFile f(path(QStringLiteral("plainfile")));
        f.open(QIODevice::WriteOnly);
        f.write("x");
        f.close();
        return path(QStringLiteral("plainfile/")) + name;
    }
};

TEST_F(ReportTest, TemplateRoundTripsThroughSaveAndLoad)
{
    Report r = listReport(0);
    // The four last numbers all differ, so two of them exchanged on the way out or in would make
    // the pages unequal.
    r.page = ReportPage{QStringLiteral("custom"), 80, 50, false, 2, 3, 4, 5};
    r.font = ReportFont{QStringLiteral("WenQuanYi Zen Hei"), 8.5, false, false, false};
    ReportBand& detail = r.bands[2];
    // The text combines XML special characters, a doubled bracket, a space and a line break. Both
    // brackets must survive the file, because [[ stands for a literal [ when the text is
    // evaluated.
    ReportObject styled = textObject(1.5, 0.25, 10, 4, QStringLiteral("<&\"'> [[不是变量] 两行\n文字"));
    styled.hasFont = true;
    styled.font = ReportFont{QStringLiteral("Noto Sans"), 12, true, true, true};
    styled.align = Qt::AlignHCenter | Qt::AlignBottom;
    styled.frame = QStringLiteral("TB");
    styled.lineWidth = 0.5;
    detail.objects.push_back(styled);
    ReportObject line;
    line.kind = ReportObjectKind::Line;
    // The negative height is intended: the line rises from (0, 5) to (80, 3). Normalizing the
    // rectangle while saving or loading would turn its slope around.
    line.rect = QRectF(0, 5, 80, -2);
    detail.objects.push_back(line);
    ReportObject box;
    box.kind = ReportObjectKind::Box;
    box.rect = QRectF(1, 1, 3, 3);
    box.lineWidth = 1;
    detail.objects.push_back(box);
    ReportObject picture;
    picture.kind = ReportObjectKind::Picture;
    picture.rect = QRectF(5, 0, 10, 10);
    picture.text = QStringLiteral("logo.png");
    detail.objects.push_back(picture);
    ReportObject barcode;
    barcode.kind = ReportObjectKind::Barcode;
    barcode.rect = QRectF(20, 0, 30, 10);
    barcode.text = QStringLiteral("[data.g_sptm]");
    barcode.barcode = QStringLiteral("ean13");
    detail.objects.push_back(barcode);
    // A variable without a value must come back as an entry of its own, or the comparison of
    // variables() below fails.
    r.setVariable(QStringLiteral("empty"), QString());

    const QString file = path(QStringLiteral("t.xml"));
    QString error;
    ASSERT_TRUE(r.save(file, &error)) << error.toStdString();
    Report back;
    ASSERT_TRUE(back.load(file, &error)) << error.toStdString();
    EXPECT_EQ(back.title, r.title);
    EXPECT_EQ(back.page, r.page);
    EXPECT_EQ(back.font, r.font);
    EXPECT_EQ(back.variables(), r.variables());
    // Stops the test when the counts differ, since the loop indexes both lists with the same i.
    ASSERT_EQ(back.bands.size(), r.bands.size());
    for (size_t i = 0; i < r.bands.size(); ++i)
        EXPECT_TRUE(back.bands[i] == r.bands[i]) << "band " << i;
    // Comparing the generated XML as well covers anything that is written to the file but not
    // looked at by the comparisons above.
    EXPECT_EQ(back.toXml(), r.toXml());
}

// Each shipped file must already be in the exact form toXml() produces. A hand edit that changes
// only spacing or attribute order therefore fails here, and so does a change of the writer that
// leaves these files as they were.
TEST_F(ReportTest, ShippedTemplatesLoadAndAreWrittenBackUnchanged)
{
    for (const char* name : {"cgjh", "cgjh2"}) {
        SCOPED_TRACE(name);
        const QString file = Report::templatePath(QLatin1String(name));
        Report r;
        QString error;
        ASSERT_TRUE(r.load(file, &error)) << error.toStdString();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(r.toXml()), QString::fromUtf8(f.readAll()));
    }
}

// The customer's statement and the till's receipts speak of what the customer owes and paid.
TEST_F(ReportTest, CustomerTemplatesSayReceivableAndReceived)
{
    for (const char* name : {"khdzd", "posxp", "hyxp"}) {
        SCOPED_TRACE(name);
        QFile f(Report::templatePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // The raw template is searched, not its printed output, so a forbidden word fails the test
        // wherever it stands in the file, including in a variable or an XML comment.
        EXPECT_TRUE(text.contains(QStringLiteral("应收")));
        EXPECT_FALSE(text.contains(QStringLiteral("应付")) || text.contains(QStringLiteral("实付")));
    }
}

// A failed print says that it failed once, then its reason.
TEST(PrintFailure, NamesTheFailureOnceAndTheReason)
{
    // Four shapes of reason: none at all, one that already begins with 打印失败 and a colon, one that
    // is nothing but that phrase, and one without it. In the second and third the phrase must not
    // appear twice; in the last it is put between the document's name and the reason.
    const std::tuple<const char*, QString, QString> cases[] = {
        {"小票", {}, QStringLiteral("小票打印失败")},
        {"小票", QStringLiteral("打印失败：无法打开打印机 POS58"), QStringLiteral("小票打印失败：无法打开打印机 POS58")},
        {"交班小票", QStringLiteral("打印失败"), QStringLiteral("交班小票打印失败")},
        {"小票", QStringLiteral("打印机未连接"), QStringLiteral("小票打印失败：打印机未连接")},
    };
    for (const auto& [what, error, told] : cases)
        EXPECT_EQ(printFailure(QString::fromUtf8(what), error), told) << error.toStdString();
}

TEST_F(ReportTest, BadTemplatesAreRefusedWithTheFileNamed)
{
    struct Case {
        const char* content;  // nullptr: no file at all
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "报表模板文件不存在："},
        {"", "报表模板文件格式错误："},
        {"<report><band kind=\"detail\" height=\"5\"><text>x</text>", "报表模板文件格式错误："},  // cut off
        {"<report><band kind=\"detail\" height=\"5\"><txt>x</txt></band></report>", "未知的元素 <txt>"},
        {"<report><band kind=\"detail\" height=\"abc\"><text>x</text></band></report>", "属性 height 的值无效：abc"},
        {"<report><band kind=\"detail\" height=\"5\"><text x=\"1\" colour=\"red\">x</text></band></report>", "没有属性 colour"},
        {"<report><band kind=\"middle\" height=\"5\"><text>x</text></band></report>", "未知的区域类型：middle"},
        {"<report><page size=\"A9\"/><band kind=\"detail\" height=\"5\"><text>x</text></band></report>", "纸张大小无效：A9"},
        {"<report><page size=\"A4\"/></report>", "报表模板文件没有可打印的内容："},
        {"<invoice/>", "根元素应为 <report>"},
    };
    int n = 0;
    // Each case gets its own file name, bad1.xml to bad10.xml, so no case can read what an earlier
    // one wrote.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const QString file = path(QStringLiteral("bad%1.xml").arg(++n));
        // Null and empty content are different cases: null leaves the file missing, while ""
        // creates a file of zero bytes, which has to be reported as a format error.
        if (c.content) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        // Loading into a filled report is what gives the last three checks their meaning: bands,
        // variables and rows are present before load() and must be gone after it fails.
        Report r = listReport(1);
        QString error;
        EXPECT_FALSE(r.load(file, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected))) << error.toStdString();
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(file))) << error.toStdString();
        // Nothing of the earlier report survives to be printed by mistake.
        EXPECT_TRUE(r.isEmpty());
        EXPECT_TRUE(r.variables().isEmpty());
        EXPECT_TRUE(r.data.rows.isEmpty());
    }
}

TEST_F(ReportTest, AReportWithoutTemplateIsNeverPrintedOrExported)
{
    const Report empty;
    const QString pdf = path(QStringLiteral("none.pdf"));
    QString error;
    // toPdf() returns its reason through error and shows no message itself, which the count of
    // three entries further down confirms.
    EXPECT_FALSE(ReportOutput::toPdf(empty, pdf, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(pdf));

    EXPECT_FALSE(previewReport(empty));
    EXPECT_FALSE(printReport(empty, nullptr, false));
    EXPECT_FALSE(exportReport(empty, ReportExportKind::Xlsx, path(QStringLiteral("none.xlsx"))));
    // One message for each of the three calls above: preview, print and export. All three must
    // carry the text of checkPrintable(), so the user reads the same reason whichever way was
    // tried.
    ASSERT_EQ(prompt.entries.size(), 3);
    for (const auto& e : prompt.entries) {
        EXPECT_EQ(e.title, QStringLiteral("系统提示"));
        EXPECT_EQ(e.text, ReportOutput::checkPrintable(empty));
    }

    // The print buttons load by base name and show the missing file.
    Report r;
    EXPECT_FALSE(loadReportTemplate(r, QStringLiteral("no_such_template")));
    EXPECT_EQ(prompt.last()->text, QStringLiteral("报表模板文件不存在：") + QDir::toNativeSeparators(Report::templatePath(QStringLiteral("no_such_template"))));
}

TEST_F(ReportTest, ExpressionsShowVariablesFieldsTotalsAndPageNumbers)
{
    Report r = listReport(3);
    r.setVariable(QStringLiteral("xxyf"), QStringLiteral("1234.5"));
    r.setVariable(QStringLiteral("djh"), QStringLiteral("CJ26010110001"));
    r.setVariable(QStringLiteral("date1"), QStringLiteral("'2026-01-01'"));
    r.setVariable(QStringLiteral("quote"), QStringLiteral("'"));
    // This is the second row, since rows count from 0. The sum of the three amounts becomes 1.5 +
    // 4.5 = 6 instead of 9.
    r.data.rows[1][1] = QVariant();  // a null amount counts as nothing
    ReportRenderer renderer(r);
    // A row of -1 means the object is evaluated outside the detail band, and decimals of -1 leaves
    // the value without fixed decimals. Rows count from 0 while [LINE] counts from 1, so row 2
    // shows as 3.
    struct Case {
        const char* text;
        int decimals;
        int row;
        const char* expected;
    };
    // Besides plain values the table fixes the edge cases: an unknown name yields nothing, [[
    // yields one literal bracket, and a bracket that is never closed is printed as it stands.
    // Without a call to layout() the page expression gives 1/1.
    const Case cases[] = {
        {"[comName]", -1, -1, "康宁大药房"},
        {"单号：[djh]", 2, -1, "单号：CJ26010110001"},      // not a number: decimals leave it alone
        {"[xxyf]", -1, -1, "1234.5"},                      // variables as handed over
        {"[xxyf]", 2, -1, "1234.50"},
        {"日期：[date1]", -1, -1, "日期：2026-01-01"},     // a text handed as a quoted literal
        {"[quote]", -1, -1, "'"},
        {"[data.name]/[data.je]", -1, 0, "阿莫西林胶囊1/1.5"},
        {"[data.je]", 2, 1, ""},                            // null field
        {"[data.name]", -1, -1, "阿莫西林胶囊3"},           // outside the detail band: last row
        {"[sum(data.je)]", 2, -1, "6.00"},                  // 1.5 + null + 4.5
        {"[sum(data.je)]", -1, -1, "6"},
        {"[LINE]/[ROWS]", -1, 2, "3/3"},
        {"[undefined]x", -1, -1, "x"},
        {"[[comName] [comName", -1, -1, "[comName] [comName"},
        {"[PAGE]/[PAGES]", -1, -1, "1/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ReportObject o = textObject(0, 0, 10, 5, QString::fromUtf8(c.text));
        o.decimals = c.decimals;
        EXPECT_EQ(renderer.evaluate(o, c.row), QString::fromUtf8(c.expected));
    }
    // Rounded to two decimals the value is zero, and the minus sign must go with it; "-0.00" would
    // be wrong on a receipt.
    EXPECT_EQ(reportNumber(-0.001, 2), QStringLiteral("0.00"));
    EXPECT_EQ(reportNumber(150.5), QStringLiteral("150.5"));
    EXPECT_EQ(reportNumber(-12), QStringLiteral("-12"));
}

TEST_F(ReportTest, LongListRunsOntoMorePagesWithTheHeaderRepeated)
{
    Report r = listReport(60);
    const QString pdf = path(QStringLiteral("list.pdf"));
    QString error;
    ASSERT_TRUE(ReportOutput::toPdf(r, pdf, &error)) << error.toStdString();

    const int pages = pdfPages(pdf);
    // The list has to break at least once, otherwise the loop could not show that the header
    // repeats. The exact count is left open because it depends on the layout.
    ASSERT_GE(pages, 2);
    for (int p = 1; p <= pages; ++p) {
        SCOPED_TRACE(p);
        const QString text = pdfText(pdf, p, p);
        EXPECT_TRUE(text.contains(QStringLiteral("药品名称")));
        EXPECT_TRUE(text.contains(QStringLiteral("第%1页共%2页").arg(p).arg(pages)));
        // The title only on the first page.
        EXPECT_EQ(text.contains(QStringLiteral("康宁大药房测试清单")), p == 1);
    }
    const QString all = pdfText(pdf);
    // One hit for each row, so a row lost or printed twice at a page break changes the count.
    EXPECT_EQ(all.count(QStringLiteral("阿莫西林胶囊")), 60);
    EXPECT_TRUE(pdfText(pdf, pages, pages).contains(QStringLiteral("阿莫西林胶囊60")));
    // 1.5 * (1 + ... + 60), once, on the last page.
    EXPECT_EQ(all.count(QStringLiteral("合计2745.00")), 1);
    EXPECT_TRUE(pdfText(pdf, pages, pages).contains(QStringLiteral("合计2745.00")));

    // A short list fits on one page.
    ASSERT_TRUE(ReportOutput::toPdf(listReport(3), pdf, &error));
    // The file is the one that held the 60 rows, so a single page also shows that the earlier
    // content was replaced.
    EXPECT_EQ(pdfPages(pdf), 1);
}

TEST_F(ReportTest, LongTextWrapsAndTheLineGrowsInsteadOfBeingCut)
{
    Report r = listReport(2);
    // The quantities are spelled in Chinese numerals on purpose of the last check: it strips the
    // digits 0 to 9 from the PDF text, and a name containing them would no longer match.
    r.data.rows[0][0] = QStringLiteral("复方甘草酸苷片（薄膜衣）每片含甘草酸苷二十五毫克甘氨酸二十五毫克蛋氨酸二十五毫克");
    QImage device(100, 100, QImage::Format_RGB32);
    // Qt wants dots per metre: 300 dpi / 0.0254 m gives 11811. The resolution is set before
    // layout() receives the device, because text measured at another resolution may wrap
    // differently.
    device.setDotsPerMeterX(qRound(300 / 0.0254));
    device.setDotsPerMeterY(qRound(300 / 0.0254));
    ReportRenderer renderer(r);
    renderer.layout(&device);
    const auto& page = renderer.pages().front();
    std::vector<double> heights;
    for (const auto& pl : page) {
        if (pl.band->kind == ReportBandKind::Detail)
            heights.push_back(pl.height);
    }
    ASSERT_EQ(heights.size(), 2u);
    EXPECT_GT(heights[0], 11.0);  // at least two more lines than the band's 6 mm
    // The second row keeps the height of the band, so a long name stretches its own line and not
    // its neighbours.
    EXPECT_DOUBLE_EQ(heights[1], 6.0);

    const QString pdf = path(QStringLiteral("wrap.pdf"));
    ASSERT_TRUE(ReportOutput::toPdf(r, pdf));
    // All of the name is there, across its lines (digits and blanks are the other columns).
    EXPECT_TRUE(pdfText(pdf).remove(QRegularExpression(QStringLiteral("[\\s0-9.]"))).contains(r.data.rows[0][0].toString()));
}

TEST_F(ReportTest, PagesBecomeImagesOfTheRightSize)
{
    Report r = listReport(60);
    QStringList files;
    QString error;
    ASSERT_TRUE(ReportOutput::toImages(r, path(QStringLiteral("page.png")), 80, &files, &error)) << error.toStdString();
    ASSERT_GE(files.size(), 2);
    EXPECT_EQ(files[0], path(QStringLiteral("page.png")));
    // The first page keeps the requested name and the number is added from the second page on,
    // before the extension.
    EXPECT_EQ(files[1], path(QStringLiteral("page_2.png")));
    const QImage first(files[0]);
    ASSERT_FALSE(first.isNull());
    // A5 at 80 dpi: 148 x 210 mm.
    EXPECT_EQ(first.width(), qRound(148 * 80 / 25.4));
    // In pixels this is 466 x 661: 148 * 80 / 25.4 = 466.1 and 210 * 80 / 25.4 = 661.4.
    EXPECT_EQ(first.height(), qRound(210 * 80 / 25.4));
    // Something was drawn.
    int dark = 0;
    // Looks at every second pixel in both directions, a quarter of the page, which is enough to
    // tell a drawn page from a blank one.
    for (int y = 0; y < first.height(); y += 2)
        for (int x = 0; x < first.width(); x += 2)
            dark += first.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(dark, 100);
}

TEST_F(ReportTest, ExcelExportKeepsRowsAndNumbers)
{
    Report r = listReport(3);
    const QString file = path(QStringLiteral("list.xlsx"));
    QString error;
    ASSERT_TRUE(ReportOutput::toXlsx(r, file, &error)) << error.toStdString();
    const QMap<QString, QString> cells = xlsxCells(file);
    // Columns follow the objects' positions: 序号 / 药品名称 / 金额.
    EXPECT_EQ(cells.value(QStringLiteral("A1")), QStringLiteral("康宁大药房测试清单"));
    EXPECT_EQ(cells.value(QStringLiteral("A2")), QStringLiteral("序号"));
    EXPECT_EQ(cells.value(QStringLiteral("B2")), QStringLiteral("药品名称"));
    EXPECT_EQ(cells.value(QStringLiteral("C2")), QStringLiteral("金额"));
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        // The title takes sheet row 1 and the column titles row 2, so list row i is found in row i
        // + 2 and the total after three rows in row 6.
        const QString row = QString::number(i + 2);
        EXPECT_DOUBLE_EQ(cells.value(QStringLiteral("A") + row).toDouble(), i);
        EXPECT_EQ(cells.value(QStringLiteral("B") + row), QStringLiteral("阿莫西林胶囊%1").arg(i));
        EXPECT_DOUBLE_EQ(cells.value(QStringLiteral("C") + row).toDouble(), i * 1.5);
    }
    // Label and total share one object, so this cell holds text, unlike the amounts above it,
    // which are compared as numbers.
    EXPECT_EQ(cells.value(QStringLiteral("C6")), QStringLiteral("合计9.00"));

    const QString html = path(QStringLiteral("list.html"));
    ASSERT_TRUE(ReportOutput::toHtml(r, html, &error));
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(page.contains(QStringLiteral("<td>阿莫西林胶囊2</td>")));
    // The second row costs 2 * 1.5 = 3, shown with the two decimals of the amount object and
    // marked as a number by its class.
    EXPECT_TRUE(page.contains(QStringLiteral("<td class=\"num\">3.00</td>")));
}

TEST_F(ReportTest, UnwritablePathsAreReportedAndLeaveNoFile)
{
    const Report r = listReport(2);
    for (const char* name : {"r.pdf", "r.xlsx", "r.html", "r.png"}) {
        SCOPED_TRACE(name);
        const QString target = unwritable(QLatin1String(name));
        QString error;
        bool ok = true;
        // The ending picks the exporter, and .png falls through to toImages(). That call passes
        // nullptr for the list of files, which is how a caller without interest in the names uses
        // it.
        if (target.endsWith(QLatin1String(".pdf")))
            ok = ReportOutput::toPdf(r, target, &error);
        else if (target.endsWith(QLatin1String(".xlsx")))
            ok = ReportOutput::toXlsx(r, target, &error);
        else if (target.endsWith(QLatin1String(".html")))
            ok = ReportOutput::toHtml(r, target, &error);
        else
            ok = ReportOutput::toImages(r, target, 50, nullptr, &error);
        EXPECT_FALSE(ok);
        // The four exporters share one wording and name the full target path, also for images,
        // where the first page is written under the given name.
        EXPECT_EQ(error, QStringLiteral("导出失败，无法写入文件：") + QDir::toNativeSeparators(target));
    }
    // Through the preview's export the user is told.
    const QString target = unwritable(QStringLiteral("r.pdf"));
    EXPECT_FALSE(exportReport(r, ReportExportKind::Pdf, target));
    ASSERT_NE(prompt.last(), nullptr);
    EXPECT_EQ(prompt.last()->title, QStringLiteral("系统提示"));
    EXPECT_EQ(prompt.last()->text, QStringLiteral("导出失败，无法写入文件：") + QDir::toNativeSeparators(target));
    // A chooser that is cancelled is no failure to report.
    prompt.clear();
    EXPECT_FALSE(exportReport(r, ReportExportKind::Pdf));
    EXPECT_TRUE(prompt.entries.isEmpty());
}

TEST_F(ReportTest, PreviewShowsTheSamePagesAsThePdf)
{
    // Both sides receive the same 60 rows, so different counts mean that preview and PDF break
    // their pages differently.
    const Report r = listReport(60);
    ReportPreview preview(r);
    const QString pdf = path(QStringLiteral("p.pdf"));
    ASSERT_TRUE(ReportOutput::toPdf(r, pdf));
    EXPECT_EQ(preview.pageCount(), pdfPages(pdf));
}

TEST_F(ReportTest, BarcodesEncodeOrRefuseBadData)
{
    QImage image(400, 150, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QString error;
    // Twelve digits are accepted although EAN-13 carries thirteen, because the last is a check
    // digit computed from the others. Here it is 2: 26 + 3 * 34 = 128, which lacks 2 to the next
    // multiple of ten.
    EXPECT_TRUE(paintBarcode(p, QRectF(0, 0, 400, 150), QStringLiteral("ean13"), QStringLiteral("690123456789"), &error))
        << error.toStdString();
    p.end();
    // Bars alternate along the middle line.
    int changes = 0;
    for (int x = 1; x < image.width(); ++x)
        changes += (image.pixelColor(x, 60).lightness() < 128) != (image.pixelColor(x - 1, 60).lightness() < 128);
    // An EAN-13 symbol has 30 bars, 6 in the guards and 2 for each of 12 digits, so a line across
    // it meets about 60 changes. A blank or solid area would give next to none.
    EXPECT_GT(changes, 40);

    QImage other(100, 100, QImage::Format_RGB32);
    QPainter q(&other);
    // EAN-13 can hold digits only, so the Chinese text is refused, while the QR code below takes
    // the same kind of text. Only the return values and the message count here; the image is not
    // looked at.
    EXPECT_FALSE(paintBarcode(q, QRectF(0, 0, 100, 100), QStringLiteral("ean13"), QStringLiteral("阿莫西林"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("条码无法生成")));
    EXPECT_FALSE(paintBarcode(q, QRectF(0, 0, 100, 100), QStringLiteral("code128"), QString(), &error));
    EXPECT_TRUE(paintBarcode(q, QRectF(0, 0, 100, 100), QStringLiteral("qrcode"), QStringLiteral("阿莫西林胶囊"), &error));
}

}  // namespace

// ReportTest and listReport() remain usable after the unnamed namespace has closed, as both are in
// the same translation unit.
TEST_F(ReportTest, GroupHeaderOpensEachGroupOfSortedRows)
{
    Report r = listReport(0);
    ReportBand group{ReportBandKind::GroupHeader, 7, {}};
    group.condition = QStringLiteral("staff");
    group.objects.push_back(textObject(0, 0, 128, 7, QStringLiteral("业务员：[data.staff]")));
    // The band is appended after the page footer, yet its placements must come right before detail
    // rows: layout goes by the kind of a band, not by its position in the list.
    r.bands.push_back(group);
    r.data.columns = {QStringLiteral("staff"), QStringLiteral("name"), QStringLiteral("je")};
    // A header opens whenever staff differs from the row before: 李四 at row 0, 王五 at row 2, 张三 at
    // row 3. Rows 1 and 4 repeat the previous name and open nothing.
    const char* rows[][2] = {{"李四", "甲药"}, {"李四", "乙药"}, {"王五", "丙药"}, {"张三", "丁药"}, {"张三", "戊药"}};
    for (const auto& row : rows)
        r.data.rows.append(QVariantList{QString::fromUtf8(row[0]), QString::fromUtf8(row[1]), 1.0});

    // Laid out: a header before rows 0, 2 and 3, each right above its row.
    ReportRenderer renderer(r);
    QImage device(100, 100, QImage::Format_RGB32);
    renderer.layout(&device);
    QList<int> opened;
    // The first page holds everything: 12 + 7 + 3 * 7 + 5 * 6 + 8 + 6 = 84 mm of bands against an
    // A5 height of 210 mm.
    const auto& placements = renderer.pages().front();
    for (size_t i = 0; i < placements.size(); ++i) {
        if (placements[i].band->kind != ReportBandKind::GroupHeader)
            continue;
        opened << placements[i].row;
        // A header as the last placement would have no row beneath it; stopping here also keeps
        // the access to i + 1 within the list.
        ASSERT_LT(i + 1, placements.size());
        EXPECT_EQ(placements[i + 1].band->kind, ReportBandKind::Detail);
        EXPECT_EQ(placements[i + 1].row, placements[i].row);
    }
    EXPECT_EQ(opened, (QList<int>{0, 2, 3}));

    // Printed and kept through the template file.
    const QString pdf = path(QStringLiteral("groups.pdf"));
    QString error;
    ASSERT_TRUE(ReportOutput::toPdf(r, pdf, &error)) << error.toStdString();
    const QString text = pdfText(pdf);
    EXPECT_EQ(text.count(QStringLiteral("业务员：")), 3);
    EXPECT_LT(text.indexOf(QStringLiteral("业务员：王五")), text.indexOf(QStringLiteral("丙药")));
    Report back;
    ASSERT_TRUE(back.fromXml(r.toXml(), QStringLiteral("groups"), &error)) << error.toStdString();
    ASSERT_NE(back.band(ReportBandKind::GroupHeader), nullptr);
    EXPECT_EQ(back.band(ReportBandKind::GroupHeader)->condition, QStringLiteral("staff"));
}
