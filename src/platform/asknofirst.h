#pragma once
#include "platform/prompt.h"

// Questions whose Enter answers 否: where a scanner's Enter after a stray key must not say yes
// (leaving the till, leaving the program), and where yes goes ahead with a loss (a shortfall
// written off, negative stock, lines without batch) or rewrites stock or balances beyond undoing.
namespace Prompt {

bool yesNoNoFirst(const QString& text, const QString& title = kInfoTitle, QWidget* parent = nullptr);
Answer yesNoCancelNoFirst(const QString& text, const QString& title = kInfoTitle, QWidget* parent = nullptr);
// True while such a question is asked: the backend makes 否 its default button.
bool askingNoFirst();

// Questions asked while one lives (when `on`) are asked with 否 first: a question that goes ahead
// with a loss or an irreversible change, put through an asker the caller was handed.
class NoFirst {
public:
    explicit NoFirst(bool on = true);
    ~NoFirst();
    NoFirst(const NoFirst&) = delete;
    NoFirst& operator=(const NoFirst&) = delete;

private:
    bool m_was;
};

}  // namespace Prompt
