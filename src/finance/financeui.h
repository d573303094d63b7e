#pragma once
#include <QDialog>
#include <functional>

// How the finance windows show the dialogs they open; tests fill and press them instead.
inline std::function<void(QDialog&)> runFinanceDialog = [](QDialog& d) { d.exec(); };
