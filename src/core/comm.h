#pragma once
#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QString>

// The common routines every window uses. None of the text routines touches the database.

// ---- Text routines (comm_text.cpp) ----

// Mnemonic code of a name: the pinyin initials of its Chinese characters, digits and letters
// (upper-cased) copied, everything else dropped. Takes Unicode; the byte rule runs over GB18030.
QString getJm(const QString& text);
// The same over text already in GB18030 bytes.
QString getJmBytes(const QByteArray& gb18030);
// Initial of one two-byte character, "A" to "Z", or the empty text when its code has none.
QString getPyFirst(unsigned char first, unsigned char second);

// Sanitises user text for SQL literals: quotes, punctuation and ( ) + - / become full-width,
// ^ and ` are removed.
QString filterStr(const QString& text);
// As filterStr, but keeps ( ) + - / as typed (names, goods models, remarks).
QString filterStr2(const QString& text);

// Typed text as its column stores it: without NUL (PostgreSQL refuses it) and cut between whole
// characters to `width` characters (0: no limit); never null. Rules store free text through it
// rather than trusting the windows' boxes.
QString fitText(const QString& text, int width);
// The same to the width the schema gives table.column (see columnWidth in core/columnedit.h).
QString fitText(const QString& table, const QString& column, const QString& text);

// Capital numeral of a digit; the empty text for the point and anything else.
QString getDxNum(QChar digit);
// Unit word of a digit position counted from the right (1 = fen); empty for 3 and outside 1..30.
QString getDxUnit(int position);
// An amount text ("-12.34") in capital numerals as printed on documents; the empty text for
// malformed input (other characters, several points, more than 28 digits before the point).
QString getDxje(const QString& amount);

// Weekday name with a trailing blank, "星期日 " to "星期六 ".
QString getWeekDay(const QDate& date = QDate::currentDate());

// Reading of a yes/no parameter text: false only for exactly "0" and "False".
bool isTrue(const QString& text);

// 1-based position of the n-th (overlapping) occurrence of part in text; the last occurrence when
// there are fewer than n; 0 when n <= 0 or part does not occur.
int posNth(const QString& part, const QString& text, int n);

// Characters that search, name and note boxes refuse as they are typed: ! " # $ % & ' , ? @
bool isSwallowedKey(QChar c);

// ---- Document numbers and codes (comm_numbers.cpp) ----
//
// Document numbers are prefix + yymmdd + a five-digit serial from 10001; master codes count up
// from "100001" (or on from four-digit built-in codes); goods class codes, eight-digit goods codes
// and member card numbers follow their own rules. The get... routines only read: a window shows
// what they return. What is written must take its number with one of the save... routines, which
// draw it again inside the writing transaction under a lock, so two workstations cannot both
// take it. Table and column names must be plain identifiers; anything else throws DbError.

#include <QVariantMap>
#include <QtGlobal>
#include <functional>

#include "platform/dberror.h"

// A number or code that cannot be given: the day's serials or a class's codes are used up, a
// date cannot be read, a stored value is not a number. A DbError, so the windows' handling of
// database errors shows its text to the operator.
class NumberError : public DbError {
public:
    using DbError::DbError;
};

// A table or column name that a caller passes, checked to be letters, digits and underscores
// before it goes into a statement; DbError otherwise.
const QString& sqlIdent(const QString& name);

// Next master code of the column: the greatest numeric code + 1, or "100001".
QString getNewSn(const QString& table, const QString& column);
// The same on the account-set catalogue.
QString getNewSnZT(const QString& table, const QString& column);

// Next document number for today / for the document date "yyyy-MM-dd". Sales ("XS") also count
// the till's sale lines, sales returns ("XT") its return lines, and payables and receivables
// (YF, FK, YS, SK) their document table. Throws NumberError after serial 99999.
QString getNewDjh(const QString& table, const QString& column, const QString& prefix);
QString getNewDjhByDate(const QString& table, const QString& column, const QString& prefix, const QString& date);

// The number is carried by another operator's rows (whether or not this operator's are there too),
// or (XS, XT) by the till's lines.
bool isDjhUsed(const QString& table, const QString& column, const QString& number);

// Code for the goods class node `node` (gc_cid), whose row must exist: "1000", "1001"... under
// the root, the parent's code + "100", "101"... below it.
QString getNewGcSn(int node);
// Gives the node's row its code and the mnemonic of its name; returns the code.
QString setNewGoodsClass(int node);
void renameGoodsClass(int node, const QString& name);
// Inserts a class under the parent node with a new node number (never 20, 30, ...: goods codes
// start with the node number) and its code; returns the node number.
int addGoodsClass(int parentNode, const QString& name = QStringLiteral("新类别"));

// Next eight-digit goods code of the class node: the greatest code beginning with the node's
// digits + 1, or the node's digits padded to 7 with zeros followed by "1".
QString getNewGoodsSn(int node);

// Next member card number, "HY" + a number, from "HY100001".
QString getNewHyBh(const QString& table, const QString& column);

// A document about to be saved under a number no other workstation can take.
struct DjhTarget {
    QString table;              // header table; its number column has a unique index
    QString column;             // gl_djh, or j_sn for purchase receipts
    QString prefix;             // two upper-case letters
    QString date;               // document date "yyyy-MM-dd"; empty for today
    QString lineTable = {};     // where the window stored the lines typed under `current`
    QString lineColumn = {};    // its number column; `column` when empty
    QString current = {};       // the number the window shows; kept while nobody else has it
    QString ownLines = {};      // which of the operator's lines are the writer's (DocKind::ownLines)
    QVariantList ownValues = {};  // what ownLines binds
};

// Saves a document in one transaction: locks the prefix and day, keeps `current` when it is
// still free or draws the next number over the header, line and till tables, moves the
// operator's lines from `current` to it, then calls `write` with the number to write the header.
// A collision with a workstation that did not take the lock rolls back and starts again with a
// new number, a few times. Returns the number saved. Inside an outer transaction it joins it and
// cannot retry.
QString saveWithNewDjh(const DjhTarget& target, const std::function<void(const QString& djh)>& write);

// The same for master codes, goods codes and member card numbers: `write` stores the row under
// the code drawn inside the transaction. Returns the code.
QString saveWithNewSn(const QString& table, const QString& column, const std::function<void(const QString& sn)>& write);
QString insertWithNewSn(const QString& table, const QString& column, const QVariantMap& values);
QString saveWithNewGoodsSn(int node, const std::function<void(const QString& gSn)>& write);
QString saveWithNewHyBh(const QString& table, const QString& column, const std::function<void(const QString& hyBh)>& write);

// PostgreSQL advisory lock taken while a number of that prefix and day is drawn and written;
// anything else that writes document numbers takes it too.
qint64 djhLockKey(const QString& prefix, const QString& date);
// The same for the master codes of a column (saveWithNewSn).
qint64 snLockKey(const QString& table, const QString& column);

// Takes that lock inside the caller's transaction (SQLite's write lock already stands for it),
// for writers that store rows under a number without saving a header: lines typed under it.
void lockDjhDrawing(const QString& prefix, const QString& date);
