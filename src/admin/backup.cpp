/*
 * Saves the backup settings and makes a backup on the first tab, and restores one on the second;
 * the tab in front decides which of the two OK runs and which progress bar moves. Showing the
 * window resets it and loads the stored settings. A backup stores the settings, applies them to
 * the running session, writes the file and then removes old ones. A restore checks the file, asks
 * the user, replaces the data and closes the window before runAfterRestore. Database errors are
 * caught here and shown as messages.
 */
#include "admin/backup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/db/backup.h"
#include "core/db/datamodule.h"
#include "core/sysvars.h"
#include "core/ui/columnedit.h"
#include "platform/asknofirst.h"
#include "platform/dberror.h"
#include "platform/prompt.h"
#include "core/db/datafile.h"
#include "platform/progressbox.h"

namespace {
const QStringList kKeptDays{QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("10"), QStringLiteral("15")};
// A longer folder still gets its backup but is not remembered.
constexpr int kStoredPathLength = 128;
}  // namespace

BackupNotePanel::BackupNotePanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pnlNote"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("自动备份的间隔时间从每次启动软件开始计算，只计算软件运行的时间；\n"
                                           "软件每次启动后都从零开始重新计时。"),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    btnClose = makeButton(this, "btnCloseNote", QStringLiteral("关闭(Esc)"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btnClose);
    layout->addLayout(row);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::hide);
    // Hidden until showNote asks for it; closing only hides it, so the same panel can be shown
    // again.
    hide();
}

TF_Backup::TF_Backup(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Backup"));
    setWindowTitle(QStringLiteral("备份/恢复数据库"));

    pages = new QTabWidget(this);
    auto* backupPage = new QWidget(pages);
    auto* grid = new QGridLayout(backupPage);
    tPath = columnEdit(backupPage, "tPath", QStringLiteral("jxc_backup"), QStringLiteral("back_path"));
    tPath->setMinimumWidth(320);
    btnPath = makeButton(backupPage, "btnPath", QStringLiteral("..."));
    addField(grid, 0, 0, QStringLiteral("备份路径："), tPath);
    grid->addWidget(btnPath, 0, 2);
    chkAuto = makeCheckBox(backupPage, "chkAuto", QStringLiteral("自动备份"));
    grid->addWidget(chkAuto, 1, 1);
    auto* every = new QHBoxLayout;
    every->addWidget(new QLabel(QStringLiteral("每隔"), backupPage));
    tsj = new QSpinBox(backupPage);
    tsj->setObjectName(QStringLiteral("tsj"));
    tsj->setRange(1, 24);
    every->addWidget(tsj);
    every->addWidget(new QLabel(QStringLiteral("小时备份一次"), backupPage));
    btnNote = makeButton(backupPage, "btnNote", QStringLiteral("?"));
    btnNote->setToolTip(QStringLiteral("自动备份说明"));
    every->addWidget(btnNote);
    every->addStretch();
    grid->addLayout(every, 2, 1, 1, 2);
    chkExit = makeCheckBox(backupPage, "chkExit", QStringLiteral("系统退出时自动备份"));
    grid->addWidget(chkExit, 3, 1);
    auto* keep = new QHBoxLayout;
    comDays = makeCombo(backupPage, "comDays");
    comDays->addItems(kKeptDays);
    keep->addWidget(comDays);
    keep->addWidget(new QLabel(QStringLiteral("天的备份"), backupPage));
    keep->addStretch();
    addField(grid, 4, 0, QStringLiteral("保留最近："), comDays);
    grid->addLayout(keep, 4, 1, 1, 2);
    progress = new QProgressBar(backupPage);
    progress->setObjectName(QStringLiteral("progress"));
    addField(grid, 5, 0, QStringLiteral("备份进度："), progress, 2);
    grid->setRowStretch(6, 1);
    pages->addTab(backupPage, QStringLiteral("备份数据"));

    auto* restorePage = new QWidget(pages);
    auto* grid1 = new QGridLayout(restorePage);
    tPath1 = makeEdit(restorePage, "tPath1", 0);
    btnPath1 = makeButton(restorePage, "btnPath1", QStringLiteral("..."));
    addField(grid1, 0, 0, QStringLiteral("恢复文件："), tPath1);
    grid1->addWidget(btnPath1, 0, 2);
    progress1 = new QProgressBar(restorePage);
    progress1->setObjectName(QStringLiteral("progress1"));
    addField(grid1, 1, 0, QStringLiteral("恢复进度："), progress1, 2);
    grid1->setRowStretch(2, 1);
    pages->addTab(restorePage, QStringLiteral("恢复数据"));

    note = new BackupNotePanel(this);
    auto* body = new QVBoxLayout;
    body->addWidget(pages);
    body->addWidget(note);
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnOk, btnExit);
    // Esc closes the explanation first, then the window.
    bindKey(Qt::Key_Escape, [this] {
        if (note->isVisible())
            note->hide();
        else
            btnExit->click();
    });

    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnNote, &QPushButton::clicked, this, [this] { showNote(); });
    // Outside FormActivate the hours box follows the tick through this signal.
    connect(chkAuto, &QCheckBox::toggled, tsj, &QWidget::setEnabled);
    connect(btnPath, &QPushButton::clicked, this, [this] {
        const QString dir = Prompt::chooseDirectory(QStringLiteral("选择备份目录"), tPath->text(), this);
        // A cancelled choice comes back empty and leaves the path as typed.
        if (!dir.isEmpty())
            tPath->setText(dir);
    });
    connect(btnPath1, &QPushButton::clicked, this, [this] {
        const QString file = Prompt::openFile(QStringLiteral("打开"), tPath1->text(), {}, this);
        if (!file.isEmpty())
            tPath1->setText(file);
    });
    connect(pages, &QTabWidget::currentChanged, this, [this](int index) {
        // Entering the restore tab starts afresh, so a file chosen earlier must be picked again.
        if (index == 1) {
            tPath1->clear();
            progress1->setValue(0);
        }
    });
    // The bar is moved by the clock and not by the work done: 20 points every 100 ms reach 100
    // after five ticks, and the timer stops itself. finishProgress sets the real outcome.
    progressTimer.setInterval(100);
    connect(&progressTimer, &QTimer::timeout, this, [this] {
        QProgressBar* bar = pages->currentIndex() == 0 ? progress : progress1;
        bar->setValue(std::min(100, bar->value() + 20));
        if (bar->value() >= 100)
            progressTimer.stop();
    });
}

