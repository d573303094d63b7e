/*
 * Drives the goods list window and the goods dialogs the way a clerk would, and checks what the
 * list shows, what the prompts say and what reaches the database. The fixture builds one list
 * window per test and replaces its runModal with a hook that passes each dialog to the answer
 * function, so no modal loop blocks the test. A list test writes its rows first, loads them with
 * FormActivate or by showing the window, and then calls the click methods. Tests of the add dialog
 * can also create it directly, and they call openForm before they touch a field. Settings such as
 * csSpbh are shared variables that a test sets for itself.
 */
#include <QCheckBox>
#include <QDateEdit>
#include <QSpinBox>
#include <iostream>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>

#include "core/comm.h"
#include "core/ui/windowregistry.h"
#include "masterdata/masterdata.h"
#include "masterdata/spxxgl_pic.h"
#include "core/formats.h"
#include "platform/grid.h"
#include "masterdata/goodsclass.h"
#include "masterdata/goodslistmodel.h"
#include "masterdata/spxxgl.h"
#include "masterdata/spxxgl_add.h"
#include "masterdata/spxxgl_jmmodi.h"
#include "masterdata/spxxgl_modi.h"
#include "masterdata/spxxgl_pfj.h"
#include "masterdata/spxxgl_tm.h"
#include "platform/report/report.h"
#include "tests/masterdata/test_goods_fixture.h"

namespace {

// Adds the list window to the goods fixture. A test plays the clerk by setting answer, and finds
// what the user was told in the inherited prompt.
class GoodsWindowTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        window = std::make_unique<TF_Spxxgl>();
        // The hook looks up answer at the moment a dialog opens, so a test can swap it between two
        // clicks. It returns Accepted whatever the answer did, even if the dialog refused its
        // input.
        window->runModal = [this](QDialog& d) {
            if (answer)
                answer(d);
            return int(QDialog::Accepted);
        };
    }
    void TearDown() override
    {
        // The window goes before the base class tears down the database, so it does not outlive
        // the data its list reads.
        window.reset();
        GoodsTest::TearDown();
    }
    // Gives the codes in row order, so a comparison checks the sorting as well as the filter. A
    // list without rows gives an empty result.
    QStringList listedCodes() const
    {
        QStringList codes;
        for (int r = 0; r < window->Q_Goods->rowCount(); ++r)
            codes << window->Q_Goods->valueAt(r, QStringLiteral("g_sn")).toString();
        return codes;
    }
    // Returns false when the list does not hold the code. The current row is set even then, to the
    // negative number, so callers assert the result before they act on the current goods.
    bool select(const QString& gSn)
    {
        const int row = window->Q_Goods->rowOfSn(gSn);
        window->setCurrentRow(row);
        return row >= 0;
    }

    std::unique_ptr<TF_Spxxgl> window;
    // Empty means that a dialog is accepted untouched. The function may hold references to locals
    // of the test, so it is good only while the test body runs.
    std::function<void(QDialog&)> answer;
};

// The goods are chosen so that a leak in one filter shows: 30000001 sits in the upper class,
// 40000001 in its sub-class, and the disabled 20000001 shares the name 阿莫西林, so a search for 阿莫
// would find it too.
TEST_F(GoodsWindowTest, ListFiltersBySearchAndClassAndTheFooterLeavesDisabledGoodsOut)
{
    // createGoodsClass returns the node number of the new class, while a goods row also needs the
    // class code, hence the lookup through goodsClass.
    const int parent = createGoodsClass(1), child = createGoodsClass(parent);
    const QString pSn = goodsClass(parent).sn, cSn = goodsClass(child).sn;
    addGoodsRow(QStringLiteral("30000001"), QStringLiteral("阿莫西林胶囊"), pSn,
                {{QStringLiteral("g_kc"), 3}, {QStringLiteral("g_jm"), QStringLiteral("AMXLJN")}});
    addGoodsRow(QStringLiteral("40000001"), QStringLiteral("头孢拉定"), cSn,
                {{QStringLiteral("g_kc"), 5}, {QStringLiteral("g_sptm"), QStringLiteral("6901234")}});
    addGoodsRow(QStringLiteral("20000001"), QStringLiteral("停用的阿莫西林"), QStringLiteral("1000"),
                {{QStringLiteral("g_kc"), 100}, {QStringLiteral("g_jy"), 1}});

    window->FormActivate();
    EXPECT_EQ(listedCodes(), (QStringList{QStringLiteral("30000001"), QStringLiteral("40000001")}));  // no 00000000
    EXPECT_EQ(window->goodsCount(), 2);
    // 3 + 5; the 100 of the disabled goods is left out.
    EXPECT_NEAR(window->stockTotal(), 8, 1e-9);
    // Loading makes the first row current, although the test has selected none.
    EXPECT_EQ(window->currentText(QStringLiteral("g_sn")), QStringLiteral("30000001"));

    // Search: code, name, mnemonic (typed lower-case), barcode.
    const struct {
        const char* text;
        QStringList expected;
    } searches[] = {
        {"amx", {QStringLiteral("30000001")}},
        {"头孢", {QStringLiteral("40000001")}},
        {"6901", {QStringLiteral("40000001")}},
        {"0000001", {QStringLiteral("30000001"), QStringLiteral("40000001")}},
        {"无此商品", {}},
    };
    // Setting the text is enough to filter the list. The key 0000001 finds both goods, so a code
    // is matched inside and not just from its start.
    for (const auto& s : searches) {
        window->tKey->setText(QString::fromUtf8(s.text));
        EXPECT_EQ(listedCodes(), s.expected) << s.text;
    }

    // A class shows itself with its sub-classes, and empties the search.
    window->classActivated(parent);
    EXPECT_TRUE(window->tKey->text().isEmpty());
    EXPECT_EQ(listedCodes(), (QStringList{QStringLiteral("30000001"), QStringLiteral("40000001")}));
    window->classActivated(child);
    EXPECT_EQ(listedCodes(), QStringList{QStringLiteral("40000001")});
    EXPECT_NEAR(window->stockTotal(), 5, 1e-9);
    // A search lists every class; emptying it shows the whole list again.
    window->tKey->setText(QStringLiteral("阿莫"));
    // The class picked last was the sub-class, which holds only 40000001. Finding 30000001 shows
    // that the search let go of that class.
    EXPECT_EQ(listedCodes(), QStringList{QStringLiteral("30000001")});
    window->tKey->clear();
    EXPECT_EQ(listedCodes().size(), 2);

    // Disabled goods are listed on demand, but their stock never counts.
    window->chkJy->setChecked(true);
    EXPECT_EQ(listedCodes().size(), 3);
    EXPECT_NEAR(window->stockTotal(), 8, 1e-9);
    // The code 00000000 stays out with the box checked too.
    EXPECT_FALSE(listedCodes().contains(QStringLiteral("00000000")));
}

