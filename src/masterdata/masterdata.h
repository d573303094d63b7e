#pragma once

// Registers the master-data windows (goods, warehouses, suppliers, customers, staff, regions)
// with the main window.
void registerMasterdataWindows();
