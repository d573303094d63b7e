#pragma once

// Registers the purchasing windows with the main window.
void registerPurchaseWindows();
