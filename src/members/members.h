#pragma once

// Registers the member windows with the main window.
void registerMemberWindows();
