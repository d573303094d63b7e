#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QTableView>
#include <QTabBar>

#include "admin/xtsd.h"
#include "core/ui/columnedit.h"
#include "core/comm.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/ui/djbz_add.h"
#include "core/ui/skin.h"
#include "core/sysvars.h"
#include "core/ui/user2.h"
#include "gsp/ghssp_sele.h"
#include "masterdata/ckgl_add.h"
#include "masterdata/ckgl_search.h"
#include "masterdata/dwgl_add.h"
#include "masterdata/ghsgl_sele.h"
#include "masterdata/spxxgl_add.h"
#include "masterdata/khgl_add.h"
#include "masterdata/user_sele.h"
#include "platform/grid.h"
#include "purchase/cgjh_add.h"
#include "tests/support/focuschain.h"
#include "tests/support/testdb.h"

namespace {

class DialogFamiliesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createAllTablesFromTemplate();
        clearSysVars();
        adminName = QStringLiteral("admin");
        adminSn = roleSn = QStringLiteral("100001");
        loadSysPara();
    }
    void TearDown() override
    {
        clearSysVars();
        DbTest::TearDown();
    }
};

// The dialog's result after the key; -1 when it stayed open.
int press(QDialog* dialog, int key)
{
    dialog->setResult(-1);
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &event);
    return dialog->result();
}

bool hasLoneSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && (i + 1 == text.size() || !text.at(i + 1).isLowSurrogate()))
            return true;
        if (text.at(i).isLowSurrogate() && (i == 0 || !text.at(i - 1).isHighSurrogate()))
            return true;
    }
    return false;
}

int characters(const QString& text) { return int(text.toUcs4().size()); }

}  // namespace

