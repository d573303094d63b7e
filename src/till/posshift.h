#pragma once
#include <QList>
#include <QString>

class Report;

// The cashier's shift at the till and its handover receipt "交班小票": what the cashier took since
// the till started, with the cash entries, and what is to be handed over.

// Where a shift begins: the moment, the last cash entry written before it (entries carry their
// day only, so the moment alone cannot tell the shift's entries from the morning's) and the
// station: one cashier may run tills on two stations, each drawer handed over on its own.
struct PosShiftStart {
    QString time;  // yyyy-MM-dd hh:mm:ss
    qint64 lastCashEntry = 0;
    int station = 0;  // 0: the cashier's rows of every station
    qint64 id = 0;    // its jxc_posshift row; 0: none
    // The last ticket written before it: its tickets are the later ones, however many share the
    // second it began in; -1: unknown, its tickets counted from `time`.
    qint64 lastTicket = -1;
};
// Begins the logged-in cashier's shift at this station now, recorded in jxc_posshift; a shift the
// station left open ends where it begins.
PosShiftStart posShiftStartNow();
// The till starts again on its station: the cashier's shift a killed session of it left (never
// ended, or ended by another program that took the till for gone) goes on, so what that session
// took is on its handover; otherwise a shift begins now.
PosShiftStart posShiftStartAgain();
// The shift ends without its handover (the till closes); nothing for a shift of every station.
void posShiftEnd(const PosShiftStart& start);
struct PosHandover;
// The shift ends with its handover "交班小票", which listed its entries: that shift is marked
// handed over, also when another program took it for ended meanwhile. Given the slip it printed,
// it ends after the entries the slip read, and the back office's entries the slip counted in its
// drawer stay in it (jxc_crk.crk_shift), whatever a till given back its shift later makes of them.
void posShiftHandedOver(const PosShiftStart& start);
void posShiftHandedOver(const PosShiftStart& start, const PosHandover& printed);

// The cashier's sums over the shift up to `end` at the shift's station. Sales are the cashier's
// paid sale tickets (held sales left out); returns the cashier's return tickets, stored negative.
// Tickets of no station (from before stations were kept) count at every station of the cashier.
// The back office's cash entries for the cashier are listed apart as 后台录入. One that names a
// till counts in that till's drawer alone; one that names none counts in the drawer of the one till
// of the cashier whose shift was open when it was written (posEntryDrawerSql), and otherwise in no
// drawer, every till of the cashier listing it, so the cashier knows whose drawer to check; one
// written while none of the cashier's shifts was open, or counted in the drawer of a shift that
// ended without its handover (its till killed or closed), is listed by the cashier's next shift,
// in no drawer; one naming a till so, by the cashier's next shift at that till. A shift is open
// while its till runs (posEndShiftsOfGoneTills); the one handed over is open again if another
// program took it for ended.
struct PosHandover {
    QString start, cashier;
    double xsje = 0;  // 销售金额: what the sales came to
    double xj = 0;    // 现金金额: cash kept, the change given taken off
    double czk = 0, yhk = 0, djq = 0;  // 储值卡额, 信用卡额, 代金券额
    double thje = 0;  // 退货金额, negative
    double rkje = 0, ckje = 0;  // 入款金额, 已出款额: this till's entries
    double htrk = 0, htck = 0;  // 后台录入 入款, 出款: the back office's listed here
    double htrkDrawer = 0, htckDrawer = 0;  // the part of them in this drawer
    // What the slip read: the last ticket and cash entry, and the back office's entries it counted
    // in this drawer.
    qint64 lastTicket = 0, lastEntry = 0;
    QList<qint64> drawerEntries;
    // 应出款额: the cash the drawer holds: cash in, returns (refunded in cash) and the cash kept from
    // sales, less what was taken out. Card, bank card and voucher parts never reach the drawer.
    double ycke() const { return rkje + thje + xj - ckje + htrkDrawer - htckDrawer; }
};
PosHandover posHandover(const PosShiftStart& start, const QString& cashier, const QString& end);

// An amount as the handover shows it: "0元" for nothing, else two decimals and "元".
QString handoverText(double amount);
// What the handover says of its 后台录入 lines: whether 应出款额 holds them; empty without any.
QString handoverBackOfficeNote(const PosHandover& h);

// Loads report/posjb.xml with the handover's variables; false with the reason when the template
// cannot be read.
bool fillHandoverReceipt(Report& report, const PosHandover& h, QString* error = nullptr);