TEST_F(GoodsWindowTest, DisablingAGoodsShowsTheDisabledGoodsWithItsMark)
{
    addGoodsRow(QStringLiteral("20000001"), QStringLiteral("甲"), QStringLiteral("1000"), {{QStringLiteral("g_kc"), 2}});
    addGoodsRow(QStringLiteral("20000002"), QStringLiteral("乙"), QStringLiteral("1000"), {{QStringLiteral("g_kc"), 4}});
    window->FormActivate();
    ASSERT_TRUE(select(QStringLiteral("20000002")));
    // preparePopup brings the menu marks in line with the current goods, so it runs before each
    // look at actJy.
    window->preparePopup();
    EXPECT_FALSE(window->actJy->isChecked());

    window->toggleGoodsDisabled();
    // Disabling checks the box by itself; with the box unchecked the goods would drop out of the
    // list together with the current row.
    EXPECT_TRUE(window->chkJy->isChecked());
    EXPECT_EQ(window->currentText(QStringLiteral("g_sn")), QStringLiteral("20000002"));
    const int jyColumn = GoodsListModel::columnOf(QStringLiteral("g_jy"));
    EXPECT_EQ(window->Q_Goods->index(window->currentRow(), jyColumn).data().toString(), QStringLiteral("√"));
    EXPECT_EQ(window->goodsCount(), 2);
    // The count covers both listed goods, but the total falls from 2 + 4 to 2 because it takes
    // enabled goods only.
    EXPECT_NEAR(window->stockTotal(), 2, 1e-9);
    window->preparePopup();
    EXPECT_TRUE(window->actJy->isChecked());

    // The same call on the same row enables the goods again, which brings the total back to 6.
    window->toggleGoodsDisabled();
    EXPECT_EQ(value(QStringLiteral("select g_jy from jxc_goods where g_sn='20000002'")).toInt(), 0);
    EXPECT_NEAR(window->stockTotal(), 6, 1e-9);
}

TEST_F(GoodsWindowTest, DeleteAsksAfterTheGuardAndKeepsUsedGoods)
{
    addGoodsRow(QStringLiteral("20000001"), QStringLiteral("甲"), QStringLiteral("1000"));
    addGoodsRow(QStringLiteral("20000002"), QStringLiteral("乙"), QStringLiteral("1000"));
    // A quantity of 0 is enough here: deletion is barred by the mere existence of the stock row.
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values ('20000002', '100001', 0)"));
    window->FormActivate();

    ASSERT_TRUE(select(QStringLiteral("20000002")));
    window->deleteClick();
    // Exactly one entry, so the guard ended the click before the question was asked.
    ASSERT_EQ(prompt->entries.size(), 1);
    EXPECT_EQ(prompt->entries[0].title, QStringLiteral("系统提示"));
    EXPECT_EQ(prompt->entries[0].text, QStringLiteral("该商品已发生过业务，不能删除！"));

    ASSERT_TRUE(select(QStringLiteral("20000001")));
    prompt->answers = {Prompt::Answer::No};
    window->deleteClick();
    EXPECT_EQ(prompt->entries.last().text, QStringLiteral("您确定要删除该商品信息吗！"));
    EXPECT_EQ(prompt->entries.last().title, QStringLiteral("信息提醒"));
    EXPECT_EQ(window->goodsCount(), 2);
    prompt->answers = {Prompt::Answer::Yes};
    window->deleteClick();
    EXPECT_EQ(listedCodes(), QStringList{QStringLiteral("20000002")});
    // With its row gone, the deleted goods hands the current row on to the one that is left.
    EXPECT_EQ(window->currentText(QStringLiteral("g_sn")), QStringLiteral("20000002"));
}

TEST_F(GoodsWindowTest, AddingNeedsAWarehouse)
{
    execSql(QStringLiteral("delete from jxc_ckxx"));
    bool opened = false;
    // The flag turns true as soon as the click gets as far as a dialog, so it shows that the
    // warehouse check comes before that.
    answer = [&](QDialog&) { opened = true; };
    window->FormActivate();
    window->addClick();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(prompt->saw(QStringLiteral("请先添加仓库信息！")));
}

