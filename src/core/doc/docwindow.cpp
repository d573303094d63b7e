/*
 * Runs the life of a document entry window: showing it starts an activation, lines are added,
 * edited or deleted under a number, a save turns them into a document, and the window then
 * activates again for the next one. The lines live in the database, so each change is written
 * there first and then read back into Q_Lines. The same read fills m_seen, which updateBottomJe
 * may use for the footer, so the lines must be reloaded before the footer is set. Activation has
 * its own order: beginActivate clears, the number and lines follow, endActivate finishes. Kinds
 * leave out parts by leaving their widgets null, hence the null tests throughout.
 */
#include "core/doc/docwindow.h"
#include "core/doc/stationlines.h"
#include "core/doc/approvalquestions.h"
#include "core/doc/lineeditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QHeaderView>
#include <QSqlQuery>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTabWidget>

#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/ui/djbz.h"
#include "core/formats.h"
#include "core/doc/sourcelines.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ledger/tkc.h"
#include "core/ui/user2.h"
#include "core/db/dcomm.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/asknofirst.h"
#include "platform/prompt.h"
#include "platform/report/reportpreview.h"
#include "platform/dbguard.h"

// ---------------------------------------------------------------- window

namespace {

// The edit role gives the query's stored value. A row or column outside the result gives an
// invalid QVariant, which toLongLong turns into 0.
QVariant cell(const QSqlQueryModel& m, int row, int column) { return m.data(m.index(row, column), Qt::EditRole); }

}  // namespace

DocWindow::DocWindow(const DocKind& kind, QWidget* parent) : QDialog(parent), m_kind(kind)
{
    runModal = [](QDialog& d) { return d.exec(); };
    // The result says whether a report was printed, so a preview answers false even when it was
    // shown.
    runReport = [this](const Report& r, bool print) {
        if (print)
            return printReport(r, this, true);
        previewReport(r, this);
        return false;
    };
}

void DocWindow::guard(const std::function<void()>& work) { tellDbErrors(this, work); }

void DocWindow::tell(const QString& text) { Prompt::info(text, Prompt::kSystemTitle, this); }

bool DocWindow::ask(const QString& question) { return Prompt::yesNo(question, Prompt::kInfoTitle, this); }

// An empty text is how the checks say there is nothing to refuse.
bool DocWindow::passes(const QString& refusal)
{
    if (refusal.isEmpty())
        return true;
    tell(refusal);
    return false;
}

// The rule receives the questions agreed to so far and answers pass, ask or refuse. It must
// therefore give the same question text each time it is called, or an agreement would not be
// recognised; shortfallAgreed shows the pattern.
bool DocWindow::settle(const std::function<RuleCheck(const QStringList& agreed)>& rule)
{
    return settleRule(rule, [this](const QString& q) { return ask(q); }, [this](const QString& t) { tell(t); });
}

bool DocWindow::holdsRight(int digit, const QString& function)
{
    if (checkRight(m_kind.rightGroup, digit))
        return true;
    tell(noRightText(function));
    return false;
}

bool DocWindow::confirmSave() { return ask(docSaveQuestion(m_kind)); }

// The question is worked out once, before the rule runs. On the first call `agreed` does not hold
// it, so the rule asks; once the operator agrees the list contains it and the same rule passes. An
// empty question passes at once, as does a kind without money boxes.
bool DocWindow::shortfallAgreed()
{
    if (!tyfje || !tsfje)
        return true;
    // A combo with nothing selected has index -1, which is taken as settlement 0, the same reading
    // btnOKClick uses for the header.
    const int settlement = comJsfs ? qMax(0, comJsfs->currentIndex()) : 0;
    const QString question = shortfallQuestion(settlement, tyfje->value(), tsfje->value(), m_kind.partner == DocPartner::Customer);
    return settle([&](const QStringList& agreed) {
        return question.isEmpty() || agreed.contains(question) ? RuleCheck::pass() : RuleCheck::ask(question, Prompt::Answer::No);
    });
}

void DocWindow::runForTab(QDialog& dialog, DocTab) { runModal(dialog); }

bool DocWindow::editOn(LineEditor& editor, const HandOff& h) { return editor.edit(h); }

