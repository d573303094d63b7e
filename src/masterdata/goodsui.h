#pragma once
#include <QDialog>
#include <QString>

class CurrencyEdit;
class QLineEdit;
class QPushButton;

// Goods windows (spxxgl): small parts they share.

QPushButton* goodsButton(QWidget* parent, const char* objectName, const QString& text);
// A text box of at most maxLength characters; `swallow` drops ! " # $ % & ' , ? @ as typed.
QLineEdit* goodsEdit(QWidget* parent, const char* objectName, int maxLength, bool swallow = false);
// An amount box in the amount edit format (setJeEdit), at most maxLength characters typed.
CurrencyEdit* goodsMoneyEdit(QWidget* parent, const char* objectName, int maxLength = 9);

// A dialog whose F5 runs one button and Esc another, and whose Enter may move to the next field.
class KeyedDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Lays out one labelled field above "保存(F5)" and "退出(Esc)"; the caller connects 保存.
    void layOutOneField(const QString& label, QLineEdit* edit, QPushButton** ok, QPushButton** exit);

    QPushButton* f5Button = nullptr;
    QPushButton* escButton = nullptr;
    bool enterMovesFocus = false;
};
