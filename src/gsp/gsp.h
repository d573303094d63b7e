#pragma once

// Registers the quality-record (GSP) windows with the main window.
void registerGspWindows();
