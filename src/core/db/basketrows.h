#pragma once
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// Picking baskets and work rows (jxc_tempspxf, jxc_tempspxf2, jxc_cfsptmp, the new goods' staged
// units and barcodes) belong to the login at one station, so two stations under one login never
// take, count nor clear each other's. Rows written before stations were told apart carry 0 and
// stay the login's at every station, as unsaved entry lines do.

// The station condition (`alias` qualifies the column: "a."), binding stationMark() where it
// stands; the entry lines' condition is this one too.
QString stationRowsCondition(const QString& alias = {});

// The login's rows of this station: "a_name=? and <station>", binding basketOwner() in order.
QString basketRows(const QString& alias = {});
QVariantList basketOwner();

// `row` with the login and the station filled in, for inserting a basket or work row.
QVariantMap basketRow(QVariantMap row);
