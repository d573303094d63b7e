#pragma once
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <functional>

#include "platform/dialogkit.h"

// How the finance windows show the dialogs they open; tests fill and press them instead.
inline std::function<void(QDialog&)> runFinanceDialog = [](QDialog& d) { d.exec(); };

// A button of a finance window's button row: made on `page`, added to `row`, running `action`.
inline QPushButton* addRowButton(QWidget* page, QHBoxLayout* row, const char* name, const QString& text,
                                 const std::function<void()>& action)
{
    QPushButton* b = makeButton(page, name, text);
    QObject::connect(b, &QPushButton::clicked, b, action);
    row->addWidget(b);
    return b;
}
