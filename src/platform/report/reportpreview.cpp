/*
 * Puts a report on screen, on paper or into a file, and tells the user when that fails. The
 * dialog's print and export buttons call the free functions at the end, which other code can also
 * call without a window. Those functions follow one path: refuse a report that cannot be printed,
 * ask for a printer or file name where needed, hand the work to ReportOutput, and show the error
 * text it returns. The preview draws through the same ReportOutput::toPrinter as real printing, so
 * both share one layout. One table of export choices feeds the toolbar captions as well as the
 * save dialog.
 */
#include "platform/report/reportpreview.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/prompt.h"
#include "platform/report/reportrender.h"

namespace {

struct ExportChoice {
    ReportExportKind kind;
    const char* caption;
    const char* filter;
    const char* suffix;
};
constexpr ExportChoice kExports[] = {
    {ReportExportKind::Pdf, "导出PDF", "PDF文件 (*.pdf)", ".pdf"},
    {ReportExportKind::Xlsx, "导出Excel", "Excel文件 (*.xlsx)", ".xlsx"},
    {ReportExportKind::Html, "导出HTML", "网页文件 (*.html)", ".html"},
    {ReportExportKind::Image, "导出图片", "PNG图片 (*.png);;JPEG图片 (*.jpg)", ".png"},
};

const ExportChoice& choiceOf(ReportExportKind kind)
{
    for (const ExportChoice& c : kExports) {
        if (c.kind == kind)
            return c;
    }
    // Keeps the reference valid when no entry matches the kind; each of the four enum values has
    // an entry, so a new kind needs a row in kExports too.
    return kExports[0];
}

}  // namespace

ReportPreview::ReportPreview(const Report& report, QWidget* parent) : QDialog(parent), m_report(report)
{
    setWindowTitle(m_report.title.isEmpty() ? QStringLiteral("打印预览") : QStringLiteral("打印预览 - ") + m_report.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(900, 700);

    // The printer has no parent and belongs to this dialog, which deletes it in its destructor.
    // The view gets the pointer in its constructor, so the printer has to exist and have its page
    // layout first.
    m_printer = new QPrinter(QPrinter::HighResolution);
    m_printer->setFullPage(true);
    m_printer->setPageLayout(ReportRenderer::pageLayout(m_report.page));
    m_view = new QPrintPreviewWidget(m_printer, this);
    // The view emits this signal when it needs its pages, and the report is then laid out again on
    // the printer it passes. Zooming scales the recorded pages and does not change the layout.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        QString error;
        ReportOutput::toPrinter(m_report, *printer, &error);
    });

    auto* bar = new QToolBar(this);
    bar->addAction(QStringLiteral("打印"), this, &ReportPreview::printClick);
    bar->addSeparator();
    for (const ExportChoice& c : kExports) {
        // The button is clicked long after the loop has ended, so the lambda keeps its own copy of
        // the kind.
        const ReportExportKind kind = c.kind;
        bar->addAction(QString::fromUtf8(c.caption), this, [this, kind] { exportClick(kind); });
    }
    bar->addSeparator();
    bar->addAction(QStringLiteral("放大"), m_view, [this] { m_view->zoomIn(); });
    bar->addAction(QStringLiteral("缩小"), m_view, [this] { m_view->zoomOut(); });
    bar->addAction(QStringLiteral("整页"), m_view, [this] { m_view->fitInView(); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("关闭"), this, &QDialog::reject);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(bar);
    box->addWidget(m_view, 1);
    m_view->updatePreview();
}

ReportPreview::~ReportPreview()
{
    // The view still refers to the printer, so it goes first. Deleting a child also takes it off
    // the dialog's child list, so the QDialog destructor does not delete it a second time.
    delete m_view;
    m_view = nullptr;
    delete m_printer;
}

int ReportPreview::pageCount() const { return m_view->pageCount(); }

void ReportPreview::printClick() { printReport(m_report, this, true); }

// The empty file name makes exportReport ask for one.
void ReportPreview::exportClick(ReportExportKind kind) { exportReport(m_report, kind, {}, this); }

bool previewReport(const Report& report, QWidget* parent)
{
    const QString why = ReportOutput::checkPrintable(report);
    if (!why.isEmpty()) {
        Prompt::error(why, Prompt::kSystemTitle, parent);
        return false;
    }
    ReportPreview preview(report, parent);
    // Blocks until the window is closed. The result is true however it closes, and says nothing
    // about whether something was printed or exported.
    preview.exec();
    return true;
}

bool printReport(const Report& report, QWidget* parent, bool askPrinter)
{
    const QString why = ReportOutput::checkPrintable(report);
    if (!why.isEmpty()) {
        Prompt::error(why, Prompt::kSystemTitle, parent);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog so that it opens with the report's paper and orientation; toPrinter
    // sets the same layout again after the dialog.
    printer.setPageLayout(ReportRenderer::pageLayout(report.page));
    if (askPrinter) {
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    QString error;
    if (!ReportOutput::toPrinter(report, printer, &error)) {
        Prompt::error(error, Prompt::kSystemTitle, parent);
        return false;
    }
    return true;
}

bool exportReport(const Report& report, ReportExportKind kind, const QString& fileName, QWidget* parent)
{
    const QString why = ReportOutput::checkPrintable(report);
    if (!why.isEmpty()) {
        Prompt::error(why, Prompt::kSystemTitle, parent);
        return false;
    }
    const ExportChoice& c = choiceOf(kind);
    QString file = fileName;
    if (file.isEmpty()) {
        // The suggested name is built from the title, or a general word for a report when there is
        // none, with the suffix of the chosen kind and today's date.
        const QString suggested = Prompt::datedFileName(report.title.isEmpty() ? QStringLiteral("报表") : report.title,
                                                        QString::fromUtf8(c.suffix), QDate::currentDate());
        file = Prompt::saveFile(QString::fromUtf8(c.caption), suggested, QString::fromUtf8(c.filter), parent);
        if (file.isEmpty())
            return false;
    }
    QString error;
    bool ok = false;
    switch (kind) {
    case ReportExportKind::Pdf: ok = ReportOutput::toPdf(report, file, &error); break;
    case ReportExportKind::Xlsx: ok = ReportOutput::toXlsx(report, file, &error); break;
    case ReportExportKind::Html: ok = ReportOutput::toHtml(report, file, &error); break;
    // Pictures are drawn at 150 dpi. The null pointer means that the list of written files is not
    // wanted, although a report of several pages gives several files.
    case ReportExportKind::Image: ok = ReportOutput::toImages(report, file, 150, nullptr, &error); break;
    }
    if (!ok) {
        Prompt::error(error, Prompt::kSystemTitle, parent);
        return false;
    }
    return true;
}

bool loadReportTemplate(Report& report, const QString& baseName, QWidget* parent)
{
    QString error;
    if (report.load(Report::templatePath(baseName), &error))
        return true;
    Prompt::error(error, Prompt::kSystemTitle, parent);
    return false;
}
