/*
 * Carries out the operator's actions on the document selected in pendingTab, which supplies the
 * number, the lines and the stored operations. An action that changes something checks the
 * operator's right first and stops on an empty number; afterwards the list or the lines are
 * refreshed. Re-dating goes through one of two dialogs, each created on first use and kept for
 * later calls.
 */
#include "core/doc/docwindow.h"

#include "core/doc/modidate.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

// The pending tab's other actions: viewing, deleting and redating a document, and adding,
// changing and deleting its lines.

void DocWindow::btnDelDjClick()
{
    if (!holdsRight(m_kind.pendingDigit, QStringLiteral("删除单据")))
        return;
    const QString n = pendingTab->currentNumber();
    if (n.isEmpty())
        return;
    if (ask(QStringLiteral("您确定要删除“待审核”单据吗！")))
        guard([&] { pendingTab->deleteDocument(n); });
    // Runs after a No or a failed deletion too, so the list is read again in each case.
    pendingTab->search();
}

void DocWindow::btnModiDateClick()
{
    if (!holdsRight(m_kind.pendingDigit, QStringLiteral("更改日期")))
        return;
    const QString n = pendingTab->currentNumber();
    if (n.isEmpty() || !rightModiDate)
        return;
    // Re-dating can give the document another number, so the row is found again by the number
    // returned, not by `n`.
    const QString shown = redatePending(n);
    pendingTab->search();
    pendingTab->select(shown);
}

QString DocWindow::redatePending(const QString& n)
{
    // A setup with its own `redate` takes the plain dialog; otherwise the dialog from
    // newDateDialog is used, and once accepted its gldjh text is the document's number.
    if (pendingTab->setup().redate)
        return redateByDate(n);
    if (!m_dateDialog)
        m_dateDialog = newDateDialog();
    m_dateDialog->setDocument(n);
    const bool changed = runModal(*m_dateDialog) == QDialog::Accepted;
    return changed ? m_dateDialog->gldjh->text() : n;
}

// The plain date dialog: `redate` moves the document to the number and date the dialog shows. A
// refusal is told and keeps the number.
QString DocWindow::redateByDate(const QString& n)
{
    if (!m_plainDateDialog)
        m_plainDateDialog = new TF_ModiDate(this);
    TF_ModiDate* d = m_plainDateDialog;
    d->setDocument(n, pendingTab->field(pendingTab->setup().dateColumn));
    runModal(*d);
    if (!d->saved())
        return n;
    try {
        // The result counts, not the number the dialog showed: docRedatePending, for one, moves on
        // to the next number of the date when the shown one was taken meanwhile.
        return pendingTab->setup().redate(n, d->number(), d->date());
    } catch (const DbError& e) {
        // Approved or deleted meanwhile: the list is refreshed on what is there now.
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return n;
    }
}

void DocWindow::btnViewClick()
{
    const QString n = pendingTab->currentNumber();
    if (n.isEmpty())
        return;
    // "2" is passed for a pending document, where printing the entry passes "1".
    if (setPrinPara(n, QStringLiteral("2")))
        runReport(report, false);
}

void DocWindow::btnAddSpClick()
{
    if (!holdsRight(m_kind.pendingDigit, QStringLiteral("新增商品")))
        return;
    if (pendingTab->currentNumber().isEmpty())
        return;
    addGoods(pendingTab->handOff());
    pendingTab->refreshAfterLineChange(m_pickerWrote);
}

void DocWindow::btnModiSpClick()
{
    if (!holdsRight(m_kind.pendingDigit, QStringLiteral("修改商品")))
        return;
    const int row = pendingTab->currentLineRow();
    if (pendingTab->currentNumber().isEmpty() || row < 0)
        return;
    HandOff h = pendingTab->handOff();
    // The hand-off describes the document; the goods and the row id added here tell the editor
    // which line to change.
    h.goodsSn = pendingTab->lineGoods(row);
    h.rowId = pendingTab->currentLineId();
    pendingTab->refreshAfterLineChange(editLine(h));
}

void DocWindow::btnDelSpClick()
{
    if (!holdsRight(m_kind.pendingDigit, QStringLiteral("删除商品")))
        return;
    const QString n = pendingTab->currentNumber();
    if (n.isEmpty() || pendingTab->Q_Shsp.rowCount() == 0)
        return;
    if (!ask(QStringLiteral("您确定要删除当前选中的商品吗！")))
        return;
    // Stays false unless deleteLine reports that the document went with its last line of goods;
    // only a document that remains is selected again.
    bool gone = false;
    guard([&] { gone = pendingTab->deleteLine(pendingTab->currentLineId(), n); });
    pendingTab->search();
    if (!gone)
        pendingTab->select(n);
}
