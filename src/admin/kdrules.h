#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "platform/report/report.h"

// Express companies (jxc_kdgs) and waybills (jxc_kdd).

// "添加" a company under the next code, or rename one; the refusal text, empty when saved.
QString addExpressCompany(const QString& name);
QString renameExpressCompany(const QString& kgSn, const QString& name);
// The company goes; its waybills stay (they drop out of the lists, which join the companies).
void deleteExpressCompany(const QString& kgSn);
// report/kd<kg_sn>.xml
QString waybillTemplate(const QString& kgSn);

struct Waybill {
    qint64 id = 0;
    QString kdDh, kgSn, kdRq;
    double kdZl = 0, kdJe = 0;
    QString jjr, src, dwmc, address, tele, mobile, zip;
    QString sjr, dest, dwmc2, address2, tele2, mobile2, zip2;
    QString note, glDjh;
};

// The first of the required fields left blank, as the operator is told; empty when all are there.
QString waybillRefusal(const Waybill& w);
// Saves the waybill and returns its id: the row `w.id`, or for a sale the sale's waybill when it
// has one (looked for inside the transaction, so two workstations never give a sale two), or a
// new row.
qint64 saveWaybill(const Waybill& w);
// The same statements inside a transaction the caller holds on `db`.
qint64 saveWaybillOn(QSqlDatabase& db, const Waybill& w);
qint64 waybillLockKey();
Waybill loadWaybill(qint64 id);
// The waybill of a sale, 0 when it has none.
qint64 waybillOfSale(const QString& glDjh);
// A new waybill: the first company, today, the sender from the company details; for a sale the
// fee, receiver and address from the sale and its customer.
Waybill newWaybill(const QString& glDjh);
void deleteWaybill(qint64 id);

// The print rows of the waybills (every column of jxc_kdd and kg_name), in the order given;
// waybills of a deleted company are left out.
ReportData waybillRows(const QList<qint64>& ids);
// The company's template filled with the rows; false with the reason (the missing file named).
bool fillWaybillReport(Report& report, const QString& kgSn, const QList<qint64>& ids, QString* error = nullptr);
