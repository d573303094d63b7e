/*
 * Drives the report designer without a user: templates are opened, edited and saved through its
 * methods, then loaded again as a Report and compared with what was there before or what was set.
 * The DesignerTest fixture supplies a temporary folder, so shipped templates are changed only as
 * copies, and a ScriptedPrompt that records messages and answers questions. Two more tests leave
 * the designer aside: one checks how detail rows are placed in several columns, the other paints
 * Code 39 labels and decodes them from the pixels with decodeCode39().
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "platform/report/barcode.h"
#include "platform/report/report.h"
#include "platform/report/reportdesigner.h"
#include "platform/report/reportrender.h"
#include "tests/support/shots.h"
#include "tests/support/scriptedprompt.h"

namespace {

class DesignerTest : public ::testing::Test {
protected:
    ScriptedPrompt prompt;
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    // A copy of a shipped template, so the test may change it.
    QString copyOf(const QString& base)
    {
        const QString to = path(base + QStringLiteral(".xml"));
        // QFile::copy() does not overwrite an existing target, which is no obstacle here because
        // the folder is new for each test. The source is the report folder beside the test
        // program.
        QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/report/") + base + QStringLiteral(".xml"), to);
        return to;
    }
    static QByteArray bytes(const QString& file)
    {
        QFile f(file);
        // A file that cannot be opened yields the same empty array as an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(DesignerTest, MovingAndSizingOneObjectSavesOnlyThatChange)
{
    const QString file = copyOf(QStringLiteral("posxp"));
    // Read before the designer touches the file, as the reference for everything that must stay
    // the same.
    Report before;
    ASSERT_TRUE(before.load(file));
    ReportDesigner d;
    ASSERT_TRUE(d.openFile(file));
    EXPECT_FALSE(d.isModified());
    int detail = -1;
    for (int i = 0; i < int(d.report().bands.size()); ++i)
        if (d.report().bands[size_t(i)].kind == ReportBandKind::Detail)
            detail = i;
    ASSERT_GE(detail, 0);
    // Selects by band index and object index; the move and the resize below act on this selection.
    d.select(detail, 1);
    // Off the grid: it lands on the nearest millimetre.
    d.moveSelected(QPointF(33.4, 0.6));
    // Each number is rounded on its own: 33.4 to 33, 0.6 to 1, 11.7 to 12 and 4.2 to 4, which
    // gives the rectangle expected after loading.
    d.resizeSelected(QSizeF(11.7, 4.2));
    EXPECT_TRUE(d.isModified());
    // Lets queued events run before the window is handed to shot().
    QCoreApplication::processEvents();
    shot(d, QStringLiteral("designer"));
    ASSERT_TRUE(d.saveClick());
    EXPECT_FALSE(d.isModified());

    Report after;
    ASSERT_TRUE(after.load(file));
    ASSERT_EQ(after.bands.size(), before.bands.size());
    int changed = 0;
    for (size_t b = 0; b < before.bands.size(); ++b) {
        ASSERT_EQ(after.bands[b].objects.size(), before.bands[b].objects.size());
        for (size_t o = 0; o < before.bands[b].objects.size(); ++o) {
            if (after.bands[b].objects[o] == before.bands[b].objects[o])
                continue;
            ++changed;
            EXPECT_EQ(int(b), detail);
            EXPECT_EQ(o, 1u);
            EXPECT_EQ(after.bands[b].objects[o].rect, QRectF(33, 1, 12, 4));
            // With the old rectangle put back, the copy must equal the original, which proves that
            // no other property of the object changed.
            ReportObject same = after.bands[b].objects[o];
            same.rect = before.bands[b].objects[o].rect;
            EXPECT_TRUE(same == before.bands[b].objects[o]) << "only the place and size changed";
        }
    }
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(after.page, before.page);
    EXPECT_EQ(after.variables(), before.variables());
    // No temporary file is left beside the template.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("posxp.xml")});
}

TEST_F(DesignerTest, PropertiesPageAndFieldsReachTheSavedTemplate)
{
    const QString file = path(QStringLiteral("label.xml"));
    ReportDesigner d;
    // The first list holds plain variables and the second the columns of the data rows, which
    // fieldNames() returns with the prefix "data.".
    d.setFields({QStringLiteral("djh")}, {QStringLiteral("g_name"), QStringLiteral("tm_code")});
    ASSERT_TRUE(d.openFile(file));
    ReportPage page;
    page.size = QStringLiteral("custom");
    page.width = 60;
    page.height = 40;
    page.marginLeft = page.marginTop = page.marginRight = page.marginBottom = 2;
    d.setPage(page);
    // The design is still empty at this point. The new object ends up in a detail band and becomes
    // the selection, so changeSelected() and insertField() work on it without a call to select().
    d.addObject(ReportObjectKind::Barcode);
    d.changeSelected([](ReportObject& o) { o.barcode = QStringLiteral("code39"); });
    d.insertField(QStringLiteral("data.tm_code"));
    d.addObject(ReportObjectKind::Text);
    d.changeSelected([](ReportObject& o) {
        // Cleared so that insertField() leaves exactly [djh]; it adds the brackets itself.
        o.text.clear();
        o.decimals = 2;
        o.frame = QStringLiteral("LB");
        o.align = Qt::AlignRight | Qt::AlignVCenter;
    });
    d.insertField(QStringLiteral("djh"));
    EXPECT_TRUE(d.fieldNames().contains(QStringLiteral("data.g_name")));
    EXPECT_TRUE(d.fieldNames().contains(QStringLiteral("djh")));
    ASSERT_TRUE(d.saveClick());

    Report r;
    QString error;
    ASSERT_TRUE(r.load(file, &error)) << error.toStdString();
    EXPECT_EQ(r.page, d.report().page);
    const ReportBand* detail = r.band(ReportBandKind::Detail);
    ASSERT_TRUE(detail);
    ASSERT_EQ(detail->objects.size(), 2u);
    EXPECT_EQ(detail->objects[0].barcode, QStringLiteral("code39"));
    EXPECT_EQ(detail->objects[0].text, QStringLiteral("[data.tm_code]"));
    EXPECT_EQ(detail->objects[1].text, QStringLiteral("[djh]"));
    EXPECT_EQ(detail->objects[1].decimals, 2);
    EXPECT_EQ(detail->objects[1].frame, QStringLiteral("LB"));
    EXPECT_TRUE(detail->objects[1].align & Qt::AlignRight);
}

TEST_F(DesignerTest, MissingFileOpensEmptyAndABrokenOneIsNamedAndKept)
{
    // Missing: an empty design, nothing said, nothing written until saved.
    const QString missing = path(QStringLiteral("kd1012.xml"));
    {
        ReportDesigner d;
        EXPECT_TRUE(d.openFile(missing));
        EXPECT_TRUE(d.report().isEmpty());
        EXPECT_TRUE(prompt.entries.isEmpty());
        // Closing an untouched design must not create the file. The designer object itself lives
        // on after reject(), so the same one is then used to add an object and save.
        d.reject();
        EXPECT_FALSE(QFile::exists(missing));
        d.addObject(ReportObjectKind::Text);
        ASSERT_TRUE(d.saveClick());
        EXPECT_TRUE(Report().load(missing));
    }
    // Broken: named to the user, and the file stays as it was when the designer closes unsaved,
    // even after changes the user declines to save.
    const QString broken = path(QStringLiteral("broken.xml"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<report><band kind=\"detail\"");
    }
    const QByteArray was = bytes(broken);
    ReportDesigner d;
    EXPECT_FALSE(d.openFile(broken));
    // The only entry is the one about the broken file, so neither the close nor the save in the
    // first block showed a message.
    ASSERT_EQ(prompt.entries.size(), 1);
    EXPECT_TRUE(prompt.last()->text.contains(QDir::toNativeSeparators(broken))) << prompt.last()->text.toStdString();
    d.addObject(ReportObjectKind::Box);
    // The answer has to be in place before reject(), which asks its question during the call.
    prompt.answers = {Prompt::Answer::No};
    d.reject();
    EXPECT_EQ(prompt.last()->text, QStringLiteral("报表模板已修改，是否保存？"));
    EXPECT_EQ(bytes(broken), was);
}

TEST_F(DesignerTest, DetailRowsRunAcrossThePageInColumns)
{
    Report r;
    r.page.size = QStringLiteral("custom");
    r.page.width = 100;
    r.page.height = 50;
    r.page.marginLeft = r.page.marginRight = r.page.marginTop = r.page.marginBottom = 5;
    // The last value is the number of columns. Margins of 5 mm leave 90 x 40 mm, so each column is
    // 30 mm wide, and 40 / 12 allows three lines per page.
    ReportBand detail{ReportBandKind::Detail, 12, {}, {}, 3};
    ReportObject o;
    o.rect = QRectF(0, 0, 20, 5);
    o.text = QStringLiteral("[data.n]");
    detail.objects.push_back(o);
    r.bands = {detail};
    r.data.columns = {QStringLiteral("n")};
    for (int i = 0; i < 10; ++i)
        r.data.rows << QVariantList{i};
    // The attribute survives the file.
    Report back;
    ASSERT_TRUE(back.fromXml(r.toXml(), QStringLiteral("t")));
    EXPECT_EQ(back.bands[0].columns, 3);

    QImage device(400, 200, QImage::Format_RGB32);
    ReportRenderer renderer(r);
    renderer.layout(&device);
    // 40 mm tall: three lines of three labels per page, then the tenth label on page 2.
    ASSERT_EQ(renderer.pageCount(), 2);
    const auto& first = renderer.pages()[0];
    ASSERT_EQ(first.size(), 9u);
    const double share = 90.0 / 3;
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(first[size_t(i)].row, i);
        // Rows fill a line from left to right before the next begins. Row 7 lies at 7 % 3 = 1
        // column, 30 mm, and 7 / 3 = 2 lines, 24 mm; the integer division has to happen before the
        // multiplication. Positions are measured from the margins, not the paper edge.
        EXPECT_NEAR(first[size_t(i)].left, (i % 3) * share, 1e-6);
        EXPECT_NEAR(first[size_t(i)].top, (i / 3) * 12.0, 1e-6);
    }
    ASSERT_EQ(renderer.pages()[1].size(), 1u);
    EXPECT_EQ(renderer.pages()[1][0].row, 9);
    EXPECT_NEAR(renderer.pages()[1][0].left, 0, 1e-6);

    Report bad;
    QString error;
    // Columns on a title band are refused, and the message names the attribute.
    EXPECT_FALSE(bad.fromXml("<report><band kind=\"title\" height=\"5\" columns=\"2\"><text>x</text></band></report>",
                             QStringLiteral("t"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("columns"))) << error.toStdString();
}

// Code 39 read back from the painted bars: narrow and wide elements by their widths.
QString decodeCode39(const QImage& image)
{
    // Each key lists nine elements in painted order, beginning with a bar and alternating with
    // spaces; w is wide, n is narrow, and three of the nine are wide. Only the digits and the
    // start and stop sign * are known, anything else decodes to a question mark.
    static const QMap<QString, QChar> table = {
        {"nnnwwnwnn", '0'}, {"wnnwnnnnw", '1'}, {"nnwwnnnnw", '2'}, {"wnwwnnnnn", '3'}, {"nnnwwnnnw", '4'},
        {"wnnwwnnnn", '5'}, {"nnwwwnnnn", '6'}, {"nnnwnnwnw", '7'}, {"wnnwnnwnn", '8'}, {"nnwwnnwnn", '9'},
        {"nwnnwnwnn", '*'},
    };
    const int y = image.height() / 4;
    QList<int> runs;
    bool dark = false;
    int length = 0;
    bool started = false;
    for (int x = 0; x < image.width(); ++x) {
        const bool d = qGray(image.pixel(x, y)) < 128;
        // Skips the light margin at the left. On the first dark pixel length starts at 0, because
        // the comparison below counts that same pixel.
        if (!started) {
            if (!d)
                continue;
            started = true;
            dark = true;
            length = 0;
        }
        if (d == dark) {
            ++length;
        } else {
            runs << length;
            dark = d;
            length = 1;
        }
    }
    // Only a bar is added at the end; a light run here is the right margin and would not belong to
    // a character.
    if (dark)
        runs << length;
    // Without a single bar there is no minimum or maximum to dereference.
    if (runs.isEmpty())
        return {};
    const auto [lo, hi] = std::minmax_element(runs.begin(), runs.end());
    // Narrow and wide are told apart by the middle between the extremes: runs of 4 and 12 pixels,
    // for instance, are divided at 8. This works because each Code 39 character contains both
    // widths.
    const double threshold = (*lo + *hi) / 2.0;
    QString out;
    // Nine elements per character, then one narrow gap.
    for (int i = 0; i + 9 <= runs.size(); i += 10) {
        QString pattern;
        for (int k = 0; k < 9; ++k)
            pattern += runs[i + k] > threshold ? u'w' : u'n';
        out += table.value(pattern, u'?');
    }
    return out;
}

TEST_F(DesignerTest, Code39LabelsDecodeBackToTheirBarcode)
{
    for (const char* code : {"6901234567892", "12345"}) {
        SCOPED_TRACE(code);
        QImage image(2400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QString error;
        ASSERT_TRUE(paintBarcode(painter, QRectF(0, 0, 2400, 300), QStringLiteral("code39"), QLatin1String(code), &error))
            << error.toStdString();
        painter.end();
        // The asterisks are not part of the input; paintBarcode() has to add them as the start and
        // stop signs.
        EXPECT_EQ(decodeCode39(image), QStringLiteral("*") + QLatin1String(code) + QStringLiteral("*"));
    }
}

}  // namespace
