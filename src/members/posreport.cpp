/*
 * Supplies the filter rows, pickers, grids, buttons and printing that the till report windows are
 * put together from. Free functions do the work, and PosReportWindow wraps several of them with
 * itself as parent and its own showReport as the print target. A print follows one path: a
 * template is loaded, rows and variables are put into a Report, and showPosReport passes it to the
 * given callback or to the preview. Each showing of a window runs FormActivate again, so a
 * report's starting state belongs there and not in its constructor.
 */
#include "members/posreport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/ui/combos.h"
#include "core/ui/period.h"
#include "members/posreportrules.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "statistics/statpattern.h"
#include "statistics/statwindow.h"

QDate PosRange::date1() const { return from->date(); }
QDate PosRange::date2() const { return to->date(); }
void PosRange::set(const QDate& d1, const QDate& d2)
{
    from->setDate(d1);
    to->setDate(d2);
}

void PosRange::setThisMonth()
{
    // Today is read once, so both ends agree even around midnight. On 15 March the range is 1
    // March to 15 March.
    const QDate today = QDate::currentDate();
    set(QDate(today.year(), today.month(), 1), today);
}

// The returned struct holds plain pointers to the widgets, so copies of it refer to the same boxes
// and are valid only while those exist. Editing a date by hand does not run the search; only the
// period button is given it.
PosRange addPosRange(QWidget* parent, QHBoxLayout* row, const QString& caption, const QString& between, const char* fromName,
                     const char* toName, const std::function<void()>& search)
{
    PosRange r;
    r.from = makeDateEdit(parent, fromName);
    r.to = makeDateEdit(parent, toName);
    r.menu = makePeriodButton(parent, r.from, r.to, search);
    row->addWidget(new QLabel(caption, parent));
    row->addWidget(r.from);
    row->addWidget(new QLabel(between, parent));
    row->addWidget(r.to);
    row->addWidget(r.menu);
    return r;
}

QPushButton* addPosSearchButton(KeyedDialog* window, QHBoxLayout* row, const std::function<void()>& search)
{
    QPushButton* b = makeButton(window, "btnSearch", QStringLiteral("查询(F2)"));
    row->addWidget(b);
    // F2 is bound to the button and not to the callback, so the key and the mouse share one route.
    window->bindKey(Qt::Key_F2, b);
    QObject::connect(b, &QPushButton::clicked, window, search);
    return b;
}

QLineEdit* makePosKeyBox(QWidget* parent, const char* objectName) { return makeEdit(parent, objectName, 0, isSwallowedKey); }

void fillPosCashiers(QComboBox* box)
{
    // The name column is passed both as the caption and as the code, so posPickedSn gives a
    // cashier's name. Operators with an empty or null role or name are left out.
    fillComboSnWhere(box, QStringLiteral("jxc_admin"), QStringLiteral("a_name"), QStringLiteral("a_name"), QStringLiteral("id"),
                     QStringLiteral("where coalesce(r_sn,'')<>'' and coalesce(a_name,'')<>''"), QStringLiteral("所有收银员"));
    // The "all" item comes last, so the last index selects it.
    box->setCurrentIndex(box->count() - 1);
}

void fillPosStaff(QComboBox* box)
{
    // Here the code is u_sn, unlike the cashiers' list. A null u_xs counts as 0 and leaves the
    // person out.
    fillComboSnWhere(box, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                     QStringLiteral("where coalesce(u_xs,0)<>0 and coalesce(u_name,'')<>''"), QStringLiteral("所有经办人"));
    box->setCurrentIndex(box->count() - 1);
}

// The marker of the "all" item is turned into an empty string, so callers can take empty as no
// filter.
QString posPickedSn(const QComboBox* box)
{
    const QString sn = getComboSn(box, box->currentIndex());
    return sn == kComboAllSn ? QString() : sn;
}

DataGrid* makePosGrid(QWidget* parent, StatModel* model, const QList<GridColumn>& columns, const QString& countCaption)
{
    DataGrid* g = makeStatGrid(parent, model, columns);
    g->setSummary(0, DataGrid::SummaryKind::Count, countCaption);
    return g;
}

QToolButton* makePosListMenu(QWidget* parent, const char* name, const QString& text, const QString& first, const QString& second,
                             const std::function<void(int)>& act)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(b);
    // Each action keeps its own copy of the callback, since the argument may be gone when the menu
    // is used. The parent as receiver ends the connection when it is destroyed.
    menu->addAction(first, parent, [act] { act(0); });
    menu->addAction(second, parent, [act] { act(1); });
    b->setMenu(menu);
    return b;
}