// One dialog of each family: F5 on an enabled OK accepts, on a disabled OK does nothing, and Esc
// rejects (the lock screen alone cannot be left by a key).
TEST_F(DialogFamiliesTest, F5AndEscAreTheSameInEveryFamily)
{
    TF_Dwgl_Add unit;
    unit.tName->setText(QStringLiteral("提"));
    TF_Ckgl_Search warehouseSearch;
    TF_Cgjh_Add picker;
    TF_Xtsd lock;
    lock.FormActivate();
    TF_Ghssp_Sele supplierSheet;
    supplierSheet.activate(QStringLiteral("100001"));
    TF_User2 staff;
    staff.FormActivate();
    TF_Djbz_Add remark;
    remark.btnFlag = QStringLiteral("1");
    remark.FormActivate({});
    remark.tname->setText(QStringLiteral("月底结清"));

    struct Case {
        const char* family;
        KeyedDialog* dialog;
        int escResult;
    };
    const Case cases[] = {
        {"goods", &unit, QDialog::Rejected},
        {"partner", &warehouseSearch, QDialog::Rejected},
        {"purchase", &picker, QDialog::Rejected},
        {"admin", &lock, -1},
        {"gsp", &supplierSheet, QDialog::Rejected},
        {"core staff picker", &staff, QDialog::Rejected},
        {"core remark", &remark, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        QPushButton* ok = c.dialog->okButton();
        ASSERT_NE(ok, nullptr);
        ok->setEnabled(false);
        EXPECT_EQ(press(c.dialog, Qt::Key_F5), -1);
        ok->setEnabled(true);
        EXPECT_EQ(press(c.dialog, Qt::Key_Escape), c.escResult);
        EXPECT_EQ(press(c.dialog, Qt::Key_F5), QDialog::Accepted);
        EXPECT_TRUE(prompt->entries.empty()) << prompt->texts().join(QLatin1Char('|')).toStdString();
    }
    // The enabled presses did their work.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_dw where dw_name=?"), {QStringLiteral("提")}), QStringLiteral("1"));
    EXPECT_EQ(staff.picked(), QStringLiteral("默认员工"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_djbz where dj_name=?"), {QStringLiteral("月底结清")}),
              QStringLiteral("1"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_ghschk")), QStringLiteral("1"));
}

// A column-bound box holds at most the column's width in characters, as varchar counts them: a
// longer text is cut between whole characters (never inside an emoji), typing into a full box
// does nothing, a paste in the middle keeps what was there, and a width of emoji fits whole.
TEST_F(DialogFamiliesTest, BoxesKeepTheirColumnWidthInWholeCharacters)
{
    const QString smile = QString::fromUtf8("😀");
    QWidget parent;
    QLineEdit* zip = columnEdit(&parent, "zip", QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_zip"));  // 8 wide
    ASSERT_EQ(columnWidth(QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_zip")), 8);

    struct Case {
        const char* what;
        QString typed;
        QString kept;
    };
    const Case cases[] = {
        {"emoji over the edge", QStringLiteral("1234567") + smile + smile, QStringLiteral("1234567") + smile},
        {"eight emoji fit", smile.repeated(8), smile.repeated(8)},
        {"longer than twice the width", QStringLiteral("x").repeated(15) + smile, QStringLiteral("x").repeated(8)},
        {"a letter with its accent stays whole", QStringLiteral("1234567e\u0301"), QStringLiteral("1234567")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zip->setText(c.typed);
        EXPECT_EQ(zip->text(), c.kept);
        EXPECT_FALSE(hasLoneSurrogate(zip->text()));
    }

    parent.show();
    zip->setText(QStringLiteral("12345678"));
    QTest::keyClicks(zip, QStringLiteral("9"));
    EXPECT_EQ(zip->text(), QStringLiteral("12345678"));
    zip->setText(QStringLiteral("1278"));
    zip->setCursorPosition(2);
    zip->insert(QStringLiteral("abcdef"));
    EXPECT_EQ(zip->text(), QStringLiteral("12abcd78"));
    EXPECT_EQ(zip->cursorPosition(), 6);

    // A note box of a 200-wide column cuts a paste the same way.
    QTextEdit note(&parent);
    bindColumn(&note, QStringLiteral("jxc_khxx"), QStringLiteral("kh_note"));
    note.setPlainText(QStringLiteral("备").repeated(199) + smile + smile);
    EXPECT_EQ(note.toPlainText(), QStringLiteral("备").repeated(199) + smile);
}

// Each dialog's own save stores what its box kept, which fits the column on either engine: a text
// typed past the width never reaches the database as "value too long" nor over width.
TEST_F(DialogFamiliesTest, OverLongTextsAreRefusedByTheBoxAndSavedWithinTheColumn)
{
    const QString smile = QString::fromUtf8("😀");
    auto overLong = [&](int width) { return QStringLiteral("药").repeated(width - 1) + smile + smile + QStringLiteral("尾"); };

    struct Case {
        const char* dialog;
        const char* column;
        std::function<QString(const QString&)> saveWith;  // returns the stored value
    };
    const Case cases[] = {
        {"warehouse", "jxc_ckxx.ck_name",
         [](const QString& text) {
             TF_Ckgl_Add d;
             d.FormActivate();
             d.treeAdmin->topLevelItem(0)->child(0)->setCheckState(0, Qt::Checked);
             d.tName->setText(text);
             EXPECT_TRUE(d.btnSaveClick());
             return getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), {d.savedSn()});
         }},
        {"supplier", "jxc_ghsxx.ghs_zip",
         [](const QString& text) {
             TF_Ghsgl_Sele d;
             d.setAdd();
             d.FormActivate();
             d.tName->setText(QStringLiteral("长江医药"));
             d.texts.value(QStringLiteral("ghs_zip"))->setText(text);
             EXPECT_TRUE(d.btnOkClick());
             return getSqlValue(QStringLiteral("select ghs_zip from jxc_ghsxx where ghs_sn=?"), {d.savedSn()});
         }},
        {"customer", "jxc_khxx.kh_address",
         [](const QString& text) {
             TF_Khgl_Add d;
             d.FormActivate();
             d.tName->setText(QStringLiteral("仁心药房"));
             d.tAddress->setText(text);
             EXPECT_TRUE(d.btnOkClick());
             return getSqlValue(QStringLiteral("select kh_address from jxc_khxx where kh_sn=?"), {d.savedSn()});
         }},
        {"salesman", "jxc_user.u_note",
         [](const QString& text) {
             TF_User_Sele d;
             d.setAdd();
             d.FormActivate();
             d.tName->setText(QStringLiteral("李四"));
             d.tNote->setText(text);
             EXPECT_TRUE(d.btnOkClick());
             return getSqlValue(QStringLiteral("select u_note from jxc_user where u_sn=?"), {d.savedSn()});
         }},
        {"unit", "jxc_dw.dw_name",
         [](const QString& text) {
             TF_Dwgl_Add d;
             d.FormActivate();
             d.tName->setText(text);
             EXPECT_TRUE(d.btnOKClick());
             return getSqlValue(QStringLiteral("select dw_name from jxc_dw where dw_sn=?"), {d.savedSn});
         }},
        {"remark phrase", "jxc_djbz.dj_name",
         [](const QString& text) {
             TF_Djbz_Add d;
             d.btnFlag = QStringLiteral("1");
             d.FormActivate({});
             d.tname->setText(text);
             EXPECT_TRUE(d.btnSaveClick());
             return getSqlValue(QStringLiteral("select dj_name from jxc_djbz order by id desc limit 1"));
         }},
        {"supplier approval sheet", "jxc_ghschk.gf_fax",
         [](const QString& text) {
             TF_Ghssp_Sele d;
             d.activate(QStringLiteral("100001"));
             d.texts.value(QStringLiteral("gf_fax"))->setText(text);
             EXPECT_TRUE(d.btnOKClick());
             return getSqlValue(QStringLiteral("select gf_fax from jxc_ghschk"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        const QStringList tc = QString::fromLatin1(c.column).split(QLatin1Char('.'));
        const int width = columnWidth(tc.at(0), tc.at(1));
        ASSERT_GT(width, 1);
        const QString stored = c.saveWith(overLong(width));
        EXPECT_EQ(stored, QStringLiteral("药").repeated(width - 1) + smile);
        EXPECT_EQ(characters(stored), width);
        EXPECT_TRUE(prompt->entries.empty()) << prompt->texts().join(QLatin1Char('|')).toStdString();
        prompt->entries.clear();
    }
}

// A name as wide as its column makes a mnemonic code as long, in a narrower code column: the code
// is cut to its own width, so the save is not refused on PostgreSQL nor stored over width.
TEST_F(DialogFamiliesTest, MnemonicCodesOfWideNamesFitTheirColumn)
{
    const QString name = QStringLiteral("板").repeated(columnWidth(QStringLiteral("jxc_goodsclass"), QStringLiteral("gc_name")));
    renameGoodsClass(2, name);
    const QString jm = getSqlValue(QStringLiteral("select gc_jm from jxc_goodsclass where gc_cid=2"));
    EXPECT_EQ(jm, QStringLiteral("B").repeated(columnWidth(QStringLiteral("jxc_goodsclass"), QStringLiteral("gc_jm"))));
    EXPECT_EQ(getSqlValue(QStringLiteral("select gc_name from jxc_goodsclass where gc_cid=2")), name);
}


// Keyboard first: one dialog of each family opens on its first field and Tab walks every field
// as laid out, top to bottom and left to right, before the OK button; a search box passes Down to
// its list; Enter confirms where the dialog gives it no other meaning.
TEST_F(DialogFamiliesTest, TabFollowsTheLayoutFromTheFirstField)
{
    TF_Ghsgl_Sele supplier;
    supplier.setAdd();
    TF_Spxxgl_Add goods;
    TF_Dwgl_Add unit;
    TF_Cgjh_Add picker;
    TF_Xtsd lock;
    TF_Ghssp_Sele supplierSheet;
    TF_User2 staff;
    TF_Djbz_Add remark;
    remark.btnFlag = QStringLiteral("1");

    struct Case {
        const char* family;
        KeyedDialog* dialog;
        std::function<void()> open;
        QString first;           // the field that has the focus on opening
        QStringList chainStart;  // the chain's first names from there, in order
    };
    const Case cases[] = {
        {"partner", &supplier, [&] { supplier.FormActivate(); }, QStringLiteral("tName"),
         {QStringLiteral("tName"), QStringLiteral("comType"), QStringLiteral("comUser"), QStringLiteral("tZone"), QStringLiteral("btnZone"),
          QStringLiteral("ghs_zip"), QStringLiteral("ghs_tele")}},
        {"goods", &goods, [&] { ASSERT_TRUE(goods.openForm()); }, QStringLiteral("tSn"),
         {QStringLiteral("tSn"), QStringLiteral("tName"), QStringLiteral("tJc"), QStringLiteral("comTym"), QStringLiteral("tSptm")}},
        {"goods unit", &unit, [] {}, QStringLiteral("tName"), {QStringLiteral("tName"), QStringLiteral("btnOK")}},
        {"purchase", &picker, [] {}, QStringLiteral("tkey"),
         {QStringLiteral("tkey"), QStringLiteral("chkGhs"), QStringLiteral("chkCk"), QStringLiteral("tabs"), QStringLiteral("gridGoods")}},
        {"admin", &lock, [] {}, QStringLiteral("tpwd"), {QStringLiteral("tpwd"), QStringLiteral("btnUnlock")}},
        {"gsp", &supplierSheet, [&] { supplierSheet.activate(QStringLiteral("100001")); }, QStringLiteral("gf_rq"),
         {QStringLiteral("gf_rq"), QStringLiteral("ghs_name"), QStringLiteral("btnZone"), QStringLiteral("comType"), QStringLiteral("gf_email"),
          QStringLiteral("ghs_lxr")}},
        {"core staff picker", &staff, [&] { staff.FormActivate(); }, QStringLiteral("tkey"), {QStringLiteral("tkey"), QStringLiteral("gridUser")}},
        {"core remark", &remark, [&] { remark.FormActivate({}); }, QStringLiteral("tname"), {QStringLiteral("tname"), QStringLiteral("btnSave")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        c.open();
        c.dialog->show();
        QCoreApplication::processEvents();
        QStringList chain = tabChain(c.dialog);
        ASSERT_FALSE(chain.isEmpty());
        EXPECT_EQ(chain.first(), c.first);
        if (!c.chainStart.isEmpty()) {
            EXPECT_EQ(chain.mid(0, c.chainStart.size()), c.chainStart);
        }
        // Read once round from the layout's start (the chain wraps after the last button): nothing
        // typed into is left out or put after the OK button.
        if (c.dialog->cancelButton()) {
            const int after = chain.indexOf(fieldName(c.dialog->cancelButton())) + 1;
            chain = chain.mid(after) + chain.mid(0, after);
        }
        const QString shown = chain.join(QLatin1Char(' '));
        const int ok = chain.indexOf(fieldName(c.dialog->okButton()));
        ASSERT_GE(ok, 0) << shown.toStdString();
        for (QWidget* w : c.dialog->findChildren<QWidget*>()) {
            const bool field = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QDateEdit*>(w);
            if (!field || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))
                || !w->isVisibleTo(c.dialog) || !w->isEnabled())
                continue;
            const int at = chain.indexOf(w->objectName());
            EXPECT_GE(at, 0) << w->objectName().toStdString() << " missing from " << shown.toStdString();
            EXPECT_LT(at, ok) << w->objectName().toStdString() << " after OK in " << shown.toStdString();
        }
        const QString shots = qEnvironmentVariable("PHARVEL_SHOTS");
        if (!shots.isEmpty()) {
            for (const QString& skin : {QStringLiteral("DarkSide"), QStringLiteral("Office2010Blue")}) {
                TF_Skin::ChangeSkin(skin);
                QCoreApplication::processEvents();
                c.dialog->grab().save(QDir(shots).filePath(c.dialog->objectName() + QLatin1Char('-') + skin + QStringLiteral(".png")));
            }
            TF_Skin::ChangeSkin(QString());
        }
    }

    // Down in a picker's search box enters its list.
    for (auto [search, list] : {std::pair<QLineEdit*, QWidget*>{picker.tkey, picker.gridGoods->view()},
                                std::pair<QLineEdit*, QWidget*>{staff.tkey, staff.gridUser->view()}}) {
        search->setFocus();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(search, &down);
        EXPECT_EQ(search->window()->focusWidget(), list) << fieldName(search->window()).toStdString();
    }
    // Enter unlocks as the unlock button does (the administrator's password is empty).
    lock.tpwd->setFocus();
    lock.setResult(-1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(lock.tpwd, &enter);
    EXPECT_EQ(lock.result(), QDialog::Accepted);
}
