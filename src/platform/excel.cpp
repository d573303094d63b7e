/*
 * Turns an Excel workbook, old or new format, into sheets made of one title row and value rows.
 * open() picks the format from the first bytes of the file and hands over to FreeXL (openXls) or
 * to libzip with an XML reader (openXlsx), which collect the sheet names and, for .xlsx, what
 * cells refer to: shared strings and style kinds. readSheet() needs that state, so it works only
 * after a successful open(). Both readers put their cells into a SheetGrid, whose finish() shapes
 * the result. A step that fails stores its text through Impl::fail(), and errorString() hands it
 * out.
 */
#include "platform/excel.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QTime>
#include <QUrl>
#include <QXmlStreamReader>
#include <cmath>
#include <functional>

#include <freexl.h>
#include <zip.h>

namespace {

// Excel's own limits; a cell reference beyond them only comes from a damaged file.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// Rows times columns of one sheet once padded: far beyond any import, well short of running out
// of memory on a crafted file that puts one cell in each far corner.
constexpr qint64 kMaxCells = 20'000'000;

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

QString missingFileText(const QString& path) { return QStringLiteral("找不到Excel文件：") + shown(path); }
QString unreadableFileText(const QString& path) { return QStringLiteral("无法打开Excel文件：") + shown(path); }
QString notWorkbookText(const QString& path) { return QStringLiteral("文件不是Excel工作簿：") + shown(path); }
QString damagedText(const QString& path) { return QStringLiteral("Excel文件已损坏，无法读取：") + shown(path); }
QString encryptedText(const QString& path) { return QStringLiteral("Excel文件设有密码，无法读取：") + shown(path); }
QString missingSheetText(const QString& sheet, const QString& path)
{
    return QStringLiteral("Excel文件中没有工作表“") + sheet + QStringLiteral("”：") + shown(path);
}
QString tooLargeText(const QString& sheet, const QString& path)
{
    return QStringLiteral("工作表“") + sheet + QStringLiteral("”太大，无法读取：") + shown(path);
}

// How a number cell is shown, from its number format.
enum class CellKind { Number, Date, DateTime, Time };

// Built-in formats carry no format text in the file: 14-17 and 22 are dates everywhere, 27-36
// and 50-58 the dates and times of the Chinese, Japanese and Korean editions.
CellKind builtinKind(int id)
{
    // An id in none of these lists, such as 0, stays Number, so its cells keep their plain double.
    // Ids that the workbook defines itself go to formatKind instead.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || id == 57 || id == 58)
        return CellKind::Date;
    if (id == 22)
        return CellKind::DateTime;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 || id == 56)
        return CellKind::Time;
    return CellKind::Number;
}

// A custom format is a date when it shows a year, day or month, a time when it shows hours or
// seconds; quoted text, escaped characters and [colour]/[$-804] tags do not count. "m" alone
// beside h or s means minutes.
CellKind formatKind(const QString& code)
{
    // Collects what is left of the format once quotes, escapes and tags are gone, in lower case:
    // yyyy"年"m"月" leaves "yyyym" and becomes Date, while [h]:mm leaves "h:mm" and becomes Time.
    QString letters;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        // Sections after the first semicolon are for negative numbers, zero and text; the first
        // one alone decides the kind.
        if (c == QLatin1Char(';'))
            break;
        if (c == QLatin1Char('"')) {
            const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
            // Lands on the closing quote, which the loop's ++i then steps over. An unclosed quote
            // takes the rest of the format with it.
            i = end < 0 ? code.size() : end;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // Each of these three characters belongs to the one after it, so both are passed over;
            // otherwise the d in "\d" would count as a day.
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
            // For "[mm]" at i = 0 the bracket closes at 3, which gives the two characters "mm".
            // The test below wants one letter repeated, so "[ss]" passes and "[red]" does not.
            const QString tag = code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1).toLower();
            // Elapsed time ([h], [mm], [ss]) is a time; other tags are colours, locales, conditions.
            if (!tag.isEmpty() && tag.count(tag.at(0)) == tag.size() && QStringLiteral("hms").contains(tag.at(0)))
                letters += tag;
            i = end < 0 ? code.size() : end;
        } else {
            letters += c.toLower();
        }
    }
    // Worked out before hasDate, which needs it to judge a lone m: "yyyy-mm" has no h or s and is
    // a date, "mm:ss" has an s and is a time.
    const bool hasTime = letters.contains(QLatin1Char('h')) || letters.contains(QLatin1Char('s'));
    const bool hasDate = letters.contains(QLatin1Char('y')) || letters.contains(QLatin1Char('d')) ||
                         (letters.contains(QLatin1Char('m')) && !hasTime);
    if (hasDate && hasTime)
        return CellKind::DateTime;
    if (hasDate)
        return CellKind::Date;
    return hasTime ? CellKind::Time : CellKind::Number;
}

