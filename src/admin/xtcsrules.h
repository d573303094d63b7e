#pragma once
#include <QString>
#include <QVariantMap>

// Rules of the settings window: the company texts, the one row of system parameters (jxc_xtcs)
// and the one row of till parameters (jxc_poscs).

struct CompanyTexts {
    QString name;
    QString jc;
    QString tele;
    QString address;
};

struct SysSettings {
    CompanyTexts company;
    // Column -> value of the columns the window edits; columns not named keep what they hold.
    QVariantMap xtcs;
    QVariantMap poscs;
};

// The stored texts: company, and every column of the first row of each parameter table as text.
SysSettings loadSettings();

// "公司信息必须填写！" when the full or the short name is empty.
QString companyRefusal(const CompanyTexts& company);
// The newest sale line still waiting for its outbound document ("单据号：…，商品编号：…"), of a
// sale pending or approved; with `approvedBefore` (yyyy-MM-dd) of an approved sale dated before
// it. Empty when none waits. `heldBy` receives the whole return of its sale that holds the line,
// which is pending, or empty when the line is free to ship or cancel.
QString unshippedSaleLine(const QString& approvedBefore = {}, QString* heldBy = nullptr);
// What to do first with a line the pending whole return `returnDjh` holds, before `then`.
QString heldLineAdvice(const QString& returnDjh, const QString& then);
// With outbound switched off: the refusal naming that line; empty when none waits.
QString outboundRefusal();

// Saves everything in one transaction after the checks; a refusal or a failure leaves every row
// as it was. The parameter rows are updated in place (a missing row is inserted), so columns the
// window does not edit keep their values, the schema's version marker among them. The tax rate
// is stored as 0 while tax is switched off; the company texts are stored trimmed, sanitised and
// cut to 32 (name), 16 (short name), 32 (telephone) and 100 (address) characters.
QString saveSettings(const SysSettings& settings);
