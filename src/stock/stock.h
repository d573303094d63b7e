#pragma once

// Registers the stock windows with the main window.
void registerStockWindows();
