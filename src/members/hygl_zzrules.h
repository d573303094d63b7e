#pragma once
#include <QString>

#include "members/sms.h"

// Moving stored value from one member's card to another's. Nothing is paid, so nothing reaches
// the cash journal.

inline const QString kTransferNoTargetText = QStringLiteral("请选择转入会员！");
inline const QString kTransferSameText = QStringLiteral("转入会员不能与转出会员相同，请重新输入！");
inline const QString kTransferUnknownText = QStringLiteral("转入会员不存在，请重新输入！");
inline const QString kTransferZeroText = QStringLiteral("转账金额必须大于0！");
inline const QString kTransferOverText = QStringLiteral("转账金额不能大于卡内余额！");
inline const QString kTransferEmptyText = QStringLiteral("卡内金额为0不能转账！");

// The password prompt's test against the card's stored password.
bool transferPasswordMatches(const QString& sn, const QString& typed);

struct TransferResult {
    QString message;  // refusal; empty when booked
    QString sourceSn, sourceCard, sourceName, sourceMobile;
    QString targetSn, targetCard, targetName, targetMobile;
    double amount = 0;
    bool ok() const { return message.isEmpty(); }
};

// Books the transfer to the member whose card was typed, in one transaction: both stored-value
// records, the source lowered only while its balance covers the amount, the target raised.
TransferResult transferStoredValue(const QString& sourceSn, const QString& targetCard, double amount);

// The two fixed messages of a booked transfer, for the members with a mobile, under one number;
// nothing when automatic messages are off.
SmsReport sendTransferMessages(const TransferResult& t);
