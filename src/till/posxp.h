#pragma once
#include <QString>

class Report;
class QPrinter;

// The till receipt of a ticket, from report/posxp.xml: the ticket header with the customer and
// salesperson names, the member's card, balance and points as they are now, and the ticket's lines.

// Loads the template and fills it for the ticket; false with the reason in `error` when the
// template cannot be read.
bool fillReceipt(Report& report, const QString& djh, QString* error = nullptr);
// Prints `copies` receipts without a dialog; 0 copies print nothing. False when it could not print.
bool printReceipt(const QString& djh, int copies, QPrinter& printer, QString* error = nullptr);
bool receiptToPdf(const QString& djh, const QString& fileName, QString* error = nullptr);