// 增加商品 opens in the class picked in the list's tree, with its code proposed; from "所有类别"
// it keeps the class chosen last time.
TEST_F(GoodsWindowTest, AddingStartsInTheClassPickedInTheTree)
{
    // With csSpbh at 1 the dialog proposes a code.
    csSpbh = QStringLiteral("1");
    const int other = createGoodsClass(1);
    window->FormActivate();
    QString shownClass, shownSn;
    // The texts are copied out while addClick is still running, so the test does not depend on the
    // dialog living longer. openForm is called by hand, as the hook does not show the dialog. The
    // cast is unchecked and relies on addClick opening this dialog and no other.
    answer = [&](QDialog& d) {
        auto& add = static_cast<TF_Spxxgl_Add&>(d);
        add.openForm();
        shownClass = add.tClass->text();
        shownSn = add.tSn->text();
    };
    ASSERT_TRUE(window->TreeGoodsClass->selectNode(2));
    window->addClick();
    EXPECT_EQ(shownClass, QStringLiteral("默认类别"));
    EXPECT_EQ(shownSn, QStringLiteral("20000001"));

    ASSERT_TRUE(window->TreeGoodsClass->selectNode(other));
    window->addClick();
    EXPECT_EQ(shownClass, goodsClass(other).name);
    // A proposed code is the node number followed by seven digits that start at 0000001; node 3
    // gives 30000001.
    EXPECT_EQ(shownSn, QString::number(other) + QStringLiteral("0000001"));

    window->TreeGoodsClass->selectRoot();
    window->addClick();
    EXPECT_EQ(shownClass, goodsClass(other).name);
}

// A class chosen by keyboard in the class panel leaves the cursor on the code, not on 保存(F5).
TEST_F(GoodsWindowTest, ClassChosenByKeyboardLeavesTheCursorOnTheCode)
{
    csSpbh = QStringLiteral("1");
    TF_Spxxgl_Add dialog;
    ASSERT_TRUE(dialog.openForm());
    dialog.show();
    dialog.activateWindow();
    // Activating a window is asynchronous, so the test waits for it before it sends keys and looks
    // at the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.showClassPanel();
    ASSERT_TRUE(dialog.classTree->selectNode(2));
    QTest::keyClick(dialog.classTree, Qt::Key_Return);
    EXPECT_EQ(dialog.tClass->text(), QStringLiteral("默认类别"));
    EXPECT_EQ(dialog.focusWidget(), dialog.tSn);
}

TEST_F(GoodsWindowTest, ClassTreeEditsThroughItsPopup)
{
    window->FormActivate();
    GoodsClassTree* tree = window->TreeGoodsClass;
    ASSERT_TRUE(tree->selectNode(2));
    // The new class becomes the current node, and its number is returned. Its code is the parent's
    // 1000 with 100 appended, hence 1000100.
    const int node = tree->createClassClick();
    EXPECT_EQ(tree->currentNode(), node);
    EXPECT_EQ(tree->currentCode(), QStringLiteral("1000100"));
    EXPECT_EQ(tree->currentName(), QStringLiteral("新类别"));
    tree->currentItem()->setText(0, QStringLiteral("抗生素"));  // what ending the in-place edit does
    // Reading the class back shows that the new text was stored and not merely displayed.
    EXPECT_EQ(goodsClass(node).name, QStringLiteral("抗生素"));

    tree->preparePopup();
    EXPECT_TRUE(tree->actDelete->isEnabled());
    prompt->answers = {Prompt::Answer::No};
    EXPECT_FALSE(tree->deleteClassClick());
    EXPECT_EQ(prompt->entries.last().text, QStringLiteral("您确定要删除当前类别吗?"));
    // goodsClass gives a class that exists its own number as cid and one that does not a cid of 0,
    // so the same lookup serves before and after the deletion.
    EXPECT_EQ(goodsClass(node).cid, node);
    prompt->answers = {Prompt::Answer::Yes};
    EXPECT_TRUE(tree->deleteClassClick());
    EXPECT_EQ(goodsClass(node).cid, 0);
    // Node 2 is the parent of the deleted class, so the tree moves up by one level.
    EXPECT_EQ(tree->currentNode(), 2);

    tree->selectRoot();
    // The actions are enabled or disabled by preparePopup, so it has to run again after the node
    // has changed.
    tree->preparePopup();
    EXPECT_FALSE(tree->actRename->isEnabled());
    EXPECT_FALSE(tree->actDelete->isEnabled());

    // The class name box finds by mnemonic; its button goes back to the root when nothing matches.
    window->findClass(QStringLiteral("mr"), true);
    // Node 2 is 默认类别, found by the first letters of mo ren, typed in lower case.
    EXPECT_EQ(tree->currentNode(), 2);
    window->findClass(QStringLiteral("qqq"), true);
    EXPECT_EQ(tree->currentNode(), 1);
}

