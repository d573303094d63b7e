/*
 * Turns a report template into XML text and back, and holds the small lookups that go with a
 * report: paper sizes, columns of the detail rows, template paths. Reading runs from load through
 * fromXml, where a Reader checks the attributes of the element the stream stands on and readObject
 * takes over for the objects inside a band. A mistake on the way is thrown as a ParseError and
 * becomes a message with source and line in fromXml. Writing runs from save through toXml and
 * writeObject, which leave out most values the reader would fill in by itself, so a change to a
 * default on one side needs the same change on the other. The two name tables serve both
 * directions.
 */
#include "platform/report/report.h"

#include "platform/report/barcode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Ties a band kind to the word that stands for it in the `kind` attribute of a template.
struct BandName {
    ReportBandKind kind;
    const char* name;
};
// The order matters as well as the names: toXml walks this table to put the bands out in sequence.
// A band kind without an entry here could not be read and would be dropped when a template is
// written.
constexpr BandName kBandNames[] = {
    {ReportBandKind::Title, "title"},
    {ReportBandKind::PageHeader, "pageheader"},
    {ReportBandKind::GroupHeader, "groupheader"},
    {ReportBandKind::Detail, "detail"},
    {ReportBandKind::Summary, "summary"},
    {ReportBandKind::PageFooter, "pagefooter"},
};

// Ties an object kind to its element name inside a band; fromXml searches by name, writeObject by
// kind.
struct ObjectName {
    ReportObjectKind kind;
    const char* name;
};
constexpr ObjectName kObjectNames[] = {
    {ReportObjectKind::Text, "text"},
    {ReportObjectKind::Line, "line"},
    {ReportObjectKind::Box, "box"},
    {ReportObjectKind::Picture, "picture"},
    {ReportObjectKind::Barcode, "barcode"},
};

QString number(double v) { return QString::number(v, 'g', 10); }

// Thrown while reading; carries the line the reader stood on.
struct ParseError {
    QString text;
    qint64 line;
};

// Typed access to the attributes of the element the stream stands on. It keeps a reference to the
// stream, not a copy, so attributes have to be read before readElementText or skipCurrentElement
// moves on; after that they are gone.
class Reader {
public:
    explicit Reader(QXmlStreamReader& xml) : m_xml(xml) {}

    // Being [[noreturn]], it may end a function that has a result, as flag does below, without a
    // return after it.
    [[noreturn]] void fail(const QString& text) const { throw ParseError{text, m_xml.lineNumber()}; }

    // Every attribute of the element must be one the element knows, so a typing error in a
    // hand-edited template shows instead of being ignored.
    void only(std::initializer_list<const char*> known) const
    {
        for (const QXmlStreamAttribute& a : m_xml.attributes()) {
            bool ok = false;
            for (const char* k : known)
                ok = ok || a.name() == QLatin1String(k);
            if (!ok)
                fail(QStringLiteral("元素 <%1> 没有属性 %2").arg(m_xml.name().toString(), a.name().toString()));
        }
    }
    bool has(const char* name) const { return m_xml.attributes().hasAttribute(QLatin1String(name)); }
    // The fallback stands in for a missing attribute only; one that is present but empty gives an
    // empty string.
    QString text(const char* name, const QString& fallback = {}) const
    {
        return has(name) ? m_xml.attributes().value(QLatin1String(name)).toString() : fallback;
    }
    // A missing attribute gives the fallback unchecked, so a fallback may lie outside the range. A
    // present one must be a number from `min` to 1e6: with min 0, "12.5" passes, while "-3" and
    // "12,5" stop the reading.
    double num(const char* name, double fallback, double min = -1e6) const
    {
        if (!has(name))
            return fallback;
        bool ok = false;
        const double v = text(name).trimmed().toDouble(&ok);
        if (!ok || v < min || v > 1e6)
            fail(QStringLiteral("属性 %1 的值无效：%2").arg(QLatin1String(name), text(name)));
        return v;
    }
    // Accepts exactly "1" and "0"; "true" or an empty value is an error and does not count as off.
    bool flag(const char* name, bool fallback = false) const
    {
        if (!has(name))
            return fallback;
        const QString v = text(name);
        if (v == QLatin1String("1"))
            return true;
        if (v == QLatin1String("0"))
            return false;
        fail(QStringLiteral("属性 %1 的值无效：%2").arg(QLatin1String(name), v));
    }

private:
    QXmlStreamReader& m_xml;
};

