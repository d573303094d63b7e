/*
 * Lets the user pick a backup folder and an on-exit flag, stores both and makes a backup at once.
 * Showing the dialog runs FormActivate, which refills the boxes from the stored settings, so
 * unsaved edits of an earlier opening don't come back. btnOkClick then works in a fixed order:
 * check the folder, save the settings, make the backup, report. Database errors arrive as DbError
 * and end in a message box.
 */
#include "admin/backup2.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/backup.h"
#include "core/db/backup.h"
#include "core/ui/columnedit.h"
#include "platform/dberror.h"
#include "platform/prompt.h"
#include "platform/progressbox.h"

TF_Backup2::TF_Backup2(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Backup2"));
    setWindowTitle(QStringLiteral("备份当前数据库"));

    auto* grid = new QGridLayout;
    tPath = columnEdit(this, "tPath", QStringLiteral("jxc_backup"), QStringLiteral("back_path"));
    tPath->setMinimumWidth(320);
    btnPath = makeButton(this, "btnPath", QStringLiteral("..."));
    addField(grid, 0, 0, QStringLiteral("备份路径："), tPath);
    grid->addWidget(btnPath, 0, 2);
    chkExit = makeCheckBox(this, "chkExit", QStringLiteral("系统退出时自动备份"));
    btnNote = makeButton(this, "btnNote", QStringLiteral("?"));
    btnNote->setToolTip(QStringLiteral("自动备份说明"));
    auto* exitRow = new QHBoxLayout;
    exitRow->addWidget(chkExit);
    exitRow->addWidget(btnNote);
    exitRow->addStretch();
    grid->addLayout(exitRow, 1, 1, 1, 2);
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progress"));
    addField(grid, 2, 0, QStringLiteral("备份进度："), progress, 2);

    note = new BackupNotePanel(this);
    auto* body = new QVBoxLayout;
    body->addLayout(grid);
    body->addWidget(note);
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnOk, btnExit);

    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnNote, &QPushButton::clicked, this, [this] {
        note->show();
        note->btnClose->setFocus();
    });
    connect(btnPath, &QPushButton::clicked, this, [this] {
        const QString dir = Prompt::chooseDirectory(QStringLiteral("选择备份目录"), tPath->text(), this);
        // An empty answer leaves the typed path as it is.
        if (!dir.isEmpty())
            tPath->setText(dir);
    });
}

void TF_Backup2::showEvent(QShowEvent* event)
{
    FormActivate();
    KeyedDialog::showEvent(event);
}

// Everything is reset before the read, so a DbError leaves empty boxes beside the message instead
// of the values of the previous opening.
void TF_Backup2::FormActivate()
{
    tPath->clear();
    chkExit->setChecked(false);
    progress->setValue(0);
    note->hide();
    try {
        const BackupSettings s = readBackupSettings();
        tPath->setText(s.path);
        chkExit->setChecked(s.onExit);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

// saveBackupSettings runs before makeBackupFile, so the settings have already been written when
// the backup itself fails. A folder of only spaces is empty after trimming and stops here with
// nothing written.
bool TF_Backup2::btnOkClick()
{
    const QString folder = tPath->text().trimmed();
    if (folder.isEmpty()) {
        Prompt::info(QStringLiteral("备份路径必须填写！"), Prompt::kSystemTitle, this);
        return false;
    }
    BackupSettings s;
    s.path = folder;
    s.onExit = chkExit->isChecked();
    try {
        saveBackupSettings(s);
        // The box lives only inside the try block: it is gone before either message opens, on
        // success and when an exception unwinds the block.
        ProgressBox box(this, QStringLiteral("正在备份数据…"), true);
        makeBackupFile(folder, QString(), box.progress());
    } catch (const DbError& e) {
        Prompt::error(kBackupFailedText + QLatin1Char('\n') + e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    Prompt::info(QStringLiteral("备份完成！"), Prompt::kSystemTitle, this);
    return true;
}
