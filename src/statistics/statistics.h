#pragma once

// Registers the statistics windows with the main window.
void registerStatisticsWindows();
