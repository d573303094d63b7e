#pragma once
#include "platform/dialogkit.h"

class BackupNotePanel;
class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The setup guide's backup dialog "备份当前数据库" (backup2): a folder and the backup on exit; the
// new settings take effect at the next login.
class TF_Backup2 : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Backup2(QWidget* parent = nullptr);

    void FormActivate();
    // Saves the settings and makes the backup; true when it was made. The dialog stays open.
    bool btnOkClick();

    QLineEdit* tPath;
    QPushButton* btnPath;
    QCheckBox* chkExit;
    QProgressBar* progress;
    QPushButton* btnNote;
    QPushButton* btnOk;
    QPushButton* btnExit;
    BackupNotePanel* note;

protected:
    void showEvent(QShowEvent* event) override;
};
