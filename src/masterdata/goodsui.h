#pragma once
#include <QDialog>
#include <QString>

#include "platform/dialogkit.h"

class CurrencyEdit;
class QLineEdit;
class QPushButton;

// Goods windows (spxxgl): small parts they share.

// An amount box in the amount edit format (setJeEdit), at most maxLength characters typed.
CurrencyEdit* goodsMoneyEdit(QWidget* parent, const char* objectName, int maxLength = 9);

// Lays out one labelled field above "保存(F5)" and "退出(Esc)", the keys bound to them; the
// caller connects 保存.
void layOutOneField(KeyedDialog* dialog, const QString& label, QLineEdit* edit, QPushButton** ok, QPushButton** exit);
