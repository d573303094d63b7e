/*
 * Runs Excel imports of goods, suppliers and customers against a test database and checks what
 * ends up in the tables. The usual path is to write a workbook into a temporary directory, open
 * it, map its columns to fields, build the candidate rows, import them, then compare the
 * candidates' statuses and the stored records. Some tests drive the import windows, others use
 * ImportRun directly; in both, a workbook is opened before candidates are built, and candidates
 * are built before rows are imported. The fixture supplies the directory and catches files handed
 * to the shell, while messages and file choices go through the shared prompt.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QSqlError>
#include <QSqlQuery>
#include <chrono>
#include <future>
#include <thread>

#include <xlsxwriter.h>

#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "core/ui/windowregistry.h"
#include "masterdata/accountview.h"
#include "masterdata/ghsgl.h"
#include "masterdata/ghsgl_import.h"
#include "masterdata/khgl.h"
#include "masterdata/masterdata.h"
#include "masterdata/spxxgl.h"
#include "masterdata/goodsclass.h"
#include "masterdata/goodsrules.h"
#include "masterdata/importrules.h"
#include "masterdata/khgl_import.h"
#include "masterdata/partnerrules.h"
#include "masterdata/spxxgl_import.h"
#include "platform/dbconnection.h"
#include "platform/excel.h"
#include "platform/shellopen.h"
#include "tests/support/testdb.h"

namespace {

// A cell of a fixture sheet: a number, a text, or nothing.
struct Cell {
    // A default-constructed Cell keeps None, and writeBook then writes nothing at that position,
    // which differs from writing an empty text.
    enum { None, Number, Text } kind = None;
    double number = 0;
    QString text;
    Cell() = default;
    Cell(double n) : kind(Number), number(n) {}
    // Needed beside the double constructor: a literal 0 converts equally well to double and to a
    // null const char*, so without an exact match for int a row holding 0 would not compile.
    Cell(int n) : kind(Number), number(n) {}
    Cell(const char* t) : kind(Text), text(QString::fromUtf8(t)) {}
    Cell(const QString& t) : kind(Text), text(t) {}
};

// Writes an .xlsx with one sheet of titles and rows; a row of no cells stays empty.
QString writeBook(const QString& dir, const QString& file, const QString& sheet, const QStringList& titles,
                  const QList<QList<Cell>>& rows)
{
    const QString path = QDir(dir).filePath(file);
    // The library takes the file name as bytes, so the path goes through Qt's file name encoding,
    // whereas titles and cell texts are passed as UTF-8.
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.toUtf8().constData());
    for (int c = 0; c < titles.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), titles.at(c).toUtf8().constData(), nullptr);
    // Row 0 holds the titles, so data row r lands on sheet row r + 1. A row without cells still
    // advances r and leaves a gap in the sheet.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const Cell& cell = rows.at(r).at(c);
            if (cell.kind == Cell::Number)
                worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), cell.number, nullptr);
            else if (cell.kind == Cell::Text)
                worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), cell.text.toUtf8().constData(), nullptr);
        }
    // Closing is what writes the file and frees the workbook, so the path can be read only after
    // this. EXPECT is used because ASSERT cannot return from a function that has a result.
    EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
    return path;
}

// The statement is decoded as UTF-8, so Chinese literals can stand in the SQL; names with quotes
// are passed as bound parameters instead.
QString value(const char* sql, const QVariantList& params = {})
{
    return getSqlValue(QString::fromUtf8(sql), params);
}

int count(const char* sql, const QVariantList& params = {})
{
    return getSqlValue(QString::fromUtf8(sql), params).toInt();
}

// Keeps the candidates' order and has one entry for each, so a row that was never selected shows
// up as an empty string instead of shifting the others.
QStringList statuses(const ImportRun& run)
{
    QStringList out;
    for (const ImportCandidate& c : run.candidates())
        out << c.status;
    return out;
}

class ImportTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        dir = std::make_unique<QTemporaryDir>();
        // Records the address instead of launching a program, and returns true so that the caller
        // takes it as opened. The handler captures this fixture.
        ShellOpen::setHandler([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        // The handler must go before the fixture does, or a later call would reach a destroyed
        // object.
        ShellOpen::setHandler({});
        AdminDbTest::TearDown();
    }

    // A new leaf class under the root, with no goods yet.
    int newClass()
    {
        const int node = createGoodsClass(1);
        renameGoodsClassTo(node, QStringLiteral("导入类"));
        return node;
    }

    // Deletes the directory and the workbooks in it when the fixture is destroyed.
    std::unique_ptr<QTemporaryDir> dir;
    QList<QUrl> opened;
};

// ---- goods ----

TEST_F(ImportTest, GoodsWizardImportsTheSheetRowByRow)
{
    const int node = newClass();
    const QString gcSn = goodsClass(node).sn;
    // The sheet bears the file's base name, because a workbook whose sheet is named differently is
    // refused.
    const QString path = writeBook(dir->path(), QStringLiteral("药品.xlsx"), QStringLiteral("药品"),
        {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("进价"), QStringLiteral("通用名"),
         QStringLiteral("药剂类型"), QStringLiteral("有效期(月)"), QStringLiteral("有效期")},
        {
            {1, "阿莫西林胶囊", "盒", 12.5, "阿莫西林", "新剂型", 24, 36},
            {2, "O'Brien 片", "支", "3", "", "新剂型"},
            {},                                          // an empty row is passed over, not counted
            {Cell(), "无编号", "盒"},                     // codes drawn by class still need the code cell
            {5, "板蓝根", "  "},                          // no unit
            {6, "复方甘草片", "支", "abc"},               // not a number: its row fails, the import goes on
            {7, "维生素C", "支", Cell(), "", "", "  "},   // empty price and shelf life read 0
        });

    TF_Spxxgl_Import w;
    w.FormActivate();
    EXPECT_EQ(w.pages->currentWidget(), w.pageIntro);
    w.btnStartClick();
    ASSERT_NE(w.treeClass->currentNode(), 1);  // the root has sub-classes and is never chosen
    // Clicking the root must keep the next step locked; only after the leaf class is selected and
    // clicked does the button open.
    w.classClick(1);
    EXPECT_FALSE(w.btnClassNext->isEnabled());
    w.treeClass->selectNode(node, true);
    w.classClick(node);
    EXPECT_TRUE(w.btnClassNext->isEnabled());
    w.btnClassNextClick();
    EXPECT_EQ(w.groupFields->title(), QStringLiteral("第二步：请选择要导入的字段"));
    EXPECT_FALSE(w.btnFieldsNext->isEnabled());

    // Queues the answer for the file dialog, so btnOpenClick receives this path without anyone
    // choosing it.
    prompt->files.push_back(path);
    w.btnOpenClick();
    EXPECT_TRUE(prompt->entries.isEmpty()) << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(w.groupFields->title(), QStringLiteral("请选择要导入的字段（共8个字段）"));
    const auto& cols = w.run().columns();
    // Titles map themselves only when they match a known caption: 有效期(月) becomes g_bzq, while 有效期
    // and 进价 stay unmapped. The price column is therefore ticked and assigned by hand below.
    ASSERT_EQ(cols.size(), 8);
    EXPECT_EQ(cols.at(6).fieldId, QStringLiteral("g_bzq"));
    EXPECT_TRUE(cols.at(7).fieldId.isEmpty());  // "有效期" is no caption
    EXPECT_TRUE(cols.at(3).fieldId.isEmpty());
    w.setColumnTicked(3, true);
    w.setColumnField(3, QStringLiteral("g_jj"));
    EXPECT_EQ(count("select count(*) from jxc_importchk where i_fieldid='g_jj' and i_excelfield='进价'"), 1);

    w.btnFieldsNextClick();
    const auto& rows = w.run().candidates();
    // Seven data rows give six candidates, since only the empty one is dropped; rows with missing
    // or bad values remain and fail later, at the import.
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(w.groupRows->title(), QStringLiteral("选择要导入的 商品资料（共6条记录）"));
    // Read before the import, so it is the first code the import will hand out. Asking for it does
    // not use it up: the first imported row is later found under this very code.
    const QString first = getNewGoodsSn(node);
    // Adds the offset and pads with zeros to the width of the first code: from 0100009, offset 1
    // gives 0100010.
    auto shown = [&](int offset) {
        return QStringLiteral("%1").arg(first.toLongLong() + offset, first.size(), 10, QLatin1Char('0'));
    };
    EXPECT_EQ(rows.at(0).text, QLatin1Char('[') + shown(0) + QStringLiteral("]阿莫西林胶囊"));
    // Candidate 2 comes from the fourth data row, so its preview shows offset 3 although the empty
    // row before it is no candidate.
    EXPECT_EQ(rows.at(2).text, QLatin1Char('[') + shown(3) + QStringLiteral("]无编号"));  // every sheet row counts
    EXPECT_EQ(count("select count(*) from jxc_importdata"), 6);

    // Another operator's import empties the shared tables meanwhile: this run keeps its own.
    execSql(QStringLiteral("delete from jxc_importchk"));
    execSql(QStringLiteral("delete from jxc_importdata"));

    w.btnImportClick();
    // A failing row ends only itself: the last row still goes in after three failures in a row.
    EXPECT_EQ(statuses(w.run()),
              (QStringList{kImportedText, kImportedText, QStringLiteral("导入失败,商品编号不能为空!"),
                           QStringLiteral("导入失败,单位不能为空!"), QStringLiteral("导入失败,进价必须是数字!"), kImportedText}));
    EXPECT_EQ(prompt->last()->text, QStringLiteral("导入完毕\r\n\r\n共6条记录\r\n\r\n成功导入3条\r\n\r\n失败3条\r\n\r\n取消导入0条"));
    EXPECT_EQ(prompt->last()->title, QStringLiteral("系统提示"));
    EXPECT_EQ(w.gridRows->item(4, 3)->text(), QStringLiteral("导入失败,进价必须是数字!"));

    // Failed rows use up no code.
    EXPECT_EQ(value("select g_name from jxc_goods where g_sn=?", {shown(0)}), QStringLiteral("阿莫西林胶囊"));
    EXPECT_EQ(value("select g_name from jxc_goods where g_sn=?", {shown(1)}), QStringLiteral("O'Brien 片"));
    // Codes in the preview are provisional. The third successful row gets offset 2, an offset
    // lower than the one previewed for 无编号, because the three failures before it drew nothing.
    EXPECT_EQ(value("select g_name from jxc_goods where g_sn=?", {shown(2)}), QStringLiteral("维生素C"));
    EXPECT_EQ(count("select count(*) from jxc_goods where gc_cid=?", {node}), 3);
    EXPECT_EQ(value("select gc_sn from jxc_goods where g_sn=?", {shown(0)}), gcSn);
    EXPECT_DOUBLE_EQ(getSqlVariant(QStringLiteral("select g_jj from jxc_goods where g_sn=?"), {shown(0)}).toDouble(), 12.5);
    // The sheet has no cost column; the cost price is filled from the purchase price.
    EXPECT_DOUBLE_EQ(getSqlVariant(QStringLiteral("select g_cbj from jxc_goods where g_sn=?"), {shown(0)}).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(getSqlVariant(QStringLiteral("select g_bzq from jxc_goods where g_sn=?"), {shown(0)}).toDouble(), 24);
    // This price was a text cell, "3", and is still read as a number.
    EXPECT_DOUBLE_EQ(getSqlVariant(QStringLiteral("select g_jj from jxc_goods where g_sn=?"), {shown(1)}).toDouble(), 3);
    EXPECT_DOUBLE_EQ(getSqlVariant(QStringLiteral("select g_bzq from jxc_goods where g_sn=?"), {shown(2)}).toDouble(), 0);
    // Fields the sheet does not supply get defaults: a storage place, a supplier and a date 60
    // months from today.
    EXPECT_EQ(value("select hj_name from jxc_goods where g_sn=?", {shown(0)}), QStringLiteral("默认库位"));
    EXPECT_EQ(value("select ghs_sn from jxc_goods where g_sn=?", {shown(0)}), QStringLiteral("100001"));
    EXPECT_EQ(value("select g_zczrq from jxc_goods where g_sn=?", {shown(0)}),
              QDate::currentDate().addMonths(60).toString(QStringLiteral("yyyy-MM-dd")));
    // A new unit, generic name and dosage form are added once.
    EXPECT_EQ(count("select count(*) from jxc_dw where dw_name='支'"), 1);
    EXPECT_EQ(count("select count(*) from jxc_tym where g_tym='阿莫西林'"), 1);
    EXPECT_EQ(count("select count(*) from jxc_yjlx where g_yjlx='新剂型'"), 1);
    // The shared row list mirrors the outcomes.
    EXPECT_EQ(count("select count(*) from jxc_importdata where id_image=2"), 3);
}

TEST_F(ImportTest, GoodsImportedByTheirOwnCodesAndNames)
{
    const int node = newClass();
    GoodsInput typed;
    typed.gcCid = node;
    typed.gcSn = goodsClass(node).sn;
    typed.className = QStringLiteral("导入类");
    typed.sn = QStringLiteral("90000001");
    // The sheet's second row carries this name with its quote intact and must still be recognised
    // as the same goods.
    typed.name = QStringLiteral("复方'甘草");  // the goods window stores it sanitised
    typed.dw = QStringLiteral("瓶");
    ASSERT_EQ(addGoods(typed, false), QString());

    const QString path = writeBook(dir->path(), QStringLiteral("goods.xlsx"), QStringLiteral("goods"),
        {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位")},
        {{"90000001", "新药", "盒"}, {"90000002", "复方'甘草", "盒"}, {"90000003", "新药", "盒"}, {"90000004", "另一药", "盒"}});
    ImportRun run(ImportKind::Goods);
    run.classNode = node;
    run.classSn = typed.gcSn;
    // Codes are taken from the sheet instead of being drawn by class, so an existing code becomes
    // a reason to refuse a row.
    run.autoSn = false;
    run.uniqueName = true;
    ASSERT_TRUE(run.openFile(path));
    ASSERT_TRUE(run.buildCandidates(true));
    EXPECT_EQ(run.candidates().at(0).text, QStringLiteral("[90000001]新药"));
    // A deselected row is still visited but not tried: its status stays empty and it counts as
    // cancelled. The four visited rows split into 1 imported, 2 failed and 1 cancelled.
    run.setSelected(3, false);
    const ImportSummary s = run.importRows();
    EXPECT_EQ(statuses(run), (QStringList{QStringLiteral("导入失败,商品编号已经存在!"), QStringLiteral("导入失败,商品名称已经存在!"),
                                          kImportedText, QString()}));
    EXPECT_EQ(s.visited, 4);
    EXPECT_EQ(s.imported, 1);
    EXPECT_EQ(s.cancelled, 1);
    EXPECT_EQ(s.failed(), 2);
    EXPECT_EQ(value("select g_name from jxc_goods where g_sn='90000003'"), QStringLiteral("新药"));
}

// A sheet's price, stock limit or shelf life below 0, past the figures' limit or no number fails
// its row with the column's title, and writes no goods; 0 and an empty cell are taken.
TEST_F(ImportTest, GoodsFiguresNoClerkMeansFailTheirRow)
{
    const int node = newClass();
    const QString path = writeBook(dir->path(), QStringLiteral("prices.xlsx"), QStringLiteral("prices"),
        {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("进价"), QStringLiteral("零售价"),
         QStringLiteral("最低库存"), QStringLiteral("保质期")},
        {{"1", "负进价", "盒", -5, 8, 0, 24}, {"2", "巨价", "盒", 5, 1e12, 0, 24}, {"3", "负库存", "盒", 5, 8, "-3", 24},
         {"4", "无数", "盒", "nan", 8, 0, 24}, {"5", "正常", "盒", 0, 8, Cell(), 24}, {"6", "长保质期", "盒", 5, 8, 0, "1e10"}});
    ImportRun run(ImportKind::Goods);
    run.classNode = node;
    run.classSn = goodsClass(node).sn;
    ASSERT_TRUE(run.openFile(path));
    // The fields stand in the order of the sheet's columns, so index c serves both; mapping all
    // seven by hand leaves nothing to depend on caption matching.
    const char* fields[] = {"g_sn", "g_name", "dw_name", "g_jj", "g_lsj", "g_zdkc", "g_bzq"};
    for (int c = 0; c < 7; ++c) {
        run.setColumnTicked(c, true);
        run.setColumnField(c, QLatin1String(fields[c]));
    }
    ASSERT_TRUE(run.buildCandidates(true));
    run.importRows();
    // Each message names the column by the sheet's own title, such as 保质期 for g_bzq.
    EXPECT_EQ(statuses(run), (QStringList{QStringLiteral("导入失败,进价不能为负数!"), QStringLiteral("导入失败,零售价必须小于1000000000!"),
                                          QStringLiteral("导入失败,最低库存不能为负数!"), QStringLiteral("导入失败,进价必须是数字!"),
                                          kImportedText, QStringLiteral("导入失败,保质期必须小于1000000000!")}));
    EXPECT_EQ(count("select count(*) from jxc_goods where gc_cid=?", {node}), 1);
    EXPECT_EQ(value("select g_name from jxc_goods where gc_cid=?", {node}), QStringLiteral("正常"));
}

TEST_F(ImportTest, WorkbookWhoseSheetIsNotNamedLikeTheFileIsRefused)
{
    // A real .xls template copied under another name keeps its sheet 商品信息模板.
    const QString tpl = ShellOpen::programFile(QStringLiteral("模板文件/商品信息模板.xls"));
    const QString renamed = QDir(dir->path()).filePath(QStringLiteral("goods.xls"));
    ASSERT_TRUE(QFile::copy(tpl, renamed));
    // Here the file name and the title are right, and the sheet name alone causes the refusal.
    const QString xlsx = writeBook(dir->path(), QStringLiteral("供货商.xlsx"), QStringLiteral("Sheet1"), {QStringLiteral("供货商名称")}, {});
    // The last path does not exist; a missing file gets the same single message as a wrongly named
    // sheet.
    for (const QString& path : {renamed, xlsx, QDir(dir->path()).filePath(QStringLiteral("无此文件.xls"))}) {
        TF_Ghsgl_Import w;
        w.FormActivate();
        // The prompt is shared by all three rounds, so it is cleared to leave only this attempt's
        // message for the comparison.
        prompt->clear();
        EXPECT_FALSE(w.openWorkbook(path));
        ASSERT_EQ(prompt->texts(), QStringList{kNotExcelText}) << path.toStdString();
        EXPECT_FALSE(w.btnFieldsNext->isEnabled());
    }
}

TEST_F(ImportTest, TemplatesBesideTheProgramMapEveryTitle)
{
    struct Case {
        QString file;
        QString table;
    };
    for (const Case& c : {Case{QStringLiteral("商品信息模板.xls"), QStringLiteral("jxc_goods")},
                          Case{QStringLiteral("供货商模板.xls"), QStringLiteral("jxc_ghsxx")},
                          Case{QStringLiteral("客户模板.xls"), QStringLiteral("jxc_khxx")}}) {
        const QString path = ShellOpen::programFile(QStringLiteral("模板文件/") + c.file);
        ExcelWorkbook book;
        ASSERT_TRUE(book.open(path)) << book.errorString().toStdString();
        ExcelSheet sheet;
        ASSERT_TRUE(book.readSheet(importSheetName(path), &sheet)) << c.file.toStdString();
        // The count catches an importable field that has no column in the template; the loop below
        // catches a title that maps to no field.
        EXPECT_EQ(QString::number(sheet.titles.size()),
                  value("select count(*) from jxc_import where i_tablename=?", {c.table}));
        for (const QString& title : sheet.titles)
            EXPECT_FALSE(getImportFieldId(title, c.table).isEmpty()) << title.toStdString();
    }
    TF_Khgl_Import w;
    w.templateClick();
    // Fatal on purpose, since reading the first entry of an empty list would be invalid.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).toLocalFile(), ShellOpen::programFile(QStringLiteral("模板文件/客户模板.xls")));
}

TEST_F(ImportTest, ListsOfferTheirImportAndViewsWaitForTheirStatements)
{
    registerMasterdataWindows();
    for (const char* cls : {"TF_Spxxgl_Import", "TF_Ghsgl_Import", "TF_Khgl_Import", "TF_GhsZhgl", "TF_Khzhgl", "TF_Ywygl"})
        EXPECT_TRUE(isWindowAvailable(QLatin1String(cls))) << cls;
    TF_Ghsgl suppliers;
    EXPECT_TRUE(suppliers.btnImport->isEnabled());
    TF_Khgl customers;
    EXPECT_TRUE(customers.btnImport->isEnabled());
    TF_Spxxgl goods;
    goods.FormActivate();
    EXPECT_TRUE(goods.btnImport->isEnabled());
    // The statement windows of finance and statistics are not there yet.
    TF_GhsZhgl supplierView;
    supplierView.FormActivate();
    EXPECT_FALSE(supplierView.btnStatement->isEnabled());
    EXPECT_TRUE(supplierView.btnMaster->isEnabled());
    TF_Ywygl salesmanView;
    // Checked without FormActivate, so the button must already be disabled once the window is
    // constructed.
    EXPECT_FALSE(salesmanView.btnStatement->isEnabled());
}

// ---- suppliers ----

TEST_F(ImportTest, SuppliersCompareNamesAsTheyWillBeStored)
{
    SupplierInput typed;
    typed.name = QStringLiteral("康'达医药");  // stored sanitised by the supplier window
    typed.gtName = QStringLiteral("经营企业");
    ASSERT_EQ(saveSupplier(typed), QString());
    // Six characters longer than the 64 that are stored, so the cut can be seen.
    const QString longName = QString(70, QChar(u'药'));
    const QString path = writeBook(dir->path(), QStringLiteral("供货商.xlsx"), QStringLiteral("供货商"),
        {QStringLiteral("供货商名称"), QStringLiteral("联系人"), QStringLiteral("所属地区"), QStringLiteral("注册资金")},
        {
            {"O'Neil 药业", QString(40, QChar(u'张')), "新区", "1234567890"},
            {},
            {"   ", "李"},
            {"康'达医药"},
            {longName, "", "新区"},
            {longName + QStringLiteral("X")},  // the same name once cut to 64
            {"第六家"},
        });
    TF_Ghsgl_Import w;
    w.FormActivate();
    // Every title is expected to map by its caption, so the test goes on without assigning any
    // field by hand.
    ASSERT_TRUE(w.openWorkbook(path));
    w.btnFieldsNextClick();
    // The row with a blank name but a contact counts as a candidate, because only a wholly empty
    // row is dropped; it is refused during the import.
    EXPECT_EQ(w.groupRows->title(), QStringLiteral("选择要导入的 供货商资料（共6条记录）"));
    w.chkAllClick(false);
    EXPECT_FALSE(w.btnImport->isEnabled());
    w.setRowTicked(0, true);  // ticking rows by hand does not bring 导入 back
    EXPECT_FALSE(w.btnImport->isEnabled());
    for (int r : {1, 2, 3, 4})
        w.setRowTicked(r, true);
    // The handler is called directly, so the disabled button does not stop it. Candidates 0 to 4
    // are ticked and 第六家 is not, which makes it the one cancelled row.
    w.btnImportClick();
    EXPECT_EQ(statuses(w.run()),
              (QStringList{kImportedText, QStringLiteral("导入失败,供货商名称不能为空!"), QStringLiteral("导入失败,供货商已经存在!"),
                           kImportedText, QStringLiteral("导入失败,供货商已经存在!"), QString()}));
    EXPECT_EQ(prompt->last()->text, QStringLiteral("导入完毕\r\n\r\n共6条记录\r\n\r\n成功导入2条\r\n\r\n失败3条\r\n\r\n取消导入1条"));

    // Overlong texts are cut to the stored length instead of failing the row: 40 characters become
    // 32 here, and the ten digits of the capital become eight below.
    EXPECT_EQ(value("select ghs_lxr from jxc_ghsxx where ghs_name=?", {QStringLiteral("O'Neil 药业")}), QString(32, QChar(u'张')));
    EXPECT_EQ(value("select ghs_zczj from jxc_ghsxx where ghs_name=?", {QStringLiteral("O'Neil 药业")}), QStringLiteral("12345678"));
    // The sheet gives no type, operator or licence date, so the import fills in a default type, an
    // operator code and a date 120 months ahead.
    EXPECT_EQ(value("select gt_name from jxc_ghsxx where ghs_name=?", {QStringLiteral("O'Neil 药业")}), QStringLiteral("经营企业"));
    EXPECT_EQ(value("select u_sn from jxc_ghsxx where ghs_name=?", {QStringLiteral("O'Neil 药业")}), QStringLiteral("1001"));
    EXPECT_EQ(value("select ghs_yyrq from jxc_ghsxx where ghs_name=?", {QStringLiteral("O'Neil 药业")}),
              QDate::currentDate().addMonths(120).toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(count("select count(*) from jxc_ghsxx where ghs_name=?", {longName.left(64)}), 1);
    // Two imported rows name this area: the first adds it together with its short code, the second
    // finds it.
    EXPECT_EQ(count("select count(*) from jxc_zone where z_name='新区'"), 1);
    EXPECT_EQ(value("select z_jm from jxc_zone where z_name='新区'"), QStringLiteral("XQ"));
    // Codes are master codes in order.
    EXPECT_EQ(value("select ghs_sn from jxc_ghsxx where ghs_name=?", {longName.left(64)}).toInt(),
              value("select ghs_sn from jxc_ghsxx where ghs_name=?", {QStringLiteral("O'Neil 药业")}).toInt() + 1);
}

// Workstation B adds a supplier of the same name and holds its transaction open while A imports:
// A waits for B's code lock, then finds the name and refuses the row instead of storing it twice.
TEST_F(ImportTest, AnotherWorkstationAddingTheSameNameMeanwhileIsSeen)
{
    const QString path = writeBook(dir->path(), QStringLiteral("供货商.xlsx"), QStringLiteral("供货商"), {QStringLiteral("供货商名称")},
                                   {{"同名医药"}, {"另一家医药"}});
    ImportRun run(ImportKind::Suppliers);
    ASSERT_TRUE(run.openFile(path));
    // The candidates are built before the other workstation inserts its supplier, so only a check
    // made during the import itself can notice the duplicate.
    ASSERT_TRUE(run.buildCandidates(true));

    // The insert runs on the other workstation's own connection. The lock key must be the one the
    // import takes for supplier codes, or the two would not wait for each other.
    OtherWorkstation other(*this, [](QSqlDatabase& db) {
        return QSqlQuery(db).exec(QStringLiteral("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_default, ghs_forbid, ghs_chk, ghs_pl) "
                                                 "values ('100002', '同名医药', 0, 0, 0, 0)"));
    }, snLockKey(QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_sn")), 400);
    // The import may start only once the other side holds the lock; otherwise it could store the
    // name first and the test would prove nothing.
    ASSERT_EQ(other.waitHeld(), QString());
    const ImportSummary s = run.importRows();
    other.join();
    EXPECT_EQ(statuses(run), (QStringList{QStringLiteral("导入失败,供货商已经存在!"), kImportedText}));
    EXPECT_EQ(s.imported, 1);
    EXPECT_EQ(count("select count(*) from jxc_ghsxx where ghs_name='同名医药'"), 1);
    // The other workstation used 100002, so the next code is 100003: the import numbers on from
    // the code it waited for, and its refused row took none.
    EXPECT_EQ(value("select ghs_sn from jxc_ghsxx where ghs_name='另一家医药'"), QStringLiteral("100003"));
}

TEST_F(ImportTest, NoNameColumnMeansNothingToImport)
{
    // File and sheet names agree, so the workbook opens; 名称 alone is not the caption of the
    // customer name, and without that column no candidates are built.
    const QString path = writeBook(dir->path(), QStringLiteral("客户.xlsx"), QStringLiteral("客户"), {QStringLiteral("名称")}, {{"某客户"}});
    TF_Khgl_Import w;
    w.FormActivate();
    ASSERT_TRUE(w.openWorkbook(path));
    w.btnFieldsNextClick();
    EXPECT_TRUE(w.run().candidates().isEmpty());
    w.btnImportClick();
    EXPECT_EQ(prompt->texts(), QStringList{kNoDataText});
    // The one customer was there before the import.
    EXPECT_EQ(count("select count(*) from jxc_khxx"), 1);
}

// ---- customers ----

TEST_F(ImportTest, CustomerTypeComesFromItsNameOrFallsBackToTheDefault)
{
    // The rows cover a known type, an unknown type, no type at all, and a name that the database
    // already holds.
    const QString path = writeBook(dir->path(), QStringLiteral("客户.xlsx"), QStringLiteral("客户"),
        {QStringLiteral("客户名称"), QStringLiteral("客户类型"), QStringLiteral("联系人"), QStringLiteral("所属地区")},
        {{"甲药店", "二级", QString(20, QChar(u'王')), "东区"}, {"乙药店", "没有这类"}, {"丙药店"}, {"普通客户"}});
    ImportRun run(ImportKind::Customers);
    ASSERT_TRUE(run.openFile(path));
    ASSERT_TRUE(run.buildCandidates(true));
    run.importRows();
    EXPECT_EQ(statuses(run), (QStringList{kImportedText, kImportedText, kImportedText, QStringLiteral("导入失败,客户已经存在!")}));
    struct Expect {
        QString name, ktSn, ktName;
    };
    // The customer record stores both the type's code and its name, so both are checked to make
    // sure they come from the same type.
    for (const Expect& e : {Expect{QStringLiteral("甲药店"), QStringLiteral("1002"), QStringLiteral("二级")},
                            Expect{QStringLiteral("乙药店"), QStringLiteral("1000"), QStringLiteral("零售客户")},
                            Expect{QStringLiteral("丙药店"), QStringLiteral("1000"), QStringLiteral("零售客户")}}) {
        EXPECT_EQ(value("select kt_sn from jxc_khxx where kh_name=?", {e.name}), e.ktSn) << e.name.toStdString();
        EXPECT_EQ(value("select kt_name from jxc_khxx where kh_name=?", {e.name}), e.ktName) << e.name.toStdString();
    }
    // Customers keep 16 characters of the contact, where suppliers keep 32, so the 20 given here
    // are cut.
    EXPECT_EQ(value("select kh_lxr from jxc_khxx where kh_name='甲药店'"), QString(16, QChar(u'王')));
    EXPECT_EQ(value("select kh_jm from jxc_khxx where kh_name='甲药店'"), QStringLiteral("JYD"));
    // Unlike a supplier, an imported customer gets no operator code. The checks above already show
    // that the record exists, so the empty result does not come from a missing row.
    EXPECT_EQ(value("select kh_usn from jxc_khxx where kh_name='甲药店'"), QString());
    EXPECT_EQ(count("select count(*) from jxc_zone where z_name='东区'"), 1);
}

}  // namespace