TEST_F(GoodsWindowTest, PriceLevelDialogWorksOnTheCurrentGoodsClass)
{
    // One goods in the class and one in its sub-class, both at a sale price of 20, so only the
    // class can make the results differ.
    const int c = createGoodsClass(1), sub = createGoodsClass(c);
    renameGoodsClassTo(c, QStringLiteral("西药"));
    const QVariantMap price{{QStringLiteral("g_sj"), 20.0}};
    addGoodsRow(QStringLiteral("30000001"), QStringLiteral("甲"), goodsClass(c).sn, price);
    addGoodsRow(QStringLiteral("40000001"), QStringLiteral("乙"), goodsClass(sub).sn, price);
    window->FormActivate();
    ASSERT_TRUE(select(QStringLiteral("30000001")));
    QString shownClass;
    answer = [&](QDialog& d) {
        // A cast to a reference throws std::bad_cast if the click opened some other dialog, so the
        // test fails before it reads wrong fields.
        auto& pfj = dynamic_cast<TF_Spxxgl_Pfj&>(d);
        shownClass = pfj.lClass->text();
        pfj.comTarget->setCurrentText(QStringLiteral("三级批发价"));
        pfj.tFactor->setValue(0.9);
        // Started by the key instead of a call, so the F5 shortcut is tested along with the
        // calculation.
        QTest::keyClick(&pfj, Qt::Key_F5);
    };
    window->pfjClick();
    EXPECT_EQ(shownClass, QStringLiteral("西药"));
    // 20 × 0.9 = 18 for the goods of the class itself. The goods of the sub-class keeps 0: the
    // calculation does not reach down the tree, although the list does when a class is picked.
    EXPECT_NEAR(number(QStringLiteral("select g_sj3 from jxc_goods where g_sn='30000001'")), 18, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select g_sj3 from jxc_goods where g_sn='40000001'")), 0, 1e-9);
}

TEST_F(GoodsWindowTest, MnemonicDialogStoresTheTypedCodeUpperCased)
{
    addGoodsRow(QStringLiteral("20000001"), QStringLiteral("甲"), QStringLiteral("1000"), {{QStringLiteral("g_jm"), QStringLiteral("J")}});
    window->FormActivate();
    answer = [&](QDialog& d) {
        auto& jm = dynamic_cast<TF_Spxxgl_JmModi&>(d);
        EXPECT_EQ(jm.tJm->text(), QStringLiteral("J"));
        jm.tJm->clear();
        // Sent as single key events, so what the box does to a key on its way in applies to each
        // character.
        QTest::keyClicks(jm.tJm, QStringLiteral("a'bc"));  // the quote is swallowed as typed
        jm.btnOKClick();
    };
    window->jmClick();
    EXPECT_EQ(value(QStringLiteral("select g_jm from jxc_goods where g_sn='20000001'")), QStringLiteral("ABC"));
    // The list shows the new code without another FormActivate.
    EXPECT_EQ(window->currentText(QStringLiteral("g_jm")), QStringLiteral("ABC"));
}

TEST_F(GoodsWindowTest, LabelsCoverTheCurrentOrEveryListedGoodsWithTheCompany)
{
    companyJc = QStringLiteral("康宁药房");
    addGoodsRow(QStringLiteral("20000001"), QStringLiteral("甲"), QStringLiteral("1000"), {{QStringLiteral("g_sptm"), QStringLiteral("6901")}});
    addGoodsRow(QStringLiteral("20000002"), QStringLiteral("乙"), QStringLiteral("1000"));
    addGoodsRow(QStringLiteral("20000003"), QStringLiteral("丙"), QStringLiteral("1000"), {{QStringLiteral("g_jy"), 1}});
    window->FormActivate();
    ASSERT_TRUE(select(QStringLiteral("20000002")));

    Report one;
    // The second argument chooses between the current goods (false) and all goods in the list
    // (true).
    ASSERT_TRUE(window->prepareLabelReport(one, false));
    ASSERT_EQ(one.data.rows.size(), 1);
    EXPECT_EQ(one.data.value(0, QStringLiteral("g_name")).toString(), QStringLiteral("乙"));
    EXPECT_EQ(one.data.value(0, QStringLiteral("company")).toString(), QStringLiteral("康宁药房"));
    EXPECT_FALSE(one.isEmpty());

    Report all;
    window->tKey->setText(QStringLiteral("甲"));
    // The list as filtered is what counts: one row while 甲 is searched, three once the search is
    // empty and disabled goods are shown.
    ASSERT_TRUE(window->prepareLabelReport(all, true));
    ASSERT_EQ(all.data.rows.size(), 1);
    EXPECT_EQ(all.data.value(0, QStringLiteral("g_sptm")).toString(), QStringLiteral("6901"));
    window->tKey->clear();
    window->chkJy->setChecked(true);
    // The same report is filled again. Three rows and not four show that the earlier row was
    // replaced.
    ASSERT_TRUE(window->prepareLabelReport(all, true));
    EXPECT_EQ(all.data.rows.size(), 3);

    Report info;
    window->prepareGoodsReport(info);
    EXPECT_EQ(info.data.rows.size(), 3);
    EXPECT_EQ(info.title, QStringLiteral("商品基本信息"));
    // No class has been picked in this test, so the heading names the root.
    EXPECT_EQ(info.variable(QStringLiteral("goodsclass")), QStringLiteral("所有类别"));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("goods.xlsx"));
    QString error;
    ASSERT_TRUE(window->exportTo(file, &error)) << error.toStdString();
    QFile xlsx(file);
    ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly));
    // An xlsx file is a zip archive, and such an archive with entries starts with the letters PK.
    // That tells the format without reading the contents.
    EXPECT_EQ(xlsx.read(2), QByteArray("PK"));
}

// ---- the goods dialogs ----