// Takes the font's current values as the fallbacks, so attributes that are missing leave them
// alone. For the report's own font, <font size="12"/> changes the size and keeps the default
// family; for an object, which starts from a blank font, a missing size stays 0 and means the
// report's default.
void readFont(const Reader& r, ReportFont& font)
{
    font.family = r.text("family", font.family);
    font.size = r.num("size", font.size, 0);
    font.bold = r.flag("bold", font.bold);
    font.italic = r.flag("italic", font.italic);
    font.underline = r.flag("underline", font.underline);
}

// Writes only what differs from a blank ReportFont, since readFont gives the same result for an
// attribute that is not there. A size of 0 is left out for that reason too.
void writeFont(QXmlStreamWriter& w, const ReportFont& font)
{
    if (!font.family.isEmpty())
        w.writeAttribute(QStringLiteral("family"), font.family);
    if (font.size > 0)
        w.writeAttribute(QStringLiteral("size"), number(font.size));
    if (font.bold)
        w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
    if (font.italic)
        w.writeAttribute(QStringLiteral("italic"), QStringLiteral("1"));
    if (font.underline)
        w.writeAttribute(QStringLiteral("underline"), QStringLiteral("1"));
}

// Combines one horizontal and one vertical flag. Without attributes the result is left and middle,
// the same as the default of ReportObject::align and the case writeObject leaves unwritten.
Qt::Alignment readAlign(const Reader& r)
{
    Qt::Alignment a;
    const QString h = r.text("align", QStringLiteral("left"));
    if (h == QLatin1String("left"))
        a |= Qt::AlignLeft;
    else if (h == QLatin1String("center"))
        a |= Qt::AlignHCenter;
    else if (h == QLatin1String("right"))
        a |= Qt::AlignRight;
    else
        r.fail(QStringLiteral("属性 align 的值无效：") + h);
    const QString v = r.text("valign", QStringLiteral("middle"));
    if (v == QLatin1String("top"))
        a |= Qt::AlignTop;
    else if (v == QLatin1String("middle"))
        a |= Qt::AlignVCenter;
    else if (v == QLatin1String("bottom"))
        a |= Qt::AlignBottom;
    else
        r.fail(QStringLiteral("属性 valign 的值无效：") + v);
    return a;
}

