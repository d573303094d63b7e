/*
 * Exercises reading of Excel workbooks, first through ExcelWorkbook directly and then through the
 * data module's Excel connection. Most input is made in a temporary folder: libxlsxwriter writes
 * ordinary .xlsx files, libzip packs hand-written XML for unusual or damaged layouts, and a
 * ready-made .xls comes from the test data folder. A test opens the file, reads a sheet by name
 * into an ExcelSheet and compares its rows through expectRow, which checks types as well as
 * content. Through the connection, failures arrive as DbError and the sheet lives in the module's
 * Q_Excel.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

#include <xlsxwriter.h>
#include <zip.h>

#include "core/db/dcomm.h"
#include "platform/dberror.h"
#include "platform/excel.h"
#include "tests/support/testdb.h"

namespace {

const QString kGoodsSheet = QStringLiteral("商品信息模板");

// An .xls made once from the same cells as writeGoodsXlsx below, with LibreOffice
// ("soffice --headless --convert-to xls"), as an import template saved by Excel 97-2003 would be.
QString goodsXlsFixture()
{
    return QDir(qEnvironmentVariable("PHARVEL_TEST_DATA")).filePath(QStringLiteral("商品信息模板.xls"));
}

// The goods sheet: titles in bold, a number and a text code, Chinese names, prices, dates, empty
// cells, an empty row in the middle, a value under no title, and a formatted but empty cell far
// below that must not count as a row. A second sheet "说明" holds only a title.
void writeGoodsXlsx(const QString& path)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, kGoodsSheet.toUtf8().constData());
    lxw_format* date = workbook_add_format(wb);
    // Dates are stored as plain serial numbers, and this number format is the only thing that
    // marks the cells as dates.
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    const char* titles[] = {"商品编号", "商品名称", "规格", "单位", "进价", "零售价", "有效期(月)", "批准日期", "备注"};
    for (int c = 0; c < 9; ++c)
        worksheet_write_string(ws, 0, c, titles[c], bold);
    lxw_datetime d1 = {2024, 3, 15, 0, 0, 0}, d2 = {2023, 12, 1, 0, 0, 0};
    // Rows count from 0 here and the titles take row 0, so row r of this function comes back as
    // rows[r - 1]: row 1 is rows[0], row 4 is rows[3].
    worksheet_write_number(ws, 1, 0, 10001, nullptr);
    worksheet_write_string(ws, 1, 1, "阿莫西林胶囊", nullptr);
    worksheet_write_string(ws, 1, 2, "0.25g*24粒", nullptr);
    worksheet_write_string(ws, 1, 3, "盒", nullptr);
    worksheet_write_number(ws, 1, 4, 12.5, nullptr);
    worksheet_write_number(ws, 1, 5, 18, nullptr);
    worksheet_write_number(ws, 1, 6, 24, nullptr);
    worksheet_write_datetime(ws, 1, 7, &d1, date);
    worksheet_write_string(ws, 1, 9, "多余", nullptr);
    worksheet_write_string(ws, 2, 0, "A-002", nullptr);
    worksheet_write_string(ws, 2, 1, "板蓝根颗粒", nullptr);
    worksheet_write_string(ws, 2, 2, "10g*20袋", nullptr);
    worksheet_write_string(ws, 2, 3, "袋", nullptr);
    worksheet_write_number(ws, 2, 4, 8.35, nullptr);
    worksheet_write_number(ws, 2, 6, 36, nullptr);
    worksheet_write_datetime(ws, 2, 7, &d2, date);
    worksheet_write_string(ws, 2, 8, "冷藏", nullptr);
    worksheet_write_number(ws, 4, 0, 10003, nullptr);
    worksheet_write_string(ws, 4, 1, "复方甘草片", nullptr);
    worksheet_write_string(ws, 4, 2, "100片", nullptr);
    worksheet_write_string(ws, 4, 3, "瓶", nullptr);
    worksheet_write_number(ws, 4, 4, 3, nullptr);
    worksheet_write_number(ws, 4, 5, 5.5, nullptr);
    worksheet_write_string(ws, 4, 8, "  含空格  ", nullptr);
    // A blank cell is stored only because it carries a format; counted as data, row 7 would
    // stretch the sheet to seven rows instead of four.
    worksheet_write_blank(ws, 7, 0, bold);
    lxw_worksheet* note = workbook_add_worksheet(wb, "说明");
    worksheet_write_string(note, 0, 0, "请勿修改标题行", nullptr);
    // The file is written by workbook_close, which also frees the workbook with its sheets and
    // formats. A failed ASSERT leaves just this function, so the calling test still goes on.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// A package put together part by part, for layouts that libxlsxwriter never writes.
void writePackage(const QString& path, const QMap<QString, QByteArray>& parts)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        // The final 0 tells libzip not to free the buffer; it is read only in zip_close, so
        // `parts` must stay unchanged until then.
        zip_source_t* src = zip_source_buffer(zip, it.value().constData(), static_cast<zip_uint64_t>(it.value().size()), 0);
        ASSERT_GE(zip_file_add(zip, it.key().toUtf8().constData(), src, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(zip), 0);  // copies the buffers, which `parts` still owns
}

const QByteArray kMain = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
const QByteArray kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Each item must hold three texts: id, last part of the type, and target. {"rId1", "worksheet",
// "worksheets/sheet1.xml"} becomes a relationship whose type is kRelNs plus "/worksheet". Nothing
// is escaped, so the texts must already be valid inside XML attributes.
QByteArray rels(const QList<QByteArrayList>& items)
{
    QByteArray xml = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const QByteArrayList& r : items)
        xml += "<Relationship Id=\"" + r[0] + "\" Type=\"" + kRelNs + "/" + r[1] + "\" Target=\"" + r[2] + "\"/>";
    return xml + "</Relationships>";
}

// One sheet "Sheet1" with the given sheetData, nothing else.
QMap<QString, QByteArray> onePackage(const QByteArray& sheetData)
{
    // The parts form a chain: the root relationships lead to the workbook, whose sheet refers to
    // rId1, which the workbook's own relationships resolve to sheet1.xml. sheetData goes in
    // unchecked, so a caller can pass broken XML inside an intact zip.
    return {{QStringLiteral("_rels/.rels"), rels({{"rId1", "officeDocument", "xl/workbook.xml"}})},
            {QStringLiteral("xl/workbook.xml"),
             "<workbook " + kMain + " xmlns:r=\"" + kRelNs + "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), rels({{"rId1", "worksheet", "worksheets/sheet1.xml"}})},
            {QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet " + kMain + "><sheetData>" + sheetData + "</sheetData></worksheet>"}};
}

// The expected value picks the check: a null wants a null, a double wants a double, anything else
// wants a string. 10001.0 therefore rejects a cell read as the text "10001".
void expectRow(const QVariantList& actual, const QVariantList& expected, const char* where)
{
    SCOPED_TRACE(where);
    // Has to be fatal, since the loop indexes both lists by the size of the expected one.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype c = 0; c < expected.size(); ++c) {
        SCOPED_TRACE(c);
        if (expected[c].isNull()) {
            EXPECT_TRUE(actual[c].isNull()) << actual[c].toString().toStdString();
        } else if (expected[c].typeId() == QMetaType::Double) {
            ASSERT_EQ(actual[c].typeId(), QMetaType::Double) << actual[c].toString().toStdString();
            EXPECT_NEAR(actual[c].toDouble(), expected[c].toDouble(), 1e-9);
        } else {
            ASSERT_EQ(actual[c].typeId(), QMetaType::QString);
            EXPECT_EQ(actual[c].toString(), expected[c].toString());
        }
    }
}

// ---- the same sheet through both readers ----

enum class GoodsFile { Xls, Xlsx, XlsxNamedXls };

class GoodsWorkbookTest : public ::testing::TestWithParam<GoodsFile> {
protected:
    void SetUp() override
    {
        switch (GetParam()) {
        case GoodsFile::Xls:
            path = goodsXlsFixture();
            break;
        case GoodsFile::Xlsx:
            path = dir.filePath(kGoodsSheet + QStringLiteral(".xlsx"));
            writeGoodsXlsx(path);
            break;
        case GoodsFile::XlsxNamedXls:
            // Users rename files; the content decides how the workbook is read.
            path = dir.filePath(kGoodsSheet + QStringLiteral(".xls"));
            writeGoodsXlsx(path);
            break;
        }
    }
    QTemporaryDir dir;
    QString path;
};

TEST_P(GoodsWorkbookTest, ReadsTitlesAndCellsOfTheNamedSheet)
{
    ExcelWorkbook book;
    ASSERT_TRUE(book.open(path)) << book.errorString().toStdString();
    EXPECT_EQ(book.sheetNames(), QStringList({kGoodsSheet, QStringLiteral("说明")}));

    ExcelSheet sheet;
    ASSERT_TRUE(book.readSheet(kGoodsSheet, &sheet)) << book.errorString().toStdString();
    EXPECT_EQ(sheet.name, kGoodsSheet);
    // The tenth column has a value but no title, so it is named by its one-based position: F10 for
    // index 9.
    EXPECT_EQ(sheet.titles, QStringList({QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("规格"),
                                         QStringLiteral("单位"), QStringLiteral("进价"), QStringLiteral("零售价"),
                                         QStringLiteral("有效期(月)"), QStringLiteral("批准日期"), QStringLiteral("备注"),
                                         QStringLiteral("F10")}));
    // The empty middle row stays, the formatted empty cell below the data does not make a row.
    ASSERT_EQ(sheet.rows.size(), 4);
    const QVariant null;
    // Numbers come back as doubles even when whole, and a date comes back as text in yyyy-MM-dd
    // form. The last two entries are the empty remark and the value under F10.
    expectRow(sheet.rows[0],
              {10001.0, QStringLiteral("阿莫西林胶囊"), QStringLiteral("0.25g*24粒"), QStringLiteral("盒"), 12.5, 18.0, 24.0,
               QStringLiteral("2024-03-15"), null, QStringLiteral("多余")},
              "first goods");
    expectRow(sheet.rows[1],
              {QStringLiteral("A-002"), QStringLiteral("板蓝根颗粒"), QStringLiteral("10g*20袋"), QStringLiteral("袋"), 8.35, null,
               36.0, QStringLiteral("2023-12-01"), QStringLiteral("冷藏"), null},
              "text code, no retail price");
    expectRow(sheet.rows[2], QVariantList(10), "empty row");
    expectRow(sheet.rows[3],
              {10003.0, QStringLiteral("复方甘草片"), QStringLiteral("100片"), QStringLiteral("瓶"), 3.0, 5.5, null, null,
               QStringLiteral("  含空格  "), null},
              "spaces kept");

    // Cells by title, as the import wizards read them.
    EXPECT_EQ(sheet.text(0, QStringLiteral("商品编号")), QStringLiteral("10001"));
    EXPECT_EQ(sheet.text(1, QStringLiteral("进价")), QStringLiteral("8.35"));
    EXPECT_EQ(sheet.text(1, QStringLiteral("零售价")), QString());
    EXPECT_EQ(sheet.column(QStringLiteral("f10")), 9);
    // A title must match whole: 有效期 is only the start of 有效期(月), so it finds no column and yields
    // null.
    EXPECT_TRUE(sheet.value(0, QStringLiteral("有效期")).isNull());
    // Row 4 is one past the last row; asking for it gives null instead of reading out of range.
    EXPECT_TRUE(sheet.value(4, QStringLiteral("商品名称")).isNull());

    // A sheet of titles only has no rows.
    ASSERT_TRUE(book.readSheet(QStringLiteral("说明"), &sheet));
    EXPECT_EQ(sheet.titles, QStringList{QStringLiteral("请勿修改标题行")});
    EXPECT_TRUE(sheet.rows.isEmpty());
}

TEST_P(GoodsWorkbookTest, MissingSheetNamesTheSheetAndTheFile)
{
    ExcelWorkbook book;
    ASSERT_TRUE(book.open(path));
    ExcelSheet sheet;
    // The planted title shows that a failed read leaves the caller's ExcelSheet as it was.
    sheet.titles = QStringList{QStringLiteral("旧")};
    EXPECT_FALSE(book.readSheet(QStringLiteral("Sheet1"), &sheet));
    EXPECT_TRUE(book.errorString().contains(QStringLiteral("Sheet1"))) << book.errorString().toStdString();
    EXPECT_TRUE(book.errorString().contains(QDir::toNativeSeparators(path)));
    EXPECT_EQ(sheet.titles, QStringList{QStringLiteral("旧")});
    // The workbook is still usable after the miss.
    EXPECT_TRUE(book.readSheet(kGoodsSheet, &sheet));
}

INSTANTIATE_TEST_SUITE_P(Formats, GoodsWorkbookTest,
                         ::testing::Values(GoodsFile::Xls, GoodsFile::Xlsx, GoodsFile::XlsxNamedXls),
                         [](const ::testing::TestParamInfo<GoodsFile>& info) {
                             switch (info.param) {
                             case GoodsFile::Xls: return std::string("Xls");
                             case GoodsFile::Xlsx: return std::string("Xlsx");
                             default: return std::string("XlsxNamedXls");
                             }
                         });

// ---- number formats of .xlsx cells ----

TEST(ExcelXlsxTest, NumberFormatsDecideDatesTimesAndNumbers)
{
    // One workbook column per case: the serial goes in with the format, and `expected` is a string
    // where the cell must read as a date or time and a double where it must stay a number.
    struct Case {
        const char* format;  // custom format text, or empty for the built-in format `builtin`
        int builtin;
        double serial;
        QVariant expected;
    };
    // The whole part of a serial counts days and the fraction is the time of day: 0.354166… times
    // 24 is 8.5, so 45444.354166… reads 2024-06-01 08:30:00, while 45444 under the same format
    // shows no time. Under "mm:ss", 1/1440 of a day is one minute. A letter d inside [Red] or in
    // quotes is no date code, so those cells stay numbers.
    const QList<Case> cases = {
        {"", 14, 45351, QStringLiteral("2024-02-29")},
        {"yyyy\"年\"m\"月\"d\"日\"", 0, 45662, QStringLiteral("2025-01-05")},
        {"[$-804]yyyy/m/d", 0, 45000, QStringLiteral("2023-03-15")},
        {"yyyy-mm-dd hh:mm", 0, 45444.354166666664, QStringLiteral("2024-06-01 08:30:00")},
        {"yyyy-mm-dd hh:mm", 0, 45444, QStringLiteral("2024-06-01")},
        {"", 22, 45444.5, QStringLiteral("2024-06-01 12:00:00")},
        {"h:mm:ss", 0, 0.75, QStringLiteral("18:00:00")},
        {"mm:ss", 0, 0.0006944444444444445, QStringLiteral("00:01:00")},
        {"[h]:mm", 0, 0.25, QStringLiteral("06:00:00")},
        // Excel counts 1900 as a leap year: serial 59 is 28 February, 61 is 1 March.
        {"yyyy-mm-dd", 0, 59, QStringLiteral("1900-02-28")},
        {"yyyy-mm-dd", 0, 61, QStringLiteral("1900-03-01")},
        {"0.00", 0, 3.14159, 3.14159},
        {"[Red]#,##0", 0, 1234, 1234.0},
        {"0.00\"d\"", 0, 2.5, 2.5},
        {"G/通用格式", 0, 7, 7.0},
        {"", 0, 45000, 45000.0},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("formats.xlsx"));
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    for (int i = 0; i < cases.size(); ++i) {
        lxw_format* f = workbook_add_format(wb);
        if (*cases[i].format)
            format_set_num_format(f, cases[i].format);
        else
            format_set_num_format_index(f, static_cast<uint8_t>(cases[i].builtin));
        worksheet_write_string(ws, 0, i, QByteArray::number(i).constData(), nullptr);
        worksheet_write_number(ws, 1, i, cases[i].serial, f);
    }
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    ExcelWorkbook book;
    ExcelSheet sheet;
    ASSERT_TRUE(book.open(path) && book.readSheet(QStringLiteral("Sheet1"), &sheet)) << book.errorString().toStdString();
    ASSERT_EQ(sheet.rows.size(), 1);
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(*cases[i].format ? cases[i].format : std::to_string(cases[i].builtin).c_str());
        expectRow({sheet.rows[0].value(i)}, {cases[i].expected}, "cell");
    }
}

// Parts are found through relationships rather than by customary file names: the sheets through
// rId7 and rId8, the strings and styles through rId9 and rId10. A cell or row without a position
// continues from the one before it.
TEST(ExcelXlsxTest, ReadsPackagesLaidOutByOtherWriters)
{
    // Absolute part names, another prefix for the relationship namespace, dates counted from 1904,
    // shared strings in rich runs with phonetic guides and escaped characters, inline strings,
    // formula texts, booleans, error cells, rows and cells without positions, a leading empty
    // row, a missing row, and cell styles listed after the styles of named cell styles.
    QMap<QString, QByteArray> parts = {
        {QStringLiteral("_rels/.rels"), rels({{"rId1", "officeDocument", "/xl/workbook.xml"}})},
        {QStringLiteral("xl/workbook.xml"),
         "<workbook " + kMain + " xmlns:rel=\"" + kRelNs + "\"><workbookPr date1904=\"1\"/><sheets>"
         "<sheet name=\"Sheet1\" sheetId=\"1\" rel:id=\"rId7\"/><sheet name=\"数据\" sheetId=\"2\" rel:id=\"rId8\"/>"
         "</sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         rels({{"rId7", "worksheet", "worksheets/sheet1.xml"}, {"rId8", "worksheet", "/xl/worksheets/s2.xml"},
               {"rId9", "sharedStrings", "strings.xml"}, {"rId10", "styles", "styles.xml"}})},
        {QStringLiteral("xl/strings.xml"),
         "<sst " + kMain + "><si><t>名称</t></si>"
         "<si><r><t>阿莫</t></r><r><rPr><b/></rPr><t>西林</t></r><rPh sb=\"0\" eb=\"2\"><t>アモ</t></rPh></si>"
         "<si><t>甲_x000D_乙</t></si><si><t xml:space=\"preserve\"> 备注 </t></si></sst>"},
        {QStringLiteral("xl/styles.xml"),
         "<styleSheet " + kMain + "><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d\"/></numFmts>"
         "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
         "<cellXfs count=\"2\"><xf numFmtId=\"0\" xfId=\"0\"/><xf numFmtId=\"164\" xfId=\"0\"><alignment/></xf></cellXfs></styleSheet>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         "<worksheet " + kMain + "><sheetData><row r=\"1\"/>"
         "<row r=\"2\"><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c t=\"inlineStr\"><is><t>规格</t></is></c>"
         "<c r=\"E2\" t=\"s\"><v>2</v></c></row>"
         "<row><c r=\"A3\" t=\"inlineStr\"><is><r><t>复方</t></r><r><t>丹参片</t></r></is></c>"
         "<c t=\"str\"><f>B2</f><v>计算</v></c><c t=\"b\"><v>1</v></c><c t=\"e\"><v>#N/A</v></c><c s=\"1\"><v>0</v></c></row>"
         "<row r=\"5\"><c r=\"B5\" s=\"0\"><v>45000</v></c><c r=\"E5\" t=\"s\"><v>3</v></c></row>"
         "</sheetData></worksheet>"},
        {QStringLiteral("xl/worksheets/s2.xml"), "<worksheet " + kMain + "><sheetData/></worksheet>"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("其他.xlsx"));
    writePackage(path, parts);

    ExcelWorkbook book;
    ASSERT_TRUE(book.open(path)) << book.errorString().toStdString();
    EXPECT_EQ(book.sheetNames(), QStringList({QStringLiteral("Sheet1"), QStringLiteral("数据")}));
    ExcelSheet sheet;
    // Sheet names compare without regard to case, as in Excel.
    ASSERT_TRUE(book.readSheet(QStringLiteral("SHEET1"), &sheet)) << book.errorString().toStdString();
    EXPECT_EQ(sheet.name, QStringLiteral("Sheet1"));
    // Row 1 is empty, so the titles come from row 2. Its first three cells have no position and
    // take A to C; the next says E2, so D has no title and becomes F4. The second title joins both
    // runs, 阿莫 and 西林, without the phonetic guide, and _x000D_ turns into a carriage return.
    EXPECT_EQ(sheet.titles, QStringList({QStringLiteral("名称"), QStringLiteral("阿莫西林"), QStringLiteral("规格"),
                                         QStringLiteral("F4"), QStringLiteral("甲\r乙")}));
    // The row without a number follows row 2 and is row 3; with row 4 absent and row 5 given, that
    // makes three rows.
    ASSERT_EQ(sheet.rows.size(), 3);
    const QVariant null;
    // The cells in order: inline runs joined, the stored result of a formula, true as 1.0, an
    // error as null, and serial 0 in date style 1, which is the first day of the 1904 count.
    expectRow(sheet.rows[0], {QStringLiteral("复方丹参片"), QStringLiteral("计算"), 1.0, null, QStringLiteral("1904-01-01")}, "row 3");
    expectRow(sheet.rows[1], QVariantList(5), "missing row 4");
    // Style 0 must be taken from cellXfs, where its format is 0 and 45000 stays a number; the
    // entry in cellStyleXfs has format 14 and would turn it into a date.
    expectRow(sheet.rows[2], {null, 45000.0, null, null, QStringLiteral(" 备注 ")}, "row 5");

    ASSERT_TRUE(book.readSheet(QStringLiteral("数据"), &sheet));
    EXPECT_TRUE(sheet.titles.isEmpty());
    EXPECT_TRUE(sheet.rows.isEmpty());
}

// ---- files that cannot be read ----

TEST(ExcelErrorTest, UnreadableFilesAreRefusedWithTheirName)
{
    QTemporaryDir dir;
    QFile fixture(goodsXlsFixture());
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray xls = fixture.readAll();
    const QString goodXlsx = dir.filePath(QStringLiteral("好.xlsx"));
    writeGoodsXlsx(goodXlsx);
    QFile goodFile(goodXlsx);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray xlsx = goodFile.readAll();

    // `sheet` also chooses the path: empty expects open() to fail, a name expects open() to
    // succeed and readSheet() to fail.
    struct Case {
        QString file;
        std::function<void(const QString&)> make;  // nothing: the file does not exist
        QString message;                           // start of the error text
        QString sheet;                             // the sheet that is read; empty when opening fails
    };
    // Returns a maker that holds the bytes by value; a reference would dangle, because the
    // argument is gone by the time the loop runs the maker.
    auto bytes = [](const QByteArray& b) {
        return [b](const QString& p) {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(b);
        };
    };
    // The zip itself stays intact, so the fault shows only once the sheet is read.
    auto package = [](const QByteArray& sheetData) {
        return [sheetData](const QString& p) { writePackage(p, onePackage(sheetData)); };
    };
    // A file that is no workbook at all gets a different message from a damaged one. Half an .xlsx
    // lacks the zip directory, which sits at the end of the file, yet it must still be reported as
    // damaged. XFE is one column past XFD, the last column Excel has, and 坏表.xlsx never closes its
    // cell.
    const QList<Case> cases = {
        {QStringLiteral("无此文件.xls"), nullptr, QStringLiteral("找不到Excel文件："), {}},
        {QStringLiteral("文本.xls"), bytes("商品编号,商品名称\n10001,阿莫西林\n"), QStringLiteral("文件不是Excel工作簿："), {}},
        {QStringLiteral("空.xls"), bytes(""), QStringLiteral("文件不是Excel工作簿："), {}},
        {QStringLiteral("压缩包.xlsx"),
         [](const QString& p) { writePackage(p, {{QStringLiteral("readme.txt"), "hello"}}); },
         QStringLiteral("文件不是Excel工作簿："), {}},
        {QStringLiteral("截断.xls"), bytes(xls.left(1536)), QStringLiteral("Excel文件已损坏，无法读取："), {}},
        {QStringLiteral("截断.xlsx"), bytes(xlsx.left(xlsx.size() / 2)), QStringLiteral("Excel文件已损坏，无法读取："), {}},
        {QStringLiteral("坏表.xlsx"), package("<row r=\"1\"><c r=\"A1\"><v>1</v></row>"), QStringLiteral("Excel文件已损坏，无法读取："),
         QStringLiteral("Sheet1")},
        {QStringLiteral("越界.xlsx"), package("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"),
         QStringLiteral("Excel文件已损坏，无法读取："), QStringLiteral("Sheet1")},
        // One cell in each far corner would pad out to seventeen thousand million cells.
        {QStringLiteral("太大.xlsx"),
         package("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>"),
         QStringLiteral("工作表“Sheet1”太大，无法读取："), QStringLiteral("Sheet1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString path = dir.filePath(c.file);
        if (c.make)
            c.make(path);
        ExcelWorkbook book;
        if (c.sheet.isEmpty()) {
            EXPECT_FALSE(book.open(path));
            EXPECT_FALSE(book.isOpen());
        } else {
            ASSERT_TRUE(book.open(path)) << book.errorString().toStdString();
            ExcelSheet sheet;
            EXPECT_FALSE(book.readSheet(c.sheet, &sheet));
        }
        EXPECT_TRUE(book.errorString().startsWith(c.message)) << book.errorString().toStdString();
        EXPECT_TRUE(book.errorString().endsWith(QDir::toNativeSeparators(path))) << book.errorString().toStdString();
    }
}

// ---- the data module's Excel connection ----

class ExcelConnectionTest : public DbTest {};

// openExcelFile reports nothing about the file it is given; faults of the file surface in
// openExcelSheet.
TEST_F(ExcelConnectionTest, FileIsReadWhenTheSheetIsOpened)
{
    // No workbook chosen yet.
    EXPECT_THROW(openExcelSheet(kGoodsSheet), DbError);

    // A path that does not exist is accepted; opening the sheet names the file.
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("不存在.xls"));
    EXPECT_NO_THROW(openExcelFile(missing));
    // Written as try and catch because the message is examined too; without ADD_FAILURE a call
    // that does not throw would pass.
    try {
        openExcelSheet(kGoodsSheet);
        ADD_FAILURE() << "opened a sheet of a missing file";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(missing))) << e.what();
    }

    openExcelFile(goodsXlsFixture());
    const ExcelSheet& sheet = openExcelSheet(kGoodsSheet);
    // The returned reference is the module's own Q_Excel, so `sheet` changes with later opens and
    // closes.
    EXPECT_EQ(&sheet, &module->Q_Excel);
    EXPECT_EQ(sheet.titles.value(1), QStringLiteral("商品名称"));
    EXPECT_EQ(sheet.text(0, QStringLiteral("商品名称")), QStringLiteral("阿莫西林胶囊"));

    // Closing lets go of the sheet but keeps the workbook for the next read; closing twice is harmless.
    closeExcelFile(QString());
    closeExcelFile(QString());
    EXPECT_TRUE(module->Q_Excel.titles.isEmpty());
    EXPECT_EQ(openExcelSheet(kGoodsSheet).rows.size(), 4);

    // A sheet the workbook lacks names the sheet, and leaves no stale rows behind.
    try {
        openExcelSheet(QStringLiteral("Sheet1"));
        ADD_FAILURE() << "opened a missing sheet";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Sheet1"))) << e.what();
    }
    // Unlike ExcelWorkbook::readSheet, which leaves its target alone on a miss, the connection
    // empties Q_Excel: the four rows read just before are gone.
    EXPECT_TRUE(module->Q_Excel.rows.isEmpty());

    // Choosing another workbook replaces the remembered one.
    openExcelFile(missing);
    EXPECT_THROW(openExcelSheet(kGoodsSheet), DbError);
    EXPECT_TRUE(prompt->entries.isEmpty());
}

}  // namespace