TEST_F(GoodsWindowTest, AddDialogProposesCodesFromTheClassNodeNumber)
{
    csSpbh = QStringLiteral("1");
    TF_Spxxgl_Add dialog;
    ASSERT_TRUE(dialog.openForm());
    EXPECT_EQ(dialog.comDw->currentText(), QStringLiteral("盒"));
    EXPECT_EQ(dialog.tBzq->value(), 24);
    EXPECT_EQ(dialog.dZczrq->date(), QDate::currentDate().addMonths(60));
    // classOKClick takes over the node selected in the tree, so the selection has to come first.
    ASSERT_TRUE(dialog.classTree->selectNode(2));
    ASSERT_TRUE(dialog.classOKClick());
    EXPECT_EQ(dialog.tClass->text(), QStringLiteral("默认类别"));
    EXPECT_EQ(dialog.tSn->text(), QStringLiteral("20000001"));

    dialog.tName->setText(QStringLiteral("板蓝根颗粒"));
    ASSERT_TRUE(dialog.btnOKClick());
    EXPECT_EQ(value(QStringLiteral("select g_name from jxc_goods where g_sn='20000001'")), QStringLiteral("板蓝根颗粒"));
    // Code and node number of the class are stored side by side; joined into one text, a single
    // comparison checks both.
    EXPECT_EQ(value(QStringLiteral("select gc_sn || '/' || gc_cid from jxc_goods where g_sn='20000001'")), QStringLiteral("1000/2"));
    // Ready for the next goods of the same class.
    EXPECT_EQ(dialog.tSn->text(), QStringLiteral("20000002"));
    EXPECT_TRUE(dialog.tName->text().isEmpty());
    EXPECT_EQ(dialog.tClass->text(), QStringLiteral("默认类别"));

    // A class without goods of its own starts at its node number.
    const int node = createGoodsClass(1);  // node 3
    // The class was created without the tree, which has to reload before it can select the new
    // node.
    dialog.classTree->reload();
    ASSERT_TRUE(dialog.classTree->selectNode(node));
    ASSERT_TRUE(dialog.classOKClick());
    EXPECT_EQ(dialog.tSn->text(), QStringLiteral("30000001"));

    // A code the clerk typed is kept when the class changes afterwards; a proposed one follows.
    dialog.tSn->clear();
    // Key events raise the textEdited signal of QLineEdit, which setText does not, so this is the
    // same as a clerk entering the code.
    QTest::keyClicks(dialog.tSn, QStringLiteral("KL9"));
    ASSERT_TRUE(dialog.classTree->selectNode(2));
    ASSERT_TRUE(dialog.classOKClick());
    EXPECT_EQ(dialog.tSn->text(), QStringLiteral("KL9"));
    // An emptied box is open to a proposal again. Goods 20000001 was saved above, so node 2 goes
    // on with 20000002.
    dialog.tSn->clear();
    ASSERT_TRUE(dialog.classOKClick());
    EXPECT_EQ(dialog.tSn->text(), QStringLiteral("20000002"));
    // The box now holds a proposal and not typed text, so the new class replaces it. Nothing has
    // been saved under node 3 yet, which is why it still starts at 30000001.
    ASSERT_TRUE(dialog.classTree->selectNode(node));
    ASSERT_TRUE(dialog.classOKClick());
    EXPECT_EQ(dialog.tSn->text(), QStringLiteral("30000001"));

    // The root is no class to choose.
    dialog.classTree->selectRoot();
    EXPECT_FALSE(dialog.classOKClick());
}

TEST_F(GoodsWindowTest, CodesTypedByHandAndBarcodesFollowingTheCode)
{
    // With csSpbh at 0 no code is proposed. With csTmzdsc at 1 the barcode follows the code, and
    // csTmscff at 0 copies the code as it is.
    csSpbh = QStringLiteral("0");
    csTmzdsc = QStringLiteral("1");
    csTmscff = QStringLiteral("0");
    TF_Spxxgl_Add dialog;
    ASSERT_TRUE(dialog.openForm());
    ASSERT_TRUE(dialog.classTree->selectNode(2));
    Q_EMIT dialog.classTree->nodeActivated(2);  // the click that tells the barcode rule the node
    ASSERT_TRUE(dialog.classOKClick());
    EXPECT_TRUE(dialog.tSn->text().isEmpty());
    QTest::keyClicks(dialog.tSn, QStringLiteral("A1"));
    EXPECT_EQ(dialog.tSptm->text(), QStringLiteral("A1"));
    // Changed while the dialog is open: the setting takes effect at the next key. The code is then
    // A12, and node 2 in front of it makes 2A12.
    csTmscff = QStringLiteral("1");  // node number first
    QTest::keyClicks(dialog.tSn, QStringLiteral("2"));
    EXPECT_EQ(dialog.tSptm->text(), QStringLiteral("2A12"));
    // Once following is off, the barcode keeps 2A12 while the code grows to A123, so the saved row
    // holds two different texts.
    csTmzdsc = QStringLiteral("0");
    QTest::keyClicks(dialog.tSn, QStringLiteral("3"));
    EXPECT_EQ(dialog.tSptm->text(), QStringLiteral("2A12"));

    dialog.tName->setText(QStringLiteral("手工编号"));
    ASSERT_TRUE(dialog.btnOKClick());
    EXPECT_EQ(value(QStringLiteral("select g_sptm from jxc_goods where g_sn='A123'")), QStringLiteral("2A12"));
}

