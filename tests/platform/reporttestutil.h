/*
 * Reads finished PDF and .xlsx reports back as plain text so that tests can compare them.
 * Everything goes through run(), which starts pdftotext, pdfinfo or unzip and returns what the
 * tool printed; those tools must be on the path.
 */
#pragma once
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// Reading back what the report layer wrote, with the command-line tools a user would use.
namespace ReportTestUtil {

inline QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // Waits up to 60 seconds. The exit code is not looked at: a tool that cannot start gives an
    // empty string, which the callers turn into no text, no cells or -1 pages.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The PDF's text (pages `first` to `last`, 0 for all) as pdftotext lays it out.
inline QString pdfText(const QString& file, int first = 0, int last = 0)
{
    QStringList args{QStringLiteral("-layout")};
    if (first > 0)
        args << QStringLiteral("-f") << QString::number(first);
    if (last > 0)
        args << QStringLiteral("-l") << QString::number(last);
    // The lone dash makes pdftotext print to standard output, where run() collects it.
    args << file << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), args);
}

inline int pdfPages(const QString& file)
{
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Cells of the workbook's first sheet by reference ("A1"), shared strings resolved.
inline QMap<QString, QString> xlsxCells(const QString& file)
{
    // Text cells usually hold only an index into this list, so it is read before the sheet, in
    // file order.
    QStringList shared;
    {
        QXmlStreamReader xml(run(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/sharedStrings.xml")}));
        QString current;
        bool inSi = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (xml.isStartElement() && xml.name() == QLatin1String("t") && inSi) {
                // Formatted text is split over several t elements within one si; they are joined
                // so that each si stays one entry and the indexes keep matching.
                current += xml.readElementText();
            } else if (xml.isEndElement() && xml.name() == QLatin1String("si")) {
                shared << current;
                inSi = false;
            }
        }
    }
    QMap<QString, QString> cells;
    QXmlStreamReader xml(run(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")}));
    QString ref, type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            // The reference and type stand on the c element and are kept until its v follows. A
            // cell without a v gets no entry in the map.
            ref = xml.attributes().value(QLatin1String("r")).toString();
            type = xml.attributes().value(QLatin1String("t")).toString();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
            const QString v = xml.readElementText();
            // Type "s" marks an index: a v of 3 gives the fourth shared string. Other values are
            // returned as written in the file, and an index out of range gives an empty text.
            cells[ref] = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
        }
    }
    return cells;
}

}  // namespace ReportTestUtil
