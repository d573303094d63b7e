/*
 * Builds a filter bar over a paged grid from a setup structure and opens the document behind a
 * row. Parts the setup leaves out get no widget, and the other methods test those null pointers
 * before using them. The query button only emits searchRequested; the window answers with search
 * or searchTold, which turn the bar into conditions, hand them to the model and then apply the
 * captions. The choice boxes stay empty until reset fills them. The document functions at the end
 * need no register and work from a number or prefix alone.
 */
#include "core/ui/ledgerregister.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockind.h"
#include "core/doc/wholedocs.h"
#include "core/formats.h"
#include "core/printvars.h"
#include "core/sysvars.h"
#include "core/ui/period.h"
#include "platform/dberror.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/report.h"

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

}  // namespace

// The setup is copied, so the caller's may go away afterwards. The model is only pointed to and
// has to outlive this widget's use of it.
LedgerRegister::LedgerRegister(QWidget* parent, PagedQueryModel* model, const LedgerRegisterSetup& setup)
    : QWidget(parent), m_model(model), m_setup(setup)
{
    body = new QVBoxLayout(this);
    body->setContentsMargins(0, 0, 0, 0);
    filterRow = new QHBoxLayout;
    body->addLayout(filterRow);
    // Shared by the query button and the period button, so the window has one signal to answer for
    // both.
    const auto run = [this] { Q_EMIT searchRequested(); };

    if (!setup.periodColumn.isEmpty()) {
        dateFrom = makeDateEdit(this, "tdate1");
        dateTo = makeDateEdit(this, "tdate2");
        filterRow->addWidget(new QLabel(setup.periodCaption, this));
        filterRow->addWidget(dateFrom);
        filterRow->addWidget(new QLabel(QStringLiteral("至"), this));
        filterRow->addWidget(dateTo);
        filterRow->addWidget(makePeriodButton(this, dateFrom, dateTo, run));
    }
    for (const RegisterChoice& c : setup.choices) {
        QComboBox* box = makeCombo(this, c.objectName);
        filterRow->addWidget(new QLabel(c.caption, this));
        filterRow->addWidget(box);
        choiceBoxes << box;
    }
    if (!setup.keyColumns.isEmpty()) {
        key = makeEdit(this, "tKey", setup.keyMaxLength);
        key->setPlaceholderText(setup.keyPlaceholder);
        filterRow->addWidget(new QLabel(setup.keyCaption, this));
        filterRow->addWidget(key, 1);
    }
    btnQuery = makeButton(this, "btnQuery", QStringLiteral("查询(F2)"));
    connect(btnQuery, &QPushButton::clicked, this, run);
    filterRow->addWidget(btnQuery);
    // The key field normally takes the spare width; without it this stretch keeps the other
    // controls together on the left.
    if (setup.keyColumns.isEmpty())
        filterRow->addStretch();

    grid = new DataGrid(this);
    grid->setObjectName(QString::fromLatin1(setup.gridName));
    grid->setModel(model);
    QTableView* v = grid->view();
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    // Column widths from the first page, not from every row of a long list.
    v->horizontalHeader()->setResizeContentsPrecision(PagedQueryModel::kPageSize);
    body->addWidget(grid, 1);

    grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    for (int c : setup.moneyColumns) {
        grid->setSummary(c, DataGrid::SummaryKind::Sum, {}, formatJeFooter);
        setJeColumn(v, c);
    }
    for (int c : setup.balanceColumns)
        setJeColumn(v, c);
    // The count and every footer sum in one aggregate over the list's conditions.
    model->setSummedColumns(setup.moneyColumns);
    if (setup.countAfterFirstPage)
        model->setSummaryDeferred(true);
}

void LedgerRegister::reset(const QDate& today)
{
    // On the 17th of a month this sets the 1st to the 17th.
    if (dateFrom) {
        dateFrom->setDate(QDate(today.year(), today.month(), 1));
        dateTo->setDate(today);
    }
    // Boxes and choices were added in the same order, so one index serves both. Filling comes
    // first, because the items it puts in decide what index 0 shows.
    for (qsizetype i = 0; i < choiceBoxes.size(); ++i) {
        m_setup.choices.at(i).fill(choiceBoxes.at(i));
        choiceBoxes.at(i)->setCurrentIndex(0);
    }
    if (key)
        key->clear();
}