// Reads one object in a fixed order: first the check of the attribute names, then the values, and
// last the element's text, because reading the text moves the stream to the end tag. That is also
// where the caller's loop needs it to find the next object.
ReportObject readObject(QXmlStreamReader& xml, const Reader& r, ReportObjectKind kind)
{
    ReportObject o;
    o.kind = kind;
    switch (kind) {
    case ReportObjectKind::Text:
        r.only({"x", "y", "w", "h", "family", "size", "bold", "italic", "underline", "align", "valign", "wrap",
                "decimals", "frame", "linewidth"});
        break;
    case ReportObjectKind::Line:
    case ReportObjectKind::Box:
        r.only({"x", "y", "w", "h", "linewidth"});
        break;
    case ReportObjectKind::Picture:
        r.only({"x", "y", "w", "h"});
        break;
    case ReportObjectKind::Barcode:
        r.only({"x", "y", "w", "h", "type"});
        break;
    }
    const bool line = kind == ReportObjectKind::Line;
    // Only a line may have a negative width or height, as it can run left or up from its start
    // point: w="-20" is accepted for a line and refused for a box. The position may not be
    // negative for either.
    o.rect = QRectF(r.num("x", 0, 0), r.num("y", 0, 0), r.num("w", 0, line ? -1e6 : 0), r.num("h", 0, line ? -1e6 : 0));
    o.lineWidth = r.num("linewidth", o.lineWidth, 0);
    if (kind == ReportObjectKind::Text) {
        // Presence counts, not the value: bold="0" alone already gives the object a font of its
        // own.
        o.hasFont = r.has("family") || r.has("size") || r.has("bold") || r.has("italic") || r.has("underline");
        readFont(r, o.font);
        o.align = readAlign(r);
        o.wrap = r.flag("wrap");
        // -1 is both the fallback and the lowest value allowed and leaves numbers as they come.
        // The upper limit of 10 is checked separately, since num only takes a lower one.
        o.decimals = int(r.num("decimals", -1, -1));
        if (o.decimals > 10)
            r.fail(QStringLiteral("属性 decimals 的值无效：") + r.text("decimals"));
        o.frame = r.text("frame");
        // Letters may come in any order, but only as capitals; a frame of "lt" is refused.
        for (QChar c : o.frame) {
            if (!QStringLiteral("LTRB").contains(c))
                r.fail(QStringLiteral("属性 frame 的值无效：") + o.frame);
        }
    }
    if (kind == ReportObjectKind::Barcode) {
        o.barcode = r.text("type", QStringLiteral("code128"));
        if (!barcodeTypes().contains(o.barcode))
            r.fail(QStringLiteral("属性 type 的值无效：") + o.barcode);
    }
    // Lines and boxes have nothing to show as text. The line breaks and blanks of a hand-formatted
    // file between the two tags are trimmed away first and do no harm.
    if (line || kind == ReportObjectKind::Box) {
        if (!xml.readElementText().trimmed().isEmpty())
            r.fail(QStringLiteral("元素 <%1> 不能有文字").arg(xml.name().toString()));
    } else {
        o.text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    }
    // A child element inside an object shows only in the stream's error state, as readElementText
    // has no other way to tell. Without this check the object would be returned with incomplete
    // text.
    if (xml.hasError())
        throw ParseError{xml.errorString(), xml.lineNumber()};
    return o;
}

// The counterpart of readObject. Position and size are written in any case, other attributes only
// where they differ from what the reader assumes, so a short element reads back with the same
// settings.
void writeObject(QXmlStreamWriter& w, const ReportObject& o)
{
    const char* name = "text";
    for (const ObjectName& n : kObjectNames) {
        if (n.kind == o.kind)
            name = n.name;
    }
    w.writeStartElement(QLatin1String(name));
    w.writeAttribute(QStringLiteral("x"), number(o.rect.x()));
    w.writeAttribute(QStringLiteral("y"), number(o.rect.y()));
    w.writeAttribute(QStringLiteral("w"), number(o.rect.width()));
    w.writeAttribute(QStringLiteral("h"), number(o.rect.height()));
    if (o.kind == ReportObjectKind::Text) {
        if (o.hasFont)
            writeFont(w, o.font);
        // Left and, below, middle are not written: they are what readAlign assumes.
        if (o.align & Qt::AlignHCenter)
            w.writeAttribute(QStringLiteral("align"), QStringLiteral("center"));
        else if (o.align & Qt::AlignRight)
            w.writeAttribute(QStringLiteral("align"), QStringLiteral("right"));
        if (o.align & Qt::AlignTop)
            w.writeAttribute(QStringLiteral("valign"), QStringLiteral("top"));
        else if (o.align & Qt::AlignBottom)
            w.writeAttribute(QStringLiteral("valign"), QStringLiteral("bottom"));
        if (o.wrap)
            w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("1"));
        if (o.decimals >= 0)
            w.writeAttribute(QStringLiteral("decimals"), QString::number(o.decimals));
        if (!o.frame.isEmpty())
            w.writeAttribute(QStringLiteral("frame"), o.frame);
    }
    if (o.kind == ReportObjectKind::Barcode)
        w.writeAttribute(QStringLiteral("type"), o.barcode);
    // The reader refuses `linewidth` on pictures and barcodes, so writing it there would make a
    // template that cannot be loaded again. For a text the width matters only with a frame, and
    // 0.2 is the default.
    const bool lined = o.kind == ReportObjectKind::Line || o.kind == ReportObjectKind::Box
        || (o.kind == ReportObjectKind::Text && !o.frame.isEmpty());
    if (lined && o.lineWidth != 0.2)
        w.writeAttribute(QStringLiteral("linewidth"), number(o.lineWidth));
    if (!o.text.isEmpty())
        w.writeCharacters(o.text);
    w.writeEndElement();
}

}  // namespace

