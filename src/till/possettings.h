#pragma once
#include <QList>
#include <QPair>
#include <QString>

// Settings the cashier changes from the till itself: the payment decimals of jxc_xtcs and the
// pole display's port of jxc_poscs, both the rows the till reads.

// The payment decimals as they stand ("0" when not set).
QString paymentDecimalsSetting();
// Stores the typed decimals on every settings row and takes them over at once; returns the
// refusal, or the empty text.
QString savePaymentDecimals(const QString& typed);

// The ports the pole display may use: "无" (0), then COM1 to COM8 whose device is present (COM1
// to COM4 when none is), with `current` among them whatever its device.
QList<QPair<QString, int>> polePortChoices(int current);
// Stores the display's port (0 none, n = COMn) in the till's device settings.
void savePolePort(int port);
