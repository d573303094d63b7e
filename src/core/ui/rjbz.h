#pragma once
#include <QString>
#include <functional>

#include "platform/dialogkit.h"

class QPushButton;
class QTabWidget;
class QTextBrowser;

// "软件帮助": the help page beside the program, with the ways to the maker's web site, the tip
// of the day, today's reminders and the about box.
class TF_Rjbz : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Rjbz(QWidget* parent = nullptr);

    // The tip of the day and the reminders are the main window's own instances; it sets this.
    // Without it each window is created here once.
    std::function<QDialog*(const QString& windowClass)> windowOnce;
    // How the other windows are shown; tests replace it.
    std::function<int(QDialog&)> runModal = [](QDialog& d) { return d.exec(); };
    // The page shown; readme.htm beside the program.
    QString helpPage;

    QPushButton *btn_Jszc, *btn_Mryt, *btn_About, *btn_Sjtx, *btn_Guide, *btn_Exit1;
    QTabWidget* pages;
    QTextBrowser* browser;

    void FormActivate();
    void btn_JszcClick();
    void btn_MrytClick();
    void btn_AboutClick();
    void btn_SjtxClick();
    void btn_GuideClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QDialog* window(const QString& windowClass);
};
