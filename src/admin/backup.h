#pragma once
#include <QFrame>
#include <QTimer>

#include "platform/dialogkit.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;

// The explanation of the backup interval, opened from the picture beside the settings and closed
// by its button or Esc; the backup windows share it.
class BackupNotePanel : public QFrame {
    Q_OBJECT
public:
    explicit BackupNotePanel(QWidget* parent);
    QPushButton* btnClose;
};

// The backup and restore window "备份/恢复数据库" (backup): backup settings with a backup into a
// chosen folder and the removal of old backups there, and the restore of the whole database from a
// backup file.
class TF_Backup : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Backup(QWidget* parent = nullptr);

    void FormActivate();
    // Acts on the visible tab.
    bool btnOkClick();
    // Saves the settings, switches the running program's automatic backup, makes the backup and
    // removes old ones; true when the backup was made.
    bool backupClick();
    // Checks the chosen file, asks, restores; true when the database was replaced.
    bool restoreClick();
    void showNote();

    QTabWidget* pages;
    QLineEdit* tPath;
    QPushButton* btnPath;
    QCheckBox* chkAuto;
    QSpinBox* tsj;
    QCheckBox* chkExit;
    QComboBox* comDays;
    QProgressBar* progress;
    QPushButton* btnNote;
    QLineEdit* tPath1;
    QPushButton* btnPath1;
    QProgressBar* progress1;
    QPushButton* btnOk;
    QPushButton* btnExit;
    BackupNotePanel* note;
    QTimer progressTimer;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void startProgress();
    void finishProgress(bool done);
};
