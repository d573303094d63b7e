#pragma once
#include <QStringList>

// Emptying data. Each clearing level is one transaction: it all happens or nothing does.

// Deletes the logged-in operator's staging rows of jxc_tempspxf and jxc_tempspxf2; other
// operators' rows stay.
void clearTempSpxf();

// Re-creates every table: afterwards each holds exactly its default rows.
void clearAllData();

// Keeps master data and settings (goods stock totals set to 0) and re-creates everything else,
// stock per warehouse (jxc_kcsp) excepted.
void clearBusinessData();

// As clearBusinessData, and empties the stock per warehouse as well.
void clearBusinessDataAndStock();

// The tables clearBusinessData re-creates, in the order it does so.
QStringList businessTables();
