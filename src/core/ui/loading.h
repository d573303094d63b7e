#pragma once
#include <QDialog>
#include <QTimer>

class QLabel;

// The splash window: three status texts about a second apart, then it closes itself.
class TF_Loading : public QDialog {
    Q_OBJECT
public:
    explicit TF_Loading(QWidget* parent = nullptr);

    // One step of the splash; public so tests can drive it without waiting.
    void Timer1Timer();
    int state() const { return m_state; }
    QString message() const;

    // Time between steps; tests shorten it.
    static int stepMs;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FormActivate();

    QLabel* lMsg;
    QTimer Timer1;
    int m_state = 0;
    bool m_activated = false;
};
