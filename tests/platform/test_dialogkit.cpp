#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "platform/dberror.h"
#include "platform/dialogkit.h"
#include "platform/donenote.h"
#include "platform/listkeys.h"
#include "platform/prompt.h"
#include "platform/screenfit.h"
#include "platform/report/listreport.h"
#include "platform/report/reportrender.h"
#include "tests/platform/reporttestutil.h"
#include "tests/support/focuschain.h"
#include "tests/support/scriptedprompt.h"

namespace {

// A small dialog as the kit's users build one: two fields over OK and Cancel.
class Sample : public KeyedDialog {
public:
    Sample()
    {
        name = makeEdit(this, "tName", 4);
        note = makeEdit(this, "tNote", 0, [](QChar c) { return c == QLatin1Char('%'); });
        auto* form = new QGridLayout;
        addField(form, 0, 0, QStringLiteral("名称："), name);
        addField(form, 1, 0, QStringLiteral("备注："), note);
        ok = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
        cancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
        layOutOkCancel(form, ok, cancel);
        connect(ok, &QPushButton::clicked, this, [this] {
            ++okClicks;
            acceptSaved(save);
        });
    }
    QLineEdit* name;
    QLineEdit* note;
    QPushButton* ok;
    QPushButton* cancel;
    int okClicks = 0;
    std::function<QString()> save = [] { return QString(); };
};

// The dialog's result after the key reaches `target` (the dialog or one of its fields); -1: none.
int press(QWidget* target, int key)
{
    auto* dialog = qobject_cast<QDialog*>(target->window());
    dialog->setResult(-1);
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
    return dialog->result();
}

}  // namespace

