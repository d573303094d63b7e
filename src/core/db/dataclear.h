#pragma once
#include <QString>
#include <QStringList>

#include "platform/progress.h"

// Emptying data. Each clearing level is one transaction: it all happens or nothing does. The
// clearings of the data refuse with DbError (kOthersUsingDataText) while another program has the
// data open, and keep it to themselves while they run (DataHeldAlone).

inline const QString kOthersUsingDataText =
    QStringLiteral("还有其他程序正在使用该数据库，不能清理数据！\n请先退出其他工作站的进销存程序和前台收银程序。");
// kOthersUsingDataText while another program has the data open; else empty.
QString othersUsingDataRefusal();

// Deletes the logged-in operator's staging rows of jxc_tempspxf and jxc_tempspxf2 at this station;
// other operators' and other stations' rows stay.
void clearTempSpxf();

// Each tells `progress` of every table it made anew; when progress asks to stop, the transaction
// rolls back and DbError (kWorkStoppedText) says nothing has changed.

// Re-creates every table: afterwards each holds exactly its default rows.
void clearAllData(const Progress& progress = {});

// Keeps master data and settings (goods stock totals set to 0) and re-creates everything else,
// stock per warehouse (jxc_kcsp) excepted.
void clearBusinessData(const Progress& progress = {});

// As clearBusinessData, and empties the stock per warehouse as well.
void clearBusinessDataAndStock(const Progress& progress = {});

// The tables clearBusinessData re-creates, in the order it does so.
QStringList businessTables();