TEST_F(GoodsWindowTest, AddDialogStagesExtrasAndDropsARepeatOfItsOwnBarcode)
{
    csFzdw = QStringLiteral("1");
    TF_Spxxgl_Add dialog;
    // The fixture's hook belongs to the list window, so this dialog gets its own. In a barcode
    // dialog it enters 6977 if the box is empty and confirms; a dialog of another type makes the
    // pointer cast null and is accepted untouched.
    dialog.runModal = [](QDialog& d) {
        if (auto* tm = dynamic_cast<TF_Spxxgl_Tm*>(&d); tm && tm->tSptm->text().isEmpty())
            tm->tSptm->setText(QStringLiteral("6977"));
        if (auto* tm = dynamic_cast<TF_Spxxgl_Tm*>(&d))
            tm->btnOKClick();
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(dialog.openForm());
    ASSERT_TRUE(dialog.classTree->selectNode(2));
    ASSERT_TRUE(dialog.classOKClick());
    dialog.tmAddClick();
    // The extra barcode waits in Q_GoodsTmp, as there is no saved goods yet that it could belong
    // to.
    EXPECT_EQ(dialog.Q_GoodsTmp.rowCount(), 1);
    EXPECT_EQ(dialog.gridTm->footerText(0), QStringLiteral("记录数:1"));
    dialog.tName->setText(QStringLiteral("甲"));
    // Now the goods itself carries 6977 as well. On saving, the extra one is dropped as a repeat,
    // so jxc_goodstm stays empty.
    dialog.tSptm->setText(QStringLiteral("6977"));
    ASSERT_TRUE(dialog.btnOKClick());
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodstm")), 0);
    // The staging rows go even though none was carried over; otherwise the next goods entered in
    // this dialog would inherit them.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodstmp")), 0);
    EXPECT_EQ(dialog.Q_GoodsTmp.rowCount(), 0);
}

TEST_F(GoodsWindowTest, ModifyDialogLocksTheCodeOfGoodsInUseAndSavesItsFields)
{
    addGoodsRow(QStringLiteral("20000001"), QStringLiteral("甲"), QStringLiteral("1000"),
                {{QStringLiteral("g_tclb"), 2}, {QStringLiteral("g_tc"), 5}, {QStringLiteral("g_clxs"), 10},
                 {QStringLiteral("gsp_name"), QStringLiteral("中成药")}, {QStringLiteral("g_zczrq"), QStringLiteral("2031-05-06")},
                 {QStringLiteral("g_pjjj"), 4.5}, {QStringLiteral("g_kc"), 2}});  // in stock: its average stays
    addGoodsRow(QStringLiteral("20000002"), QStringLiteral("乙"), QStringLiteral("1000"));
    // This one row naming 20000001 is what locks its code; 20000002 has no such row.
    execSql(QStringLiteral("insert into jxc_jhsp (g_sn) values ('20000001')"));
    window->FormActivate();
    ASSERT_TRUE(select(QStringLiteral("20000001")));
    // The message after the save is looked for in the status bar of this window. The test does not
    // hand the window to the list, so it has to be open before the save.
    QMainWindow main;
    main.show();

    bool checked = false;
    answer = [&](QDialog& d) {
        auto& modi = dynamic_cast<TF_Spxxgl_Modi&>(d);
        // A failed ASSERT leaves only the lambda and not the test. The flag checked then stays
        // false, and the assertion after modifyClick ends the test.
        ASSERT_TRUE(modi.openForm());
        EXPECT_EQ(modi.tSn->text(), QStringLiteral("20000001"));
        EXPECT_FALSE(modi.tSn->isEnabled());
        EXPECT_EQ(modi.tName->text(), QStringLiteral("甲"));
        EXPECT_EQ(modi.tClass->text(), QStringLiteral("默认类别"));
        // The index equals the stored g_tclb. The value 2 means a ratio, which is why the label
        // reads 提成比例.
        EXPECT_EQ(modi.comTclb->currentIndex(), 2);
        EXPECT_EQ(modi.tTc->value(), 5);
        EXPECT_EQ(modi.lTc->text(), QStringLiteral("提成比例："));
        // A stored g_clxs of 10 shows as a checked box with its figure open for input.
        EXPECT_TRUE(modi.chkCl->isChecked());
        EXPECT_TRUE(modi.tClxs->isEnabled());
        EXPECT_EQ(modi.comGsp->currentText(), QStringLiteral("中成药"));
        EXPECT_EQ(modi.dZczrq->date(), QDate(2031, 5, 6));
        modi.tName->setText(QStringLiteral("甲片"));
        modi.tJj->setValue(8);
        checked = modi.btnOKClick();
    };
    window->modifyClick();
    ASSERT_TRUE(checked);
    // Told in passing, as adding goods is.
    EXPECT_EQ(main.statusBar()->currentMessage(), QStringLiteral("商品已修改：20000001 甲片"));
    EXPECT_EQ(value(QStringLiteral("select g_name from jxc_goods where g_sn='20000001'")), QStringLiteral("甲片"));
    EXPECT_NEAR(number(QStringLiteral("select g_pjjj from jxc_goods where g_sn='20000001'")), 4.5, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select g_jj from jxc_goods where g_sn='20000001'")), 8, 1e-9);
    // The goods is still current after the list has taken in the change.
    EXPECT_EQ(window->currentText(QStringLiteral("g_sn")), QStringLiteral("20000001"));

    // Goods nothing names keep an open code box.
    ASSERT_TRUE(select(QStringLiteral("20000002")));
    answer = [&](QDialog& d) {
        auto& modi = dynamic_cast<TF_Spxxgl_Modi&>(d);
        ASSERT_TRUE(modi.openForm());
        EXPECT_TRUE(modi.tSn->isEnabled());
    };
    window->modifyClick();
}

TEST_F(GoodsWindowTest, APictureTakenForGoodsThatWereNeverSavedIsNotLeftForTheCode)
{
    QTemporaryDir source;
    const QString jpg = source.filePath(QStringLiteral("p.jpg"));
    // The picture is made on the spot, so the test needs no image file of its own. Its folder
    // lives to the end of the test, as it is chosen more than once.
    ASSERT_TRUE(QImage(10, 10, QImage::Format_RGB32).save(jpg, "JPG"));
    TF_Spxxgl_Add dialog;
    dialog.runModal = [&](QDialog& d) {
        auto& pic = dynamic_cast<TF_Spxxgl_Pic&>(d);
        pic.choose(jpg);
        pic.saveClick();
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(dialog.openForm());
    // The picture file goes by the goods code, and no class has been chosen that could give one,
    // so the click ends in a prompt.
    dialog.picClick();
    EXPECT_TRUE(prompt->saw(QStringLiteral("请选择商品类别！")));
    ASSERT_TRUE(dialog.classTree->selectNode(2));
    ASSERT_TRUE(dialog.classOKClick());

    // Saved goods keep their picture.
    dialog.picClick();
    // The file is already there under the proposed code before the goods itself is saved, and so
    // it can be left behind.
    EXPECT_TRUE(QFile::exists(goodsPicturePath(QStringLiteral("20000001"))));
    dialog.tName->setText(QStringLiteral("甲"));
    ASSERT_TRUE(dialog.btnOKClick());
    // The next one is abandoned: its picture goes with it.
    ASSERT_EQ(dialog.tSn->text(), QStringLiteral("20000002"));
    dialog.picClick();
    ASSERT_TRUE(QFile::exists(goodsPicturePath(QStringLiteral("20000002"))));
    // Closing the dialog removes the picture of the unsaved code only. Left in place, it would
    // show up with the next goods that gets 20000002.
    dialog.reject();
    EXPECT_TRUE(QFile::exists(goodsPicturePath(QStringLiteral("20000001"))));
    EXPECT_FALSE(QFile::exists(goodsPicturePath(QStringLiteral("20000002"))));
}

TEST_F(GoodsWindowTest, TheMainWindowOpensTheGoodsListAndTheGspCategories)
{
    // createWindow finds a window by its class name, so the names have to be registered first.
    registerMasterdataWindows();
    for (const auto& [cls, caption] : {std::pair{"TF_Spxxgl", "商品信息管理"}, std::pair{"TF_Gspcs", "GSP参数管理"}}) {
        // Created without a parent, so the smart pointer is the owner and deletes the window after
        // each pass.
        std::unique_ptr<QDialog> w(createWindow(QLatin1String(cls), nullptr));
        ASSERT_NE(w, nullptr) << cls;
        EXPECT_EQ(w->objectName(), QLatin1String(cls));
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(caption));
    }
}

// The list shows its first page before counting: scrolling reads on, the count and the stock
// total (disabled goods left out) follow from the event loop, and a goods beyond the rows read is
// found all the same.
TEST_F(GoodsWindowTest, AListLongerThanAPageCountsAfterItsFirstPage)
{
    // The recursive query counts i from 1 to 250, which gives the codes 20000001 to 20000250 and a
    // stock of 0 to 3 each. Every tenth goods is disabled, 25 in all.
    execSql(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, gc_sn, gc_cid, dw_name, g_kc, g_jy) "
                           "with recursive n(i) as (select 1 union all select i+1 from n where i<250) "
                           "select cast(20000000+i as varchar(16)), '商品' || cast(i as varchar(16)), 'SP', '1000', 2, '盒', i%4, "
                           "case when i%10=0 then 1 else 0 end from n"));
    // The first member lets disabled goods in; the empty rest narrows nothing.
    const GoodsListFilter every{true, {}, {}};
    const int listed = count(QStringLiteral("select count(*) from jxc_goods a join jxc_goodsclass b on b.gc_sn=a.gc_sn where a.g_sn<>'00000000'"));
    // With more than two pages there are still rows unread after one fetchMore, so the jump to the
    // full count can be seen.
    ASSERT_GT(listed, 2 * GoodsListModel::kPageSize);
    GoodsListModel& m = *window->Q_Goods;
    // Connected before setFilter, so the signal cannot slip by unnoticed.
    QSignalSpy came(&m, &GoodsListModel::countChanged);
    m.setFilter(every);
    // While the count is pending, rowCount is the number of rows read so far, which lets a view
    // show the first page at once and fetch more on scrolling.
    EXPECT_TRUE(m.countPending());
    EXPECT_EQ(m.rowCount(), GoodsListModel::kPageSize);
    ASSERT_TRUE(m.canFetchMore({}));
    m.fetchMore({});
    EXPECT_EQ(m.rowCount(), 2 * GoodsListModel::kPageSize);
    // Counted on the side connection, it comes a moment later.
    ASSERT_TRUE(came.wait(10000));
    EXPECT_EQ(came.count(), 1);
    EXPECT_FALSE(m.countPending());
    // From here on rowCount is the full length of the list and no longer the number of rows read.
    EXPECT_EQ(m.rowCount(), listed);
    EXPECT_NEAR(m.stockTotal(), goodsStockTotal(every), 1e-9);
    // A second check with a plain sum that shares no code with goodsStockTotal, so an error common
    // to the model and that function would show.
    EXPECT_NEAR(m.stockTotal(), number(QStringLiteral("select sum(g_kc) from jxc_goods where g_jy=0 and g_sn<>'00000000'")), 1e-9);

    m.setFilter(every);
    // The filter has just been set again and the event loop has not run since, so the count is not
    // in yet. The row looked for lies behind the first page, and rowOfSn settles the count itself
    // before it answers.
    const int last = m.rowOfSn(QStringLiteral("20000250"));
    EXPECT_GT(last, GoodsListModel::kPageSize);
    EXPECT_FALSE(m.countPending());
    EXPECT_EQ(m.valueAt(last, QStringLiteral("g_sn")).toString(), QStringLiteral("20000250"));
    EXPECT_EQ(window->goodsCount(), listed);
}

