#pragma once

class QApplication;

// A window manager may hand the focus to another program when a dialog closes (the till beside
// the back office), where the next key would land. Closing a dialog gives it back to the window
// the dialog came from unless the operator has moved to another program meanwhile.
void returnFocusOnClose(QApplication& app);
