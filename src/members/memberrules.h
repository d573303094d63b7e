#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "core/doc/rulecheck.h"

// The member back office without its windows: the registry's searches and maintenance, member
// cards, levels, schemes and point rules, and stored-value top-ups. Every write is one
// transaction; member figures change by relative updates, so a till sale booked meanwhile on
// another workstation is never overwritten with what a window read.

inline const QString kBuiltInMember = QStringLiteral("100001");
inline const QString kBuiltInLevel = QStringLiteral("100001");
inline const QString kBuiltInScheme = QStringLiteral("100001");

// What a rule did: `message` empty when it went through; `sn` the member it wrote, if any.
struct MemberOutcome {
    QString message;
    QString sn;
    bool ok() const { return message.isEmpty(); }
};

// A condition over the member list's aliases (a member, b level, c scheme) with its values.
struct SqlCondition {
    QString sql;  // " and ..." clauses, or empty
    QVariantList params;
};

// ---- Registry searches ----

enum class MemberStatusFilter { All, Usable, Unusable };

// One compared figure of the advanced search: "=", ">" or "<" and a number.
struct FigureCriterion {
    bool on = false;
    QString op = QStringLiteral("=");
    double value = 0;
};

struct DateCriterion {
    bool on = false;
    QDate from, to;
};

struct MemberCriteria {
    QString key;    // inside card, mnemonic, name, telephone or mobile
    QString level;  // level code; empty for every level
    MemberStatusFilter status = MemberStatusFilter::All;
    // The advanced search; only a search confirmed there carries them.
    bool schemeOn = false;
    QString scheme;
    FigureCriterion points, spent, balance;
    DateCriterion birthday, joined, expiry;
    bool idNumberOn = false;
    QString idNumber;
    bool addressOn = false;
    QString address;
};

// The member list's select: the shown columns in the list's order (kMemberListCaptions), then
// hy_sn, hl_zk, hy_mm and id; members without their level or scheme row are not listed, nor the
// built-in member.
extern const QStringList kMemberListCaptions;
QString memberListSelect();
QString memberListFrom();
QString memberListWhere();  // " where ...", the conditions follow as " and ..."
SqlCondition memberCondition(const MemberCriteria& criteria);

// The members whose birthday (month and day) falls from `today` to `days` days later; fewer than
// one day searches 10. A range past 31 December holds the end of one year and the start of the next.
SqlCondition birthdayCondition(const QDate& today, int days);

// ---- Registry maintenance ----

// Switches the card between usable and not usable; returns the new state.
bool toggleMemberStatus(const QString& sn);
// Points of one member, or of every member the search selects, to 0. Returns how many.
int clearPoints(const QString& sn);
int clearPoints(const MemberCriteria& criteria);

inline const QString kMemberHasSalesText = QStringLiteral("该会员已发生过业务，不能删除！");
inline const QString kMemberHasBalanceText = QStringLiteral("该会员卡内还有余额，不能删除！");
inline const QString kMemberDeleteQuestion = QStringLiteral("您确定要删除该会员信息吗！");
// Before the question: a member with sales or stored value is refused at once; otherwise the
// question, then pass. A member gone meanwhile is refused without a text.
RuleCheck memberDeletionCheck(const QString& sn, const QStringList& agreed);
// Deletes the member unless it has sales or stored value, in one transaction under the posting
// lock, so a till sale committed meanwhile is seen; the introducer's reward points are taken back.
MemberOutcome deleteMember(const QString& sn);

// ---- Member cards ----

struct MemberForm {
    QString card, name, password, confirm;
    double points = 0;
    double balance = 0;  // the first top-up of a new card
    bool usable = true;
    QString scheme, level;
    bool levelByPoints = true;
    bool expires = false;
    QDate expiry, birthday, joined;
    QString sex = QStringLiteral("男");
    QString mobile, tele, idType, idNumber, email, address, employer, other, note;
};

// The tender of a top-up, as the charging window confirmed it.
enum class Tender { Cash, Card, Voucher, Split };
struct Payment {
    Tender tender = Tender::Cash;
    double paid = 0;                   // single tender
    double cash = 0, card = 0, voucher = 0;  // split
    QString note;
};

// What the charging window shows and whether it may confirm.
struct ChargeFigures {
    double change = 0;
    bool enough = true;
};
inline const QString kPaidShortText = QStringLiteral("付款金额不足，不能保存！");
ChargeFigures chargeFigures(double due, const Payment& payment);

