#pragma once
#include <functional>

class QWidget;

// Runs `work`; a database error is shown to the user over `parent` and gives false, so a window
// tells a failed read or save instead of letting it end the program.
bool tellDbErrors(QWidget* parent, const std::function<void()>& work);
