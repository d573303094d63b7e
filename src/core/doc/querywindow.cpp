/*
 * Wraps a single DocQueryTab in a dialog and gives it, as callbacks, what it needs from its host:
 * database error handling, previews and Excel export. Each showing resets the period, the buttons
 * and the filter before view 0 is loaded, and finishing the dialog clears the lists. To preview a
 * row, the tab passes its document number to viewDocument, where the number's prefix selects the
 * kind and so the print template.
 */
#include "core/doc/querywindow.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/doc/dockind.h"
#include "core/printvars.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/dbguard.h"

DocQueryWindow::DocQueryWindow(const QueryWindowSetup& setup, QWidget* parent)
    : QDialog(parent), query(new DocQueryTab(setup.query, this)), m_setup(setup)
{
    setObjectName(QString::fromLatin1(setup.objectName));
    setWindowTitle(setup.title);
    resize(setup.size);
    runModal = [](QDialog& d) { return d.exec(); };
    runReport = [this](const Report& r) { previewReport(r, this); };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);  // the tab keeps its own
    outer->addWidget(query);
    // Buttons in a QDialog are auto-default, so Enter in an edit field would click one. This has
    // to follow the creation of the tab, whose buttons the recursive search finds.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    query->guard = [this](const std::function<void()>& work) { guard(work); };
    query->viewDocument = [this](const QString& n) { viewDocument(n); };
    // The member is read at call time, so a runReport replaced after construction is still the one
    // used.
    query->runReport = [this](const Report& r) { runReport(r); };
    query->exportGrid = [this](DataGrid* g, const QString& title) {
        // A grid with no model or no rows gives false without starting the export.
        return g->model() && g->model()->rowCount() > 0 && g->exportToExcel(title, this);
    };
    connect(query->btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, [this] { query->clearLists(); });
}

void DocQueryWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        guard([this] { query->search(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void DocQueryWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void DocQueryWindow::guard(const std::function<void()>& work) { tellDbErrors(this, work); }

bool DocQueryWindow::mayUnapprove() const
{
    // One permitted kind is enough. A kind whose digit is 0 is passed over without a rights check.
    for (const DocKind* k : m_setup.kinds)
        if (k->unapproveDigit > 0 && checkRight(k->rightGroup, k->unapproveDigit))
            return true;
    return false;
}

void DocQueryWindow::FormActivate()
{
    query->resetPeriod();
    // If the rights check throws, setEnabled is not reached and the button keeps its previous
    // state.
    guard([this] { query->btnUnChk->setEnabled(mayUnapprove()); });
    query->btnPrint->setVisible(!m_setup.query.printNeedsCbj || rightCbj);
    query->clearFilter();
    // Comes last so that the view is loaded with the period and filter already reset.
    guard([this] { query->setView(0); });
}

const DocKind& DocQueryWindow::kindOf(const QString& number) const
{
    // The first match in list order wins: with prefixes "A" then "AB", number "AB01" resolves to
    // "A", so a longer prefix must be listed first.
    for (const DocKind* k : m_setup.kinds)
        if (number.startsWith(k->prefix))
            return *k;
    // Needs at least one kind; viewDocument checks that before calling.
    return *m_setup.kinds.front();
}

void DocQueryWindow::viewDocument(const QString& number)
{
    if (number.isEmpty() || m_setup.kinds.isEmpty())
        return;
    guard([&] {
        const DocKind& kind = kindOf(number);
        Report report;
        if (prepareDocumentReport(report, kind.printTemplate(rightCbj), number, kind.print.variables, kind.prefix))
            runReport(report);
    });
}
