/*
 * Prints and previews the document being typed, and exports a grid to Excel. Printing and
 * previewing both need at least one line and entryPrintable's consent, then let setPrinPara
 * prepare the report before runReport shows or prints it. The print variables come from the
 * window's widgets and one partner row, so they follow what is on screen. Printing also sets
 * keepState, which previewing leaves alone.
 */
#include "core/doc/docwindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/printvars.h"
#include "platform/grid.h"

// Printing and previewing the entry, its print variables, and exporting a grid.

bool DocWindow::printClick()
{
    if (lineCount() == 0 || !entryPrintable())
        return false;
    // Set before the report runs; both failing returns below leave it at "1", and only a finished
    // print puts it back to "0".
    keepState = QStringLiteral("1");
    if (!setPrinPara(number(), QStringLiteral("1")))
        return false;
    if (!runReport(report, true))
        return false;  // a cancelled printer dialog leaves the entry kept for the next activation
    // The activation that follows printing leaves the entry as it is.
    keepState = QStringLiteral("0");
    setEntryButtons(true);
    return true;
}

bool DocWindow::previewClick()
{
    if (lineCount() == 0 || !entryPrintable())
        return false;
    if (!setPrinPara(number(), QStringLiteral("1")))
        return false;
    // The result is ignored: once the report is prepared, the preview counts as done.
    runReport(report, false);
    return true;
}

void DocWindow::setEntryPrintVariables(const QString& prefix, const QString& table, const QString& column, const QString& sn)
{
    setCompanyVariables(report);
    report.setVariable(prefix + QStringLiteral("Name"), tpartner ? tpartner->text().trimmed() : QString());
    // Identifiers cannot be bound, so they go into the text, while the partner's code is bound.
    // With prefix "ghs" this reads ghs_lxr, ghs_tele and ghs_address and fills ghsLxr, ghsTele and
    // ghsAddress.
    QSqlQuery& q = openSelect(QStringLiteral("select %1_lxr,%1_tele,%1_address from %2 where %3=?").arg(prefix, table, column), {sn});
    const bool found = q.next();
    // Without a partner row the variables are still set, to empty text, so none keeps a previous
    // partner's value.
    report.setVariable(prefix + QStringLiteral("Lxr"), found ? sqlText(q.value(0)) : QString());
    report.setVariable(prefix + QStringLiteral("Tele"), found ? sqlText(q.value(1)) : QString());
    report.setVariable(prefix + QStringLiteral("Address"), found ? sqlText(q.value(2)) : QString());
    q.finish();
    // A window lacking the field passes null and prints "0.00"; 1234.5 becomes "1234.50".
    auto fixed2 = [](const CurrencyEdit* e) { return QString::number(e ? e->value() : 0.0, 'f', 2); };
    report.setVariable(QStringLiteral("ckName"), comCk->currentText());
    report.setVariable(QStringLiteral("jhDate"), dateDoc->date().toString(QStringLiteral("yyyy-MM-dd")));
    report.setVariable(QStringLiteral("Note"), tnote ? tnote->text() : QString());
    report.setVariable(QStringLiteral("gldjh2"), tdjh2 ? tdjh2->text().trimmed() : QString());
    report.setVariable(QStringLiteral("uName"), comUser ? comUser->currentText() : QString());
    report.setVariable(QStringLiteral("yunfei"), fixed2(tyf));
    report.setVariable(QStringLiteral("baozfei"), fixed2(tbzf));
    report.setVariable(QStringLiteral("checker"), QString());
    report.setVariable(QStringLiteral("xxyf"), fixed2(tyfje));
    report.setVariable(QStringLiteral("xxsf"), fixed2(tsfje));
    // Here yf is the tyfje amount run through getDxje, not the freight that DocColumns keeps in
    // j_yf; tyf goes out as yunfei.
    report.setVariable(QStringLiteral("yf"), getDxje(fixed2(tyfje)));
    report.setVariable(QStringLiteral("sf"), getDxje(fixed2(tsfje)));
}

bool DocWindow::exportGrid(DataGrid* grid, const QString& title, const QString& fileStem)
{
    if (!grid->model() || grid->model()->rowCount() == 0)
        return false;
    return grid->exportToExcel(title, this, fileStem);
}