// Keys click their buttons, from the dialog or from a field that does not take the key itself;
// a disabled or hidden button ignores its key.
TEST(DialogKit, KeysPressTheirButtonsUnlessDisabledOrHidden)
{
    ScriptedPrompt prompt;
    struct Case {
        const char* what;
        int key;
        bool fromField;
        std::function<void(Sample&)> arrange;
        int result;
        int okClicks;
    };
    const Case cases[] = {
        {"F5 on OK", Qt::Key_F5, false, [](Sample&) {}, QDialog::Accepted, 1},
        {"F5 from a field", Qt::Key_F5, true, [](Sample&) {}, QDialog::Accepted, 1},
        {"F5 on a disabled OK", Qt::Key_F5, false, [](Sample& s) { s.ok->setEnabled(false); }, -1, 0},
        {"F5 on a hidden OK", Qt::Key_F5, false, [](Sample& s) { s.ok->hide(); }, -1, 0},
        {"Esc on Cancel", Qt::Key_Escape, false, [](Sample&) {}, QDialog::Rejected, 0},
        {"Esc from a field", Qt::Key_Escape, true, [](Sample&) {}, QDialog::Rejected, 0},
        {"Esc on a disabled Cancel", Qt::Key_Escape, false, [](Sample& s) { s.cancel->setEnabled(false); }, -1, 0},
        {"another key", Qt::Key_F3, false, [](Sample&) {}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sample s;
        c.arrange(s);
        EXPECT_EQ(press(c.fromField ? static_cast<QWidget*>(s.name) : &s, c.key), c.result);
        EXPECT_EQ(s.okClicks, c.okClicks);
    }
    EXPECT_TRUE(prompt.entries.isEmpty());
}

// Further keys, a swallowed key, and Enter moving on.
TEST(DialogKit, BoundKeysAndEnter)
{
    Sample s;
    QPushButton* query = makeButton(&s, "btnQuery", QStringLiteral("查询(F2)"));
    int queries = 0, actions = 0;
    QObject::connect(query, &QPushButton::clicked, &s, [&] { ++queries; });
    s.bindKey(Qt::Key_F2, query);
    s.bindKey(Qt::Key_F6, [&] { ++actions; });
    press(&s, Qt::Key_F2);
    press(s.note, Qt::Key_F6);
    EXPECT_EQ(queries, 1);
    EXPECT_EQ(actions, 1);

    // An empty action takes Esc away: the lock screen cannot be left by it.
    s.bindKey(Qt::Key_Escape, std::function<void()>());
    EXPECT_EQ(press(&s, Qt::Key_Escape), -1);

    s.show();
    s.name->setFocus();
    QCoreApplication::processEvents();
    s.setEnterMovesFocus(true);
    press(s.name, Qt::Key_Return);
    EXPECT_EQ(s.focusWidget(), s.note);
    EXPECT_EQ(s.okClicks, 0);
}

// Enter confirms as F5 does, unless the dialog moves on with it, a list or a box that looks up on
// Enter keeps it for itself, or another button has the focus (which Enter then presses).
TEST(DialogKit, EnterConfirmsWhereNothingElseTakesIt)
{
    struct Case {
        const char* what;
        std::function<QWidget*(Sample&)> focus;  // where Enter is pressed
        int result;
        int okClicks;
        int queries;
    };
    const Case cases[] = {
        {"from a field", [](Sample& s) { return s.name; }, QDialog::Accepted, 1, 0},
        {"from a check box", [](Sample& s) { return s.findChild<QCheckBox*>(); }, QDialog::Accepted, 1, 0},
        {"with OK disabled", [](Sample& s) { s.ok->setEnabled(false); return s.name; }, -1, 0, 0},
        {"from a list", [](Sample& s) { return s.findChild<QListWidget*>(); }, -1, 0, 0},
        {"from another button", [](Sample& s) { return s.findChild<QPushButton*>(QStringLiteral("btnQuery")); }, -1, 0, 1},
        {"set to move on", [](Sample& s) { s.setEnterMovesFocus(true); return s.name; }, -1, 0, 0},
        // A card or key looked up on Enter: the operator sees what was found before anything is confirmed.
        {"from a box that looks up on Enter",
         [](Sample& s) {
             QObject::connect(s.note, &QLineEdit::returnPressed, s.findChild<QPushButton*>(QStringLiteral("btnQuery")), &QPushButton::click);
             return s.note;
         },
         -1, 0, 1},
        {"from an editable combo",
         [](Sample& s) {
             QComboBox* combo = makeCombo(&s, "comKind", true);
             s.layout()->addWidget(combo);
             return combo->lineEdit();
         },
         QDialog::Accepted, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sample s;
        auto* check = new QCheckBox(QStringLiteral("禁用"), &s);
        auto* list = new QListWidget(&s);
        list->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
        QPushButton* query = makeButton(&s, "btnQuery", QStringLiteral("查询"));
        int queries = 0;
        QObject::connect(query, &QPushButton::clicked, &s, [&] { ++queries; });
        for (QWidget* w : {static_cast<QWidget*>(check), static_cast<QWidget*>(list), static_cast<QWidget*>(query)})
            s.layout()->addWidget(w);
        s.show();
        QWidget* target = c.focus(s);
        target->setFocus();
        EXPECT_EQ(press(target, Qt::Key_Return), c.result);
        EXPECT_EQ(s.okClicks, c.okClicks);
        EXPECT_EQ(queries, c.queries);
    }
}

// Every key a button answers stands in its caption: binding adds a missing one.
TEST(DialogKit, BoundKeysStandInTheirCaptions)
{
    struct Case {
        QString caption;
        int key;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("加入所选商品"), Qt::Key_F8, QStringLiteral("加入所选商品(F8)")},
        {QStringLiteral("确定(F5)"), Qt::Key_F5, QStringLiteral("确定(F5)")},
        {QStringLiteral("删除(Del)"), Qt::Key_Delete, QStringLiteral("删除(Del)")},
        {QStringLiteral("退出"), Qt::Key_Escape, QStringLiteral("退出(Esc)")},
        {QStringLiteral("取消(ESC)"), Qt::Key_Escape, QStringLiteral("取消(ESC)")},
        {QStringLiteral("查询(F10)"), Qt::Key_F1, QStringLiteral("查询(F10)(F1)")},
        {QStringLiteral("确定"), Qt::Key_Return, QStringLiteral("确定")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        Sample s;
        QPushButton* b = makeButton(&s, "btn", c.caption);
        s.bindKey(c.key, b);
        EXPECT_EQ(b->text(), c.shown);
    }
}

// Tab follows the layout, not the order the fields were made in; a dialog opens on its first
// field, again after it was left elsewhere unless a field was chosen for the show, and Down in a
// search box enters the list below it.
TEST(DialogKit, TabFollowsTheLayoutAndTheFirstFieldHasTheFocus)
{
    KeyedDialog d;
    auto* grid = new QGridLayout;
    QLineEdit* bottomRight = makeEdit(&d, "bottomRight", 0);
    QLineEdit* topLeft = makeEdit(&d, "topLeft", 0);
    QLineEdit* bottomLeft = makeEdit(&d, "bottomLeft", 0);
    QLineEdit* shown = makeEdit(&d, "shown", 0);
    shown->setReadOnly(true);  // a value shown, filled by its button
    QLineEdit* topRight = makeEdit(&d, "topRight", 0);
    QListWidget* list = new QListWidget(&d);
    list->setObjectName(QStringLiteral("list"));
    list->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    QPushButton* ok = makeButton(&d, "btnOk", QStringLiteral("确定(F5)"));
    QPushButton* cancel = makeButton(&d, "btnCancel", QStringLiteral("取消(Esc)"));
    grid->addWidget(shown, 0, 0, 1, 2);
    addField(grid, 2, 1, QStringLiteral("丁："), bottomRight);
    addField(grid, 1, 0, QStringLiteral("甲："), topLeft);
    addField(grid, 2, 0, QStringLiteral("丙："), bottomLeft);
    addField(grid, 1, 1, QStringLiteral("乙："), topRight);
    grid->addWidget(list, 3, 0, 1, 4);
    d.layOutOkCancel(grid, ok, cancel);

    d.show();
    EXPECT_EQ(d.focusWidget(), topLeft);
    EXPECT_EQ(tabChain(&d), (QStringList{QStringLiteral("topLeft"), QStringLiteral("topRight"), QStringLiteral("bottomLeft"),
                                         QStringLiteral("bottomRight"), QStringLiteral("list"), QStringLiteral("btnOk"),
                                         QStringLiteral("btnCancel"), QStringLiteral("shown")}));

    bottomRight->setFocus();
    d.hide();
    d.show();
    EXPECT_EQ(d.focusWidget(), topLeft);
    // A field chosen for the next show stays chosen, even the one left focused at the last close.
    bottomRight->setFocus();
    d.hide();
    bottomRight->setFocus();
    d.show();
    EXPECT_EQ(d.focusWidget(), bottomRight);
    bottomLeft->setFocus();
    d.focusFirstField();
    EXPECT_EQ(d.focusWidget(), topLeft);

    // Down from the last box before the list goes into it, on its first row.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(bottomRight, &down);
    EXPECT_EQ(d.focusWidget(), list);
    EXPECT_EQ(list->currentRow(), 0);
    // A box with another field before the list keeps Down to itself.
    topLeft->setFocus();
    QCoreApplication::sendEvent(topLeft, &down);
    EXPECT_EQ(d.focusWidget(), topLeft);
}

// A date box is one Tab stop, both ways, and text that makes no date leaves the date alone.
TEST(DialogKit, DateBoxesTakeOneTabAndKeepTheirDateAgainstBadText)
{
    KeyedDialog d;
    auto* grid = new QGridLayout;
    QLineEdit* before = makeEdit(&d, "before", 0);
    QDateEdit* date = makeDateEdit(&d, "date", QDate(2026, 3, 15));
    QLineEdit* after = makeEdit(&d, "after", 0);
    addField(grid, 0, 0, QStringLiteral("甲："), before);
    addField(grid, 1, 0, QStringLiteral("日期："), date);
    addField(grid, 2, 0, QStringLiteral("乙："), after);
    d.layOutOkCancel(grid, nullptr, nullptr);
    d.show();

    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(fieldName(d.focusWidget()), QStringLiteral("date"));
    QTest::keyClick(date, Qt::Key_Tab);
    EXPECT_EQ(fieldName(d.focusWidget()), QStringLiteral("after"));
    QTest::keyClick(after, Qt::Key_Backtab);
    ASSERT_EQ(fieldName(d.focusWidget()), QStringLiteral("date"));
    QTest::keyClick(date, Qt::Key_Backtab);
    EXPECT_EQ(fieldName(d.focusWidget()), QStringLiteral("before"));

    // A year half typed and left: the date stays, rather than jumping to the nearest one.
    date->setFocus();
    date->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(date, QStringLiteral("2"));
    QTest::keyClick(date, Qt::Key_Tab);
    EXPECT_EQ(fieldName(d.focusWidget()), QStringLiteral("after"));
    EXPECT_EQ(date->date(), QDate(2026, 3, 15));
}

// Ctrl+Tab switches the tabs around a date box as from any other field, both ways.
TEST(DialogKit, CtrlTabLeavesADateBoxForTheNextTab)
{
    KeyedDialog d;
    auto* tabs = new QTabWidget(&d);
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    QDateEdit* date = makeDateEdit(page, "date", QDate(2026, 3, 15));
    addField(grid, 0, 0, QStringLiteral("日期："), date);
    tabs->addTab(page, QStringLiteral("甲"));
    tabs->addTab(new QWidget, QStringLiteral("乙"));
    tabs->addTab(new QWidget, QStringLiteral("丙"));
    auto* box = new QVBoxLayout(&d);
    box->addWidget(tabs);
    d.show();
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 1);
    tabs->setCurrentIndex(0);
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(date->date(), QDate(2026, 3, 15));
}

// A list window's keys are the document windows' own; Del deletes from the list but not from a
// text box, which keeps Del for its text.
TEST(DialogKit, ListKeysPressTheListButtons)
{
    KeyedDialog d;
    QLineEdit* key = makeEdit(&d, "tKey", 0);
    auto* list = new QListWidget(&d);
    list->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    QHash<QString, int> clicks;
    const auto button = [&](const char* name, const QString& text) {
        QPushButton* b = makeButton(&d, name, text);
        QObject::connect(b, &QPushButton::clicked, &d, [&clicks, name] { ++clicks[QLatin1String(name)]; });
        return b;
    };
    QPushButton* search = button("search", QStringLiteral("查询"));
    QPushButton* add = button("add", QStringLiteral("增加"));
    QPushButton* modify = button("modify", QStringLiteral("修改"));
    QPushButton* remove = button("remove", QStringLiteral("删除"));
    auto* box = new QVBoxLayout(&d);
    for (QWidget* w : std::initializer_list<QWidget*>{key, list, search, add, modify, remove})
        box->addWidget(w);
    bindListKeys(d, {.search = search, .add = add, .modify = modify, .remove = remove});
    EXPECT_EQ(add->text(), QStringLiteral("增加(F8)"));
    EXPECT_EQ(remove->text(), QStringLiteral("删除(Del)"));
    d.show();
    list->setFocus();
    const auto send = [](QWidget* to, int k) {
        QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(to, &event);
    };
    for (int k : {Qt::Key_F2, Qt::Key_F8, Qt::Key_F9, Qt::Key_Delete})
        send(list, k);
    key->setText(QStringLiteral("abc"));
    key->setFocus();
    key->setCursorPosition(0);
    send(key, Qt::Key_Delete);
    EXPECT_EQ(key->text(), QStringLiteral("bc"));
    EXPECT_EQ(clicks, (QHash<QString, int>{{QStringLiteral("search"), 1}, {QStringLiteral("add"), 1}, {QStringLiteral("modify"), 1},
                                           {QStringLiteral("remove"), 1}}));
}

// A success is told in the status bar of the main window a dialog belongs to, or of the
// program's main window for a dialog without one; no box is shown.
TEST(DialogKit, SuccessesAreToldInTheStatusBar)
{
    ScriptedPrompt prompt;
    QMainWindow main;
    main.show();
    QDialog child(&main);
    Prompt::done(QStringLiteral("保存成功"), &child);
    EXPECT_EQ(main.statusBar()->currentMessage(), QStringLiteral("保存成功"));
    QDialog alone;
    Prompt::done(QStringLiteral("审核成功"), &alone);
    EXPECT_EQ(main.statusBar()->currentMessage(), QStringLiteral("审核成功"));
    EXPECT_TRUE(prompt.entries.isEmpty());
}

// A window larger than the screen opens whole on it, its least size lowered where it must be; one
// placed below the bottom moves up; one that fits is left alone.
TEST(DialogKit, WindowsFitTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog big;
    big.setMinimumSize(area.width() + 100, area.height() + 50);
    big.resize(area.width() + 300, area.height() + 200);
    fitToScreen(&big);
    EXPECT_LE(big.width(), area.width());
    EXPECT_LE(big.height() + 30, area.height());
    EXPECT_LE(big.minimumHeight(), big.height());

    QDialog low;
    low.resize(200, 150);
    low.move(area.left() + 10, area.bottom() - 20);
    fitToScreen(&low);
    EXPECT_EQ(low.size(), QSize(200, 150));
    EXPECT_LE(low.pos().y() + low.height() + 30, area.bottom() + 1);
    EXPECT_EQ(low.pos().x(), area.left() + 10);

    QDialog small;
    small.resize(300, 200);
    fitToScreen(&small);
    EXPECT_EQ(small.size(), QSize(300, 200));
}

// Saving: a refusal or a database failure is told and the dialog stays; the OK button is off while
// the save runs, so F5 pressed meanwhile (say while a prompt waits) does not save twice.
TEST(DialogKit, AcceptSavedTellsRefusalsAndGuardsAgainstASecondSave)
{
    ScriptedPrompt prompt;
    Sample s;
    int saves = 0;
    s.save = [&] {
        ++saves;
        EXPECT_FALSE(s.ok->isEnabled());
        press(&s, Qt::Key_F5);
        return QStringLiteral("名称不能为空！");
    };
    EXPECT_EQ(press(&s, Qt::Key_F5), -1);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(s.ok->isEnabled());
    ASSERT_EQ(prompt.entries.size(), 1);
    EXPECT_EQ(prompt.entries[0].kind, Prompt::Kind::Information);
    EXPECT_EQ(prompt.entries[0].title, QStringLiteral("系统提示"));
    EXPECT_EQ(prompt.entries[0].text, QStringLiteral("名称不能为空！"));

    s.save = []() -> QString { throw DbError(QStringLiteral("value too long")); };
    EXPECT_EQ(press(&s, Qt::Key_F5), -1);
    ASSERT_EQ(prompt.entries.size(), 2);
    EXPECT_EQ(prompt.entries[1].kind, Prompt::Kind::Error);
    EXPECT_TRUE(s.ok->isEnabled());

    // A button the dialog had switched off stays off after the save.
    s.save = [] { return QString(); };
    s.ok->setEnabled(false);
    EXPECT_TRUE(s.acceptSaved(s.save));
    EXPECT_EQ(s.result(), QDialog::Accepted);
    EXPECT_FALSE(s.ok->isEnabled());
}

// The factories: lengths and swallowed characters hold for typing, dates show as stored, buttons
// never become the default.
TEST(DialogKit, FactoriesMakeFieldsThatKeepTheirLimits)
{
    Sample s;
    s.show();
    QTest::keyClicks(s.name, QStringLiteral("abcdef"));
    EXPECT_EQ(s.name->text(), QStringLiteral("abcd"));
    QTest::keyClicks(s.note, QStringLiteral("5%off"));
    EXPECT_EQ(s.note->text(), QStringLiteral("5off"));
    EXPECT_FALSE(s.ok->autoDefault());

    QDateEdit* d = makeDateEdit(&s, "dDate", QDate(2026, 3, 9));
    EXPECT_EQ(d->text(), QStringLiteral("2026-03-09"));
    EXPECT_EQ(makeDateEdit(&s, "dToday")->date(), QDate::currentDate());
    QComboBox* c = makeCombo(&s, "comType", true, 3);
    QTest::keyClicks(c->lineEdit(), QStringLiteral("wxyz"));
    EXPECT_EQ(c->currentText(), QStringLiteral("wxy"));
    EXPECT_TRUE(makeCheckBox(&s, "chk", QStringLiteral("禁用"), true)->isChecked());
    EXPECT_EQ(s.findChild<QLineEdit*>(QStringLiteral("tName")), s.name);
}

// The column-list report: captions, cells and totals over the paper width; footer texts last.
TEST(DialogKit, ListReportPrintsTheColumnsWithTotals)
{
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("g_name"), QStringLiteral("sl"), QStringLiteral("je")});
    const QList<QVariantList> rows{{QStringLiteral("阿莫西林胶囊"), 3, 12.5}, {QStringLiteral("板蓝根颗粒"), 2, 7.25}};
    for (const QVariantList& r : rows) {
        QList<QStandardItem*> items;
        for (const QVariant& v : r) {
            auto* item = new QStandardItem;
            item->setData(v, Qt::EditRole);
            items << item;
        }
        model.appendRow(items);
    }

    ListReport setup;
    setup.title = QStringLiteral("商品清单");
    setup.subtitle = QStringLiteral("仓库：[ck]");
    setup.rightNote = QStringLiteral("打印人：[who]");
    setup.columns = {{"商品名称", "g_name", 30}, {"数量", "sl", 10, 0}, {"金额", "je", 10, 2, true}};
    setup.footer = {QStringLiteral("记录数：[ROWS]"), QStringLiteral("数量合计：[sum(data.sl)]")};
    Report report = buildListReport(setup);
    report.setVariable(QStringLiteral("ck"), QStringLiteral("总仓"));
    report.setVariable(QStringLiteral("who"), QStringLiteral("张三"));
    report.data = reportData(model);

    EXPECT_EQ(report.title, QStringLiteral("商品清单"));
    ASSERT_EQ(report.data.rows.size(), 2);
    EXPECT_EQ(report.data.value(1, QStringLiteral("g_name")).toString(), QStringLiteral("板蓝根颗粒"));
    const ReportBand* detail = report.band(ReportBandKind::Detail);
    const ReportBand* summary = report.band(ReportBandKind::Summary);
    ASSERT_TRUE(detail && summary);
    ASSERT_EQ(detail->objects.size(), 3u);
    // Shares 30:10:10 over the 190 mm line of portrait A4.
    EXPECT_NEAR(detail->objects[0].rect.width(), 114, 0.01);
    EXPECT_NEAR(detail->objects[2].rect.right(), 190, 0.01);

    ReportRenderer renderer(report);
    EXPECT_EQ(renderer.evaluate(report.band(ReportBandKind::Title)->objects.at(1), -1), QStringLiteral("仓库：总仓"));
    EXPECT_EQ(renderer.evaluate(detail->objects[2], 0), QStringLiteral("12.50"));
    EXPECT_EQ(renderer.evaluate(summary->objects[0], -1), QStringLiteral("合计"));
    EXPECT_EQ(renderer.evaluate(summary->objects[2], -1), QStringLiteral("19.75"));
    EXPECT_EQ(renderer.evaluate(summary->objects.back(), -1), QStringLiteral("数量合计：5.00"));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    QString error;
    ASSERT_TRUE(ReportOutput::toPdf(report, pdf, &error)) << error.toStdString();
    const QString text = ReportTestUtil::pdfText(pdf);
    for (const char* shown : {"商品清单", "打印人：张三", "阿莫西林胶囊", "19.75", "记录数：2", "第1页 共1页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;

    // Millimetre widths stay as given when the report does not stretch.
    setup.stretch = false;
    EXPECT_NEAR(buildListReport(setup).band(ReportBandKind::Detail)->objects[0].rect.width(), 30, 0.01);
}