// An unknown size name gives an invalid QSizeF, whose isEmpty() is true; fromXml uses that to
// refuse the paper. The stored width and height are those before turning: a custom 80 x 200 with
// landscape set comes out as 200 x 80.
QSizeF ReportPage::paperSize() const
{
    QSizeF s;
    if (size == QLatin1String("custom")) {
        s = QSizeF(width, height);
    } else {
        static const QMap<QString, QPageSize::PageSizeId> ids = {
            {QStringLiteral("A3"), QPageSize::A3}, {QStringLiteral("A4"), QPageSize::A4},
            {QStringLiteral("A5"), QPageSize::A5}, {QStringLiteral("B5"), QPageSize::B5},
            {QStringLiteral("Letter"), QPageSize::Letter},
        };
        const auto it = ids.constFind(size);
        if (it == ids.constEnd())
            return {};
        s = QPageSize::size(*it, QPageSize::Millimeter);
    }
    return landscape ? s.transposed() : s;
}

// With two columns of the same name, as a join can return, the first one wins.
int ReportData::column(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// An unknown column or a row out of range gives an invalid QVariant, not an error. So does a row
// that holds fewer values than there are columns.
QVariant ReportData::value(int row, const QString& name) const
{
    const int c = column(name);
    if (c < 0 || row < 0 || row >= rows.size())
        return {};
    return rows[row].value(c);
}

// Column names come from the record, so they are there even when the select returns no rows.
// Reading goes on from where the query stands: after exec() that is before the first row, but a
// row already fetched with next() would be missing from the result. Afterwards the query stands
// behind its last row.
ReportData ReportData::fromQuery(QSqlQuery& query)
{
    ReportData d;
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i)
        d.columns << rec.fieldName(i);
    while (query.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << query.value(i);
        d.rows << row;
    }
    return d;
}

// Bands alone do not count: a report of three bands without a single object is still empty.
// fromXml and the designer's saving both refuse such a template.
bool Report::isEmpty() const
{
    for (const ReportBand& b : bands) {
        if (!b.objects.empty())
            return false;
    }
    return true;
}

// Returns nullptr when there is no such band. The pointer leads into `bands` and is valid only
// until that vector changes.
const ReportBand* Report::band(ReportBandKind kind) const
{
    for (const ReportBand& b : bands) {
        if (b.kind == kind)
            return &b;
    }
    return nullptr;
}

namespace {
// One value for the whole program, created on first use; setTemplateFolder writes through the
// reference.
QString& templateFolder()
{
    static QString folder;
    return folder;
}
}  // namespace

void Report::setTemplateFolder(const QString& folder) { templateFolder() = folder; }

// Builds the path without looking whether the file exists. In a folder that was set, "x" becomes
// <folder>/x.xml, with no report/ in between.
QString Report::templatePath(const QString& baseName)
{
    if (!templateFolder().isEmpty())
        return QDir(templateFolder()).filePath(baseName + QStringLiteral(".xml"));
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("report/") + baseName + QStringLiteral(".xml"));
}

// Starts by clearing the whole report, including variables and data rows, so callers have to fill
// those after loading.
bool Report::load(const QString& fileName, QString* error)
{
    *this = Report();
    const QString shown = QDir::toNativeSeparators(fileName);
    QFile file(fileName);
    // isFile() is also false for a folder, which therefore gets this message and not the one about
    // reading.
    if (!QFileInfo(fileName).isFile()) {
        if (error)
            *error = QStringLiteral("报表模板文件不存在：") + shown;
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法读取报表模板文件：") + shown;
        return false;
    }
    if (!fromXml(file.readAll(), shown, error))
        return false;
    // Set last because fromXml resets the whole object, the file name included. After a failed
    // load the name stays empty.
    m_fileName = QFileInfo(fileName).absoluteFilePath();
    return true;
}