QString dateTimeText(const QDate& date, const QTime& time, CellKind kind)
{
    if (kind == CellKind::Time)
        return time.toString(QStringLiteral("HH:mm:ss"));
    // Midnight counts as no time given, so a DateTime cell holding just a day reads "2024-03-05",
    // the same as a Date cell.
    if (kind == CellKind::DateTime && time != QTime(0, 0))
        return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// A serial day number as Excel counts it: from 1900 (which it takes for a leap year, so days
// from 1 March 1900 on are one off) or, in workbooks made on old Macs, from 1904.
QVariant serialValue(double serial, CellKind kind, bool date1904)
{
    // What cannot be a date goes back as the plain double: not finite, negative, or past 2958465,
    // which is 31 December 9999 when counting from 1900.
    if (kind == CellKind::Number || !std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return serial;
    qint64 days = static_cast<qint64>(std::floor(serial));
    // The fraction is the part of the day gone by, rounded to whole seconds: 45356.75 gives day
    // 45356 and 0.75 * 86400 = 64800 seconds, so "2024-03-05 18:00:00" as a DateTime.
    qint64 seconds = std::llround((serial - static_cast<double>(days)) * 86400.0);
    // Rounding can reach a full day when the fraction is just short of 1. The day has to be
    // carried here, because QTime::addSecs wraps at midnight and would leave the date one day
    // early.
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    QDate date;
    // In 1904 workbooks day 0 is 1 January 1904. Otherwise day 1 is 1 January 1900 and day 59 is
    // 28 February; day 60, Excel's 29 February 1900, does not exist and also gives 28 February;
    // day 61 gives 1 March.
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else
        date = days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
    return dateTimeText(date, QTime(0, 0).addSecs(static_cast<int>(seconds)), kind);
}

// Texts in the package escape control characters as _xHHHH_ ("_x000D_" for a carriage return).
QString decodeEscapes(const QString& text)
{
    // Most texts hold no escape, and this test spares them the regular expression.
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = escape.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Decodes in one pass over the input, so decoded characters are not looked at again: in
        // "_x005F_x000D_" the first seven characters become "_" and the rest stays, giving the
        // literal text "_x000D_".
        out += QStringView(text).mid(from, m.capturedStart() - from);
        out += QChar(m.captured(1).toUShort(nullptr, 16));
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

// Cells gathered by position; shaped into titles and rows at the end.
class SheetGrid {
public:
    // False for a position beyond Excel's limits.
    bool set(qint64 row, qint64 column, QVariant value)
    {
        if (row < 0 || column < 0 || row >= kMaxRows || column >= kMaxColumns)
            return false;
        // Blank cells are accepted but not stored, so cells that carry formatting alone neither
        // widen the sheet nor add rows at its end. The position is checked first, so a blank cell
        // out of range still fails.
        if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
            return true;
        // Rows and cells grow just as far as the position needs. Skipped rows stay empty lists and
        // skipped cells null values; a second value for the same position replaces the first.
        if (m_rows.size() <= row)
            m_rows.resize(row + 1);
        QVariantList& cells = m_rows[row];
        if (cells.size() <= column)
            cells.resize(column + 1);
        cells[column] = std::move(value);
        return true;
    }

    // False when the sheet is too large to hold.
    bool finish(ExcelSheet* sheet)
    {
        // Blank rows at the top are passed over, so the first row that holds a value supplies the
        // titles.
        qsizetype first = 0;
        while (first < m_rows.size() && m_rows[first].isEmpty())
            ++first;
        // Only cells with a value make rows, so the last row is never empty.
        const qsizetype last = m_rows.size() - 1;
        // Cleared before the early return: a sheet without values is a success with no titles and
        // no rows.
        sheet->titles.clear();
        sheet->rows.clear();
        if (first > last)
            return true;
        qsizetype width = 0;
        for (qsizetype r = first; r <= last; ++r)
            width = std::max(width, m_rows[r].size());
        // Must come before the padding below, which is what takes the memory. Values in just A1
        // and XFD1048576 would pad to 1048576 * 16384 cells, about 17 billion, although the grid
        // itself holds two.
        if (static_cast<qint64>(last - first + 1) * width > kMaxCells)
            return false;
        const QVariantList& head = m_rows[first];
        for (qsizetype c = 0; c < width; ++c) {
            const QString title = c < head.size() ? ExcelSheet::cellText(head[c]) : QString();
            // A column without a title is named by its one-based position, so the third becomes
            // "F3" and can still be looked up by ExcelSheet::column().
            sheet->titles << (title.isEmpty() ? QStringLiteral("F") + QString::number(c + 1) : title);
        }
        sheet->rows.reserve(last - first);
        for (qsizetype r = first + 1; r <= last; ++r) {
            // Moves the row out of the grid, so finish() is good for one call per grid. A blank
            // row between filled ones is kept as a row of null values.
            QVariantList cells = std::move(m_rows[r]);
            cells.resize(width);
            sheet->rows << std::move(cells);
        }
        return true;
    }

private:
    // Indexed by zero-based sheet row, then column. The inner lists differ in length, each ending
    // at the last value of its row, until finish() pads them.
    QList<QVariantList> m_rows;
};

// One part of the .xlsx package, read as it is inflated.
class ZipEntryDevice : public QIODevice {
public:
    // Takes over the handle and closes it on destruction. The archive it came from has to stay
    // open for as long as the device lives.
    explicit ZipEntryDevice(zip_file_t* file) : m_file(file) { QIODevice::open(QIODevice::ReadOnly); }
    ~ZipEntryDevice() override { zip_fclose(m_file); }
    // The inflated data is delivered front to back, without seeking.
    bool isSequential() const override { return true; }
    bool failed() const { return m_failed; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const zip_int64_t n = zip_fread(m_file, data, static_cast<zip_uint64_t>(maxSize));
        if (n < 0) {
            // Kept apart from the XML reader's own error state, so readPart can report Broken for
            // a failed read even when the reader raised no error.
            m_failed = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* m_file;
    bool m_failed = false;
};

// Missing is kept apart from Broken because callers treat it differently: a workbook may do
// without shared strings or styles, but not without its main part.
enum class PartRead { Ok, Missing, Broken };

// Opens one part by name and lets `parse` pull from it. The callback may stop before the end of
// the part; that still counts as Ok as long as no error has come up by then.
PartRead readPart(zip_t* zip, const QString& part, const std::function<void(QXmlStreamReader&)>& parse)
{
    // Part names in a package do not depend on case, so "xl/SharedStrings.xml" is found under
    // "xl/sharedStrings.xml".
    const zip_int64_t index = zip_name_locate(zip, part.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return PartRead::Missing;
    zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
    if (!file)
        return PartRead::Broken;
    // Declared before the reader so that it outlives it; the reader holds just a pointer to the
    // device.
    ZipEntryDevice device(file);
    QXmlStreamReader xml(&device);
    parse(xml);
    return xml.hasError() || device.failed() ? PartRead::Broken : PartRead::Ok;
}

// The text of a shared or inline string: plain <t>, or rich runs <r><t>; phonetic guides left out.
QString readRichText(QXmlStreamReader& xml)
{
    // Expects the reader on the start tag of the surrounding element and leaves it on the matching
    // end tag. Two runs holding "AB" and "C" come back as "ABC"; their formatting and the phonetic
    // elements are skipped along with the <t> inside them.
    QString text;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("t"))
            text += xml.readElementText();
        else if (xml.name() == QLatin1String("r"))
            text += readRichText(xml);
        else
            xml.skipCurrentElement();
    }
    return text;
}

struct Relationship {
    // A long URI compared by its ending, since the transitional and strict forms of the format
    // differ in what comes before.
    QString type;
    QString target;  // resolved to a part name
};

QString resolvePart(const QString& baseDir, const QString& target)
{
    // Targets are URIs, while zip entries have plain names without a leading slash. With base
    // "xl", both "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" become
    // "xl/worksheets/sheet1.xml".
    const QString t = QUrl::fromPercentEncoding(target.toUtf8());
    if (t.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(t.mid(1));
    if (baseDir.isEmpty() || baseDir == QLatin1String("."))
        return QDir::cleanPath(t);
    return QDir::cleanPath(baseDir + QLatin1Char('/') + t);
}

QString relsPartOf(const QString& part)
{
    // The relationships of a part lie in a _rels folder beside it: "xl/workbook.xml" gives
    // "xl/_rels/workbook.xml.rels". For a part at the top, cleanPath removes the "./" that path()
    // brings in.
    const QFileInfo fi(part);
    return QDir::cleanPath(fi.path() + QStringLiteral("/_rels/") + fi.fileName() + QStringLiteral(".rels"));
}

QHash<QString, Relationship> readRelationships(zip_t* zip, const QString& relsPart, const QString& baseDir, PartRead* status)
{
    // Keyed by relationship id. The hash is empty or partly filled when reading fails, so callers
    // have to look at *status before relying on it.
    QHash<QString, Relationship> rels;
    *status = readPart(zip, relsPart, [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship"))
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            // An external target lies outside the package and names no part.
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            rels.insert(a.value(QLatin1String("Id")).toString(),
                        {a.value(QLatin1String("Type")).toString(), resolvePart(baseDir, a.value(QLatin1String("Target")).toString())});
        }
    });
    return rels;
}

// Letters and digits of a reference like "AB12" as a zero-based column and row; false when malformed.
bool parseCellRef(QStringView ref, qint64* row, qint64* column)
{
    // Columns count in base 26 with digits 1 to 26: in "AB12" A gives 1, B gives 1 * 26 + 2 = 28,
    // so column 27, and the digits give row 11. Both outputs are written at the end, so a
    // malformed reference leaves them untouched.
    qint64 c = 0, r = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        const char16_t ch = ref[i].toUpper().unicode();
        // isLetter also accepts letters outside A to Z, hence the explicit range. The limit on c
        // stops a long run of letters from overflowing; a reference only slightly too far, such as
        // "XFE1", passes here and is refused by SheetGrid::set.
        if (ch < u'A' || ch > u'Z' || c > kMaxColumns)
            return false;
        c = c * 26 + (ch - u'A' + 1);
    }
    for (qsizetype j = i; j < ref.size(); ++j) {
        if (!ref[j].isDigit() || r > kMaxRows)
            return false;
        r = r * 10 + ref[j].digitValue();
    }
    // Rejects a reference without letters, without digits, or with row 0, as rows count from one.
    if (i == 0 || i == ref.size() || r == 0)
        return false;
    *column = c - 1;
    *row = r - 1;
    return true;
}

}  // namespace

int ExcelSheet::column(const QString& title) const
{
    // With duplicate titles the leftmost column wins, and the others cannot be reached by title.
    for (qsizetype i = 0; i < titles.size(); ++i)
        if (titles[i].compare(title, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

QVariant ExcelSheet::value(int row, const QString& title) const
{
    // `row` counts from zero below the title row. An unknown title or a row out of range gives a
    // null value, which text() turns into an empty string.
    const int c = column(title);
    if (c < 0 || row < 0 || row >= rows.size())
        return {};
    return rows[row].value(c);
}

QString ExcelSheet::text(int row, const QString& title) const { return cellText(value(row, title)); }

QString ExcelSheet::cellText(const QVariant& cell)
{
    if (cell.typeId() == QMetaType::Double) {
        const double d = cell.toDouble();
        // Whole numbers print without a decimal point or exponent, so 12.0 reads "12". Below 1e15
        // a double holds every whole number exactly and the cast cannot overflow.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        // Fifteen significant digits hide binary rounding noise: 0.30000000000000004 reads "0.3".
        return QString::number(d, 'g', 15);
    }
    return cell.toString();
}

struct ExcelWorkbook::Impl {
    QString path;
    QString error;
    // At most one of `xls` and `zip` is set. Which one it is tells readSheet() the format, and
    // neither means closed. Both are raw handles that ExcelWorkbook::close() releases.
    const void* xls = nullptr;
    zip_t* zip = nullptr;
    QStringList names;
    // .xlsx only: the part of each sheet, the shared strings, the kind of each cell style.
    QStringList sheetParts;
    // Cells refer to these by position, so an empty string keeps its place in the list.
    QStringList strings;
    // Indexed by the style number of a cell, that is, by the position of the <xf> entry within
    // cellXfs.
    QList<CellKind> styles;
    bool date1904 = false;

    // Returns false so that a failing step can store its text and leave in one statement.
    bool fail(const QString& text)
    {
        error = text;
        return false;
    }

    bool openXls();
    bool openXlsx();
    bool readXls(int index, ExcelSheet* sheet);
    bool readXlsx(int index, ExcelSheet* sheet);
};

ExcelWorkbook::ExcelWorkbook() : d(std::make_unique<Impl>()) {}

ExcelWorkbook::~ExcelWorkbook() { close(); }

void ExcelWorkbook::close()
{
    // The handles must be released before Impl is replaced below, as its raw pointers close
    // nothing themselves. zip_discard drops the archive without writing to it.
    if (d->xls)
        freexl_close(d->xls);
    if (d->zip)
        zip_discard(d->zip);
    // The error text outlives the reset, so it can still be read once the workbook is closed;
    // everything else, the path included, is emptied.
    const QString error = d->error;
    *d = Impl();
    d->error = error;
}

bool ExcelWorkbook::isOpen() const { return d->xls || d->zip; }
QString ExcelWorkbook::path() const { return d->path; }
QStringList ExcelWorkbook::sheetNames() const { return d->names; }
QString ExcelWorkbook::errorString() const { return d->error; }

bool ExcelWorkbook::open(const QString& path)
{
    // The workbook opened before is given up first, even when the new path turns out to be
    // unusable.
    close();
    d->error.clear();
    d->path = path;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir())
        return d->fail(missingFileText(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return d->fail(unreadableFileText(path));
    // Eight bytes cover the longer of the two signatures. A shorter file yields fewer bytes and
    // ends as not a workbook unless it begins like a zip.
    const QByteArray magic = file.read(8);
    file.close();
    bool ok = false;
    // The contents decide, not the extension, so an .xlsx saved under an .xls name still opens.
    if (magic.startsWith(QByteArrayLiteral("PK\x03\x04")))
        ok = d->openXlsx();
    else if (magic == QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        ok = d->openXls();
    else
        return d->fail(notWorkbookText(path));
    // A failed opener can leave a handle open and lists half filled. close() clears them but
    // empties the path too, so it is put back for path() and later messages.
    if (!ok) {
        const QString error = d->error;
        close();
        d->path = path;
        d->error = error;
    }
    return ok;
}

bool ExcelWorkbook::readSheet(const QString& name, ExcelSheet* sheet)
{
    d->error.clear();
    if (!isOpen())
        return d->fail(missingFileText(d->path));
    // An exact match wins; the loop runs only without one and then takes the first name that
    // differs just in case.
    qsizetype index = d->names.indexOf(name);
    for (qsizetype i = 0; index < 0 && i < d->names.size(); ++i)
        if (d->names[i].compare(name, Qt::CaseInsensitive) == 0)
            index = i;
    if (index < 0)
        return d->fail(missingSheetText(name, d->path));
    // Read into a local sheet so that the caller's sheet stays unchanged on failure. Its name is
    // set beforehand because the too-large message uses it.
    ExcelSheet read;
    read.name = d->names[index];
    if (!(d->xls ? d->readXls(static_cast<int>(index), &read) : d->readXlsx(static_cast<int>(index), &read)))
        return false;
    *sheet = std::move(read);
    return true;
}

// ---- Excel 97-2003 ----

bool ExcelWorkbook::Impl::openXls()
{
    const int rc = freexl_open(QFile::encodeName(path).constData(), &xls);
    if (rc != FREEXL_OK) {
        // Other programs use the same compound container, an old Word document for one. A
        // container without a workbook inside is reported as not Excel rather than as damaged.
        const bool foreign = rc == FREEXL_BIFF_WORKBOOK_NOT_FOUND || rc == FREEXL_INVALID_CFBF_HEADER ||
                             rc == FREEXL_CFBF_INVALID_SIGNATURE;
        return fail(foreign ? notWorkbookText(path) : damagedText(path));
    }
    unsigned int value = 0;
    if (freexl_get_info(xls, FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK && value == FREEXL_BIFF_OBFUSCATED)
        return fail(encryptedText(path));
    if (freexl_get_info(xls, FREEXL_BIFF_SHEET_COUNT, &value) != FREEXL_OK)
        return fail(damagedText(path));
    // Names are added in worksheet order, so a position in `names` is also the index readXls
    // selects by.
    for (unsigned int i = 0; i < value; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(xls, static_cast<unsigned short>(i), &name) != FREEXL_OK || !name)
            return fail(damagedText(path));
        names << QString::fromUtf8(name);
    }
    return true;
}

bool ExcelWorkbook::Impl::readXls(int index, ExcelSheet* sheet)
{
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    // The selection has to come first: FreeXL answers the size and the cell values for the active
    // worksheet.
    if (freexl_select_active_worksheet(xls, static_cast<unsigned short>(index)) != FREEXL_OK ||
        freexl_worksheet_dimensions(xls, &rowCount, &columnCount) != FREEXL_OK)
        return fail(damagedText(path));
    SheetGrid grid;
    for (unsigned int r = 0; r < rowCount; ++r) {
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(xls, r, c, &cell) != FREEXL_OK)
                return fail(damagedText(path));
            // Stays null for cell types not handled below, and the grid treats null as blank.
            QVariant v;
            switch (cell.type) {
            case FREEXL_CELL_INT:
                // Whole numbers become doubles as in .xlsx sheets, so cellText() has a single
                // number type to format.
                v = static_cast<double>(cell.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                v = cell.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_TIME:
                v = QString::fromUtf8(cell.value.text_value);
                break;
            case FREEXL_CELL_DATETIME: {
                QString text = QString::fromUtf8(cell.value.text_value);
                // Cuts the nine characters of a midnight time, so "2024-03-05 00:00:00" reads
                // "2024-03-05", as dateTimeText() writes it for .xlsx.
                if (text.endsWith(QLatin1String(" 00:00:00")))
                    text.chop(9);
                v = text;
                break;
            }
            default:
                break;
            }
            if (!grid.set(r, c, std::move(v)))
                return fail(damagedText(path));
        }
    }
    if (!grid.finish(sheet))
        return fail(tooLargeText(sheet->name, path));
    return true;
}

// ---- Excel 2007 and later ----

bool ExcelWorkbook::Impl::openXlsx()
{
    int zipError = 0;
    zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zipError);
    if (!zip)
        return fail(damagedText(path));

    // The package names its main part; files written by most programs keep it at xl/workbook.xml.
    PartRead status;
    // Stands when the package relationships are absent or name no main part; only broken ones end
    // the attempt.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    for (const Relationship& rel : readRelationships(zip, QStringLiteral("_rels/.rels"), QString(), &status))
        if (rel.type.endsWith(QLatin1String("/officeDocument")))
            workbookPart = rel.target;
    if (status == PartRead::Broken)
        return fail(damagedText(path));

    // Runs parallel to `names`: both get one entry per <sheet>, even when the id is empty.
    QStringList relIds;
    status = readPart(zip, workbookPart, [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == QLatin1String("workbookPr")) {
                const auto v = a.value(QLatin1String("date1904"));
                // The attribute is an XML boolean, which may be written as "1" or "true".
                date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet")) {
                QString id;
                // The relationship id is found by its local name within any namespace, because the
                // prefix is free and the namespace differs between the transitional and strict
                // forms.
                for (const QXmlStreamAttribute& attr : a)
                    if (attr.name() == QLatin1String("id") && !attr.namespaceUri().isEmpty())
                        id = attr.value().toString();
                names << a.value(QLatin1String("name")).toString();
                relIds << id;
            }
        }
    });
    // A zip without a main part is some other kind of archive, not a damaged workbook.
    if (status == PartRead::Missing)
        return fail(notWorkbookText(path));
    if (status == PartRead::Broken)
        return fail(damagedText(path));

    const QString baseDir = QFileInfo(workbookPart).path();
    const QHash<QString, Relationship> rels = readRelationships(zip, relsPartOf(workbookPart), baseDir, &status);
    // Unlike the package relationships, these may not be missing: without them no sheet leads to
    // its part.
    if (status != PartRead::Ok)
        return fail(damagedText(path));
    // An unknown id adds an empty part name, which keeps the positions in step with `names`. The
    // workbook still opens, and readXlsx reports that one sheet when it is asked for.
    for (const QString& id : relIds)
        sheetParts << rels.value(id).target;

    // The usual places, used when the relationships do not list these parts.
    QString stringsPart = baseDir + QStringLiteral("/sharedStrings.xml");
    QString stylesPart = baseDir + QStringLiteral("/styles.xml");
    for (const Relationship& rel : rels) {
        if (rel.type.endsWith(QLatin1String("/sharedStrings")))
            stringsPart = rel.target;
        else if (rel.type.endsWith(QLatin1String("/styles")))
            stylesPart = rel.target;
    }

    status = readPart(zip, QDir::cleanPath(stringsPart), [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si"))
                strings << decodeEscapes(readRichText(xml));
        }
    });
    // A missing part is accepted here, as a workbook without shared texts need not have one. The
    // same holds for the styles below.
    if (status == PartRead::Broken)
        return fail(damagedText(path));

    QHash<int, QString> customFormats;
    QList<int> xfFormats;
    status = readPart(zip, QDir::cleanPath(stylesPart), [&](QXmlStreamReader& xml) {
        // Style parts hold <xf> entries in cellStyleXfs as well. Counting those would shift the
        // positions that cells refer to.
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs"))
                inCellXfs = false;
            if (!xml.isStartElement())
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (xml.name() == QLatin1String("numFmt"))
                customFormats.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
            else if (inCellXfs && xml.name() == QLatin1String("xf"))
                xfFormats << a.value(QLatin1String("numFmtId")).toInt();
        }
    });
    if (status == PartRead::Broken)
        return fail(damagedText(path));
    // Done after the whole part is read, so it does not matter whether formats or styles come
    // first. A format defined in the file takes precedence over the built-in meaning of its id.
    for (int id : xfFormats)
        styles << (customFormats.contains(id) ? formatKind(customFormats.value(id)) : builtinKind(id));
    return true;
}

bool ExcelWorkbook::Impl::readXlsx(int index, ExcelSheet* sheet)
{
    const QString part = sheetParts.value(index);
    if (part.isEmpty())
        return fail(damagedText(path));
    SheetGrid grid;
    // Records a bad cell position, which is not an XML error and so would not show in the status.
    bool inRange = true;
    const PartRead status = readPart(zip, part, [&](QXmlStreamReader& xml) {
        // The position of the last cell read. Both start at -1 so that the first row or cell
        // without a position lands on 0.
        qint64 row = -1;
        qint64 column = -1;
        while (!xml.atEnd() && inRange) {
            xml.readNext();
            // No cells follow the sheet data, so the remainder of the part is not read.
            if (xml.isEndElement() && xml.name() == QLatin1String("sheetData"))
                break;
            if (!xml.isStartElement())
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == QLatin1String("row")) {
                // Rows and cells may leave out their position; they then follow the one before.
                const QStringView r = a.value(QLatin1String("r"));
                // A row number that cannot be read gives 0 and so row -1, which SheetGrid::set
                // refuses unless the cells carry references of their own.
                row = r.isEmpty() ? row + 1 : r.toLongLong() - 1;
                column = -1;
                continue;
            }
            if (xml.name() != QLatin1String("c"))
                continue;
            const QStringView ref = a.value(QLatin1String("r"));
            // A cell without a reference goes right of the one before: after C3 comes D3. A
            // reference sets the row as well and so overrides the number of the <row> element.
            if (ref.isEmpty()) {
                ++column;
            } else if (!parseCellRef(ref, &row, &column)) {
                inRange = false;
                break;
            }
            const QString type = a.value(QLatin1String("t")).toString();
            // A cell without a style attribute gets 0, the first entry of `styles`.
            const int style = a.value(QLatin1String("s")).toInt();
            QString number;
            QString inlineText;
            bool hasNumber = false;
            // Reads up to the end of the cell. A formula is skipped, and the result stored beside
            // it in <v> is used.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("v")) {
                    number = xml.readElementText();
                    hasNumber = true;
                } else if (xml.name() == QLatin1String("is")) {
                    inlineText = decodeEscapes(readRichText(xml));
                } else {
                    xml.skipCurrentElement();
                }
            }
            QVariant v;
            // Here <v> holds a position in `strings`; one that is out of range or not a number
            // leaves the cell blank.
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int i = number.toInt(&ok);
                if (ok && i >= 0 && i < strings.size())
                    v = strings[i];
            } else if (type == QLatin1String("inlineStr")) {
                v = inlineText;
            } else if (type == QLatin1String("str")) {
                v = decodeEscapes(number);
            } else if (type == QLatin1String("b")) {
                // Truth values become the numbers 1 and 0, so cellText() shows "1" or "0".
                if (hasNumber)
                    v = number.trimmed() == QLatin1String("1") ? 1.0 : 0.0;
            } else if (type == QLatin1String("d")) {
                // ISO text is tried as a date with time, then as a date alone; text that is
                // neither leaves the cell blank.
                const QDateTime dt = QDateTime::fromString(number.trimmed(), Qt::ISODate);
                const QDate date = dt.isValid() ? dt.date() : QDate::fromString(number.trimmed(), Qt::ISODate);
                if (date.isValid())
                    v = dateTimeText(date, dt.isValid() ? dt.time() : QTime(0, 0), CellKind::DateTime);
            } else if (type != QLatin1String("e") && hasNumber) {
                // Error cells such as #N/A do not come here and stay blank. A style number beyond
                // the list counts as Number, so the value stays a double.
                bool ok = false;
                const double d = number.trimmed().toDouble(&ok);
                if (ok)
                    v = serialValue(d, styles.value(style, CellKind::Number), date1904);
            }
            if (!grid.set(row, column, std::move(v)))
                inRange = false;
        }
    });
    if (status != PartRead::Ok || !inRange)
        return fail(damagedText(path));
    if (!grid.finish(sheet))
        return fail(tooLargeText(sheet->name, path));
    return true;
}
