/*
 * Tests how a stored document becomes a printed one. Rows go into a test database, setFrxPara
 * turns the document's head into named variables on a Report, openPrinData loads its lines, and
 * prepareDocumentReport does the whole preparation from a template name. Later tests render the
 * Report to PDF and search the extracted text. The variables and lines depend on global settings
 * as well as on tables, so the fixture resets the globals around each test. One approved receipt,
 * with two real lines and a blank one, serves as the common sample.
 */
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/comm.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/printvars.h"
#include "core/sysvars.h"
#include "platform/report/report.h"
#include "platform/report/reportrender.h"
#include "tests/platform/reporttestutil.h"
#include "tests/support/testdb.h"

using namespace ReportTestUtil;

namespace {

// Ties the head row in jxc_jhd to its lines in jxc_jhsp; tests look the receipt up by the same
// number.
const QString kReceipt = QStringLiteral("CJ26011210001");

// Each test gets a new fixture object, so rows that a test adds to the sample receipt do not reach
// the next one.
class PrintVarsTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base class must open the database before tables can be created in it.
        DbTest::SetUp();
        createAllTablesFromTemplate();
        clearSysVars();
        // Set after clearSysVars, so the reset cannot undo them; setFrxPara reads the company
        // texts from these globals, not from an argument.
        companyName = QStringLiteral("康宁大药房连锁有限公司");
        companyTele = QStringLiteral("0571-86005678");
        companyAddress = QStringLiteral("杭州市西湖区文三路100号");
        // Supplier and customer share the number 100002 on purpose of the checks: a lookup in the
        // wrong table would show up as the other partner's name.
        insertRow(QStringLiteral("jxc_ghsxx"), {{"ghs_sn", "100002"}, {"ghs_name", "华东医药股份有限公司"},
                                                {"ghs_lxr", "王经理"}, {"ghs_tele", "0571-88888888"},
                                                {"ghs_address", "杭州市莫干山路866号"}});
        insertRow(QStringLiteral("jxc_khxx"), {{"kh_sn", "100002"}, {"kh_name", "仁和诊所"}, {"kh_lxr", "李医生"},
                                               {"kh_tele", "13900000000"}, {"kh_address", "余杭区临平街道"}});
        addGoods(QStringLiteral("10010001"), QStringLiteral("阿莫西林胶囊"), 20);
        addGoods(QStringLiteral("10010002"), QStringLiteral("复方甘草酸苷片（薄膜衣）"), 35.5);
        // An approved receipt, as the posting leaves it.
        insertRow(QStringLiteral("jxc_jhd"), {{"j_sn", kReceipt}, {"ghs_sn", "100002"}, {"ck_sn", "100001"},
                                              {"j_jhrq", "2026-01-12"}, {"j_yfje", 1234.5}, {"j_sfje", 1000},
                                              {"u_sn", "1001"}, {"j_note", "首批到货"}, {"a_name", "admin"},
                                              {"j_sn2", "HD-889"}, {"j_yf", 10}, {"j_bzf", 2.5}, {"j_status", 1},
                                              {"j_checker", "admin"}, {"j_chkrq", "2026-01-12"}, {"j_jsfs", 1}});
        // The lines come to 50 x 20.5 = 1025 and 6 x 34.5 = 207, together 1232. The head stores
        // 1234.5 as payable, so a test can tell a sum over the lines from the stored amount.
        addReceiptLine(QStringLiteral("10010001"), 50, 20.5, QStringLiteral("A2501"));
        addReceiptLine(QStringLiteral("10010002"), 6, 34.5, QStringLiteral("B2412"));
        addReceiptLine(QStringLiteral(""), 1, 1, QStringLiteral(""));  // a blank line is never printed
    }
    void TearDown() override
    {
        // The globals outlive the fixture object, so they are cleared here to keep company texts
        // and csEmployts out of later tests.
        clearSysVars();
        DbTest::TearDown();
    }

    // Goods differ in number, name and sale price alone. The sale price g_sj matters beyond the
    // goods themselves: the transfer test values its lines with it.
    void addGoods(const QString& sn, const QString& name, double sj)
    {
        insertRow(QStringLiteral("jxc_goods"), {{"g_sn", sn}, {"g_name", name}, {"gg_name", "0.25g*24粒"}, {"dw_name", "盒"},
                                                {"g_sccs", "石药集团欧意药业有限公司"}, {"color_name", "国药准字H13023964"},
                                                {"g_sj", sj}, {"g_jy", 0}});
    }
    // Adds one line to the sample receipt. Tax is 0, so the amounts with and without tax are both
    // qty * price; 50 at 20.5 stores 1025 in jh_je and jh_zje.
    void addReceiptLine(const QString& gSn, double qty, double price, const QString& batch)
    {
        insertRow(QStringLiteral("jxc_jhsp"), {{"j_sn", kReceipt}, {"g_sn", gSn}, {"jh_dj", price}, {"jh_sl", qty},
                                               {"jh_je", qty * price}, {"jh_tax", 0}, {"jh_taxdj", price},
                                               {"jh_taxje", 0}, {"jh_zje", qty * price}, {"jh_dzl", 1}, {"dw_name", "盒"},
                                               {"a_name", "admin"}, {"t_ph", batch}, {"t_yxq", "2027-06"}});
    }
    // Renders the report and returns the file's path. The path comes back even when rendering
    // fails, because a fatal ASSERT cannot be used in a function that returns a value; the failure
    // is recorded and later text checks fail too. Use a different name for each document within a
    // test, or one file takes the place of the other.
    QString pdfOf(Report& report, const QString& name)
    {
        const QString file = (tempDir ? tempDir->path() : pdfDir.path()) + QLatin1Char('/') + name;
        QString error;
        EXPECT_TRUE(ReportOutput::toPdf(report, file, &error)) << error.toStdString();
        // To look at the printed documents: PHARVEL_REPORT_OUT=<folder>.
        const QString keep = qEnvironmentVariable("PHARVEL_REPORT_OUT");
        if (!keep.isEmpty()) {
            // QFile::copy refuses to overwrite, so the copy from an earlier run has to go first or
            // the folder would keep showing old output.
            QFile::remove(keep + QLatin1Char('/') + name);
            QFile::copy(file, keep + QLatin1Char('/') + name);
        }
        return file;
    }
    // The folder is deleted with the fixture, so a path returned by pdfOf is good until the end of
    // the test.
    QTemporaryDir pdfDir;
};

