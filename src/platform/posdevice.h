#pragma once
#include <QByteArray>
#include <QString>

// The till's two devices: the customer pole display on a serial line and the cash drawer on a
// device file (receipt printer or parallel port). Output is fire-and-forget: a missing or failing
// device never stops a sale and is never reported.

namespace PosDevice {

// Device of serial port COMn (1 to 8): what the local settings name for "COMn", else
// /dev/ttyS(n-1); empty for any other n.
QString serialDevice(int port);
// Device file of the drawer path: 1 the receipt printer, 2 the parallel port; the local settings
// may name another file. Empty for 0 and unknown paths.
QString drawerDevice(int path);

// The local settings file beside the program (tillvel.ini, group [devices]); tests point it
// elsewhere.
QString settingsFile();
void setSettingsFile(const QString& fileName);

// The display's indicator lamps: unit price, total, amount received, change.
enum Indicator { kPrice = 1, kTotal = 2, kReceived = 3, kChange = 4 };
// The three writes that show an amount: clear, select the indicator, the amount.
QList<QByteArray> moneyMessages(const QString& amount, int indicator = kTotal);
// ESC p, pin 0, two pulse times.
QByteArray drawerKick();

// Sets the serial line to 2400 baud, 8 data bits, no parity, one stop bit; false when the device
// does not open.
bool initSerialLine(const QString& device);
// Shows the amount ("0.00" when empty) on the display at `device` under the indicator; false on
// any failure.
bool showAmount(const QString& device, const QString& amount, int indicator = kTotal);
// Writes the kick bytes to the drawer's device file; false on any failure.
bool kickDrawer(const QString& device);

}  // namespace PosDevice