// The level a member's points give: the lowest id whose range holds them, else the level with the
// lowest lower bound, else "0".
QString levelForPoints(double points);

// The checks a member form meets before anything is written (the card taken is tested on saving).
QString memberFormRefusal(const MemberForm& form);

// Saves a new member, with its first top-up (record, cash journal) when the form carries a
// balance, all in one transaction; the card is tested inside it. `payment` is what the charging
// window confirmed.
MemberOutcome addMember(const MemberForm& form, const Payment& payment = {});

// Writes the form over the member; the card and the stored value are not written, the points
// only when `pointsChanged`, the password only when one was typed.
MemberOutcome modifyMember(const QString& sn, const MemberForm& form, bool pointsChanged);
// Whether the member has sales, which locks points and stored value in the modify dialog.
bool memberHasSales(const QString& sn);

MemberOutcome replaceCard(const QString& sn, const QString& newCard, const QString& oldPassword, const QString& password,
                          const QString& confirm);
MemberOutcome changeMemberPassword(const QString& sn, const QString& password, const QString& confirm);

enum class MobileChoice { All, PointsAbove, NoPoints, BirthdayToday };
// The lines of the mobile export ("card name mobile"); writeMobileFile writes them in GB18030
// with CR LF into `path` + ".txt" and returns how many (no file for none).
QStringList mobileLines(MobileChoice choice, double minPoints, const QDate& today);
int writeMobileFile(const QString& path, const QStringList& lines);

// ---- Levels, schemes, point rules ----

struct LevelForm {
    QString name;
    QString discount;  // as typed: empty is refused
    double from = 0, to = 0;
};
MemberOutcome saveLevel(const QString& sn, const LevelForm& form);  // empty sn: a new level
MemberOutcome deleteLevel(const QString& sn);

struct SchemeForm {
    QString name;
    int kind = 0;  // 0 存款优惠, 1 消费金额转现金
    double factor = 1, spend = 0, cash = 0;
};
QString schemeNote(const SchemeForm& form);
MemberOutcome saveScheme(const QString& sn, const SchemeForm& form);
MemberOutcome deleteScheme(const QString& sn);

struct PointRules {
    int rule = 1;  // 0 points on top-ups, 1 on purchases
    double perPoint = 0;
    int multiplier = 0;
    QDate from, to;
    int birthdayKind = 0;
    int birthdayMultiplier = 0;
    int birthdayDays = 0;
    bool carry = false;
};
PointRules loadPointRules();
// Updates the one row in place (adds it when missing) and reloads the logged-in parameters.
MemberOutcome savePointRules(const PointRules& rules);

// ---- Stored-value top-ups ----

// Stored value moves on today's date in one transaction under the posting lock: `work` runs in it
// unless today lies in a settled year, whose refusal is returned (empty once `work` ran).
QString bookStoredValue(const std::function<void()>& work);

// What a top-up booked, for its receipt or message.
struct TopUpResult {
    QString message;  // refusal; empty when booked
    QString sn, card, name, mobile;
    double amount = 0, credited = 0, points = 0, balance = 0, totalPoints = 0;
    bool ok() const { return message.isEmpty(); }
};

inline const QString kZeroTopUpText = QStringLiteral("储值金额不能为零！");
inline const QString kBalanceShortText = QStringLiteral("卡内余额不足，不能保存！");
// The member's scheme factor (hh_yh1), 0 without a scheme.
double schemeFactor(const QString& sn);
// Why a top-up's amount and what it credits cannot be booked: either not within the figures' limit
// either way (figures.h), or one a refund and the other a top-up. Empty when they may.
QString topUpFiguresRefusal(double amount, double credited);
// Points a credited amount earns under the rules in force (only when points come with top-ups).
double topUpPoints(double credited);
// One top-up: record, journal row on "现金", balance and points raised by relative updates, in one
// transaction under the posting lock. A negative amount that would take the balance below zero is
// refused.
TopUpResult topUpMember(const QString& sn, double amount, double credited, const Payment& payment);

struct BatchResult {
    QString message;
    QList<TopUpResult> booked;
    bool ok() const { return message.isEmpty(); }
};
// The same for each of `members` at one amount, cash, in one transaction; the journal's balance
// recomputed once at the end.
BatchResult batchTopUp(const QStringList& members, double amount, double actual, const QString& note);
QString batchSummaryText(int count);
