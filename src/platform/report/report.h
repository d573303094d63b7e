#pragma once
#include <QFont>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QSqlQuery;

// A printed report: a template of bands and objects (loaded from and saved to our own XML file
// in report/), the named variables the caller fills, and the rows of its detail band.
//
// Text objects show their text with expressions in brackets:
//   [name]            a variable of the report
//   [data.column]     a column of the current detail row (outside the detail band: the last row)
//   [sum(data.column)] the column summed over all rows
//   [PAGE] [PAGES] [LINE] [ROWS] [DATE] [TIME]
//                     page number, page count, number of the detail row, row count, today, now
//   [[                a literal bracket
// Lengths are millimetres, font sizes points.

struct ReportFont {
    QString family;
    double size = 0;  // 0: the report's default
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const ReportFont&) const = default;
};

enum class ReportObjectKind { Text, Line, Box, Picture, Barcode };

struct ReportObject {
    ReportObjectKind kind = ReportObjectKind::Text;
    // Relative to the band's top left. A line runs from (x, y) to (x + w, y + h).
    QRectF rect;
    // Text: the text with its expressions; picture: file name (relative to the template's folder,
    // expressions allowed); barcode: the data to encode (expressions allowed).
    QString text;
    // Text objects: the font where it differs from the report's, alignment, word wrap, number of
    // decimals for numeric values (-1: as they come), the sides of the frame ("LTRB" letters).
    bool hasFont = false;
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;
    int decimals = -1;
    QString frame;
    double lineWidth = 0.2;
    // Barcode symbology: "code128", "code39", "ean13" or "qrcode".
    QString barcode;
    bool operator==(const ReportObject&) const = default;
};

// A group header prints before the first detail row and before every row whose `condition`
// column holds another value than the row before it (the rows come sorted by it).
enum class ReportBandKind { Title, PageHeader, Detail, Summary, PageFooter, GroupHeader };

struct ReportBand {
    ReportBandKind kind = ReportBandKind::Detail;
    double height = 10;
    std::vector<ReportObject> objects;
    QString condition;  // group header: the data column that starts a group
    // Detail band: rows side by side across the page (labels), each in an equal share of the
    // printable width, before the next line of rows starts below.
    int columns = 1;
    bool operator==(const ReportBand&) const = default;
};

struct ReportPage {
    QString size = QStringLiteral("A4");  // A3, A4, A5, B5, Letter, or "custom" with width/height
    double width = 0, height = 0;          // millimetres, for custom sizes
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    bool operator==(const ReportPage&) const = default;
    // Paper size in millimetres after orientation.
    QSizeF paperSize() const;
};

// The rows of the detail band: column names and values, as a query returned them.
struct ReportData {
    QStringList columns;
    QList<QVariantList> rows;

    // Column index by name, case-insensitive (PostgreSQL folds names to lower case); -1 if absent.
    int column(const QString& name) const;
    QVariant value(int row, const QString& name) const;
    // Copies every row of an executed select.
    static ReportData fromQuery(QSqlQuery& query);
};

class Report {
public:
    QString title;  // shown in the preview's caption and used for exported file names
    ReportPage page;
    ReportFont font{QStringLiteral("WenQuanYi Zen Hei"), 10};
    std::vector<ReportBand> bands;
    ReportData data;

    // Loads a template file; on failure leaves the report empty and returns false with a message
    // that names the file. Variables the template defines are its defaults.
    bool load(const QString& fileName, QString* error = nullptr);
    bool save(const QString& fileName, QString* error = nullptr) const;
    // The template as XML text, and back (`source` names the text in messages).
    QByteArray toXml() const;
    bool fromXml(const QByteArray& xml, const QString& source, QString* error = nullptr);

    // Where the template came from; pictures are looked up beside it.
    QString fileName() const { return m_fileName; }
    // A report that holds nothing to print (no template loaded, or no objects at all).
    bool isEmpty() const;

    // Variables: names are case-sensitive; values are plain texts as shown.
    void setVariable(const QString& name, const QString& value) { m_variables[name] = value; }
    QString variable(const QString& name) const { return m_variables.value(name); }
    bool hasVariable(const QString& name) const { return m_variables.contains(name); }
    void clearVariables() { m_variables.clear(); }
    const QMap<QString, QString>& variables() const { return m_variables; }

    const ReportBand* band(ReportBandKind kind) const;

    // <program folder>/report/<baseName>.xml
    static QString templatePath(const QString& baseName);
    // Another folder of templates instead of the program's report/ (empty: back to it), so a test
    // can change a template without touching the one every other test prints with.
    static void setTemplateFolder(const QString& folder);

private:
    QMap<QString, QString> m_variables;
    QString m_fileName;
};