// Tens of thousands of goods: the list reads a count and the pages in sight, nothing more.
TEST_F(GoodsWindowTest, FiftyThousandGoodsOpenAtOnce)
{
    constexpr int kGoods = 50000;
    execSql(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, gc_sn, gc_cid, dw_name, g_kc, g_jy) "
                           "with recursive n(i) as (select 1 union all select i+1 from n where i<?) "
                           "select cast(20000000+i as varchar(16)), '商品' || cast(i as varchar(16)), 'SP', '1000', 2, '盒', 1, 0 from n"),
            {kGoods});
    // Started after the insert, so the figure covers the opening alone.
    QElapsedTimer timer;
    timer.start();
    window->resize(1100, 640);
    window->show();  // showing runs the opening
    QCoreApplication::processEvents();
    const qint64 shown = timer.elapsed();
    // Times depend on the machine, so they are printed and not asserted. The bound on the rows
    // loaded checks the amount of work instead.
    std::cout << "[ figure ] goods list with " << kGoods << " goods shown in " << shown << " ms\n";
    EXPECT_EQ(window->goodsCount(), kGoods);
    EXPECT_NEAR(window->stockTotal(), kGoods, 1e-6);
    EXPECT_LE(window->Q_Goods->loadedRowCount(), 3 * GoodsListModel::kPageSize);

    // Sorting is the database's; the last goods comes first descending.
    timer.restart();
    window->Q_Goods->sort(0, Qt::DescendingOrder);
    EXPECT_EQ(window->Q_Goods->valueAt(0, QStringLiteral("g_sn")).toString(), QStringLiteral("20050000"));
    // The far end of the list is asked for right after its start, so valueAt has to fetch rows
    // away from those in sight.
    EXPECT_EQ(window->Q_Goods->valueAt(kGoods - 1, QStringLiteral("g_sn")).toString(), QStringLiteral("20000001"));
    // Counting down from 20050000 in row 0, the code 20049990 comes ten rows later.
    EXPECT_EQ(window->Q_Goods->rowOfSn(QStringLiteral("20049990")), 10);
    window->tKey->setText(QStringLiteral("商品4999"));
    // 商品4999 itself and 商品49990 to 商品49999: 1 + 10.
    EXPECT_EQ(window->goodsCount(), 11);
    std::cout << "[ figure ] sort, locate and search took " << timer.elapsed() << " ms\n";
    window->hide();
}

}  // namespace

