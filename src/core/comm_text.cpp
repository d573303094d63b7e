/*
 * Text helpers that keep no state of their own between calls. Two constant tables drive the pinyin
 * initials, found through a character's GB18030 bytes, and the exchange of ASCII punctuation for
 * full-width forms. The rest cuts text to a column's width, spells amounts in Chinese capital
 * numerals, and answers small questions about dates, flags, substrings and keys. Input that cannot
 * be converted mostly yields an empty string instead of an exception.
 */
#include "core/comm.h"

#include <QStringEncoder>

#include <array>

#include "core/ui/columnedit.h"
#include "platform/textwidth.h"

namespace {

// First code of each initial's range; the ranges follow the pinyin order of the first-level
// characters and run without gaps up to kLastInitialCode.
struct InitialRange {
    unsigned code;
    char letter;
};
// Must stay in ascending order, since getPyFirst stops at the first start above the code. I, U and
// V are missing because no pinyin syllable begins with them.
constexpr std::array<InitialRange, 23> kInitials{{
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
}};
// Beyond this code GB2312 orders its characters by radical, so a position there says nothing about
// the sound.
constexpr unsigned kLastInitialCode = 0xD7F9;

bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Order matters only in that no replacement is itself replaced, so one pass per character does.
struct Replacement {
    char16_t from;
    char16_t to;       // 0: the character is removed
    bool inFilterStr2; // filterStr2 keeps ( ) + - / for names and goods models
};
constexpr std::array<Replacement, 18> kReplacements{{
    {u'\'', u'\u2018', true}, {u'?', u'\uFF1F', true}, {u'.', u'\uFF0E', true},
    {u'%', u'\uFF05', true},  {u'!', u'\uFF01', true}, {u'$', u'\uFFE5', true},
    {u'&', u'\uFF06', true},  {u',', u'\uFF0C', true}, {u'(', u'\uFF08', false},
    {u')', u'\uFF09', false}, {u'+', u'\uFF0B', false}, {u'-', u'\uFF0D', false},
    {u'/', u'\uFF0F', false}, {u'@', u'\uFF20', true}, {u'^', 0, true},
    {u'~', u'\uFF5E', true},  {u'`', 0, true},          {u'"', u'\u201C', true},
}};

// The first matching row decides. With keepArithmetic the rows marked false are passed over:
// "A-1.5" becomes "A-1．5", while without it the hyphen is widened too.
QString sanitise(const QString& text, bool keepArithmetic)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const Replacement* hit = nullptr;
        for (const auto& r : kReplacements) {
            if (r.from == c.unicode() && (r.inFilterStr2 || !keepArithmetic)) {
                hit = &r;
                break;
            }
        }
        // A hit whose target is 0 matches neither branch, which is how ^ and ` disappear.
        if (!hit)
            out += c;
        else if (hit->to)
            out += QChar(hit->to);
    }
    return out;
}

// Positions 7, 11, ..., 27 close a group of four digits (万, 亿, 万亿, ...).
bool isSectionPosition(int p) { return p > 4 && (p - 3) % 4 == 0; }

} // namespace

// Joins the two bytes into one code and finds the range it falls in. 中 is 0xD6D0, above the last
// start 0xD4D1, so it gives Z. Codes outside the table give an empty string, which callers can
// append without a check.
QString getPyFirst(unsigned char first, unsigned char second)
{
    const unsigned code = first * 256u + second;
    if (code < kInitials.front().code || code > kLastInitialCode)
        return {};
    char letter = kInitials.front().letter;
    for (const auto& r : kInitials) {
        if (code < r.code)
            break;
        letter = r.letter;
    }
    return QString(QLatin1Char(letter));
}

// Walks the bytes by character length: one for ASCII, four or two otherwise. ASCII letters are
// raised to upper case, digits stay and other ASCII is dropped, so the bytes of "中a-1" give "ZA1".
QString getJmBytes(const QByteArray& gb18030)
{
    QString jm;
    const qsizetype n = gb18030.size();
    qsizetype i = 0;
    while (i < n) {
        const auto b = static_cast<unsigned char>(gb18030[i]);
        if (b < 0x80) {
            if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z'))
                jm += QLatin1Char(char(b));
            else if (b >= 'a' && b <= 'z')
                jm += QLatin1Char(char(b - 'a' + 'A'));
            ++i;
            continue;
        }
        // A lead byte at the very end is paired with 0, so nothing is read past the array.
        const auto next = i + 1 < n ? static_cast<unsigned char>(gb18030[i + 1]) : 0;
        // A digit as second byte marks a four-byte character (outside GBK, so without an
        // initial); read as two pairs, its second half could fake a letter.
        if (next >= 0x30 && next <= 0x39) {
            // May step beyond n when the text is cut short; the loop condition then ends the walk.
            i += 4;
            continue;
        }
        jm += getPyFirst(b, next);
        i += 2;
    }
    return jm;
}

// GB18030 keeps the two-byte codes of GB2312, so the ranges in kInitials apply to its output.
QString getJm(const QString& text)
{
    QStringEncoder toGb18030("GB18030");
    return getJmBytes(toGb18030.encode(text));
}

QString filterStr(const QString& text) { return sanitise(text, false); }

QString filterStr2(const QString& text) { return sanitise(text, true); }

QString fitText(const QString& text, int width)
{
    // Never null: a null QString would reach SQL as NULL.
    QString out = text.isNull() ? QStringLiteral("") : text;
    // Removed before the cut, so that NUL characters take up none of the width. A width of 0 or
    // less means no limit.
    out.remove(QChar(u'\0'));
    return width > 0 ? cutToWidth(out, width) : out;
}