TEST_F(PrintVarsTest, ReceiptVariablesComeFromTheStoredReceipt)
{
    Report r;
    // A leftover from an earlier document, which the cgjh kind must remove before it sets its own
    // variables.
    r.setVariable(QStringLiteral("stale"), QStringLiteral("上一张单据"));
    setFrxPara(r, kReceipt, QStringLiteral("cgjh"));
    // The whole map is compared, so a missing or an extra variable fails as well as a wrong value.
    // The same amount appears twice: xxyf holds the digits 1234.5 and yf the words. The warehouse
    // and employee names come from template rows, as the fixture inserts neither.
    const QMap<QString, QString> expected = {
        {"comName", "康宁大药房连锁有限公司"}, {"comTele", "0571-86005678"}, {"comAddress", "杭州市西湖区文三路100号"},
        {"ckName", "主仓库"}, {"jhDate", "2026-01-12"}, {"uName", "默认员工"}, {"Note", "首批到货"}, {"gldjh2", "HD-889"},
        {"yunfei", "10"}, {"baozfei", "2.5"}, {"checker", "admin"}, {"xxyf", "1234.5"}, {"xxsf", "1000"},
        {"ghsName", "华东医药股份有限公司"}, {"ghsLxr", "王经理"}, {"ghsTele", "0571-88888888"},
        {"ghsAddress", "杭州市莫干山路866号"}, {"yf", "壹仟贰佰叁拾肆元伍角"}, {"sf", "壹仟元整"},
    };
    // Only the receipt's variables remain.
    EXPECT_EQ(r.variables(), expected);

    // Printing it again gives the same.
    setFrxPara(r, kReceipt, QStringLiteral("cgjh"));
    // The second call starts from a filled Report, so this catches values that are appended to or
    // left over instead of replaced.
    EXPECT_EQ(r.variables(), expected);
}