namespace {

// 所属类别 by keyboard: its "…" takes the focus, a key in the field opens the class chooser (Tab
// still moves on), and the refusal of a goods without class puts the focus back on the field.
TEST_F(GoodsWindowTest, TheClassIsChosenByKeyboardAndItsRefusalReturnsThere)
{
    TF_Spxxgl_Add dialog;
    ASSERT_TRUE(dialog.openForm());
    // A child of a hidden window never counts as visible, so the dialog is shown before the panel
    // is checked.
    dialog.show();
    EXPECT_TRUE(dialog.btnClass->focusPolicy() & Qt::TabFocus);

    dialog.tClass->setFocus();
    QTest::keyClick(dialog.tClass, Qt::Key_Tab);
    EXPECT_FALSE(dialog.pnlClass->isVisible());
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Return, Qt::Key_A}) {
        // Each key starts with the panel closed, or the one opened by the key before would satisfy
        // the check. The key is sent straight to the field, even while the focus is still in the
        // tree.
        dialog.pnlClass->hide();
        QTest::keyClick(dialog.tClass, key);
        EXPECT_TRUE(dialog.pnlClass->isVisible()) << key;
        EXPECT_EQ(dialog.focusWidget(), dialog.classTree) << key;
    }
    dialog.pnlClass->hide();

    // The class is emptied and the name filled, so the refusal can only be about the class.
    dialog.tClass->clear();
    dialog.tName->setText(QStringLiteral("板蓝根颗粒"));
    // The focus is put elsewhere first, so finding it on the class field afterwards shows that the
    // refusal moved it.
    dialog.tName->setFocus();
    EXPECT_FALSE(dialog.btnOKClick());
    EXPECT_EQ(prompt->last()->text, QStringLiteral("类别名称必须填写！"));
    EXPECT_EQ(dialog.focusWidget(), dialog.tClass);
}

}  // namespace
