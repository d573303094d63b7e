#pragma once
#include <QHash>
#include <functional>

#include "platform/dialogkit.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;

// The setup guide "使用向导" (guide): the way of use, the company's details, clearing the data,
// the basic records and the first stock, on five panels.
class TF_Guide : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Guide(QWidget* parent = nullptr);

    // What opening the guide does: panel 1 with rData chosen.
    Q_INVOKABLE void openGuide();
    // "上一步", and "确定"/"下一步"/"完成" of the panel shown.
    void btnPrevClick();
    void btnNextClick();
    int currentPanel() const;
    // A basic-records button of panel 4 by its window class: the right check, then the window
    // (made once, kept) shown modally. False when refused or missing.
    bool openRecords(const QString& windowClass);
    void openBackup();

    QStackedWidget* panels;
    QRadioButton *rData, *rUse;
    QLineEdit *tname, *tjc, *ttele, *taddress;
    QRadioButton *rClear1, *rClear2, *rClear3, *rClear4;
    QLabel* lblBackup;
    QRadioButton *rSele51, *rSele52;
    QPushButton *btnPrev, *btnNext, *btnCancel;
    QHash<QString, QPushButton*> recordButtons;
    std::function<void(QDialog&)> runModal = [](QDialog& d) { d.exec(); };

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPanel(int panel);
    QDialog* window(const QString& windowClass);
    bool clearStep();

    QList<QLabel*> m_steps;
    QHash<QString, QDialog*> m_windows;
};
