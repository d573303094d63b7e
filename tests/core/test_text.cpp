/*
 * Pins down the text helpers with tables of input and expected output: pinyin initials, replaced
 * punctuation, cuts to a width, amounts in capital numerals, small string helpers and the key
 * filter. The tests share no state and use no database, so their order does not matter. Most
 * tables hold UTF-8 literals, which q turns into QString for the call and u8 turns back for the
 * comparison. The rows also fix results that look odd, such as an empty text counting as true, so
 * changing one means changing what callers get.
 */
#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QKeyEvent>

#include "core/comm.h"
#include "platform/textwidth.h"
#include "platform/keyfilter.h"

namespace {

// Compared as UTF-8 so a failure prints readable Chinese.
std::string u8(const QString& s) { return s.toStdString(); }
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(TextJm, MnemonicOfNames)
{
    // ASCII letters and digits are kept, with lower case raised, and other ASCII characters are
    // dropped: "(10mg)*24粒" gives 10MG, then 24, then L for 粒.
    const struct {
        const char* name;
        const char* jm;
    } cases[] = {
        {"阿莫西林胶囊", "AMXLJN"},
        {"维生素C 片", "WSSCP"},
        {"训练", "XL"},
        {"", ""},
        {"ABC123abc", "ABC123ABC"},
        {"(10mg)*24粒", "10MG24L"},
        // Second-level characters and full-width forms have no initial.
        {"亍", ""},
        {"亍a", "A"},
        {"Ａ１", ""},
        // GBK extension codes: C840 lies inside Q's range, B080 below A's first code.
        {"菮", "Q"},
        {"皜", ""},
        // Four-byte GB18030 characters: 䕚 is 82 33 B1 30, whose second pair would read as B;
        // the characters after them must still be read in step.
        {"䕚", ""},
        {"䕚阿", "A"},
        {"苯二氮䓬", "BED"},
        {"𠀀药", "Y"},
        {"¥5", "5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(u8(getJm(q(c.name))), c.jm) << c.name;
}

TEST(TextJm, ByteScanEdges)
{
    // A lead byte at the very end is looked up with 0 as second byte: C800 lies in Q's range.
    EXPECT_EQ(u8(getJmBytes(QByteArray("A\xC8"))), "AQ");
    // Completed with 0, the code is B000, which lies below A's first code B0A1, so there is no
    // initial.
    EXPECT_EQ(u8(getJmBytes(QByteArray("\xB0"))), "");
    // A four-byte character cut short at the end contributes nothing.
    EXPECT_EQ(u8(getJmBytes(QByteArray("B\x82\x33"))), "B");
    // The first four bytes are one character and are skipped together. Reading resumes at B0A1,
    // which gives A; skipping two bytes only would read B130 as a character of its own.
    EXPECT_EQ(u8(getJmBytes(QByteArray("\x82\x33\xB1\x30" "\xB0\xA1"))), "A");
}

TEST(TextJm, PyFirstRangeBoundaries)
{
    // The rows sit on both sides of range edges. A letter holds from its first code up to the code
    // before the next letter's: B0C4 is still A, B0C5 already B. T is followed directly by W, and
    // Z ends at D7F9.
    const struct {
        unsigned code;
        const char* letter;
    } cases[] = {
        {0xB0A0, ""},  {0xB0A1, "A"}, {0xB0C4, "A"}, {0xB0C5, "B"}, {0xC4C2, "M"},
        {0xC4C3, "N"}, {0xC5BD, "O"}, {0xC5BE, "P"}, {0xCDD9, "T"}, {0xCDDA, "W"},
        {0xD1B8, "X"}, {0xD1B9, "Y"}, {0xD7F9, "Z"}, {0xD7FA, ""},  {0xD8A1, ""},
        {0xA3C1, ""},  {0xC840, "Q"}, {0x0000, ""},  {0xFFFF, ""},
    };
    // The function takes the two bytes separately, so C840 is passed as C8 and 40.
    for (const auto& c : cases)
        EXPECT_EQ(u8(getPyFirst(c.code >> 8, c.code & 0xFF)), c.letter) << std::hex << c.code;
}

TEST(TextFilter, SanitisersReplaceAndDelete)
{
    // Both functions replace quotes and most punctuation by full-width forms and delete ^ and `.
    // They differ in brackets, plus, minus and slash, which filterStr widens and filterStr2 leaves
    // alone.
    const struct {
        const char* in;
        const char* str;
        const char* str2;
    } cases[] = {
        {"a'b", "a‘b", "a‘b"},
        {"(1+2)/3-4", "（1＋2）／3－4", "(1+2)/3-4"},
        {"a^b`c", "abc", "abc"},
        {"'?.%!$&,@~\"", "‘？．％！￥＆，＠～“", "‘？．％！￥＆，＠～“"},
        {"#*阿莫西林 0.25g", "#*阿莫西林 0．25g", "#*阿莫西林 0．25g"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(u8(filterStr(q(c.in))), c.str) << c.in;
        EXPECT_EQ(u8(filterStr2(q(c.in))), c.str2) << c.in;
    }
}

// Cuts count characters as a varchar column does and never leave half of one behind.
TEST(TextCut, CutsToAWidthBetweenWholeCharacters)
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");             // one character, two UTF-16 units
    // Three code points shown as one character. After an x the text needs width 4, so at width 3
    // the whole family is dropped and only x remains.
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9");  // man, joiner, woman
    // The accent is a code point of its own. Cutting "café" in this spelling to 4 gives "caf",
    // because keeping the e without its accent would change the letter; a result can thus be
    // shorter than the width.
    const QString accented = QStringLiteral("e") + QChar(0x0301);
    struct Case {
        QString text;
        int width;
        QString cut;
    };
    // Width 0 leaves nothing here, whereas fitText treats 0 as no limit.
    const Case cases[] = {
        {QStringLiteral("ab") + smile + QStringLiteral("cd"), 3, QStringLiteral("ab") + smile},
        {QStringLiteral("ab") + smile + QStringLiteral("cd"), 2, QStringLiteral("ab")},
        {smile.repeated(3), 2, smile.repeated(2)},
        {QStringLiteral("阿莫西林胶囊"), 4, QStringLiteral("阿莫西林")},
        {QStringLiteral("x") + family, 3, QStringLiteral("x")},
        {QStringLiteral("x") + family, 4, QStringLiteral("x") + family},
        {QStringLiteral("caf") + accented, 4, QStringLiteral("caf")},
        {QStringLiteral("short"), 16, QStringLiteral("short")},
        {QStringLiteral("abc"), 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + std::to_string(c.width));
        const QString cut = cutToWidth(c.text, c.width);
        EXPECT_EQ(cut, c.cut);
        // The length is checked in code points, since QString's size would count the emoji twice.
        EXPECT_LE(cut.toUcs4().size(), c.width);
        // Half a surrogate pair cannot be encoded and would come back from UTF-8 as the
        // replacement character.
        EXPECT_FALSE(QString::fromUtf8(cut.toUtf8()).contains(QChar::ReplacementCharacter));
    }
}

TEST(TextDx, AmountsInCapitalNumerals)
{
    // The amount is passed as text. 整 ends only amounts without jiao and fen, and a gap between
    // digits is read as a single 零: 20001 becomes 贰万零壹元整. Below one yuan the 元 part is left out,
    // so 0.5 is just 伍角.
    const struct {
        const char* amount;
        const char* words;
    } cases[] = {
        {"0", "零元整"},
        {"0.5", "伍角"},
        {"0.05", "伍分"},
        {"1", "壹元整"},
        {"10.05", "壹拾元零伍分"},
        {"100.5", "壹佰元伍角"},
        {"1005.5", "壹仟零伍元伍角"},
        {"20001", "贰万零壹元整"},
        {"110000", "壹拾壹万元整"},
        {"1000001", "壹佰万零壹元整"},
        {"100010000", "壹亿零壹万元整"},
        {"101000000", "壹亿零壹佰万元整"},
        {"1000000000", "壹拾亿元整"},
        {"-12.34", "负壹拾贰元叁角肆分"},
        {"12345.678", "壹万贰仟叁佰肆拾伍元陆角柒分"},
        // Fen come from the digits: no binary rounding, further decimals cut.
        {"0.29", "贰角玖分"},
        {"1.999", "壹元玖角玖分"},
        {"1.10", "壹元壹角"},
        {"007.50", "柒元伍角"},
        {".5", "伍角"},
        {"5.", "伍元整"},
        {"", "零元整"},
        {"-0.00", "零元整"},
        {"-", "零元整"},
        // 28 digits before the point reach position 30, the last with a unit word.
        {"1000000000000000000000000000", "壹仟亿亿亿元整"},
        // Malformed: other characters, separators, several points, too many digits.
        {"12a", ""},
        {"1,000", ""},
        {" 1", ""},
        {"+1", ""},
        {"--1", ""},
        {"１", ""},
        {"1.2.3", ""},
        {"10000000000000000000000000000", ""},
    };
    // Malformed text answers an empty string, while an empty text or a lone minus counts as zero.
    for (const auto& c : cases)
        EXPECT_EQ(u8(getDxje(q(c.amount))), c.words) << c.amount;
}

TEST(TextDx, NumeralsAndUnits)
{
    EXPECT_EQ(u8(getDxNum(u'0')), "零");
    EXPECT_EQ(u8(getDxNum(u'7')), "柒");
    EXPECT_EQ(u8(getDxNum(u'9')), "玖");
    EXPECT_EQ(u8(getDxNum(u'.')), "");

    // Positions count from the right, starting with fen at 1. Position 3 is the yuan digit and has
    // no word of its own; from there the words repeat in groups of four. The 1 of 10.05 stands at
    // position 4 and so gets 拾. Positions 0 and 31 lie outside and give nothing.
    const struct {
        int position;
        const char* unit;
    } cases[] = {
        {0, ""},    {1, "分"},  {2, "角"},  {3, ""},      {4, "拾"},      {5, "佰"},
        {6, "仟"},  {7, "万"},  {8, "拾"},  {11, "亿"},   {15, "万亿"},   {19, "亿亿"},
        {23, "万亿亿"}, {27, "亿亿亿"}, {28, "拾"}, {29, "佰"}, {30, "仟"}, {31, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(u8(getDxUnit(c.position)), c.unit) << c.position;
}

TEST(TextMisc, WeekDayNamesCarryTrailingBlank)
{
    // 2024-01-07 was a Sunday.
    const char* names[] = {"星期日 ", "星期一 ", "星期二 ", "星期三 ", "星期四 ", "星期五 ", "星期六 "};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(u8(getWeekDay(QDate(2024, 1, 7).addDays(i))), names[i]);
}

TEST(TextMisc, IsTrueOnlyRefusesZeroAndFalse)
{
    // The comparison is exact: a different case, a trailing blank or a second zero already makes
    // the text true.
    for (const char* t : {"True", "1", "", "false", "FALSE", "0 ", "00"})
        EXPECT_TRUE(isTrue(q(t))) << t;
    for (const char* t : {"0", "False"})
        EXPECT_FALSE(isTrue(q(t))) << t;
}

TEST(TextMisc, PosNth)
{
    // Positions start at 1, and 0 means no match or an n below 1. Matches may overlap, so "aa" in
    // "aaaa" is found at 1, 2 and 3. If n exceeds the number of matches the last one is answered,
    // as with the fourth "order" at 28.
    const struct {
        const char* part;
        const char* text;
        int n;
        int pos;
    } cases[] = {
        {",", "a,b,c", 1, 2}, {",", "a,b,c", 2, 4},  {",", "a,b,c", 5, 4},
        {",", "abc", 1, 0},   {",", "a,b,c", 0, 0},  {",", "a,b,c", -1, 0},
        {"aa", "aaaa", 2, 2}, {"aa", "aaaa", 3, 3},  {"", "abc", 1, 0},
        {"order", "select * from t order by a order by b", 4, 28},
    };
    for (const auto& c : cases)
        EXPECT_EQ(posNth(q(c.part), q(c.text), c.n), c.pos) << c.part << " in " << c.text << " n=" << c.n;
}

TEST(TextKeys, SwallowedKeys)
{
    // Only the ASCII forms are swallowed; the full-width comma and question mark in the second
    // list pass.
    for (QChar c : QStringView(u"!\"#$%&',?@"))
        EXPECT_TRUE(isSwallowedKey(c)) << int(c.unicode());
    for (QChar c : QStringView(u" ()*+-./:;<=>[]^_`{|}~aZ0，？阿"))
        EXPECT_FALSE(isSwallowedKey(c)) << int(c.unicode());
}

TEST(TextKeys, KeyFilterDropsTypedAndCommittedCharacters)
{
    // A plain QObject is enough because the test calls eventFilter itself and needs no widget or
    // focus.
    QObject edit;
    KeyFilter* filter = installKeyFilter(&edit, isSwallowedKey);
    // Being a child of the edit, the filter is deleted with it, so nothing here frees it.
    ASSERT_EQ(filter->parent(), &edit);

    QKeyEvent bang(QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, QStringLiteral("!"));
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    // True means the event is stopped. F5 carries no text, so there is no character to refuse and
    // it passes.
    EXPECT_TRUE(filter->eventFilter(&edit, &bang));
    EXPECT_FALSE(filter->eventFilter(&edit, &letter));
    EXPECT_FALSE(filter->eventFilter(&edit, &f5));

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("阿,莫@西'林"));
    // An input method commit is not stopped: the filter rewrites its string in place and lets it
    // through, so the proof is the text left in the event.
    EXPECT_FALSE(filter->eventFilter(&edit, &commit));
    EXPECT_EQ(u8(commit.commitString()), "阿莫西林");
}

} // namespace
