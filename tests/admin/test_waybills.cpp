/*
 * Checks waybills from entry to print: required fields, keyboard saving, the link to a sale, two
 * workstations, the printed form, the list and the express companies. The fixture writes a form
 * for company 1002 alone, and adds a customer and a sale from which a new waybill can be filled.
 * The entry window learns from setHandOff() whether it adds or modifies, and FormActivate() then
 * loads the fields, so the two are called in that order. Printing and previewing go through
 * replaceable functions, which lets the tests look at the report itself.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QComboBox>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "admin/kdddy.h"
#include "admin/kdgs.h"
#include "admin/kdrules.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "platform/report/reportrender.h"
#include "tests/platform/reporttestutil.h"
#include "tests/support/shots.h"
#include "tests/support/testdb.h"

namespace {

// A waybill form: the company, the number, the receiver and the sender's phone.
const char* kForm = R"(<?xml version="1.0" encoding="UTF-8"?>
<report title="快递单">
  <page size="custom" width="230" height="127" margins="5 5 5 5"/>
  <font family="WenQuanYi Zen Hei" size="10"/>
  <band kind="detail" height="60">
    <text x="0" y="0" w="100" h="6">[data.kg_name] [data.kd_dh]</text>
    <text x="0" y="8" w="100" h="6">收件人：[data.kd_sjr]</text>
    <text x="0" y="16" w="200" h="6">[data.kd_address2]</text>
    <text x="0" y="24" w="100" h="6">寄件电话：[data.kd_tele]</text>
  </band>
</report>
)";

// Holds a template folder of its own, the sender's company details and one sale. Company 1001 gets
// no form, which the print test relies on.
class WaybillTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        Report::setTemplateFolder(folder.path());
        QFile f(folder.filePath(QStringLiteral("kd1002.xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The data reaches the disk when f is destroyed at the end of SetUp(), before a test reads
        // the form.
        f.write(kForm);
        companyName = QStringLiteral("康宁大药房");
        companyAddress = QStringLiteral("长春市人民大街1号");
        companyTele = QStringLiteral("0431-8888888");
        execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lxr,kh_tele,kh_address,z_name,kh_forbid) "
                               "values ('900001','吉林市第一医院','JLSDYYY','王主任','0432-6666666','吉林市解放路8号','吉林',0)"));
        // The freight of 15 is what the waybill's amount is expected to take over.
        execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ls_xsrq,ls_yf) values ('XS26010100001','900001','2026-01-01',15)"));
    }
    void TearDown() override
    {
        // The temporary folder is deleted with the fixture, so the reports must stop pointing to
        // it.
        Report::setTemplateFolder({});
        AdminDbTest::TearDown();
    }
    static int waybills() { return getSqlValue(QStringLiteral("select count(*) from jxc_kdd")).toInt(); }
    // A complete waybill of company 1002 to `receiver`.
    static qint64 addWaybill(const QString& receiver)
    {
        Waybill w;
        w.kgSn = QStringLiteral("1002");
        w.kdDh = QStringLiteral("SF") + receiver;
        w.kdRq = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        w.jjr = QStringLiteral("李四");
        w.address = QStringLiteral("长春市");
        w.tele = QStringLiteral("0431-1");
        w.sjr = receiver;
        w.address2 = QStringLiteral("沈阳市");
        w.tele2 = QStringLiteral("024-1");
        return saveWaybill(w);
    }

    QTemporaryDir folder;
};

// Starts with all six required fields blank and fills one in each round, so that each save gets
// exactly one field further.
TEST_F(WaybillTest, RequiredFieldsAreAskedForInTheirOrder)
{
    TF_Kdddy_Sele d;
    d.setHandOff({});
    d.FormActivate();
    // The sender's company details come in; the rest is typed.
    EXPECT_EQ(d.tAddress->text(), QStringLiteral("长春市人民大街1号"));
    EXPECT_EQ(d.tTele->text(), QStringLiteral("0431-8888888"));
    // These two were filled from the company's details and would hide their own messages.
    d.tAddress->clear();
    d.tTele->clear();
    const std::pair<QLineEdit*, const char*> steps[] = {
        {d.tJjr, "寄件人必须填写！"},         {d.tAddress, "寄件地址必须填写！"},  {d.tTele, "寄件人联系电话必须填写！"},
        {d.tSjr, "收件人必须填写！"},         {d.tAddress2, "收件人联系地址必须填写！"}, {d.tTele2, "收件人联系电话必须填写！"},
    };
    for (const auto& [field, text] : steps) {
        prompt->clear();
        EXPECT_FALSE(d.btnSaveClick());
        EXPECT_EQ(prompt->texts(), QStringList{QString::fromUtf8(text)});
        EXPECT_EQ(prompt->last()->title, QStringLiteral("系统提示"));
        // Lets the next round reach the following field. The blanks around x also test the
        // trimming checked at the end.
        field->setText(QStringLiteral("  x "));
    }
    // Printing with a blank field does nothing at all.
    d.tTele2->clear();
    prompt->clear();
    EXPECT_FALSE(d.btnPrintClick());
    EXPECT_TRUE(prompt->entries.isEmpty());
    EXPECT_EQ(waybills(), 0);
    d.tTele2->setText(QStringLiteral("024-1"));
    // Rounded to 1.26 when stored.
    d.tZl->setValue(1.256);
    d.tJe->setValue(12.5);
    EXPECT_TRUE(d.btnSaveClick());
    EXPECT_EQ(waybills(), 1);
    // Stored trimmed, under the first company, weight with two decimals.
    EXPECT_EQ(getSqlValue(QStringLiteral("select kd_jjr from jxc_kdd")), QStringLiteral("x"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select kg_sn from jxc_kdd")), QStringLiteral("1001"));
    EXPECT_NEAR(getSqlValue(QStringLiteral("select kd_zl from jxc_kdd")).toDouble(), 1.26, 1e-9);
    EXPECT_EQ(getSqlValue(QStringLiteral("select a_name from jxc_kdd")), adminName);
}

// By keyboard: a new receiver typed leaves the past receivers' list open with nothing to choose;
// F5 closes it and saves.
TEST_F(WaybillTest, F5SavesWhileTheReceiversListShowsNothingChosen)
{
    addWaybill(QStringLiteral("Wang"));
    TF_Kdddy_Sele d;
    d.setHandOff({});
    // Shown for real, since key presses need an active window and isVisible() is false in a window
    // that is not shown.
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    // Everything else is filled in first, so that F5 meets a complete waybill and no message about
    // a missing field can get in the way.
    d.tJjr->setText(QStringLiteral("李四"));
    d.tAddress2->setText(QStringLiteral("沈阳市"));
    d.tTele2->setText(QStringLiteral("024-2"));
    d.tSjr->setFocus();
    QTest::keyClicks(d.tSjr, "Li");
    ASSERT_TRUE(d.receiverPanel->isVisible());
    ASSERT_FALSE(d.receiverView->currentIndex().isValid());
    QTest::keyClick(d.tSjr, Qt::Key_F5);
    EXPECT_TRUE(prompt->entries.isEmpty()) << prompt->texts().join('|').toStdString();
    EXPECT_FALSE(d.receiverPanel->isVisible());
    // Accepted means that the save also closed the window.
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_EQ(waybills(), 2);
    EXPECT_EQ(getSqlValue(QStringLiteral("select kd_tele2 from jxc_kdd where kd_sjr='Li'")), QStringLiteral("024-2"));
}

// A sale is tied to its waybill by gl_djh. The first window adds one from the sale's data, the
// second gets the same request and must find it.
TEST_F(WaybillTest, ASaleWithAWaybillIsEditedNotDoubled)
{
    TF_Kdddy_Sele d;
    d.setHandOff({WaybillHandOff::Mode::Add, QStringLiteral("XS26010100001"), 0});
    d.FormActivate();
    EXPECT_EQ(d.tSjr->text(), QStringLiteral("王主任"));
    EXPECT_EQ(d.tDwmc2->text(), QStringLiteral("吉林市第一医院"));
    EXPECT_EQ(d.tDest->text(), QStringLiteral("吉林"));
    EXPECT_NEAR(d.tJe->value(), 15, 1e-9);
    d.tJjr->setText(QStringLiteral("李四"));
    ASSERT_TRUE(d.btnSaveClick());
    ASSERT_EQ(waybills(), 1);
    EXPECT_EQ(getSqlValue(QStringLiteral("select gl_djh from jxc_kdd")), QStringLiteral("XS26010100001"));

    // The sales query's button on the same sale opens that waybill.
    TF_Kdddy_Sele again;
    again.setHandOff({WaybillHandOff::Mode::Add, QStringLiteral("XS26010100001"), 0});
    again.FormActivate();
    // Add was asked for, but the sale already has a waybill, so the window has switched to Modify
    // by itself.
    EXPECT_EQ(again.handOff().mode, WaybillHandOff::Mode::Modify);
    EXPECT_EQ(again.tJjr->text(), QStringLiteral("李四"));
    again.tNote->setText(QStringLiteral("易碎"));
    shot(again, QStringLiteral("kdddy_sele"));
    ASSERT_TRUE(again.btnSaveClick());
    EXPECT_EQ(waybills(), 1);
    EXPECT_EQ(getSqlValue(QStringLiteral("select kd_note from jxc_kdd")), QStringLiteral("易碎"));
}

// Both sides start from the same new waybill of one sale. The other saves first, under the lock,
// and ours must then write over its row and not add a second.
TEST_F(WaybillTest, TwoWorkstationsSavingOneSalesWaybillKeepOne)
{
    Waybill w = newWaybill(QStringLiteral("XS26010100001"));
    w.jjr = QStringLiteral("李四");
    Waybill theirs = w;
    theirs.note = QStringLiteral("对方");
    // The lambda refers to the local theirs, so join() has to come before the test ends.
    OtherWorkstation other(*this, [&](QSqlDatabase& db) {
        saveWaybillOn(db, theirs);
        return true;
    }, waybillLockKey());
    // Wait until the other holds the lock; without this our save could come first and the order
    // would be left to chance.
    ASSERT_EQ(other.waitHeld(), QString());
    w.note = QStringLiteral("本机");
    const qint64 id = saveWaybill(w);
    other.join();
    EXPECT_EQ(waybills(), 1);
    // The id returned has to be that of the one row left, with our note on it.
    EXPECT_EQ(getSqlValue(QStringLiteral("select id from jxc_kdd")).toLongLong(), id);
    EXPECT_EQ(getSqlValue(QStringLiteral("select kd_note from jxc_kdd")), QStringLiteral("本机"));
}

// The waybill modified is the oldest of three, so a print that took the newest one or all of them
// would fail.
TEST_F(WaybillTest, AModifiedOlderWaybillPrintsAloneOnItsCompanysForm)
{
    const qint64 first = addWaybill(QStringLiteral("张一"));
    addWaybill(QStringLiteral("张二"));
    addWaybill(QStringLiteral("张三"));
    TF_Kdddy_Sele d;
    Report printed;
    int prints = 0;
    // Takes the place of the printer: keeps a copy of the report and returns true for a finished
    // print.
    d.printWaybill = [&](const Report& r) {
        printed = r;
        ++prints;
        return true;
    };
    d.setHandOff({WaybillHandOff::Mode::Modify, {}, first});
    d.FormActivate();
    EXPECT_EQ(d.comKdgs->currentText(), QStringLiteral("顺丰快递"));
    d.tAddress2->setText(QStringLiteral("沈阳市和平区"));
    ASSERT_TRUE(d.btnPrintClick());
    ASSERT_EQ(prints, 1);
    ASSERT_EQ(printed.data.rows.size(), 1);
    EXPECT_EQ(printed.data.value(0, QStringLiteral("id")).toLongLong(), first);
    EXPECT_EQ(printed.data.value(0, QStringLiteral("kg_name")).toString(), QStringLiteral("顺丰快递"));

    QTemporaryDir dir;
    // With PHARVEL_SHOTS set the PDF stays there to be looked at; otherwise it goes with the
    // temporary folder.
    const QString shots = qEnvironmentVariable("PHARVEL_SHOTS");
    const QString pdf = (shots.isEmpty() ? dir.path() : shots) + QStringLiteral("/kd1002.pdf");
    ASSERT_TRUE(ReportOutput::toPdf(printed, pdf));
    const QString text = ReportTestUtil::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("沈阳市和平区"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("张二")));

    // A company without a form prints nothing and names the file it looked for.
    d.setHandOff({WaybillHandOff::Mode::Modify, {}, first});
    d.FormActivate();
    // The first company in the box is 1001, for which SetUp() wrote no form.
    d.comKdgs->setCurrentIndex(0);
    prompt->clear();
    EXPECT_FALSE(d.btnPrintClick());
    EXPECT_EQ(prints, 1);
    ASSERT_FALSE(prompt->entries.isEmpty());
    EXPECT_TRUE(prompt->last()->text.contains(QDir::toNativeSeparators(folder.filePath(QStringLiteral("kd1001.xml")))))
        << prompt->last()->text.toStdString();
}

TEST_F(WaybillTest, TheListShowsDocumentsAndTotalsAndADeletedCompanyKeepsItsWaybills)
{
    addWaybill(QStringLiteral("张一"));
    addWaybill(QStringLiteral("张二"));
    TF_Kdddy list;
    list.FormActivate();
    EXPECT_EQ(list.Q_Kdd.rowCount(), 2);
    shot(list, QStringLiteral("kdddy"));
    EXPECT_EQ(list.Q_Kdd.index(0, 5).data().toString(), QStringLiteral("张二"));  // newest first
    list.tKey->setText(QStringLiteral("张一"));
    list.search();
    EXPECT_EQ(list.Q_Kdd.rowCount(), 1);
    list.tKey->clear();
    // Switching to the totals fills the list again without a call of search(). Two waybills of one
    // company become one row with the count 2.
    list.rbSum->setChecked(true);
    ASSERT_EQ(list.Q_Kdd.rowCount(), 1);
    EXPECT_EQ(list.Q_Kdd.index(0, 2).data().toInt(), 2);

    // "查看单据" previews the listed waybills of the selected one's company.
    list.rbDoc->setChecked(true);
    Report shown;
    // Keeps the report instead of opening a preview window.
    list.showPreview = [&](const Report& r) { shown = r; };
    ASSERT_TRUE(list.btnViewClick());
    EXPECT_EQ(shown.data.rows.size(), 2);

    deleteExpressCompany(QStringLiteral("1002"));
    EXPECT_EQ(waybills(), 2);
    list.search();
    // The two rows are still in the table, but the list leaves out waybills whose company is
    // deleted.
    EXPECT_EQ(list.Q_Kdd.rowCount(), 0);
}

// An empty answer means that the name was accepted, otherwise it is the refusal to show. Adding
// and renaming word a duplicate differently.
TEST_F(WaybillTest, CompanyNamesAreRequiredAndUniqueAndNewCodesContinue)
{
    struct Case {
        const char* name;
        const char* refusal;
    };
    const Case adds[] = {{"  ", "公司名称必须填写！"}, {"EMS", "公司名称已经存在！"}, {"京东物流", ""}};
    for (const Case& c : adds)
        EXPECT_EQ(addExpressCompany(QString::fromUtf8(c.name)), QString::fromUtf8(c.refusal)) << c.name;
    // The two refused names used up no code, so the accepted one gets 1012.
    EXPECT_EQ(getSqlValue(QStringLiteral("select kg_sn from jxc_kdgs where kg_name='京东物流'")), QStringLiteral("1012"));
    EXPECT_EQ(renameExpressCompany(QStringLiteral("1012"), QStringLiteral("EMS")), QStringLiteral("公司名称不能重复！"));
    EXPECT_EQ(renameExpressCompany(QStringLiteral("1012"), QStringLiteral("京东快递")), QString());
}

}  // namespace
