/*
 * Checks the import of members from a workbook: which rows are listed, what each row's status
 * says, and what ends up in jxc_hyxx. A run is configured, opens the file, builds its candidates,
 * is asked for a refusal and only then imports. The first two tests write their own sheets, one
 * with automatic card numbers and one with its own, while the last compares the supplied template
 * with the import field table.
 */
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/db/dcomm.h"
#include "core/ui/combos.h"
#include "masterdata/importrules.h"
#include "members/memberrules.h"
#include "platform/excel.h"
#include "platform/shellopen.h"
#include "till/possale.h"
#include "tests/members/workbook.h"
#include "tests/support/testdb.h"

namespace {

class MemberImportTest : public AdminDbTest {
protected:
    QString value(const QString& sql, const QVariantList& p = {}) { return getSqlValue(sql, p); }
    QStringList statuses(const ImportRun& run)
    {
        QStringList out;
        for (const ImportCandidate& c : run.candidates())
            out << c.status;
        return out;
    }
    // Level, scheme and numbering are set before the file is opened. A failed open is recorded by
    // the EXPECT, but the run is still returned.
    std::unique_ptr<ImportRun> open(const QString& path, bool autoSn)
    {
        auto run = std::make_unique<ImportRun>(ImportKind::Members);
        run->levelSn = level;
        run->schemeSn = "100001";
        run->autoSn = autoSn;
        EXPECT_TRUE(run->openFile(path));
        return run;
    }
    void SetUp() override
    {
        AdminDbTest::SetUp();
        // A level of its own, so that the stored hl_sn can be traced to the run's setting instead
        // of a built-in level.
        level = saveLevel({}, {"银卡", "0.95", 0, 100}).sn;
    }
    QTemporaryDir dir;
    QString level;
};

TEST_F(MemberImportTest, CountsCellsAndDefaultsOfAnAutoNumberedSheet)
{
    const QStringList titles{"会员姓名", "性别", "会员积分", "卡内金额", "出生日期", "加入日期", "会员密码", "移动电话"};
    const QString path = writeBook(dir.path(), "会员", titles,
                                   {{"甲", "男", 12, 30.5, "1990-01-02", "2024-05-06", "pw1", "13900000001"},
                                    {"乙", "F", "abc", Cell(), "1991-01-01", "2024-01-01"},
                                    {Cell(), "男"},                                      // no name: not listed
                                    {"丙", Cell(), 1, 0, "1992-01-01", "2024-01-01"},    // sex warning
                                    {"丁", "女", 1.5, 0, "1992-01-01", "2024-01-01"},    // points not whole
                                    {"戊", "女", 0, -5, "1992-01-01", "2024-01-01"},     // negative stored value
                                    {"己", "女", 0, 0, Cell(), "2024-01-01"},            // birthday warning
                                    {"庚", "女", 0, 0, "1992-01-01", "2024-01-01"}});    // left unticked
    // Of the 8 rows the one without a name is dropped, leaving 7 candidates numbered HY100001 to
    // HY100007 in sheet order.
    auto run = open(path, true);
    ASSERT_TRUE(run->buildCandidates(true));
    ASSERT_EQ(run->candidates().size(), 7);
    EXPECT_EQ(run->candidates().at(0).text, "[HY100001]甲");
    EXPECT_EQ(run->candidates().at(6).text, "[HY100007]庚");
    // Unticks the last candidate, which then counts as cancelled and keeps an empty status.
    run->setSelected(6, false);
    EXPECT_EQ(run->importRefusal(), QString());
    const ImportSummary s = run->importRows();
    EXPECT_EQ(statuses(*run), QStringList({"导入成功", "导入成功", "性别为空，将使用默认性别!", "导入失败,会员积分必须为整数!",
                                           "导入失败,卡内金额不能为负数!", "生日为空，将使用默认日期!", ""}));
    EXPECT_EQ(s.visited, 7);
    // Four rows get in, two of them with a warning, two fail and one was unticked: 4 + 2 + 1 = 7
    // visited. A warning therefore still means an imported row.
    EXPECT_EQ(s.imported, 4);
    EXPECT_EQ(s.failed(), 2);
    EXPECT_EQ(s.cancelled, 1);
    EXPECT_EQ(run->candidates().at(2).image, 1);

    // Card numbers follow without gaps though rows failed.
    EXPECT_EQ(value("select hy_bh from jxc_hyxx where hy_name='己'"), "HY100004");
    EXPECT_EQ(value("select hy_sex||'|'||hl_sn||'|'||hy_sr||'|'||hy_jrrq from jxc_hyxx where hy_name='甲'"),
              "男|" + level + "|1990-01-02|2024-05-06");
    EXPECT_DOUBLE_EQ(value("select hy_jf from jxc_hyxx where hy_name='甲'").toDouble(), 12);
    EXPECT_DOUBLE_EQ(value("select hy_zhje from jxc_hyxx where hy_name='甲'").toDouble(), 30.5);
    // F in the sheet is stored as 女.
    EXPECT_EQ(value("select hy_sex from jxc_hyxx where hy_name='乙'"), "女");
    // Text that is no number becomes 0 points and the row is imported, whereas 1.5 is a number and
    // fails for not being whole.
    EXPECT_EQ(value("select count(*) from jxc_hyxx where hy_name='乙' and hy_jf=0"), "1");
    EXPECT_EQ(value("select hy_sex||'|'||hy_dqrq from jxc_hyxx where hy_name='丙'"), "男|2100-12-31");
    EXPECT_EQ(value("select count(*) from jxc_hyxx where hy_name='丙' and hy_sj=1 and hy_status=1 and hy_qx=0"), "1");
    // A missing birthday becomes today's date 360 months back, which is 30 years.
    EXPECT_EQ(value("select hy_sr from jxc_hyxx where hy_name='己'"), QDate::currentDate().addMonths(-360).toString("yyyy-MM-dd"));
    // Passwords are stored hashed, and the till takes them.
    EXPECT_NE(value("select hy_mm from jxc_hyxx where hy_name='甲'"), "pw1");
    PosSale sale;
    // Checks the hash from the reading side: the till accepts the plain password from the sheet
    // for this card.
    EXPECT_EQ(choosePosMember(sale, "HY100001", "pw1").refusal, QString());
}

TEST_F(MemberImportTest, OwnCardNumbersNeedTheirColumnAndAreTestedRowByRow)
{
    const QString noCard = writeBook(dir.path(), "无卡", {"会员姓名"}, {{"甲"}});
    // Building the list works without a card number column; the refusal comes afterwards, so
    // callers have to ask importRefusal before importing.
    auto run = open(noCard, false);
    ASSERT_TRUE(run->buildCandidates(true));
    EXPECT_EQ(run->importRefusal(), "没有对应会员卡号的字段，不能进行导入操作！");

    // Gives the sheet something to clash with: its second row repeats this card number and its
    // fourth this name.
    insertRow("jxc_hyxx", {{"hy_sn", "100002"}, {"hy_bh", "OLD1"}, {"hy_name", "老会员"}, {"hl_sn", "100001"}, {"hh_sn", "100001"}});
    const QString path = writeBook(dir.path(), "有卡", {"会员卡号", "会员姓名"},
                                   {{" NEW1 ", "新一"}, {"OLD1", "撞卡"}, {Cell(), "空卡"}, {"NEW2", "老会员"}, {"NEW3", "新三"}});
    auto own = open(path, false);
    // Makes an existing name a failure, which is what stops the NEW2 row although its card number
    // is free.
    own->uniqueName = true;
    ASSERT_TRUE(own->buildCandidates(true));
    // The spaces around the card number are already gone in the list, and the row is later found
    // under NEW1.
    EXPECT_EQ(own->candidates().at(0).text, "[NEW1]新一");
    EXPECT_EQ(own->importRefusal(), QString());
    const ImportSummary s = own->importRows();
    // No birthday, join date or sex column: the sex warning, the last that applies, on every imported row.
    EXPECT_EQ(statuses(*own), QStringList({"性别为空，将使用默认性别!", "导入失败,会员卡号不能重复!", "导入失败,会员卡号不能为空!",
                                           "导入失败,会员名称已经存在!", "性别为空，将使用默认性别!"}));
    EXPECT_EQ(s.imported, 2);
    EXPECT_EQ(value("select hy_name from jxc_hyxx where hy_bh='NEW1'"), "新一");
    // Still one holder of OLD1: the clashing row added no second member.
    EXPECT_EQ(value("select count(*) from jxc_hyxx where hy_bh='OLD1'"), "1");
}

TEST_F(MemberImportTest, TheTemplateBesideTheProgramMapsEveryTitle)
{
    const QString path = ShellOpen::programFile("模板文件/会员信息模板.xls");
    ExcelWorkbook book;
    ASSERT_TRUE(book.open(path)) << book.errorString().toStdString();
    ExcelSheet sheet;
    ASSERT_TRUE(book.readSheet(importSheetName(path), &sheet));
    // The equal counts catch a column present only in the template or only in the field table; the
    // loop then catches a title whose wording no longer matches a field.
    EXPECT_EQ(QString::number(sheet.titles.size()), value("select count(*) from jxc_import where i_tablename='jxc_hyxx'"));
    for (const QString& title : sheet.titles)
        EXPECT_FALSE(getImportFieldId(title, "jxc_hyxx").isEmpty()) << title.toStdString();
}

}  // namespace