// Parses into the local `r` and moves it over at the very end, so an error halfway leaves an empty
// report, never part of a template. Whatever the report held before is lost in either case.
bool Report::fromXml(const QByteArray& xmlText, const QString& source, QString* error)
{
    *this = Report();
    Report r;
    QXmlStreamReader xml(xmlText);
    Reader rd(xml);
    try {
        // False means either an XML error or a text without any element; the stream's own message
        // is preferred when there is one.
        if (!xml.readNextStartElement())
            throw ParseError{xml.hasError() ? xml.errorString() : QStringLiteral("文件是空的"), xml.lineNumber()};
        if (xml.name() != QLatin1String("report"))
            rd.fail(QStringLiteral("根元素应为 <report>"));
        rd.only({"title"});
        r.title = rd.text("title");
        // Each branch has to leave the stream at the end tag of its element, by
        // skipCurrentElement, readElementText or a loop over the children. Otherwise the next
        // round would take a child for an element of the report.
        while (xml.readNextStartElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String("page")) {
                rd.only({"size", "width", "height", "landscape", "margins"});
                r.page.size = rd.text("size", r.page.size);
                r.page.width = rd.num("width", 0, 0);
                r.page.height = rd.num("height", 0, 0);
                r.page.landscape = rd.flag("landscape");
                // Checked after width and height are read, since a custom size depends on them:
                // both sides need at least 10 mm. For a named size the test is whether paperSize
                // knows the name.
                if (r.page.size == QLatin1String("custom") ? (r.page.width < 10 || r.page.height < 10)
                                                             : r.page.paperSize().isEmpty())
                    rd.fail(QStringLiteral("纸张大小无效：") + r.page.size);
                if (rd.has("margins")) {
                    // Four numbers in the order left, top, right, bottom: "10 5 10 15" gives a top
                    // margin of 5 and a bottom margin of 15. The loop stops at the first value
                    // that is no number or is negative.
                    const QStringList m = rd.text("margins").split(QLatin1Char(' '), Qt::SkipEmptyParts);
                    bool ok = m.size() == 4;
                    double v[4] = {};
                    for (int i = 0; ok && i < 4; ++i) {
                        v[i] = m[i].toDouble(&ok);
                        ok = ok && v[i] >= 0;
                    }
                    if (!ok)
                        rd.fail(QStringLiteral("属性 margins 的值无效：") + rd.text("margins"));
                    r.page.marginLeft = v[0];
                    r.page.marginTop = v[1];
                    r.page.marginRight = v[2];
                    r.page.marginBottom = v[3];
                }
                xml.skipCurrentElement();
            } else if (name == QLatin1String("font")) {
                rd.only({"family", "size", "bold", "italic", "underline"});
                readFont(rd, r.font);
                // For an object a size of 0 means the report's default; this is that default, so
                // it has nothing to fall back on.
                if (r.font.size <= 0)
                    rd.fail(QStringLiteral("默认字体需要字号"));
                xml.skipCurrentElement();
            } else if (name == QLatin1String("variable")) {
                rd.only({"name"});
                const QString var = rd.text("name");
                if (var.isEmpty())
                    rd.fail(QStringLiteral("变量没有名称"));
                r.setVariable(var, xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement));
            } else if (name == QLatin1String("band")) {
                rd.only({"kind", "height", "condition", "columns"});
                ReportBand band;
                band.condition = xml.attributes().value(QStringLiteral("condition")).toString();
                const QString kind = rd.text("kind");
                bool known = false;
                for (const BandName& b : kBandNames) {
                    if (kind == QLatin1String(b.name)) {
                        band.kind = b.kind;
                        known = true;
                    }
                }
                if (!known)
                    rd.fail(QStringLiteral("未知的区域类型：") + kind);
                // One band of each kind, because band() returns the first match and a second one
                // would never be found by it.
                if (r.band(band.kind))
                    rd.fail(QStringLiteral("区域重复：") + kind);
                band.height = rd.num("height", 0, 0);
                band.columns = int(rd.num("columns", 1, 1));
                // Several columns are for the detail band only. The text is read again for the
                // message because the number was already cut to an int.
                if (band.columns > 20 || (band.columns > 1 && band.kind != ReportBandKind::Detail))
                    rd.fail(QStringLiteral("属性 columns 的值无效：") + rd.text("columns"));
                // A missing height arrives here as 0 and is refused the same way.
                if (band.height <= 0)
                    rd.fail(QStringLiteral("区域 %1 需要高度").arg(kind));
                while (xml.readNextStartElement()) {
                    bool found = false;
                    for (const ObjectName& n : kObjectNames) {
                        if (xml.name() == QLatin1String(n.name)) {
                            band.objects.push_back(readObject(xml, rd, n.kind));
                            found = true;
                            break;
                        }
                    }
                    if (!found)
                        rd.fail(QStringLiteral("未知的元素 <%1>").arg(xml.name().toString()));
                }
                r.bands.push_back(std::move(band));
            } else {
                rd.fail(QStringLiteral("未知的元素 <%1>").arg(name.toString()));
            }
            // readNextStartElement returns false at the end tag and on broken XML alike, so the
            // loop over a band's children may have ended through an error. It is caught here
            // before the next element is tried.
            if (xml.hasError())
                throw ParseError{xml.errorString(), xml.lineNumber()};
        }
        if (xml.hasError())
            throw ParseError{xml.errorString(), xml.lineNumber()};
        // The root element is closed by now; reading on to the end finds errors behind it, such as
        // a second root element or stray text.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.hasError())
                throw ParseError{xml.errorString(), xml.lineNumber()};
        }
    } catch (const ParseError& e) {
        if (error)
            *error = QStringLiteral("报表模板文件格式错误：%1\n第 %2 行：%3").arg(source).arg(e.line).arg(e.text);
        return false;
    }
    // A well-formed template that would print nothing counts as a failure too.
    if (r.isEmpty()) {
        if (error)
            *error = QStringLiteral("报表模板文件没有可打印的内容：") + source;
        return false;
    }
    *this = std::move(r);
    return true;
}

