#pragma once
#include <QList>
#include <QString>
#include <QtGlobal>

struct DocKind;

// Redeeming points for gifts: goods marked as gifts leave one warehouse like a sale without
// money, the member's points go down, and "dh" rows join the stock ledger. Lines are typed under
// the shown number, the operator and the window's mark (`mark`, tilllines.h: the till and the back
// office both open the window, under one login too) before the redemption is posted.

inline const QString kGiftPickMemberText = QStringLiteral("请先选择会员！");
inline const QString kGiftShortText = QStringLiteral("该赠品数量不足，不能兑换！");
inline const QString kGiftWalkInText = QStringLiteral("普通顾客只能兑换积分为0的商品！");
inline const QString kGiftWalkInPostText = QStringLiteral("您只能兑换积分为0的商品！");
inline const QString kGiftNoMemberText = QStringLiteral("请选择会员！");
inline const QString kGiftUnknownMemberText = QStringLiteral("该会员编号不存在！");
inline const QString kGiftPointsShortText = QStringLiteral("积分不足，不能兑换！");
inline const QString kGiftQuantityText = QStringLiteral("数量必须大于0！");
inline const QString kGiftPointsNegativeText = QStringLiteral("积分不能为负数！");

struct GiftOutcome {
    QString message;  // refusal; empty when done
    QString djh;      // the number the lines or the redemption are under now
    bool ok() const { return message.isEmpty(); }
};

// The redemption's member as the card box names it: walk-in customers stand as the built-in member.
struct GiftCustomer {
    bool walkIn = false;
    QString card;
};

// The redemption as the document kit numbers it for the window of that mark: headers jxc_dhd, lines
// jxc_dhzp typed under the shown number, the operator and the mark. It posts at once and has no
// window of the document kit.
DocKind redemptionKind(int mark);

// The number the window opens with: the next of today past every redemption and anybody's lines.
QString redemptionOpeningNumber(int mark);

// Adds one unit of the gift to the window's lines under `djh` (a new number, the window's lines
// moving along, when another window's lines or a posted redemption hold it). The summed
// quantity may not pass the warehouse's stock.
GiftOutcome addGiftLine(const QString& djh, const GiftCustomer& customer, const QString& gSn, const QString& ckSn, int mark);
// Sets a line's quantity (a whole number above 0, within the warehouse's stock).
GiftOutcome setGiftQuantity(qint64 lineId, const QString& quantityText, const QString& ckSn, int mark);
void deleteGiftLine(qint64 lineId, int mark);
// Deletes the window's unposted lines under the number.
void discardGiftLines(const QString& djh, int mark);

// Posts the window's lines under `djh` in one transaction: header, points (only while the member
// has them), stock (only while the warehouse and its batches have it), ledger rows and their
// recompute, the month rows. Refuses naming what is missing; nothing is written then.
GiftOutcome postRedemption(const QString& djh, const GiftCustomer& customer, const QString& ckSn, int mark);

// Takes one redeemed line (one its redemption's operator posted) back in one transaction: the
// line first (only the reversal that deleted it goes on), its header's totals (the header with no
// redeemed line left goes), the member's points, the stock and the line's ledger row.
GiftOutcome reverseRedeemedLine(qint64 lineId);

// Gift set-up of a goods: points for one unit (a whole number, not negative); `activate` offers
// it for redemption.
GiftOutcome setGiftPoints(const QString& gSn, const QString& pointsText, bool activate);
void revokeGift(const QString& gSn);
