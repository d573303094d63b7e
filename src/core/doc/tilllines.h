#pragma once
#include <QString>

// Every till session (and the back office's gift redemption window) draws a mark of its own when
// it opens: a negative number no other session has (drawTillMark). A till's open sale keeps its
// lines among the sale lines (jxc_lsxssp) with id2 at that mark until its payment posts them, which
// gives every line its own id2; its return, handout and redemption lines carry the mark in
// pos_mark. Two tills under one login, or a till and the back office, so never take each other's
// lines under a shared number.
int drawTillMark();

// The condition that a sale line is some till's open one; `alias` qualifies the column ("a."). The
// back office's entry never takes them, however the operator is named.
QString tillOpenLine(const QString& alias = {});

// The condition that a line is the session's own: binds the mark. Sale lines carry it in id2, the
// other line tables in pos_mark.
QString tillOwnSaleLine(const QString& alias = {});
QString tillOwnLine(const QString& alias = {});

// The till's return lines (jxc_xsthsp) carry their session's mark (pos_mark); the back office's
// return entry, whose whole return names the sale's lines as the till's lines do, leaves it empty,
// so neither program takes the other's lines (DocKind::ownLines).
QString tillReturnLine(const QString& alias = {});

// A till's ticket or return (jxc_posxsd) the back office has not taken back: 取消审核 keeps the
// till's rows as the counter took them, for its reports and slips, but the document is the back
// office's from then on, and nothing reads it as a till's any more.
QString tillTicketStands(const QString& alias = {});