// Writes the template and the current variables, but not the data rows. Variable values go out as
// well, so those set by a caller become the defaults of the file.
QByteArray Report::toXml() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    if (!title.isEmpty())
        w.writeAttribute(QStringLiteral("title"), title);

    // After writeEmptyElement the attributes that follow still belong to that element; the writer
    // closes it with the next one.
    w.writeEmptyElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("size"), page.size);
    if (page.size == QLatin1String("custom")) {
        w.writeAttribute(QStringLiteral("width"), number(page.width));
        w.writeAttribute(QStringLiteral("height"), number(page.height));
    }
    if (page.landscape)
        w.writeAttribute(QStringLiteral("landscape"), QStringLiteral("1"));
    w.writeAttribute(QStringLiteral("margins"), QStringList{number(page.marginLeft), number(page.marginTop),
                                                            number(page.marginRight), number(page.marginBottom)}
                                                    .join(QLatin1Char(' ')));
    w.writeEmptyElement(QStringLiteral("font"));
    writeFont(w, font);

    for (auto it = m_variables.begin(); it != m_variables.end(); ++it) {
        if (it.value().isEmpty()) {
            w.writeEmptyElement(QStringLiteral("variable"));
            w.writeAttribute(QStringLiteral("name"), it.key());
            continue;
        }
        w.writeStartElement(QStringLiteral("variable"));
        w.writeAttribute(QStringLiteral("name"), it.key());
        w.writeCharacters(it.value());
        w.writeEndElement();
    }
    // Bands in the order they print, whatever order they were added in.
    for (const BandName& bn : kBandNames) {
        // Looks each kind up in turn; one the report does not have is skipped.
        const ReportBand* b = band(bn.kind);
        if (!b)
            continue;
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("kind"), QLatin1String(bn.name));
        w.writeAttribute(QStringLiteral("height"), number(b->height));
        if (!b->condition.isEmpty())
            w.writeAttribute(QStringLiteral("condition"), b->condition);
        if (b->columns > 1)
            w.writeAttribute(QStringLiteral("columns"), QString::number(b->columns));
        for (const ReportObject& o : b->objects)
            writeObject(w, o);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// QSaveFile writes beside the target and replaces it only in commit(), so when any of the three
// steps fails, an existing template stays as it was. The folder must already exist.
bool Report::save(const QString& fileName, QString* error) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(toXml()) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(fileName);
        return false;
    }
    return true;
}
