/*
 * Drives the label queue and the template designer windows against a test database. Labels enter
 * through the window's add button or queueLabels, wait in jxc_tm as one row per goods with a
 * count, and come out of labelRows as one row per label to print. The template tests swap the
 * designer's shared modal runner for a lambda, so a click returns without anyone at the screen,
 * and put the old runner back afterwards. Goods come from the fixture, whose barcodes are chosen
 * to be shared, unique or empty.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "admin/bbsj.h"
#include "admin/tmdy.h"
#include "admin/tmdyrules.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "platform/report/listreport.h"
#include "platform/report/reportdesigner.h"
#include "platform/report/reportrender.h"
#include "stock/kccx.h"
#include "tests/platform/reporttestutil.h"
#include "tests/support/shots.h"
#include "tests/support/testdb.h"
#include "till/posxp.h"

namespace {

class LabelTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        addGoods("20000001", "阿莫西林胶囊", "6901234567892");
        addGoods("20000002", "布洛芬缓释胶囊", "6907654321098");
        addGoods("20000003", "阿莫西林胶囊(大包装)", "6901234567892");  // the same barcode
        addGoods("20000004", "散装甘草", "");
    }
    void TearDown() override
    {
        // The folder is set by a static call and so outlives the test that set it. Without this
        // reset the next test would look for templates in a temporary directory that is already
        // gone.
        Report::setTemplateFolder({});
        AdminDbTest::TearDown();
    }
    // Only number, name and barcode vary. g_sj (12.5) and g_lsj (13) differ on purpose of
    // checking: the print test looks for 12.50, so a label taking its price from the other column
    // fails there.
    static void addGoods(const char* sn, const char* name, const char* code)
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_sptm,g_sj,g_lsj,dw_name,gg_name) values (?,?,?,?,12.5,13,'盒','0.25g*24')"),
                {QLatin1String(sn), QString::fromUtf8(name), QStringLiteral("AMXL"), QLatin1String(code)});
    }
    static double queued(const char* sn)
    {
        return getSqlValue(QStringLiteral("select tm_sl from jxc_tm where g_sn=?"), {QLatin1String(sn)}).toDouble();
    }
    static int queueRows() { return getSqlValue(QStringLiteral("select count(*) from jxc_tm")).toInt(); }
    // Goes through the window's own fields and button, so the refusals and prompts of btnAddClick
    // run as they do for an operator; the result tells whether the count was queued.
    bool add(TF_Tmdy& w, const char* sn, int count)
    {
        w.tgsn->setText(QLatin1String(sn));
        w.tsl->setValue(count);
        return w.btnAddClick();
    }
};

TEST_F(LabelTest, QueuedCountsAddUpOnlyWhenTheOperatorAgrees)
{
    struct Case {
        int first, second;
        Prompt::Answer answer;
        // What the queue holds after both adds: 5 + 3 = 8 when the operator agrees, the first 5
        // when not.
        double expected;
    };
    const Case cases[] = {{5, 3, Prompt::Answer::Yes, 8}, {5, 3, Prompt::Answer::No, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Both cases use one database. A row left by the first case would make the second case's
        // first add find the goods already queued.
        execSql(QStringLiteral("delete from jxc_tm"));
        TF_Tmdy w;
        w.FormActivate();
        ASSERT_TRUE(add(w, "20000001", c.first));
        // Drops whatever the first add said, so the text comparison below sees the second add
        // alone.
        prompt->clear();
        prompt->answers = {c.answer};
        add(w, "20000001", c.second);
        EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("商品编号已经存在，是否累加条码数量？")});
        EXPECT_EQ(prompt->last()->title, QStringLiteral("信息提醒"));
        EXPECT_NEAR(queued("20000001"), c.expected, 1e-9);
        // Whichever answer is given, the goods keeps a single row, and the window's own query
        // shows that same one.
        EXPECT_EQ(queueRows(), 1);
        EXPECT_EQ(w.Q_Tm.rowCount(), 1);
    }
}

TEST_F(LabelTest, RefusedGoodsAndCountsAreToldAndQueueNothing)
{
    TF_Tmdy w;
    w.FormActivate();
    // Three separate refusals: no number typed, a number absent from jxc_goods, and goods whose
    // barcode is empty.
    const std::pair<const char*, const char*> refused[] = {
        {"", "请输入商品编号！"},
        {"29999999", "系统中没有所查询的商品，请核对后输入！"},
        {"20000004", "该商品没有条码，不能打印条码！"},
    };
    for (const auto& [sn, text] : refused) {
        prompt->clear();
        EXPECT_FALSE(add(w, sn, 2));
        EXPECT_EQ(prompt->texts(), QStringList{QString::fromUtf8(text)});
    }
    EXPECT_EQ(queueRows(), 0);

    // A count of 0 may be queued and prints no label; the count dialog refuses 0.
    ASSERT_TRUE(add(w, "20000002", 0));
    ASSERT_TRUE(add(w, "20000001", 2));
    // 0 labels for 20000002 and 2 for 20000001 make 2 rows.
    EXPECT_EQ(labelRows().rows.size(), 2);
    TF_Tmdy_Modi modi;
    modi.setGoods(QStringLiteral("20000001"), 2);
    modi.tsl->setValue(0);
    prompt->clear();
    EXPECT_FALSE(modi.btnSaveClick());
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("数量必须大于0！")});
    EXPECT_NEAR(queued("20000001"), 2, 1e-9);
    // The dialog replaces the count: the row goes from 2 to 4, where adding up would give 6.
    modi.tsl->setValue(4);
    EXPECT_TRUE(modi.btnSaveClick());
    EXPECT_NEAR(queued("20000001"), 4, 1e-9);
}

TEST_F(LabelTest, GoodsSharingABarcodePrintTheirOwnLabelsOnly)
{
    // 20000001 and 20000003 have the same barcode, so finding the goods by barcode instead of by
    // number would mix their names or multiply the rows. The queue must expand to 2 + 1 = 3 rows.
    queueLabels(QStringLiteral("20000001"), 2);
    queueLabels(QStringLiteral("20000003"), 1);
    const ReportData d = labelRows();
    ASSERT_EQ(d.rows.size(), 3);
    QStringList names;
    for (int r = 0; r < d.rows.size(); ++r)
        names << d.value(r, QStringLiteral("g_sn")).toString();
    EXPECT_EQ(names, (QStringList{"20000001", "20000001", "20000003"}));
    EXPECT_EQ(d.value(2, QStringLiteral("g_name")).toString(), QStringLiteral("阿莫西林胶囊(大包装)"));
    // Nothing shared is written for a print: another operator's labels stay out of it.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_txm")).toInt(), 0);
}

TEST_F(LabelTest, TwoOperatorsQueueingOneGoodsKeepOneRowWithBothCounts)
{
    OtherWorkstation other(*this, [](QSqlDatabase& db) {
        queueLabelsOn(db, QStringLiteral("20000001"), 5);
        return true;
    }, labelQueueLockKey());
    // The other workstation must hold the queue's lock before the local call starts; otherwise the
    // two might just run one after the other and prove nothing about the overlap.
    ASSERT_EQ(other.waitHeld(), QString());
    queueLabels(QStringLiteral("20000001"), 3);
    other.join();
    EXPECT_EQ(queueRows(), 1);
    // 5 + 3 = 8 whichever side writes first; a lost update would leave 3 or 5.
    EXPECT_NEAR(queued("20000001"), 8, 1e-9);
}

TEST_F(LabelTest, PrintedLabelsCarryTheirGoodsAcrossThePage)
{
    TF_Tmdy w;
    w.FormActivate();
    ASSERT_TRUE(add(w, "20000001", 2));
    ASSERT_TRUE(add(w, "20000002", 5));
    Report shown;
    // Catches the report instead of opening a preview. It is copied, because the checks below run
    // after the click has returned.
    w.showPreview = [&](const Report& r) { shown = r; };
    shot(w, QStringLiteral("tmdy"));
    ASSERT_TRUE(w.btnPrintClick());
    // One row per label: 2 + 5 = 7.
    ASSERT_EQ(shown.data.rows.size(), 7);
    const ReportBand* detail = shown.band(ReportBandKind::Detail);
    ASSERT_TRUE(detail);
    // More than one column is what places labels side by side instead of one per line.
    EXPECT_GT(detail->columns, 1);
    bool code39 = false;
    for (const ReportObject& o : detail->objects)
        code39 = code39 || (o.kind == ReportObjectKind::Barcode && o.barcode == QLatin1String("code39"));
    EXPECT_TRUE(code39);

    // With the variable set, the PDF stays in that folder to be looked at; otherwise it goes into
    // a temporary directory that is removed with the test.
    const QString shots = qEnvironmentVariable("PHARVEL_SHOTS");
    QTemporaryDir dir;
    const QString pdf = (shots.isEmpty() ? dir.path() : shots) + QStringLiteral("/txm.pdf");
    QString error;
    ASSERT_TRUE(ReportOutput::toPdf(shown, pdf, &error)) << error.toStdString();
    const QString text = ReportTestUtil::pdfText(pdf);
    EXPECT_EQ(text.count(QStringLiteral("布洛芬缓释胶囊")), 5) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("6901234567892")), 2);
    // 零售价 as the queue shows it, with two decimals.
    EXPECT_TRUE(text.contains(QStringLiteral("12.50")));
}

// The receipt template changed in the designer is what the next receipt prints, and the next
// opening of the designer shows the change.
TEST_F(LabelTest, AReceiptLayoutSavedInTheDesignerPrintsOnTheNextReceipt)
{
    QTemporaryDir folder;
    // The designer will save into this copy, so the template beside the program stays as it is for
    // the other tests.
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/report/posxp.xml"),
                            folder.filePath(QStringLiteral("posxp.xml"))));
    Report::setTemplateFolder(folder.path());
    TF_Bbsj window;
    ASSERT_TRUE(window.button(QStringLiteral("POS小票")));
    EXPECT_TRUE(window.button(QStringLiteral("供货商付款单"))->isHidden());
    EXPECT_TRUE(window.button(QStringLiteral("客户付款单"))->isHidden());
    int runs = 0;
    QString seen;
    // A reference to the runner that designer windows share: assigning to it changes what every
    // later opening calls, hence the copy kept for putting it back.
    auto& run = ReportDesigner::runModal();
    const auto keep = run;
    // Called once per click. The first opening edits and saves, the second only looks for the
    // added text in what was loaded.
    run = [&](ReportDesigner& d) {
        ++runs;
        if (runs == 1) {
            // Into the summary band, which prints once whatever the lines.
            for (int i = 0; i < int(d.report().bands.size()); ++i)
                if (d.report().bands[size_t(i)].kind == ReportBandKind::Summary)
                    d.select(i, -1);
            // The calls that follow name no object: they act on the selection, so they must come
            // right after the add.
            d.addObject(ReportObjectKind::Text);
            d.changeSelected([](ReportObject& o) { o.text = QStringLiteral("谢谢惠顾，欢迎再来"); });
            d.moveSelected(QPointF(0, 59));
            d.resizeSelected(QSizeF(70, 5));
            // A failed assertion here leaves only the lambda; the test itself goes on, and the
            // checks after the clicks report the missing text.
            ASSERT_TRUE(d.saveClick());
            return;
        }
        for (const ReportBand& b : d.report().bands)
            for (const ReportObject& o : b.objects)
                if (o.text.contains(QStringLiteral("谢谢惠顾")))
                    seen = o.text;
    };
    window.button(QStringLiteral("POS小票"))->click();
    window.button(QStringLiteral("POS小票"))->click();
    run = keep;
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(seen, QStringLiteral("谢谢惠顾，欢迎再来"));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("posxp.pdf"));
    QString error;
    ASSERT_TRUE(receiptToPdf(QStringLiteral("XS26010100001"), pdf, &error)) << error.toStdString();
    EXPECT_TRUE(ReportTestUtil::pdfText(pdf).contains(QStringLiteral("谢谢惠顾，欢迎再来")));

    // "条码设置" opens the label template.
    QString opened;
    run = [&](ReportDesigner& d) { opened = QFileInfo(d.fileName()).fileName(); };
    TF_Tmdy labels;
    labels.btnSetupClick();
    run = keep;
    EXPECT_EQ(opened, QStringLiteral("txm.xml"));
}

// Every shown button of the designer window opens a template shipped beside the program, not an
// empty page; the stock query's is the list the window prints when its template is missing.
TEST_F(LabelTest, EveryShownTemplateButtonOpensAShippedLayout)
{
    TF_Bbsj window;
    auto& run = ReportDesigner::runModal();
    const auto keep = run;
    QString file;
    bool empty = true;
    Report opened;
    run = [&](ReportDesigner& d) {
        file = d.fileName();
        empty = d.report().isEmpty();
        opened = d.report();
    };
    QStringList missing;
    for (const TF_Bbsj::TemplateButton& b : TF_Bbsj::templateButtons()) {
        if (b.hidden)
            continue;
        QPushButton* w = window.button(b.caption);
        ASSERT_TRUE(w) << b.caption.toStdString();
        // Cleared before each click, so a button that opens nothing cannot pass with the name left
        // by the previous one.
        file.clear();
        empty = true;
        w->click();
        EXPECT_EQ(QFileInfo(file).fileName(), b.baseName + QStringLiteral(".xml"));
        // Captions are collected instead of stopping at the first, so one failing run lists every
        // button without a usable layout.
        if (!QFileInfo::exists(file) || empty)
            missing << b.caption;
    }
    EXPECT_EQ(missing, QStringList());

    // A template opened by its own button: the designer shows what the file holds.
    window.button(QStringLiteral("商品入库单"))->click();
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("cgrk.xml"));
    EXPECT_EQ(opened.title, QStringLiteral("商品入库单"));
    run = keep;

    Report shipped;
    ASSERT_TRUE(shipped.load(Report::templatePath(QStringLiteral("kccx"))));
    const Report builtIn = buildListReport(kccxBuiltInLayout(2));
    // Comparing the XML text covers the whole layout at once: a change to the shipped file or to
    // the built-in layout alone fails here.
    EXPECT_EQ(shipped.toXml(), builtIn.toXml());
}

}  // namespace