void addPosButtons(KeyedDialog* window, QVBoxLayout* body, const QList<QWidget*>& buttons, QPushButton* exit)
{
    // Asked for without an OK or exit button, the row comes back for the window's own buttons,
    // which go in list order before the exit button.
    QHBoxLayout* row = window->layOutOkCancel(body, nullptr, nullptr);
    for (QWidget* b : buttons)
        row->addWidget(b);
    row->addWidget(exit);
    // Only the exit button is registered; there is no OK button in these windows.
    window->setOkCancelButtons(nullptr, exit);
    QObject::connect(exit, &QPushButton::clicked, window, &QDialog::reject);
}

void showPosReport(const Report& report, QWidget* parent, const std::function<void(const Report&)>& show)
{
    if (show)
        show(report);
    else
        previewReport(report, parent);
}

void exportPosList(DataGrid* grid, const QString& title, QWidget* parent)
{
    if (grid->recordCount() == 0)
        return;
    grid->exportToExcel(title, parent);
}

QList<QPair<QString, QString>> posRangeVariables(const PosRange& range)
{
    return {{QStringLiteral("date1"), statDate(range.date1())}, {QStringLiteral("date2"), statDate(range.date2())}};
}

bool posListReport(Report& report, const QString& name, StatModel& model, const QList<QPair<QString, QString>>& variables,
                   QWidget* parent)
{
    // The empty check comes first, so no template is loaded for a list without rows. After false
    // the report is not filled and must not be shown.
    if (model.totalRows() == 0 || !loadReportTemplate(report, name, parent))
        return false;
    report.data = statReportData(model);
    for (const auto& v : variables)
        report.setVariable(v.first, v.second);
    return true;
}

PosReportWindow::PosReportWindow(QWidget* parent, const char* objectName, const QString& title, int width, int height)
    : KeyedDialog(parent)
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(title);
    resize(width, height);
}

QHBoxLayout* PosReportWindow::periodRow(PosRange& range, const QString& caption, const QString& between,
                                        const std::function<void()>& search, const char* fromName, const char* toName, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    // The range is filled in through the reference, while the row is returned without being put in
    // a layout: the caller has to add it.
    range = addPosRange(parent ? parent : this, row, caption, between, fromName, toName, search);
    return row;
}

// The box comes back empty. Its object name is fixed, so two pickers in one window can be told
// apart only by their parent.
QComboBox* PosReportWindow::addCashierPicker(QHBoxLayout* row, const QString& caption, QWidget* parent)
{
    QWidget* owner = parent ? parent : this;
    row->addWidget(new QLabel(caption, owner));
    QComboBox* box = makeCombo(owner, "comAdmin");
    row->addWidget(box);
    return box;
}

bool PosReportWindow::guard(const std::function<void()>& work) { return tellDbErrors(this, work); }

void PosReportWindow::printTemplate(const QString& name, StatModel& model, const QList<QPair<QString, QString>>& variables)
{
    // The report lives only for this call, so a showReport callback that wants to keep it must
    // take a copy.
    Report report;
    if (posListReport(report, name, model, variables, this))
        showList(report);
}

void PosReportWindow::showList(const Report& report) { showPosReport(report, this, showReport); }

void PosReportWindow::reprintCurrent(StatModel& model, DataGrid* grid)
{
    if (model.totalRows() == 0)
        return;
    // The model must have a gl_djh field, which holds the ticket number. The check above makes
    // sure there is a row to read it from.
    printPos(model.text(statCurrentRow(grid), QStringLiteral("gl_djh")), this, showReport);
}

void PosReportWindow::exportGrid(DataGrid* grid, const QString& title) { exportPosList(grid, title, this); }

void PosReportWindow::showEvent(QShowEvent* event)
{
    // The base class handles the event first, so FormActivate works on a dialog that has already
    // done its own show handling.
    KeyedDialog::showEvent(event);
    FormActivate();
}

bool posTicketReport(const PosTicketPrint& p, Report& report, QWidget* parent)
{
    // An empty template name marks a number that belongs to no ticket, and it is tested before any
    // loading is tried.
    if (p.templateName.isEmpty() || !loadReportTemplate(report, p.templateName, parent))
        return false;
    QSqlQuery& q = openSelect(p.linesSql, p.params);
    report.data = ReportData::fromQuery(q);
    // Released only after fromQuery has read the lines, because the query is a reference to one
    // owned elsewhere.
    q.finish();
    for (const auto& v : p.variables)
        report.setVariable(v.first, v.second);
    return true;
}

// Looks up what to print for the number and hands it to the overload above, so tickets and other
// prints of this shape are built alike.
bool posTicketReport(const QString& djh, Report& report, QWidget* parent) { return posTicketReport(posTicketPrint(djh), report, parent); }

void printPos(const QString& djh, QWidget* parent, const std::function<void(const Report&)>& show)
{
    Report report;
    // When the report cannot be built, nothing is shown and the caller gets no result telling so.
    if (posTicketReport(djh, report, parent))
        showPosReport(report, parent, show);
}
