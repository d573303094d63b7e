#pragma once
#include <QSqlDatabase>
#include <QString>

#include "platform/report/report.h"

// The label queue jxc_tm (one row per goods, the number of labels) and the labels it prints.

// Why the goods cannot be queued (empty: it can): blank code, unknown goods, goods without barcode.
QString labelGoodsRefusal(const QString& gSn);
bool isLabelQueued(const QString& gSn);
// Queues `count` labels of the goods, raising the count of its row when it is queued already,
// in one transaction so two operators queueing the same goods end with one row and both counts.
void queueLabels(const QString& gSn, int count);
// The same statements inside a transaction the caller holds on `db`.
void queueLabelsOn(QSqlDatabase& db, const QString& gSn, int count);
// The PostgreSQL lock the queue's writers take.
qint64 labelQueueLockKey();
void setLabelCount(const QString& gSn, int count);
void removeFromLabelQueue(const QString& gSn);

// One row per label, in queue order, each carrying its goods (so goods sharing a barcode print
// their own labels only): tm_code, g_sn, g_name, dw_name, gg_name, g_sj, g_lsj. Built for this
// print alone, nothing shared is written.
ReportData labelRows();
// The label template report/txm.xml filled with the rows; false with the reason when it cannot load.
bool fillLabelReport(Report& report, QString* error = nullptr);
