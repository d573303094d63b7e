#pragma once
#include <QMap>
#include <functional>

#include "platform/dialogkit.h"

class QLineEdit;

// "快捷键设置": the keys of the sale screen's functions. A key released in a function's box
// is stored at once (assignFunctionKey); "确定" refreshes the sale screen's legend.
class TF_PosKey : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_PosKey(QWidget* parent = nullptr);

    void FormActivate();
    // Enables the boxes for setting keys.
    void btnStartClick();
    // A key with its virtual-key number released in the box of `function`.
    void keyReleased(const QString& function, int vk);
    void btnOKClick();

    // Refreshes the sale screen's legend; run by "确定" only.
    std::function<void()> refreshLegend;

    QMap<QString, QLineEdit*> edits;  // function name → its box
    QPushButton* btnStart;
    QPushButton* btnOK;
    QPushButton* btnExit;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
