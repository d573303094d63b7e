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
// As filterStr, but keeps ( ) + - / as typed (names, specifications, remarks).
QString filterStr2(const QString& text);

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
