#pragma once
#include <QString>

// The till's device settings (the row of jxc_poscs) and what the sale screen does with them.
// Nothing here ever reports a device problem.
class PosDevices {
public:
    int kxjk = 0;       // pole display: 0 none, n = COMn
    int qxjk = 0;       // drawer: 0 none, 1 through the receipt printer, 2 through the parallel port
    bool dkqx = false;  // open the drawer when the pay key is pressed

    void setPoscs();
    void ComKxInit();
    void setMoneyValue(const QString& amount);
    void openQx();
};
