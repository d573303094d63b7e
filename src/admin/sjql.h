#pragma once
#include <functional>

#include "platform/dialogkit.h"

class QRadioButton;
class QStackedWidget;

// "只有系统管理员才能使用此功能！" unless the built-in administrator role is logged in: clearing
// data is for the administrator alone, wherever it is started from; then kOthersUsingDataText
// while another program has the data open.
QString clearingRefusal();

// The data cleaning "软件数据清理(系统初始化)" (sjql): choose between the cleaning itself and the
// setup guide; the cleaning keeps the basic information or deletes everything, after offering a
// backup.
class TF_Sjql : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Sjql(QWidget* parent = nullptr);

    void FormActivate();
    // Panel 1: the cleaning panel, or the guide in place of this window.
    void btnOk1Click();
    // Offers a backup (a failed one stops), asks, clears; true when cleared.
    bool btnOk2Click();
    int currentPanel() const;

    QStackedWidget* panels;
    QRadioButton *rSele11, *rSele12, *rSele21, *rSele22;
    QPushButton *btnOk1, *btnOk2, *btnExit1, *btnExit2;
    // Where the offered backup goes; the program's folder when empty.
    QString backupFolder;
    // Shows the guide modally; tests replace it.
    std::function<void(QDialog&)> runModal = [](QDialog& d) { d.exec(); };
    // Made on first use and kept.
    QDialog* guide = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
