#pragma once
#include "platform/prompt.h"

// Questions whose Enter answers 否: where a scanner's Enter after a stray key must not say yes
// (leaving the till, leaving the program).
namespace Prompt {

bool yesNoNoFirst(const QString& text, const QString& title = kInfoTitle, QWidget* parent = nullptr);
Answer yesNoCancelNoFirst(const QString& text, const QString& title = kInfoTitle, QWidget* parent = nullptr);
// True while such a question is asked: the backend makes 否 its default button.
bool askingNoFirst();

}  // namespace Prompt
