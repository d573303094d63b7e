#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "core/db/pagedquerymodel.h"
#include "gsp/staffrules.h"

// The maintenance and inspection registers of stock batches, one family of four members (TCM
// pieces in stock, stock drugs, displayed stock, medical devices) that differ only as described
// here: the goods offered, the wording and the result columns. Batches of one warehouse are staged
// per operator in jxc_tempspxf with a quantity each; saving writes one record per staged batch
// with the date, warehouse, staff name and result texts typed once. Nothing in stock changes.

struct MaintenanceResult {
    QString column;   // t_yhff …
    QString caption;  // "养护方法："
    int width = 64;
    QString emptyText;  // the refusal of a mandatory box left empty; empty: not mandatory
};

struct MaintenanceMember {
    QString objectName;     // TF_Zyyhjl
    QString table;          // jxc_zyyhjl
    QString pickerCaption;  // "增加商品(中药饮片养护)"
    QString dialogCaption;  // "养护记录设置"
    // Over the goods (alias b), besides not disabled and not the difference goods; empty: none.
    QString goodsCondition;
    QString panel = QStringLiteral("养护内容");
    QString warehouseLabel = QStringLiteral("养护仓库："), dateLabel = QStringLiteral("养护日期："),
            staffLabel = QStringLiteral("养护人员："), quantityCaption = QStringLiteral("养护数量");
    QList<MaintenanceResult> results;  // in screen order; the mandatory ones first
    QString remarkColumn;              // "t_bz" where the member keeps a remark
    QString saveQuestion = QStringLiteral("养护记录保存后如果有问题可以在“养护记录”\r\n\r\n界面中删除或修改，是否确认保存？");
    // The list window and the edit of one record.
    QString listCaption;  // "中药饮片在库养护记录"
    QString modiCaption = QStringLiteral("修改养护记录");
    QString listQuantityCaption = QStringLiteral("养护数量"), personCaption = QStringLiteral("养护人");
    int printedResults = 2;  // the first result columns the printed list shows
};

const MaintenanceMember& zyyhjlMember();
const MaintenanceMember& kcypyhjlMember();
const MaintenanceMember& clypjcjlMember();
const MaintenanceMember& ylqxyhjlMember();
QList<const MaintenanceMember*> maintenanceMembers();

// The batches of the warehouse the member offers, zero and negative ones too, in goods-code order;
// of exactly one class when `classSn` is not null; the key in name, mnemonic, code or model. No
// warehouse: nothing. Columns: g_sn, g_name, dw_name, gg_name, kc_sl, t_ph, t_scrq, t_yxq, t_mjph,
// g_sccs, id.
PagedSelect maintenanceBatchesQuery(const MaintenanceMember& m, const QString& ckSn, const QString& classSn, const QString& key);

struct MaintenanceBatch {
    QString gSn, ph, mjph, yxq, scrq;
    double quantity = 1;
};
// "该商品已加入，不能重复加入！" when the operator has staged the batch (goods, batch number and
// expiry) already; empty otherwise.
QString maintenanceStagedRefusal(const MaintenanceBatch& b);
// Stages a batch for the operator (`stagingId` 0) or changes a staged row's quantity. Refused: a
// negative quantity, a new batch whose goods, batch number and expiry are staged already.
QString stageMaintenanceBatch(const MaintenanceBatch& b, qint64 stagingId = 0);

struct MaintenanceEntry {
    QString date, ckSn, staff;  // the staff member's name, kept as typed
    QStringList results;        // in the member's screen order
    QString remark;
};
// The save's refusals in order: nothing staged, the mandatory boxes. Empty when it may be saved.
QString maintenanceSaveRefusal(const MaintenanceMember& m, const MaintenanceEntry& e);
// One record per staged batch in goods-code order and the staging emptied, in one transaction;
// returns the records written.
int saveMaintenanceRecords(const MaintenanceMember& m, const MaintenanceEntry& e);

// The records of a period, newest entry first; the key in the goods' name, mnemonic or code.
// Records of every warehouse, whatever the operator's binding. Columns in the order of
// `maintenanceListCaptions`, then id.
RegisterQuery maintenanceListQuery(const MaintenanceMember& m, const QString& from, const QString& to, const QString& key);
QStringList maintenanceListCaptions(const MaintenanceMember& m);
// The printed list's columns: caption and field.
QList<QPair<QString, QString>> maintenancePrintColumns(const MaintenanceMember& m);

// One stored record as the edit dialog shows it.
struct MaintenanceRecord {
    MaintenanceEntry entry;
    double quantity = 0;
    QString ckName;
};
MaintenanceRecord storedMaintenanceRecord(const MaintenanceMember& m, int id);
// The first empty mandatory box's refusal; empty when every one is filled.
QString maintenanceResultsRefusal(const MaintenanceMember& m, const QStringList& results);
// Date, staff, quantity and the texts of a record; goods, batch, warehouse and operator stay.
// Refused: an empty mandatory box, a negative quantity.
QString updateMaintenanceRecord(const MaintenanceMember& m, int id, const MaintenanceEntry& e, double quantity);
void deleteMaintenanceRecord(const MaintenanceMember& m, int id);
