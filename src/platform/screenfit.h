#pragma once

class QWidget;

// A window larger than the screen's free area (less the frame a window manager draws around it)
// is made to fit, its least size with it, and one placed by hand is moved back inside that area.
// The window registry does this to every window it makes, a KeyedDialog on every showing.
void fitToScreen(QWidget* window);