bool askStockNotice(const StockNotice& notice, QWidget* parent)
{
    // Three outcomes: no text lets the work go on silently, a text that is no question is told and
    // stops it, and a question leaves the choice to the operator.
    if (notice.text.isEmpty())
        return true;
    if (!notice.question) {
        Prompt::info(notice.text, Prompt::kSystemTitle, parent);
        return false;
    }
    // Going ahead takes on a loss (negative stock, a shortfall written off, untraced lines).
    return Prompt::yesNoNoFirst(notice.text, Prompt::kInfoTitle, parent);
}

// Gives -1 only when the grid has no model or no rows. With rows but no current cell it gives 0,
// so modify and delete then act on the first line.
int DocWindow::currentRow(const DataGrid* grid)
{
    const QAbstractItemModel* m = grid->model();
    if (!m || m->rowCount() == 0)
        return -1;
    // The view's current index is used, not its selection; the two can differ.
    const QModelIndex i = grid->view()->currentIndex();
    return i.isValid() ? i.row() : 0;
}

// ---------------------------------------------------------------- activation

void DocWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Activation reads the database, so it runs under guard and a failure is told on the window
    // instead of escaping from the event handler.
    guard([this] { FormActivate(); });
}

bool DocWindow::beginActivate(bool keepHeader)
{
    // Enabled ahead of the keepState test, because btnOKClick disables the button and counts on
    // the next activation to bring it back.
    btnOK->setEnabled(true);
    // The request to keep the entry holds for one activation: it is reset here, so the activation
    // after that starts a fresh entry. Callers must stop on false, or they would overwrite what
    // was to be kept.
    if (keepState == QLatin1String("1")) {
        keepState = QStringLiteral("0");
        return false;
    }
    if (tdjh2)
        tdjh2->clear();
    for (QWidget* w : m_djh2Widgets)
        w->setVisible(isTrue(csYsdh));
    if (panelTm)
        panelTm->show();
    cxTab->setCurrentIndex(0);
    if (panelPartner)
        panelPartner->hide();
    for (DocPendingTab* t : m_pendingTabs)
        if (t->panelPartner2)
            t->panelPartner2->hide();
    if (panelYhzh)
        panelYhzh->hide();
    // The line buttons stay hidden until showEntryLines has counted the lines of the new number.
    setEntryButtons(false);
    // Remembered for endActivate, which then leaves the amounts alone as well.
    m_headerKept = keepHeader;
    if (keepHeader)
        return true;
    for (CurrencyEdit* e : {tyfje, tsfje, tfpje, tyf, tbzf})
        if (e)
            e->setValue(0);
    if (tnote)
        tnote->clear();
    if (tfpno)
        tfpno->clear();
    return true;
}

bool DocWindow::activateNewEntry(const QString& jsfsTag)
{
    // The steps below depend on each other: the number must be in place before showEntryLines
    // reads the lines under it, and the lines must be read before endActivate works out the
    // footer.
    if (!beginActivate())
        return false;
    showDefaultPartner();
    lsn->setText(docOpeningNumber(kind()));
    showEntryLines();
    fillHandlerCombo();
    fillWarehouseCombo();
    endActivate(jsfsTag);
    return true;
}

