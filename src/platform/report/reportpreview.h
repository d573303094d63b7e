#pragma once
#include <QDialog>
#include <QString>

#include "platform/report/report.h"

class QPrinter;
class QPrintPreviewWidget;

enum class ReportExportKind { Pdf, Xlsx, Html, Image };

// The preview window every report opens in: the pages as they print, with printing and the
// exports to PDF, Excel, HTML and pictures.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    // The report is copied; the window does not depend on the caller's object.
    explicit ReportPreview(const Report& report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    int pageCount() const;
    const Report& report() const { return m_report; }

    void printClick();
    void exportClick(ReportExportKind kind);

private:
    Report m_report;
    QPrinter* m_printer = nullptr;
    QPrintPreviewWidget* m_view = nullptr;
};

// Shows the preview. False, after telling the user why, when the report has nothing to print
// (its template did not load).
bool previewReport(const Report& report, QWidget* parent = nullptr);

// Prints after the printer dialog (or at once on the default printer). True when printed;
// false when the dialog was cancelled or printing failed (the failure is shown).
bool printReport(const Report& report, QWidget* parent = nullptr, bool askPrinter = true);

// Exports to the file (asked for with a save dialog when empty). True when written; a failure
// is shown naming the file; false without a message when the dialog was cancelled.
bool exportReport(const Report& report, ReportExportKind kind, const QString& fileName = {}, QWidget* parent = nullptr);

// Loads report/<baseName>.xml beside the program into `report`; shows what is wrong (missing
// or malformed file, named) and returns false when it cannot.
bool loadReportTemplate(Report& report, const QString& baseName, QWidget* parent = nullptr);
