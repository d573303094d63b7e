/*
 * Lists the account sets and lets the operator add, change, delete, back up and restore them.
 * TF_Ztgl reads the sets into m_sets and, in the same order, into the grid's model, so a grid row
 * number is also an index into m_sets. It passes a set to a child window through setSet before
 * running it modally, and the child does the database work when OK is pressed. After adding,
 * changing or deleting, the list is read again. The child windows are made once and reused, so
 * setSet must reset whatever the last use left behind.
 */
#include "admin/ztgl.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/backup.h"
#include "core/db/datamodule.h"
#include "platform/asknofirst.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/listkeys.h"
#include "core/db/datafile.h"
#include "platform/progressbox.h"

// One class serves both adding and changing; m_modify selects the names, what setSet shows and
// what OK does.
TF_Ztgl_Add::TF_Ztgl_Add(QWidget* parent, bool modify) : KeyedDialog(parent), m_modify(modify)
{
    setObjectName(modify ? QStringLiteral("TF_Ztgl_Modi") : QStringLiteral("TF_Ztgl_Add"));
    setWindowTitle(modify ? QStringLiteral("修改帐套") : QStringLiteral("建立新帐套"));
    auto* grid = new QGridLayout;
    tname = makeEdit(this, "tname", 32, isSwallowedKey);
    tnote = makeEdit(this, "tnote", 32, isSwallowedKey);
    tname->setMinimumWidth(240);
    addField(grid, 0, 0, QStringLiteral("帐套名称："), tname);
    addField(grid, 1, 0, QStringLiteral("帐套备注："), tnote);
    // Both radio buttons have this window as parent, so Qt makes them exclusive: checking one
    // unchecks the other.
    chkDefault = new QRadioButton(QStringLiteral("默认帐套"), this);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));
    chkForbid = new QRadioButton(QStringLiteral("禁用帐套"), this);
    chkForbid->setObjectName(QStringLiteral("chkForbid"));
    auto* choice = new QHBoxLayout;
    choice->addWidget(chkDefault);
    choice->addWidget(chkForbid);
    choice->addStretch();
    grid->addLayout(choice, 2, 1);
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
    layOutOkCancel(grid, btnOk, btnCancel);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    // An exclusive pair may start with neither button on; from here on exactly one is checked.
    chkDefault->setChecked(true);
}

void TF_Ztgl_Add::setSet(const AccountSet& set)
{
    m_set = set;
    tname->setText(set.name);
    tnote->setText(set.note);
    // This condition and the next are exact opposites, so one button always ends up on. A set
    // marked both default and forbidden shows as default, one only forbidden shows as forbidden,
    // and one that is neither shows as default. Qt ignores unchecking the button that is on, so it
    // is the call with true that moves the choice.
    chkDefault->setChecked(!m_modify || set.isDefault || !set.forbid);
    chkForbid->setChecked(m_modify && set.forbid && !set.isDefault);
    // The built-in set keeps its name and may only become the default.
    const bool builtIn = m_modify && set.sn == kBuiltInSet;
    // Set in both directions, because the window is reused: after the built-in set, the next one
    // needs its fields enabled again.
    tname->setEnabled(!builtIn);
    tnote->setEnabled(!builtIn);
    chkForbid->setEnabled(!builtIn);
}

// A change finds its set by the number kept in m_set, so the name itself can be edited. When
// adding, the progress box exists only inside the function passed to acceptSaved and is gone once
// that returns.
bool TF_Ztgl_Add::btnOkClick()
{
    return acceptSaved([this] {
        if (m_modify)
            return modifyAccountSet(m_set.sn, tname->text(), tnote->text(), chkDefault->isChecked(), chkForbid->isChecked());
        // The copy is kept only when whole: a stop leaves no set behind.
        ProgressBox box(this, QStringLiteral("正在复制帐套数据…"), true);
        return addAccountSet(tname->text(), tnote->text(), chkDefault->isChecked(), chkForbid->isChecked(), box.progress());
    });
}

// One class serves both directions. With m_restore the path names a backup file to read; without
// it, a folder to write to, which is why the browse button opens a different dialog for each.
TF_Ztgl_BackUp::TF_Ztgl_BackUp(QWidget* parent, bool restore) : KeyedDialog(parent), m_restore(restore)
{
    setObjectName(restore ? QStringLiteral("TF_Ztgl_Restore") : QStringLiteral("TF_Ztgl_BackUp"));
    setWindowTitle(restore ? QStringLiteral("从备份文件恢复帐套数据") : QStringLiteral("帐套数据备份到文件"));
    auto* info = new QGroupBox(QStringLiteral("帐套信息"), this);
    auto* ig = new QGridLayout(info);
    lblName = makeValueLabel(info);
    lblNote = makeValueLabel(info);
    addField(ig, 0, 0, QStringLiteral("帐套名称："), lblName);
    addField(ig, 1, 0, QStringLiteral("帐套备注："), lblNote);
    auto* grid = new QGridLayout;
    tPath = makeEdit(this, "tPath", 0);
    tPath->setMinimumWidth(320);
    btnPath = makeButton(this, "btnPath", QStringLiteral("..."));
    addField(grid, 0, 0, QStringLiteral("备份位置："), tPath);
    grid->addWidget(btnPath, 0, 2);
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progress"));
    addField(grid, 1, 0, QStringLiteral("备份进度："), progress, 2);
    auto* body = new QVBoxLayout;
    body->addWidget(info);
    body->addLayout(grid);
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnOk, btnExit);
    setLayout(body);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnPath, &QPushButton::clicked, this, [this] {
        const QString path = m_restore ? Prompt::openFile(QStringLiteral("打开"), tPath->text(), {}, this)
                                       : Prompt::chooseDirectory(QStringLiteral("选择备份目录"), tPath->text(), this);
        // A cancelled dialog gives an empty path, which must not wipe out what was typed.
        if (!path.isEmpty())
            tPath->setText(path);
    });
}

