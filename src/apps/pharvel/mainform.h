#pragma once
#include <QMainWindow>

// The back office's main window. It asks before the program ends.
class TF_MainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TF_MainForm(QWidget* parent = nullptr);

    // Sets the caption; runs when the window is first shown.
    void FormShow();
    // The shutdown question and what follows a Yes; false keeps the program running.
    bool confirmClose();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_shown = false;
};
