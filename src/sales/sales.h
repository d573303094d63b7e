#pragma once

// Registers the sales windows with the main window.
void registerSalesWindows();