// Values are bound by position, so each step must append its values in the same order as the
// question marks in its conditions. A new step has to keep both lists in step, or later values
// slide onto the wrong columns.
ListFilter LedgerRegister::filter(const QString& alias) const
{
    ListFilter f;
    for (const QString& c : m_setup.conditions)
        f.conditions << alias + c;
    // Runs before the period is added, so any values it appends must belong to the conditions it
    // adds here.
    if (m_setup.narrow)
        m_setup.narrow(f);
    if (dateFrom) {
        // Both ends are included. With the suffix " 23:59:59" an end day of the 17th also takes in
        // a row from 15:30 that day; compared with the bare date, that row would lie after the end
        // and be missing.
        f.conditions << alias + m_setup.periodColumn + QStringLiteral(">=?") << alias + m_setup.periodColumn + QStringLiteral("<=?");
        f.params << dateFrom->date().toString(kDateFormat) << dateTo->date().toString(kDateFormat) + m_setup.periodEndSuffix;
    }
    for (qsizetype i = 0; i < choiceBoxes.size(); ++i) {
        const QComboBox* box = choiceBoxes.at(i);
        // The all item is known by its text and not by its position, so the text written by `fill`
        // must equal allText. Otherwise it would be searched for as a value and the list would
        // come out empty unless a row held that text. A box not yet filled has index -1 and
        // narrows nothing.
        if (box->currentIndex() < 0 || box->currentText() == m_setup.choices.at(i).allText)
            continue;
        f.conditions << alias + m_setup.choices.at(i).column + QStringLiteral("=?");
        f.params << box->currentText();
    }
    if (key) {
        // A key that is empty after trimming and sanitising adds no condition, so the list is not
        // narrowed by it.
        const QString k = filterStr(key->text().trimmed()).toUpper();
        if (!k.isEmpty()) {
            QStringList columns;
            for (const QString& c : m_setup.keyColumns)
                columns << alias + c;
            f.conditions << containsAnyCondition(columns, k, f.params);
        }
    }
    return f;
}

void LedgerRegister::search()
{
    // Conditions and values come from the same ListFilter and have to be passed on together.
    const ListFilter f = filter();
    m_model->setQuery(m_setup.select, f.whereClause(), m_setup.orderBy, f.params);
    applyCaptions();
}

void LedgerRegister::searchTold()
{
    try {
        search();
    } catch (const DbError& e) {
        // Captions and hidden columns are applied again after a failure, so the grid matches
        // whatever columns the model then has.
        Prompt::info(e.message(), Prompt::kSystemTitle, this);
        applyCaptions();
    }
}

void LedgerRegister::setCaptions(const QStringList& captions)
{
    m_setup.captions = captions;
    applyCaptions();
}

void LedgerRegister::applyCaptions()
{
    QTableView* v = grid->view();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (c < m_setup.captions.size())
            m_model->setHeaderData(c, Qt::Horizontal, m_setup.captions.at(c));
        // Called for shown columns too, so one hidden earlier comes back when a longer caption
        // list is set. With five columns and three captions, columns 3 and 4 are hidden.
        v->setColumnHidden(c, c >= m_setup.captions.size());
    }
    // The order matters: the column is fitted to its contents, the footer text is brought up to
    // date, and only then is that text measured. A footer of 90 pixels needs 106 with the margin,
    // so a first column of 60 grows to 106 while one of 120 stays.
    v->resizeColumnsToContents();
    grid->refreshFooter();
    // The record count under the first column stays readable.
    const int footer = v->fontMetrics().horizontalAdvance(grid->footerText(0)) + 16;
    if (v->columnWidth(0) < footer)
        v->setColumnWidth(0, footer);
}

QString LedgerRegister::currentText(int column) const
{
    // Row -1 stands for a list without rows and gives an empty text.
    const QModelIndex cur = grid->view()->currentIndex();
    const int row = cur.isValid() ? cur.row() : (m_model->rowCount() > 0 ? 0 : -1);
    return row < 0 ? QString() : sqlText(m_model->data(m_model->index(row, column), Qt::EditRole));
}

bool LedgerRegister::openCurrentDocument(const std::function<void(const Report&)>& show) const
{
    // Tested before currentText, which does not check the column it is given.
    if (m_setup.numberColumn < 0)
        return false;
    return openDocumentByNumber(currentText(m_setup.numberColumn), {}, show);
}

// An empty first part is the sign for no print, and openDocumentByNumber stops on it. The kind
// picks its template with the global rightCbj as it stands at the call.
QPair<QString, QString> documentPrintTemplate(const QString& prefix)
{
    const DocKind* kind = kindByPrefix(prefix);
    if (!kind || kind->print.base.isEmpty())
        return {};
    return {kind->printTemplate(rightCbj), kind->print.variables};
}

bool openDocumentByNumber(const QString& djh, const std::function<bool(const DocKind&)>& offered,
                          const std::function<void(const Report&)>& show)
{
    // A prefix two tables share ("XZ": the customer return notice and the account transfer) opens
    // as the kind whose tables hold the number.
    const DocKind* kind = kindOfNumber(djh);
    // The null test comes first because `offered` receives a reference to the kind. An empty
    // `offered` accepts every kind.
    if (!kind || (offered && !offered(*kind)))
        return false;
    const QString prefix = kind->prefix;
    const auto [base, variables] = documentPrintTemplate(prefix);
    if (base.isEmpty())
        return false;
    Report report;
    if (!prepareDocumentReport(report, base, djh, variables, prefix))
        return false;
    // The report is a local object, so the reference is valid only until `show` returns.
    show(report);
    return true;
}