void TF_Backup::showEvent(QShowEvent* event)
{
    FormActivate();
    KeyedDialog::showEvent(event);
}

void TF_Backup::FormActivate()
{
    // The form goes to plain values before the settings are read, so after a failed read the path
    // and the ticks are empty and not left over from the last showing.
    pages->setCurrentIndex(0);
    tPath->clear();
    chkAuto->setChecked(false);
    chkExit->setChecked(false);
    tsj->setEnabled(false);
    progressTimer.stop();
    progress->setValue(0);
    note->hide();
    try {
        const BackupSettings s = readBackupSettings();
        tPath->setText(s.path);
        chkAuto->setChecked(s.autoBackup);
        chkExit->setChecked(s.onExit);
        // A stored 0 or negative number becomes 1; the spin box range cuts anything above 24 to
        // 24.
        tsj->setValue(s.hours > 0 ? s.hours : 1);
        const int at = kKeptDays.indexOf(QString::number(s.days));
        // A number of days not offered in the list falls back to index 1, which is 7 days.
        comDays->setCurrentIndex(at >= 0 ? at : 1);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    // setChecked sends toggled only on a change, so the state of the hours box is set outright to
    // match the tick.
    tsj->setEnabled(chkAuto->isChecked());
}

void TF_Backup::showNote()
{
    note->show();
    note->btnClose->setFocus();
}

bool TF_Backup::btnOkClick()
{
    return pages->currentIndex() == 0 ? backupClick() : restoreClick();
}

void TF_Backup::startProgress()
{
    // Must run with the same tab in front as the matching finishProgress, since both look up the
    // bar by the current tab.
    QProgressBar* bar = pages->currentIndex() == 0 ? progress : progress1;
    bar->setValue(0);
    progressTimer.start();
}

void TF_Backup::finishProgress(bool done)
{
    // The timer stops first; a later tick would otherwise raise a bar just set to 0 to 20 again.
    progressTimer.stop();
    QProgressBar* bar = pages->currentIndex() == 0 ? progress : progress1;
    bar->setValue(done ? 100 : 0);
}

bool TF_Backup::backupClick()
{
    const QString folder = tPath->text().trimmed();
    if (folder.isEmpty()) {
        Prompt::info(QStringLiteral("备份路径必须填写！"), Prompt::kSystemTitle, this);
        return false;
    }
    startProgress();
    BackupSettings s;
    // Only the remembered path is dropped for a folder over 128 characters; the backup below uses
    // folder itself.
    s.path = folder.size() <= kStoredPathLength ? folder : QString();
    s.autoBackup = chkAuto->isChecked();
    s.hours = tsj->value();
    s.days = comDays->currentText().toInt();
    s.onExit = chkExit->isChecked();
    QString path;
    try {
        // The settings are stored before the backup is made, so they stay in force even if the
        // backup fails.
        saveBackupSettings(s);
        // Reached only when the settings were stored, as a failed save throws. The session's
        // copies and the running timer then follow without a restart.
        backAuto = s.autoBackup ? QStringLiteral("1") : QStringLiteral("0");
        backSj = s.hours;
        backExit = s.onExit ? QStringLiteral("1") : QStringLiteral("0");
        // There may be no timer to set; with automatic backup off it gets 0 hours.
        if (QTimer* timer = mainBackupTimer())
            armBackupTimer(*timer, s.autoBackup ? s.hours : 0);
        ProgressBox box(this, QStringLiteral("正在备份数据…"), true);
        path = makeBackupFile(folder, QString(), box.progress());
    } catch (const DbError& e) {
        finishProgress(false);
        Prompt::error(kBackupFailedText + QLatin1Char('\n') + e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    finishProgress(true);
    Prompt::info(QStringLiteral("备份完成！"), Prompt::kSystemTitle, this);
    // Old backups go only once the new one is safe.
    try {
        // A failure here is shown but the answer stays true, because the new backup is already
        // complete.
        deleteBackupFiles(folder);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    return true;
}

bool TF_Backup::restoreClick()
{
    const QString file = tPath1->text().trimmed();
    if (file.isEmpty()) {
        Prompt::info(QStringLiteral("恢复路径必须填写！"), Prompt::kSystemTitle, this);
        return false;
    }
    // Checked once: the restore trusts this check while the file stays as it was.
    CheckedBackup checked;
    try {
        // The box lives only inside this block, so it is gone before any message or question
        // appears.
        ProgressBox box(this, kCheckingBackupStep, true);
        checked = checkBackup(file, box.progress());
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    if (!checked.refusal.isEmpty()) {
        Prompt::warning(checked.refusal, Prompt::kSystemTitle, this);
        return false;
    }
    // Comes after the check, so the question is put only for a file the check accepted.
    if (!Prompt::yesNoNoFirst(kRestoreQuestion, Prompt::kInfoTitle, this))
        return false;
    startProgress();
    try {
        // One write that cannot stop halfway on SQLite; on a server the data in use stays untouched
        // until the end, so it may stop before.
        ProgressBox box(this, kRestoringStep, DataFile::store().restoreCanStop());
        // Works from the result of the check and not from the path box.
        restoreDatabase(checked, box.progress());
    } catch (const DbError& e) {
        finishProgress(false);
        Prompt::error(kRestoreFailedText + QLatin1Char('\n') + e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    finishProgress(true);
    Prompt::info(kRestoreDoneText, Prompt::kSystemTitle, this);
    // The operators and rights may be others now: work goes on only after a new login.
    accept();
    // Runs after accept(), so this dialog is already closed when the work that follows the restore
    // begins.
    runAfterRestore();
    return true;
}
