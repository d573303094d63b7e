#pragma once
#include "platform/dialogkit.h"

class QLabel;

// The about box: a picture with the maker's web address on it; a click on the picture or Esc
// closes it, a click on the address opens it.
class TF_About : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_About(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* homeUrl;

    void FormActivate();
    void homeUrlClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUrlColour(const char* colour);
};
