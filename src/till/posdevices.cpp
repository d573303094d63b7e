/*
 * Turns the device numbers stored in jxc_poscs into device names for the pole display and the
 * drawer; the other calls work from what setPoscs last read.
 */
#include "till/posdevices.h"

#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "platform/posdevice.h"

void PosDevices::setPoscs()
{
    // Reset first, so that a missing row means no device instead of the earlier settings.
    kxjk = qxjk = 0;
    dkqx = false;
    QSqlQuery& q = openSelect(QStringLiteral("select pos_kxjk,pos_qxjk,pos_dkqx from jxc_poscs order by id limit 1"));
    if (q.next()) {
        kxjk = q.value(0).toInt();
        qxjk = q.value(1).toInt();
        dkqx = isTrue(q.value(2).toString());
    }
    q.finish();
}

void PosDevices::ComKxInit() { PosDevice::initSerialLine(PosDevice::serialDevice(kxjk)); }

void PosDevices::setMoneyValue(const QString& amount)
{
    if (kxjk == 0)
        return;
    PosDevice::showAmount(PosDevice::serialDevice(kxjk), amount);
}

void PosDevices::openQx() { PosDevice::kickDrawer(PosDevice::drawerDevice(qxjk)); }