// A number without a stored document must not fail or keep old values: texts turn empty, and
// amounts in words still print as zero.
TEST_F(PrintVarsTest, UnknownNumbersGiveEmptyTextsAndZeroInCapitals)
{
    Report r;
    setFrxPara(r, QStringLiteral("CJ00000000000"), QStringLiteral("cgjh"));
    EXPECT_EQ(r.variable(QStringLiteral("comName")), companyName);
    // variable() is compared with a null QString, which equals any empty text, so this does not
    // tell a variable set to empty from one never set. EachKindSetsItsOwnVariablesOnly checks the
    // names.
    for (const char* name : {"ckName", "jhDate", "xxyf", "ghsName", "gldjh2"})
        EXPECT_EQ(r.variable(QLatin1String(name)), QString()) << name;
    EXPECT_EQ(r.variable(QStringLiteral("yf")), QStringLiteral("零元整"));

    // For a sale without a customer the debt figures read 0 rather than empty.
    setFrxPara(r, QStringLiteral("XS00000000000"), QStringLiteral("spxs"));
    EXPECT_EQ(r.variable(QStringLiteral("khqk")), QStringLiteral("0"));
    EXPECT_EQ(r.variable(QStringLiteral("ljqkje")), QStringLiteral("0"));
    EXPECT_EQ(r.variable(QStringLiteral("sf")), QStringLiteral("零元整"));

    // Another kind changes nothing.
    const auto before = r.variables();
    // The receipt exists, so it is the unknown kind alone that stops the call; the variables of
    // the sale before it must stay, not be cleared.
    setFrxPara(r, kReceipt, QStringLiteral("xyz"));
    EXPECT_EQ(r.variables(), before);
}