// Clears the path and the bar of the previous run, so that a path chosen for one set is not
// carried over to another.
void TF_Ztgl_BackUp::setSet(const AccountSet& set)
{
    m_set = set;
    lblName->setText(set.name);
    lblNote->setText(set.note);
    tPath->clear();
    progress->setValue(0);
}

bool TF_Ztgl_BackUp::btnOkClick()
{
    const QString path = tPath->text().trimmed();
    if (path.isEmpty()) {
        Prompt::info(m_restore ? QStringLiteral("恢复路径必须填写！") : QStringLiteral("备份路径必须填写！"), Prompt::kSystemTitle, this);
        return false;
    }
    // Disabled during the run so that a second press cannot start another. backUp and restore
    // report a DbError themselves and return false, so the button is enabled again after such a
    // failure, and the window stays open with its path for another try.
    btnOk->setEnabled(false);
    const bool done = m_restore ? restore(path) : backUp(path);
    btnOk->setEnabled(true);
    if (done)
        accept();
    return done;
}

// Writes the set to the folder and reports the outcome itself. The progress box belongs to the try
// block, so it is destroyed before either message appears.
bool TF_Ztgl_BackUp::backUp(const QString& folder)
{
    try {
        ProgressBox box(this, QStringLiteral("正在备份帐套数据…"), true);
        backupAccountSet(m_set, folder, box.progress());
    } catch (const DbError& e) {
        Prompt::error(kBackupFailedText + QLatin1Char('\n') + e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    // The bar in this window only jumps to the end; progress during the run goes to the box.
    progress->setValue(100);
    Prompt::info(QStringLiteral("备份完成！"), Prompt::kSystemTitle, this);
    return true;
}

// Works in three steps: check the file, ask the operator, replace the data. Nothing is replaced
// before the answer, and an unsuitable file is turned down before the question is put. A file that
// does not fit comes back as a refusal text, while a failure during the check arrives as a
// DbError.
bool TF_Ztgl_BackUp::restore(const QString& file)
{
    // Checked once: the restore trusts this check while the file stays as it was.
    CheckedBackup checked;
    try {
        ProgressBox box(this, kCheckingBackupStep, true);
        checked = checkAccountSetBackup(m_set, file, box.progress());
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    if (!checked.refusal.isEmpty()) {
        Prompt::warning(checked.refusal, Prompt::kSystemTitle, this);
        return false;
    }
    // The set's data is replaced whole: asked first, as the restore of the data in use is.
    if (!Prompt::yesNoNoFirst(kSetRestoreQuestion, Prompt::kInfoTitle, this))
        return false;
    try {
        // Whether this run can be stopped is up to the data store, unlike the check above, which
        // is always started as stoppable.
        ProgressBox box(this, kRestoringSetStep, DataFile::store().restoreCanStop());
        restoreAccountSet(m_set, checked, box.progress());
    } catch (const DbError& e) {
        Prompt::error(kRestoreFailedText + QLatin1Char('\n') + e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    progress->setValue(100);
    Prompt::info(kRestoreDoneText, Prompt::kSystemTitle, this);
    return true;
}

TF_Ztgl::TF_Ztgl(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Ztgl"));
    setWindowTitle(QStringLiteral("帐套管理"));
    resize(640, 420);
    cxGrid1 = new DataGrid(this);
    cxGrid1->setModel(&QueryXtzt);
    cxGrid1->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("合计："));
    btnAdd = makeButton(this, "btnAdd", QStringLiteral("增加"));
    btnModi = makeButton(this, "btnModi", QStringLiteral("修改"));
    btnBackUp = makeButton(this, "btnBackUp", QStringLiteral("备份恢复"));
    // The button itself has no click handler: it opens this menu, and the two entries do the work.
    auto* backUpMenu = new QMenu(btnBackUp);
    backUpMenu->addAction(QStringLiteral("备份帐套数据到文件(&Y)"), this, [this] { btnBackUpClick(); });
    backUpMenu->addAction(QStringLiteral("从帐套备份文件恢复数据(&Z)"), this, [this] { btnRestoreClick(); });
    btnBackUp->setMenu(backUpMenu);
    btnDelete = makeButton(this, "btnDelete", QStringLiteral("删除"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnModi, btnBackUp, btnDelete})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnExit);
    auto* box = new QVBoxLayout(this);
    box->addLayout(buttons);
    box->addWidget(cxGrid1, 1);
    setOkCancelButtons(nullptr, btnExit);
    bindListKeys(*this, {.add = btnAdd, .modify = btnModi, .remove = btnDelete});
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { btnModiClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    // A double click makes its row the current one, which is the row btnModiClick reads through
    // selected().
    connect(cxGrid1->view(), &QTableView::doubleClicked, this, [this] { btnModiClick(); });
}

// Filled before the base class handles the event, and again at each showing, so changes made while
// the window was hidden appear.
void TF_Ztgl::showEvent(QShowEvent* event)
{
    FormActivate();
    KeyedDialog::showEvent(event);
}

// A catalogue that cannot be opened is reported, but refresh still runs, so the grid gets its
// headers and its content is settled there.
void TF_Ztgl::FormActivate()
{
    try {
        openCatalogue();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    refresh();
}

void TF_Ztgl::refresh()
{
    // clear() removes the header labels along with the rows, so they are set again each time.
    QueryXtzt.clear();
    QueryXtzt.setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("帐套名称"), QStringLiteral("默认帐套"),
                                         QStringLiteral("是否禁用"), QStringLiteral("备注")});
    try {
        m_sets = accountSets();
    } catch (const DbError& e) {
        // Emptied on failure so that m_sets matches the empty grid; otherwise selected() could
        // return a set that is no longer listed.
        m_sets.clear();
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    // Appended in the order of m_sets, because selected() uses the row number as an index. The
    // model takes ownership of the items.
    for (const AccountSet& s : m_sets)
        QueryXtzt.appendRow({new QStandardItem(s.sn), new QStandardItem(s.name), new QStandardItem(s.isDefault ? QStringLiteral("是") : QStringLiteral("否")),
                             new QStandardItem(s.forbid ? QStringLiteral("是") : QStringLiteral("否")), new QStandardItem(s.note)});
    // The footer counts the rows, so it is renewed once they are all in.
    cxGrid1->refreshFooter();
}

// Without a current row the first set is taken, so a button pressed right after opening works on
// the top row. An empty list gives an empty set, and the handlers check for that before calling.
AccountSet TF_Ztgl::selected() const
{
    if (m_sets.isEmpty())
        return {};
    const QModelIndex current = cxGrid1->view()->currentIndex();
    return m_sets.value(current.isValid() ? current.row() : 0);
}

void TF_Ztgl::btnAddClick()
{
    if (!m_add)
        m_add = new TF_Ztgl_Add(this, false);
    // An empty set clears what was typed the last time the window was used.
    m_add->setSet({});
    runModal(*m_add);
    refresh();
}

void TF_Ztgl::btnModiClick()
{
    if (m_sets.isEmpty())
        return;
    if (!m_modify)
        m_modify = new TF_Ztgl_Add(this, true);
    m_modify->setSet(selected());
    runModal(*m_modify);
    // Read again however the window was closed. The rebuilt model has no current row, so
    // selected() falls back to the first set until a row is chosen.
    refresh();
}

void TF_Ztgl::btnDeleteClick()
{
    if (m_sets.isEmpty())
        return;
    // Held as a copy, so the set checked, asked about and deleted is the same one. The refusal
    // comes before the question, so nobody confirms a deletion that is not allowed.
    const AccountSet set = selected();
    if (const QString r = deleteAccountSetRefusal(set); !r.isEmpty()) {
        Prompt::info(r, Prompt::kSystemTitle, this);
        return;
    }
    if (!Prompt::yesNoNoFirst(QStringLiteral("删除帐套后，该帐套所包含的数据也将一起被删除，\n\n确定要删除所选的帐套信息吗？"), Prompt::kInfoTitle, this))
        return;
    try {
        deleteAccountSet(set);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    // Also runs after a failed deletion, so the grid shows what the catalogue holds now.
    refresh();
}

// Opens the backup window for the selected set. The list is not read again afterwards, unlike
// after a change or a deletion.
void TF_Ztgl::btnBackUpClick()
{
    if (m_sets.isEmpty())
        return;
    if (!m_backUp)
        m_backUp = new TF_Ztgl_BackUp(this, false);
    m_backUp->setSet(selected());
    runModal(*m_backUp);
}

void TF_Ztgl::btnRestoreClick()
{
    if (m_sets.isEmpty())
        return;
    const AccountSet set = selected();
    // The set whose database is in use now is turned away before the window opens, so no file is
    // asked for or checked in vain.
    if (set.dbName == databaseInUse()) {
        Prompt::info(kSetInUseText, Prompt::kSystemTitle, this);
        return;
    }
    if (!m_restore)
        m_restore = new TF_Ztgl_BackUp(this, true);
    m_restore->setSet(set);
    runModal(*m_restore);
}
