#pragma once
#include <QString>
#include <QtCore/qnamespace.h>

// Key codes of the till's functions. jxc_gnb stores the Windows virtual-key numbers the key map
// has always used, so keys are translated to those numbers before they are compared.

inline constexpr int kVkF1 = 112;
inline constexpr int kVkF5 = 116;
inline constexpr int kVkEsc = 27;
inline constexpr int kVkEnter = 13;

// Virtual-key number of a Qt key (numeric-pad keys with the keypad modifier); 0 when it has none.
int vkFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Name of a key that may be assigned ("F7", "Page Down", "="); empty for any other key.
QString getKeyName(int vk);
// Name of the key stored for the function; empty when it has no row or its key has no name.
QString getGnKeyName(const QString& function);
// The key stored for the function; 0 when it has none.
int getKeyValue(const QString& function);

// What releasing a key in the key settings did for a function.
struct KeyAssignment {
    QString refusal;  // the key is reserved or another function's (or this one's) key: nothing saved
    QString name;     // the key's name when it was saved; empty when the key has no name (ignored)
};
// Stores `vk` as the function's key in jxc_gnb (the row updated, or inserted when missing),
// refusing F5 (付款结账), F1 (帮助) and a key any function has.
KeyAssignment assignFunctionKey(const QString& function, int vk);

// The sale screen's key codes, loaded at every new sale.
struct TillKeys {
    int fk1 = kVkF5;  // pay, fixed
    int fk = 0, xzhy = 0, xgzk = 0, xgsl = 0, qx = 0, gd = 0, jg = 0, sc = 0, qq = 0, lltp = 0, lockit = 0;
    int zszp = 0, hb = 0;  // gift handout and shift handover: no key until the cashier sets one
    void load();
};