QString fitText(const QString& table, const QString& column, const QString& text)
{
    return fitText(text, columnWidth(table, column));
}

QString getDxNum(QChar digit)
{
    static const QString numerals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    return isAsciiDigit(digit.unicode()) ? QString(numerals[digit.unicode() - u'0']) : QString();
}

// Positions count from the right, with fen as 1. Position 3 returns nothing because getDxje writes
// 元 itself. The group units must be picked before the modulo, which only names places inside a
// group: position 8 is 拾, the tens of 万.
QString getDxUnit(int position)
{
    switch (position) {
    case 1: return QStringLiteral("分");
    case 2: return QStringLiteral("角");
    case 7: return QStringLiteral("万");
    case 11: return QStringLiteral("亿");
    case 15: return QStringLiteral("万亿");
    case 19: return QStringLiteral("亿亿");
    case 23: return QStringLiteral("万亿亿");
    case 27: return QStringLiteral("亿亿亿");
    default: break;
    }
    if (position < 4 || position > 30)
        return {};
    switch (position % 4) {
    case 0: return QStringLiteral("拾");
    case 1: return QStringLiteral("佰");
    case 2: return QStringLiteral("仟");
    default: return {};
    }
}

// Works on a string of fen digits, one place at a time from the left. "1050.5" becomes "105050"
// and reads 壹仟零伍拾元伍角. Anything but digits, one point and a leading minus gives an empty string;
// zero gives 零元整 without a sign, even for "-0".
QString getDxje(const QString& amount)
{
    QStringView rest(amount);
    const bool negative = rest.startsWith(u'-');
    if (negative)
        rest = rest.mid(1);

    qsizetype point = -1;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest[i] == u'.') {
            if (point >= 0)
                return {}; // "1.2.3" is no amount
            point = i;
        } else if (!isAsciiDigit(rest[i].unicode())) {
            return {};
        }
    }

    // Fen digits straight from the text: further decimals are cut, never rounded, and no binary
    // fraction gets in the way (0.29 stays 29 fen).
    const QStringView whole = point < 0 ? rest : rest.left(point);
    const QStringView decimals = point < 0 ? QStringView() : rest.mid(point + 1);
    QString fen = whole.toString();
    // Pads missing decimals: "12.5" becomes "1250".
    for (int k = 0; k < 2; ++k)
        fen += k < decimals.size() ? decimals[k] : QChar(u'0');
    qsizetype firstNonZero = 0;
    while (firstNonZero < fen.size() && fen[firstNonZero] == u'0')
        ++firstNonZero;
    // Leading zeros must go, because the length sets the position, and so the unit, of the first
    // digit.
    fen.remove(0, firstNonZero);

    if (fen.isEmpty())
        return QStringLiteral("零元整");
    // Positions above 30 have no unit word.
    if (fen.size() > 30)
        return {};

    QString out;
    // A run of zeros is held back and written as a single 零 only when a non-zero digit follows.
    bool zeroPending = false;
    // Tells whether the current group of four has had a non-zero digit and still lacks its unit.
    // So 100000 yuan reads 壹拾万元整, while 100000000 reads 壹亿元整 with no stray 万.
    bool sectionOpen = true;
    const auto len = int(fen.size());
    for (int k = 0; k < len; ++k) {
        const int p = len - k;
        const QChar d = fen[k];
        if (d != u'0') {
            if (zeroPending)
                out += QStringLiteral("零");
            out += getDxNum(d) + getDxUnit(p);
            zeroPending = false;
            sectionOpen = !isSectionPosition(p);
        } else {
            zeroPending = true;
            if (isSectionPosition(p) && sectionOpen) {
                out += getDxUnit(p);
                zeroPending = false;
                sectionOpen = false;
            }
        }
        // 元 is written even when its own digit is 0, and clears the pending zero: 10.5 reads
        // 壹拾元伍角. Amounts below one yuan never reach this position.
        if (p == 3) {
            out += QStringLiteral("元");
            zeroPending = false;
        }
    }
    if (len >= 2 && fen.endsWith(QStringLiteral("00")))
        out += QStringLiteral("整");
    if (negative)
        out.prepend(QStringLiteral("负"));
    return out;
}

// Each name ends in a space. An invalid date has day 0 and gives an empty string.
QString getWeekDay(const QDate& date)
{
    static const char16_t* const names[] = {u"星期一 ", u"星期二 ", u"星期三 ", u"星期四 ",
                                            u"星期五 ", u"星期六 ", u"星期日 "};
    const int day = date.dayOfWeek(); // 1 = Monday ... 7 = Sunday
    return day >= 1 && day <= 7 ? QString::fromUtf16(names[day - 1]) : QString();
}

// Compares exactly and by case: the empty string and "false" both count as true.
bool isTrue(const QString& text) { return text != u"0" && text != u"False"; }

// Returns a 1-based position, or 0 when nothing is found. With fewer than n matches the last one
// counts.
int posNth(const QString& part, const QString& text, int n)
{
    if (n <= 0 || part.isEmpty())
        return 0;
    qsizetype last = -1;
    qsizetype from = 0;
    for (int found = 0; found < n; ++found) {
        const qsizetype at = text.indexOf(part, from);
        if (at < 0)
            break;
        last = at;
        // Advancing by one lets matches overlap: the second "aa" in "aaa" is at 2.
        from = at + 1;
    }
    return int(last + 1);
}

bool isSwallowedKey(QChar c)
{
    // Codes 33 to 39 are ! " # $ % & and the apostrophe.
    const char16_t u = c.unicode();
    return (u >= 33 && u <= 39) || u == u',' || u == u'?' || u == u'@';
}
