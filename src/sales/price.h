#pragma once
#include "platform/dialogkit.h"

class CurrencyEdit;
class QLabel;
class QPushButton;

// "商品售价选择": the six sale prices of one goods; the chosen one goes into the price field of
// the line editor that opened it (sale, sales order or customer return).
class TF_Price : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Price(QWidget* parent = nullptr);

    // The goods of the calling editor and the field the chosen price goes into.
    void setCaller(const QString& gSn, const QString& gName, CurrencyEdit* target);
    // Price 0 (preset) to 5 (fifth wholesale level) into the caller's field; closes.
    void choose(int level);

    QLabel *lgsn, *lgname;
    CurrencyEdit* prices[6];
    QPushButton* buttons[6];
    QPushButton* btnExit;

private:
    CurrencyEdit* m_target = nullptr;
};