void DocWindow::endActivate(const QString& jsfsTag)
{
    // Lines the station left unsaved come back with the amounts they give: saved from a footer
    // left at 0.00 they would book the goods for nothing.
    if (!m_headerKept)
        updateBottomJe();
    if (comYhzh) {
        fillComboSn(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"), {});
        comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    }
    if (comJsfs) {
        setJsfsCombo(comJsfs, jsfsTag);
        // The parameter is held within the combo's items: with three items, 7 selects index 2, and
        // a text that is no number counts as 0.
        comJsfs->setCurrentIndex(qBound(0, csActivatets.toInt(), comJsfs->count() - 1));
    }
    {
        // Blocked so that putting today's date in the box is not taken for the operator picking a
        // date, which would renumber the entry.
        const QSignalBlocker b(dateDoc);
        dateDoc->setDate(QDate::currentDate());
    }
    // dateChange compares against this date, so it has to follow each date set by the program.
    m_shownDate = dateDoc->date();
    if (panelPartner)
        panelPartner->filter({});

    const bool pending = checkRight(m_kind.rightGroup, m_kind.pendingDigit);
    for (DocPendingTab* t : m_pendingTabs) {
        // A hidden tab is still reached by Ctrl+Tab and the tab bar's arrows; a disabled one is not.
        cxTab->setTabVisible(cxTab->indexOf(t), pending);
        cxTab->setTabEnabled(cxTab->indexOf(t), pending);
        t->btnModiDate->setEnabled(rightModiDate);
    }
    for (DocQueryTab* t : m_queryTabs) {
        // clearQueryCriteria takes no tab, so the tab has to be made the current one before the
        // call.
        actOn(t);
        clearQueryCriteria();
        t->btnUnChk->setEnabled(checkRight(m_kind.rightGroup, t->setup().unapproveDigit));
        t->btnPrint->setEnabled(!t->setup().printNeedsCbj || rightCbj);
    }
    // The loop left the last query tab as the current one; the window starts out on the first.
    if (!m_queryTabs.isEmpty())
        actOn(m_queryTabs.first());
    actOn(m_pendingTabs.first());
    // Switching to the tab already runs its search, so the lists are searched directly only when
    // the window stays on the entry. Without the right neither happens, and the request to start
    // there is dropped below.
    if (pending && m_startOnPending)
        cxTab->setCurrentWidget(pendingTab);  // showing the tab lists the pending documents
    else if (pending)
        for (DocPendingTab* t : m_pendingTabs)
            t->search();
    m_startOnPending = false;
    keepState = QStringLiteral("0");
}

void DocWindow::applyCommonVisibility(bool amounts, bool weSetPay)
{
    for (CurrencyEdit* e : {tsfje, tyfje, tyf, tbzf, tfpje})
        if (e)
            setJeEdit(e);
    const bool freight = isTrue(csKddy);
    for (QWidget* w : m_amountWidgets)
        w->setVisible(amounts);
    for (QWidget* w : m_freightWidgets)
        w->setVisible(freight);
    if (chkWf)
        chkWf->setChecked(weSetPay);
    for (QWidget* w : m_invoiceWidgets)
        w->setVisible(isTrue(csKp));
    // Pending list: freight, packing and who pays, the source number.
    for (DocPendingTab* t : m_pendingTabs)
        t->showOptionalColumns(freight, isTrue(csYsdh));
    // With tax columns hidden the entry grid fills the window.
    gridLines->view()->horizontalHeader()->setStretchLastSection(!isTrue(csHs));
}

void DocWindow::showColumnsFor(const GridRights& rights)
{
    applyGridRights(gridLines, m_entry.grid, rights);
    for (DocPendingTab* t : m_pendingTabs)
        t->showColumnsFor(rights);
}

void DocWindow::fillWarehouseCombo()
{
    fillOperatorWarehouses(comCk);
    // The operator may have no access to the default warehouse; then the first one offered is
    // selected, and with none offered the combo stays at -1.
    const int def = comCk->findText(getDefaultCkName());
    comCk->setCurrentIndex(def >= 0 ? def : (comCk->count() > 0 ? 0 : -1));
}

void DocWindow::fillHandlerCombo()
{
    if (!comUser)
        return;
    // Read before the refill empties the combo. A remembered name that is no longer offered
    // selects nobody, so the entry is not silently booked on the first name in the list.
    const QString remembered = comUser->currentText();
    fillComboSnWhere(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                     staffCondition(m_kind.staff), {});
    comUser->setCurrentIndex(remembered.isEmpty() ? (comUser->count() > 0 ? 0 : -1) : comUser->findText(remembered));
}

QString DocWindow::warehouseSn() const { return getComboSn(comCk, comCk->currentIndex()); }

// Besides showing the buttons, this locks whatever the staged lines depend on. It must run after
// each change that can take the entry from no lines to some or back.
void DocWindow::setEntryButtons(bool hasLines)
{
    btnModi->setVisible(hasLines);
    btnDel->setVisible(hasLines);
    btnPrin->setVisible(hasLines);
    if (m_entry.lockWarehouse)
        comCk->setEnabled(!hasLines);
    // The lines belong to the kind's tables: the kind stays while there are any.
    if (comKind)
        comKind->setEnabled(!hasLines);
    // The page of the current kind stays enabled; only the other kinds' entry tabs are closed off.
    for (int i = 0; i < m_entryPages.size(); ++i)
        if (i != m_kindIndex)
            cxTab->setTabEnabled(cxTab->indexOf(m_entryPages.at(i)), !hasLines);
}

void DocWindow::showDefaultPartner()
{
    if (!tpartner)
        return;
    if (m_entry.partnerIsCustomer) {
        m_partnerSn = getDefaultKhSn();
        tpartner->setText(getDefaultKhName());
    } else {
        m_partnerSn = getDefaultGhsSn();
        tpartner->setText(getDefaultGhsName());
    }
}

// ---------------------------------------------------------------- entry

QString DocWindow::number() const { return lsn->text(); }

int DocWindow::lineCount() const { return Q_Lines.rowCount(); }

void DocWindow::openGridViewData(const QString& n)
{
    // Read before the lines: a line arriving in between is shown but not counted, so the save
    // refuses rather than taking a line the footer left out.
    m_seen = docEntryFigures(m_kind, n);
    // The values are bound by position, so each kind's linesSql must take number, operator and
    // station in this order.
    openQuery(Q_Lines, m_entry.linesSql, {n, adminName, docStationValue()});
    applyGridColumns(gridLines, &Q_Lines, m_entry.grid);
}

void DocWindow::showEntryLines()
{
    openGridViewData(number());
    setEntryButtons(lineCount() > 0);
}

// 0 stands for no line; callers that need one check the rows first.
qint64 DocWindow::currentEntryLineId() const
{
    const int row = currentRow(gridLines);
    return row < 0 ? 0 : cell(Q_Lines, row, m_entry.lineIdColumn).toLongLong();
}

void DocWindow::btnAddClick()
{
    if (m_entry.addNeedsWarehouse && comCk->count() == 0) {
        tell(QStringLiteral("请添加仓库信息！"));
        return;
    }
    if (!m_entry.addNeedsPartner.isEmpty() && tpartner && tpartner->text().trimmed().isEmpty()) {
        tell(m_entry.addNeedsPartner);
        return;
    }
    // The picker may have put the lines under another number. The label takes that number before
    // the lines are read, otherwise the grid would show the old number's lines. An empty result
    // keeps the current number.
    const QString moved = addGoods(entryHandOff());
    if (!moved.isEmpty() && moved != number())
        lsn->setText(moved);
    showEntryLines();
    updateBottomJe();
    if (comUser)
        comUser->setFocus();
}

void DocWindow::btnModiClick()
{
    // The row is noted before the editor opens, because reloading the model afterwards loses the
    // grid's position.
    const int row = currentRow(gridLines);
    if (row < 0)
        return;
    HandOff h = entryHandOff();
    // Relies on linesSql returning the goods code in its first column.
    h.goodsSn = sqlText(cell(Q_Lines, row, 0));
    h.rowId = currentEntryLineId();
    editLine(h);
    openGridViewData(number());
    if (row < Q_Lines.rowCount())
        gridLines->view()->selectRow(row);
    updateBottomJe();
}

void DocWindow::updateBottomJe()
{
    if (!tyfje)
        return;
    // The footer is the figure the save hands on, read with the lines shown.
    const double total = m_kind.shownTotal.isEmpty() ? m_seen.all : docEntryTotal(m_kind, number());
    tyfje->setValue(total);
    // typedPaid points at the parameter itself, so its present value is read on each call. With
    // "0" a payable of 120.00 also puts 120.00 in the paid box; with another value the typed
    // amount stays.
    if (m_entry.paidFollowsPayable || (m_entry.typedPaid && *m_entry.typedPaid == QLatin1String("0")))
        tsfje->setValue(total);
}

void DocWindow::scannedLineAdded(const QString& n, bool openEditor)
{
    lsn->setText(n);
    openGridViewData(n);
    // The last row is taken as the scanned line. It is selected before the editor may open, since
    // btnModiClick works on the grid's current row.
    gridLines->view()->selectRow(Q_Lines.rowCount() - 1);
    setEntryButtons(true);
    updateBottomJe();
    if (ttm)
        ttm->clear();
    if (openEditor)
        btnModiClick();
}

bool DocWindow::btnOKClick()
{
    try {
        DocEntryHeader h;
        h.partnerSn = m_partnerSn;
        // Both are passed by reference: the parameter gives the starting value for approving at
        // once, and saveChecks may change that as well as the partner in `h`.
        bool approveNow = isTrue(csShdj);
        if (!saveChecks(h, approveNow))
            return false;
        // Disabled only after the checks, so a refusal leaves it usable. From here a second click
        // or F5 cannot start another save, as pressable tests the enabled state.
        btnOK->setEnabled(false);
        h.ckSn = warehouseSn();
        h.uSn = comUser ? getComboSn(comUser, comUser->currentIndex()) : QString();
        h.date = dateDoc->date().toString(QStringLiteral("yyyy-MM-dd"));
        // A part the kind does not have is saved as 0, an empty text or false.
        const auto amount = [](const CurrencyEdit* e) { return e ? e->value() : 0.0; };
        h.yfje = amount(tyfje);
        h.sfje = amount(tsfje);
        h.jsfs = comJsfs ? qMax(0, comJsfs->currentIndex()) : 0;
        h.kmmc = comYhzh ? comYhzh->currentText() : QString();
        h.note = tnote ? tnote->text() : QString();
        h.djh2 = tdjh2 ? tdjh2->text() : QString();
        h.fpno = tfpno ? tfpno->text() : QString();
        h.fpje = amount(tfpje);
        h.yf = amount(tyf);
        h.bzf = amount(tbzf);
        h.wePay = chkWf && chkWf->isChecked();
        saveDocument(h, approveNow);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        // The lines and header stay as they were, so the operator can try again.
        btnOK->setEnabled(true);
        return false;
    }
    // A saved entry is never kept: its lines now belong to the document.
    keepState = QStringLiteral("0");
    // The document is already stored at this point. A failure while preparing the next entry is
    // told by guard but does not change the result, so the caller still learns that the save
    // succeeded.
    guard([this] { FormActivate(); });
    return true;
}

void DocWindow::entryDeleteLine(qint64 id) { docDeleteEntryLine(m_kind, id); }

void DocWindow::btnDelClick()
{
    if (lineCount() == 0)
        return;
    if (!ask(QStringLiteral("您确定要删除当前选中的商品吗！")))
        return;
    entryDeleteLine(currentEntryLineId());
    // Reloading first refreshes m_seen, from which the footer drops the deleted amount, and hides
    // the line buttons when that was the last line.
    showEntryLines();
    updateBottomJe();
}

void DocWindow::dateChange()
{
    const QDate picked = dateDoc->date();
    // Setting the same date again must not use up another number.
    if (picked == m_shownDate)
        return;
    m_shownDate = picked;
    lsn->setText(docRenumberEntry(m_kind, number(), picked.toString(QStringLiteral("yyyy-MM-dd"))));
    openGridViewData(number());
}

void DocWindow::btnUserClick()
{
    if (!m_user)
        m_user = new TF_User2(this);
    // The list is refilled first, so a staff member added meanwhile is offered.
    if (runModal(*m_user) == QDialog::Accepted)
        refillStaffCombo(comUser, m_kind.staff, m_user->picked(), m_partnerSn);
}

void DocWindow::btnNoteClick()
{
    if (!m_djbz)
        m_djbz = new TF_Djbz(this);
    // The picked text replaces the note rather than being added to it. A cancelled dialog leaves
    // it as it was.
    if (runModal(*m_djbz) == QDialog::Accepted)
        tnote->setText(m_djbz->picked());
}

void DocWindow::showPartnerLookup(const QString& text)
{
    if (panelPartner)
        panelPartner->showUnder(tpartner, cxTab1, text);
}

bool DocWindow::choosePartner()
{
    const int row = panelPartner ? panelPartner->currentRow() : -1;
    // Without a row nothing changes and the panel stays open.
    if (row < 0)
        return false;
    tpartner->setText(panelPartner->text(row, 0));
    m_partnerSn = panelPartner->text(row, m_entry.lookupSnColumn);
    panelPartner->hide();
    // Called last, so a kind's override finds the new name and code already in place.
    partnerChosen();
    return true;
}

void DocWindow::showPartner(const QString& sn, const QString& name)
{
    // A kind without a partner box keeps no code either, so name and code never part.
    if (!tpartner)
        return;
    tpartner->setText(name);
    m_partnerSn = sn;
}

void DocWindow::showSourceHeader(const SourceTaken& h)
{
    lsn->setText(h.number);
    // Filled without the staff condition that fillHandlerCombo applies. Each combo is filled
    // before findText, which can only find names already loaded.
    fillComboSn(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"), {});
    comUser->setCurrentIndex(comUser->findText(h.uName));
    fillOperatorWarehouses(comCk);
    comCk->setCurrentIndex(comCk->findText(h.ckName));
    if (comYhzh) {
        fillComboSn(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"), {});
        comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    }
    tnote->setText(h.note);
    showPartner(h.partnerSn, h.partnerName);
    if (tfpno)
        tfpno->clear();
    if (tfpje)
        tfpje->setValue(0);
}

// Goods code and row id are left unset, which suits adding; btnModiClick fills them in for the
// line to edit.
HandOff DocWindow::entryHandOff() const
{
    HandOff h;
    h.tab = DocTab::Entry;
    h.target = LineTarget::EntryLine;
    h.partnerSn = m_partnerSn;
    h.ckSn = warehouseSn();
    h.djh = number();
    h.date = dateDoc->date().toString(QStringLiteral("yyyy-MM-dd"));
    return h;
}

// ---------------------------------------------------------------- keys and closing

bool DocWindow::pressable(const QAbstractButton* button) const
{
    // Visibility is judged relative to the window: a button on a tab that is not shown fails the
    // test, while the state of the window itself plays no part.
    return button && button->isEnabled() && button->isVisibleTo(this);
}

// Each key presses its button: nothing happens while that button is disabled or hidden (a button
// of another tab is hidden).
void DocWindow::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool ours = key == Qt::Key_F2 || key == Qt::Key_F5 || key == Qt::Key_Escape || key == Qt::Key_F8 || key == Qt::Key_F9;
    if (!ours) {
        // Enter moves nowhere and presses no default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return;
        QDialog::keyPressEvent(event);
        return;
    }
    const auto press = [this](QAbstractButton* button) {
        if (pressable(button))
            button->click();
    };
    // While the lookup is open it takes all five keys and the handler returns, so F5 confirms the
    // partner instead of saving the entry behind it.
    if (panelPartner && panelPartner->isVisible()) {
        if (key == Qt::Key_F2)
            panelPartner->search->setFocus();
        else
            press(key == Qt::Key_F9 ? panelPartner->modify : key == Qt::Key_F8 ? panelPartner->add
                                                          : key == Qt::Key_F5 ? panelPartner->ok : panelPartner->exit);
        return;
    }
    // The pending tab's partner filter takes the keys in the same way; F2, F8 and F9 do nothing
    // while it is open.
    PartnerLookupPanel* filter = pendingTab ? pendingTab->panelPartner2 : nullptr;
    if (filter && filter->isVisible()) {
        if (key == Qt::Key_F5 || key == Qt::Key_Escape)
            press(key == Qt::Key_F5 ? filter->ok : filter->exit);
        return;
    }
    QWidget* page = cxTab ? cxTab->currentWidget() : nullptr;
    // A kind's own query tab (the outbound's open sales) answers as the query tab does.
    auto* onQuery = qobject_cast<DocQueryTab*>(page);
    const bool onPending = pendingTab && page == pendingTab;
    // F5 goes to the save button from any tab, but pressable stops it unless the entry tab is
    // shown. F8 and F9 have no meaning outside the partner lookup.
    if (key == Qt::Key_F2)
        press(onQuery ? onQuery->btnSearch : onPending ? pendingTab->btnSearch2 : btnAdd);
    else if (key == Qt::Key_F5)
        press(btnOK);
    else if (key == Qt::Key_Escape)
        press(onQuery ? onQuery->btnExit : onPending ? pendingTab->btnExit2 : btnExit);
}

// The title bar's close button leads here too, so unsaved lines are asked about however the window
// is closed.
void DocWindow::reject()
{
    if (lineCount() > 0) {
        const Prompt::Answer a = Prompt::yesNoCancel(QStringLiteral("当前单据还未保存，是否保存？"), Prompt::kInfoTitle, this);
        if (a == Prompt::Answer::Cancel)
            return;
        if (a == Prompt::Answer::Yes) {
            // A kind that closes anyway leaves the lines for next time.
            if (!btnOKClick() && !m_entry.closeWhenSaveStops)
                return;
        } else {
            // If the lines cannot be discarded the window stays open, since closing would leave
            // behind lines the operator chose to drop.
            try {
                docDiscardEntry(m_kind, number());
            } catch (const DbError& e) {
                Prompt::error(e.message(), Prompt::kSystemTitle, this);
                return;
            }
        }
    }
    if (panelPartner)
        panelPartner->hide();
    for (DocPendingTab* t : m_pendingTabs)
        if (t->panelPartner2)
            t->panelPartner2->hide();
    QDialog::reject();
}
