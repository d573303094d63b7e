#pragma once
#include <QDialog>
#include <QString>

#include "platform/dialogkit.h"

class CurrencyEdit;
class QLineEdit;
class QPushButton;

// Small parts the goods windows share.

QPushButton* goodsButton(QWidget* parent, const char* objectName, const QString& text);
// A text box of at most maxLength characters; `swallow` drops ! " # $ % & ' , ? @ as typed.
QLineEdit* goodsEdit(QWidget* parent, const char* objectName, int maxLength, bool swallow = false);
// An amount box in the amount edit format (setJeEdit), at most maxLength characters typed.
CurrencyEdit* goodsMoneyEdit(QWidget* parent, const char* objectName, int maxLength = 9);

// Lays out one labelled field above "保存(F5)" and "退出(Esc)", the keys bound to them; the
// caller connects 保存.
void layOutOneField(KeyedDialog* dialog, const QString& label, QLineEdit* edit, QPushButton** ok, QPushButton** exit);
