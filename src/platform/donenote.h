#pragma once

class QString;
class QWidget;

namespace Prompt {

// A success told in passing: in the status bar of the main window `from` was opened from (the
// program's main window when none), for a few seconds, so no box waits for a key.
void done(const QString& text, QWidget* from);

}  // namespace Prompt