// One stored document for each further kind, followed by the order in which two kinds share a
// Report.
TEST_F(PrintVarsTest, OtherKindsFillTheirVariables)
{
    // The customer's balance before the sale. The sale below is for 100 with nothing paid, so khqk
    // is 50 and ljqkje 50 + 100 = 150.
    insertRow(QStringLiteral("jxc_ysyfk"), {{"k_type", "kh"}, {"k_ghskh", "100002"}, {"k_rq", "2026-01-10"}, {"k_ljje", 50}});
    insertRow(QStringLiteral("jxc_lsxsd"), {{"gl_djh", "XS26011210001"}, {"kh_sn", "100002"}, {"ck_sn", "100001"},
                                            {"ls_xsrq", "2026-01-12"}, {"ls_yfje", 100}, {"ls_sfje", 0}, {"u_sn", "1001"}});
    insertRow(QStringLiteral("jxc_xsthd"), {{"gl_djh", "XT26011210001"}, {"kh_sn", "100002"}, {"ck_sn", "100001"},
                                            {"th_xsrq", "2026-01-13"}, {"th_yfje", -123.45}, {"th_sfje", -100}, {"u_sn", "1001"}});
    insertRow(QStringLiteral("jxc_thd"), {{"gl_djh", "CT26011210001"}, {"ghs_sn", "100002"}, {"ck_sn", "100001"},
                                          {"th_thrq", "2026-01-14"}, {"th_yfje", -123.45}, {"th_sfje", 0}, {"u_sn", "1001"}});
    insertRow(QStringLiteral("jxc_kcdbd"), {{"gl_djh", "DB26011210001"}, {"ck_out", "100001"}, {"ck_in", "100002"},
                                            {"db_dbrq", "2026-01-15"}, {"u_sn", "1001"}, {"db_note", "调拨"}});
    // The rows hold a quantity but no price, so the value has to come from the goods' sale price:
    // 3 x 20 = 60, printed as 陆拾元整.
    insertRow(QStringLiteral("jxc_dbsp"), {{"gl_djh", "DB26011210001"}, {"g_sn", "10010001"}, {"db_sl", 3}});
    // Cost 4 times quantity 2.5 gives cfZje 10, which prints without decimals, while cfSl keeps
    // its 2.5.
    insertRow(QStringLiteral("jxc_cfd"), {{"gl_djh", "CF26011210001"}, {"ck_sn", "100001"}, {"cf_cfrq", "2026-01-16"},
                                          {"g_sn", "10010002"}, {"cf_cbj", 4}, {"cf_sl", 2.5}, {"u_sn", "1001"},
                                          {"a_name", "admin"}, {"t_ph", "B2412"}});
    insertRow(QStringLiteral("jxc_byd"), {{"gl_djh", "BY26011210001"}, {"ck_sn", "100001"}, {"by_byrq", "2026-01-17"},
                                          {"by_note", "盘点多出"}, {"a_name", "admin"}, {"u_sn", "1001"}});
    insertRow(QStringLiteral("jxc_kcpd"), {{"gl_djh", "PD26011210001"}, {"pd_rq", "2026-01-18"}, {"pd_note", "月末盘点"}});

    // The expected list is a selection; variables not named in it are not checked here.
    struct Case {
        const char* djh;
        const char* kind;
        std::vector<std::pair<const char*, const char*>> expected;
    };
    // Names are plain ASCII and go through QLatin1String, but the values hold Chinese text and
    // must be read with fromUtf8, or the comparison would fail on garbled characters.
    const Case cases[] = {
        // A customer owing 50 buys for 100.
        {"XS26011210001", "spxs", {{"khqk", "50"}, {"ljqkje", "150"}, {"khName", "仁和诊所"}, {"khLxr", "李医生"},
                                   {"yf", "壹佰元整"}, {"sf", "零元整"}, {"jhDate", "2026-01-12"}, {"ckName", "主仓库"}}},
        // Returns are stored negative: the customer's prints positive, the supplier's with 负.
        {"XT26011210001", "xsth", {{"yf", "壹佰贰拾叁元肆角伍分"}, {"sf", "壹佰元整"}, {"khAddress", "余杭区临平街道"}}},
        {"CT26011210001", "cgth", {{"yf", "负壹佰贰拾叁元肆角伍分"}, {"ghsName", "华东医药股份有限公司"}, {"jhDate", "2026-01-14"}}},
        // 3 x preset sale price 20.
        {"DB26011210001", "kcdb", {{"yf", "陆拾元整"}, {"ckOut", "主仓库"}, {"ckIn", "不合格品仓库"}, {"Note", "调拨"}}},
        {"CF26011210001", "spcf", {{"cfZje", "10"}, {"cfSl", "2.5"}, {"gName", "复方甘草酸苷片（薄膜衣）"}, {"tPh", "B2412"}, {"aName", "admin"}}},
        {"BY26011210001", "spby", {{"title", "商品报溢单"}, {"dNote", "盘点多出"}, {"jhDate", "2026-01-17"}}},
        {"PD26011210001", "kcpd", {{"jhDate", "2026-01-18"}, {"Note", "月末盘点"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new Report for each case, since some kinds leave earlier variables in place and could
        // pass on another case's values.
        Report r;
        setFrxPara(r, QLatin1String(c.djh), QLatin1String(c.kind));
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(r.variable(QLatin1String(name)), QString::fromUtf8(value)) << name;
    }

    // A transfer printed after a sale keeps the sale's variables it does not set itself.
    Report r;
    setFrxPara(r, QStringLiteral("XS26011210001"), QStringLiteral("spxs"));
    // Unlike the partner kinds, kcdb does not clear the Report first. khName therefore survives,
    // while jhDate and yf, which both kinds set, take the transfer's values.
    setFrxPara(r, QStringLiteral("DB26011210001"), QStringLiteral("kcdb"));
    EXPECT_EQ(r.variable(QStringLiteral("khName")), QStringLiteral("仁和诊所"));
    EXPECT_EQ(r.variable(QStringLiteral("jhDate")), QStringLiteral("2026-01-15"));
    EXPECT_EQ(r.variable(QStringLiteral("yf")), QStringLiteral("陆拾元整"));
    // A transfer without lines is worth nothing.
    setFrxPara(r, QStringLiteral("DB00000000000"), QStringLiteral("kcdb"));
    // yf still held 陆拾元整 from the transfer before, so zero here proves the value is written again
    // even when no line is found.
    EXPECT_EQ(r.variable(QStringLiteral("yf")), QStringLiteral("零元整"));
}

// Which variables each kind sets, document found or not: partner kinds keep only theirs, and
// returns print their amounts in words alone; stock kinds add theirs to the template's.
TEST_F(PrintVarsTest, EachKindSetsItsOwnVariablesOnly)
{
    // The groups mirror how the kinds share variables: a partner kind has the company, the head
    // and one partner's group. The figures group appears below for the sale but not for the
    // returns, so a return template cannot rely on xxyf or xxsf.
    const QStringList company{"comName", "comTele", "comAddress"};
    const QStringList supplier{"ghsName", "ghsLxr", "ghsTele", "ghsAddress"};
    const QStringList customer{"khName", "khLxr", "khTele", "khAddress"};
    const QStringList head{"ckName", "jhDate", "uName", "Note", "yf", "sf"};
    const QStringList figures{"gldjh2", "yunfei", "baozfei", "checker", "xxyf", "xxsf"};
    const std::pair<const char*, QStringList> cases[] = {
        {"cgth", company + head + supplier},
        {"spxs", company + head + figures + customer + QStringList{"khqk", "ljqkje"}},
        {"xsth", company + head + customer},
        {"kcdb", {"yf", "jhDate", "uName", "ckOut", "ckIn", "Note"}},
        {"kcpd", {"jhDate", "Note"}},
    };
    for (const auto& [kind, expected] : cases) {
        SCOPED_TRACE(kind);
        Report r;
        // No document has this number, so the names found depend on the kind alone.
        setFrxPara(r, QStringLiteral("XX00000000000"), QLatin1String(kind));
        // Both lists are sorted before comparing, because the map yields its keys in key order and
        // the expected groups are joined in reading order. A name given twice in a group would
        // also fail.
        QStringList names = r.variables().keys(), sorted = expected;
        names.sort();
        sorted.sort();
        EXPECT_EQ(names, sorted);
    }
}

// Runs each type's statement once without data, then checks the content and order of the sample
// receipt's lines.
TEST_F(PrintVarsTest, LineQueriesRunOnEveryTypeAndKeepLineOrder)
{
    // Every statement runs on this engine.
    for (const char* type : {"XS", "XT", "CJ", "CT", "DB", "BS", "BY", "CF", "KB", "PD"}) {
        SCOPED_TRACE(type);
        Report r;
        // The number matches nothing, but the engine still has to accept the statement, so a wrong
        // table or column name shows up here.
        EXPECT_NO_THROW(openPrinData(r, QStringLiteral("XX00000000000"), QLatin1String(type)));
        EXPECT_TRUE(r.data.rows.isEmpty());
        // Columns must be known even without rows, so an empty document still has its fields.
        EXPECT_FALSE(r.data.columns.isEmpty());
    }
    // A type without a statement gives an empty text, even with a valid document number.
    EXPECT_TRUE(getPrinSql(kReceipt, QStringLiteral("QQ")).isEmpty());

    Report r;
    openPrinData(r, kReceipt, QStringLiteral("CJ"));
    // Three lines are stored and the one without a goods number is left out. The check is fatal
    // because the rows are indexed below.
    ASSERT_EQ(r.data.rows.size(), 2);
    EXPECT_EQ(r.data.value(0, QStringLiteral("g_name")).toString(), QStringLiteral("阿莫西林胶囊"));
    EXPECT_EQ(r.data.value(1, QStringLiteral("g_name")).toString(), QStringLiteral("复方甘草酸苷片（薄膜衣）"));
    EXPECT_DOUBLE_EQ(r.data.value(0, QStringLiteral("jh_zje")).toDouble(), 1025);
    // The maker is not written to the receipt line; it has to be fetched from the goods row.
    EXPECT_EQ(r.data.value(1, QStringLiteral("g_sccs")).toString(), QStringLiteral("石药集团欧意药业有限公司"));
}

// With csEmployts at 1, lines of the same goods are merged over their batches; at 0 each stored
// line prints by itself.
TEST_F(PrintVarsTest, SaleLinesMergeBatchesWhenAskedAndKeepNamesWithoutGiftMark)
{
    const QString xs = QStringLiteral("XS26011210002");
    // A null zp stands for an ordinary line. It must not spoil the name it is joined to, as null
    // does in an SQL concatenation.
    auto line = [&](const QString& gSn, double qty, const QVariant& zp, const QString& batch) {
        insertRow(QStringLiteral("jxc_lsxssp"), {{"gl_djh", xs}, {"g_sn", gSn}, {"ls_sl", qty}, {"ls_dj", 20}, {"ls_je", qty * 20},
                                                 {"ls_zje", qty * 20}, {"ls_taxdj", 20}, {"ls_dzl", 1}, {"t_zp", zp},
                                                 {"t_ph", batch}, {"dw_name", "盒"}, {"a_name", "admin"}});
    };
    // The two batches of the first goods are kept apart by a gift line, so merging has to work on
    // lines that are not neighbours.
    line(QStringLiteral("10010001"), 3, QVariant(), QStringLiteral("A1"));
    line(QStringLiteral("10010002"), 1, QStringLiteral("(赠品)"), QStringLiteral("B1"));
    line(QStringLiteral("10010001"), 2, QVariant(), QStringLiteral("A2"));

    Report r;
    csEmployts = QStringLiteral("0");
    openPrinData(r, xs, QStringLiteral("XS"));
    ASSERT_EQ(r.data.rows.size(), 3);
    EXPECT_EQ(r.data.value(0, QStringLiteral("g_name")).toString(), QStringLiteral("阿莫西林胶囊"));
    // The gift mark is appended to the goods name; the ordinary line above keeps its bare name.
    EXPECT_EQ(r.data.value(1, QStringLiteral("g_name")).toString(), QStringLiteral("复方甘草酸苷片（薄膜衣）(赠品)"));

    // The setting is read when the lines are loaded, so it must be changed before openPrinData.
    csEmployts = QStringLiteral("1");
    openPrinData(r, xs, QStringLiteral("XS"));
    // Two rows, not five: the second load replaces the first. Batches A1 and A2 become one line
    // with 3 + 2 = 5 pieces and 5 x 20 = 100, and the gift stays on its own.
    ASSERT_EQ(r.data.rows.size(), 2);
    EXPECT_EQ(r.data.value(0, QStringLiteral("g_sn")).toString(), QStringLiteral("10010001"));
    EXPECT_DOUBLE_EQ(r.data.value(0, QStringLiteral("ls_sl")).toDouble(), 5);
    EXPECT_DOUBLE_EQ(r.data.value(0, QStringLiteral("ls_zje")).toDouble(), 100);
}

TEST_F(PrintVarsTest, ReceiptPrintsAsADocumentForTheSupplier)
{
    Report r;
    // The arguments are the Report, the template name, the document number, the kind for the
    // variables and the type for the lines.
    ASSERT_TRUE(prepareDocumentReport(r, QStringLiteral("cgjh"), kReceipt, QStringLiteral("cgjh"), QStringLiteral("CJ")));
    const QString pdf = pdfOf(r, QStringLiteral("cgjh.pdf"));
    EXPECT_EQ(pdfPages(pdf), 1);
    const QString text = pdfText(pdf);
    // Text taken from a PDF can have spaces and line breaks anywhere, so whitespace is removed and
    // the parts below are written without it.
    const QString flat = QString(text).remove(QRegularExpression(QStringLiteral("\\s")));
    for (const char* part : {"康宁大药房连锁有限公司", "采购进货单", "华东医药股份有限公司", "单据编号：CJ26011210001",
                             "原始单号：HD-889", "阿莫西林胶囊", "A2501", "2027-06", "1025.00", "207.00", "合计（共2行）",
                             "1232.00", "应付金额：1234.50", "大写：壹仟贰佰叁拾肆元伍角", "实付金额：1000.00", "首批到货",
                             "经手人：默认员工", "第1页，共1页"}) {
        EXPECT_TRUE(flat.contains(QString::fromUtf8(part))) << part;
    }

    // Without the cost-price right: no prices, no amounts.
    Report r2;
    // Kind and type are unchanged; the template name alone selects the layout without prices.
    ASSERT_TRUE(prepareDocumentReport(r2, QStringLiteral("cgjh2"), kReceipt, QStringLiteral("cgjh"), QStringLiteral("CJ")));
    const QString flat2 = pdfText(pdfOf(r2, QStringLiteral("cgjh2.pdf"))).remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(flat2.contains(QStringLiteral("阿莫西林胶囊")));
    // The quantities are still totalled: 50 + 6 = 56.
    EXPECT_TRUE(flat2.contains(QStringLiteral("合计（共2行）56")));
    // Titles are searched as well as figures, so an empty price column would fail too. 壹仟 covers
    // both amounts in words.
    for (const char* part : {"单价", "金额", "1025", "1234", "壹仟"})
        EXPECT_FALSE(flat2.contains(QString::fromUtf8(part))) << part;
}

// Enough lines to pass the end of a page, to check what repeats on each page and what appears
// once.
TEST_F(PrintVarsTest, LongReceiptRunsOntoASecondPageWithTheColumnTitles)
{
    // The batches L000 to L039 give each added line a text of its own that can be found in the
    // PDF.
    for (int i = 0; i < 40; ++i)
        addReceiptLine(QStringLiteral("10010001"), i + 1, 2, QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0')));
    Report r;
    ASSERT_TRUE(prepareDocumentReport(r, QStringLiteral("cgjh"), kReceipt, QStringLiteral("cgjh"), QStringLiteral("CJ")));
    const QString pdf = pdfOf(r, QStringLiteral("long.pdf"));
    const int pages = pdfPages(pdf);
    // Fatal, because with one page the loop below would pass without testing a page break.
    ASSERT_GE(pages, 2);
    for (int p = 1; p <= pages; ++p) {
        SCOPED_TRACE(p);
        const QString flat = pdfText(pdf, p, p).remove(QRegularExpression(QStringLiteral("\\s")));
        EXPECT_TRUE(flat.contains(QStringLiteral("商品名称")));
        EXPECT_TRUE(flat.contains(QStringLiteral("第%1页，共%2页").arg(p).arg(pages)));
        // The payable amount belongs after the last line, so it must be on the last page and on no
        // earlier one.
        EXPECT_EQ(flat.contains(QStringLiteral("应付金额")), p == pages);
    }
    const QString all = pdfText(pdf).remove(QRegularExpression(QStringLiteral("\\s")));
    // Finds lines lost at a page break, which the total would not show.
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(all.contains(QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0')))) << i;
    // 40 added lines and the fixture's two; the blank line is not counted.
    EXPECT_TRUE(all.contains(QStringLiteral("合计（共42行）")));
}

// The receipt itself exists, so the missing template is the sole reason for refusing.
TEST_F(PrintVarsTest, MissingTemplateIsNamedAndNothingIsPrepared)
{
    Report r;
    EXPECT_FALSE(prepareDocumentReport(r, QStringLiteral("cgjh9"), kReceipt, QStringLiteral("cgjh"), QStringLiteral("CJ")));
    // Fatal, because the pointer is dereferenced in the next checks.
    ASSERT_NE(prompt->last(), nullptr);
    EXPECT_TRUE(prompt->last()->text.startsWith(QStringLiteral("报表模板文件不存在：")));
    // Only the end of the path is compared, since the folder depends on where the tests run.
    EXPECT_TRUE(prompt->last()->text.endsWith(QStringLiteral("cgjh9.xml")));
    EXPECT_TRUE(r.isEmpty());
    // A refused preparation leaves no lines behind, although the receipt has some to load.
    EXPECT_TRUE(r.data.rows.isEmpty());
}

}  // namespace
