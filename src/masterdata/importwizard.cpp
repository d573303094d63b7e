/*
 * Runs an Excel import as a dialog of two pages: mapping the sheet's columns to database fields,
 * then ticking rows and importing them. The import state lives in one ImportRun; the handlers
 * change that run first and then bring the grids into line with it. Opening a workbook fills the
 * field grid, going on builds the candidate rows, and importing writes outcomes that the row grid
 * shows when refilled. Both pages must be built before the dialog is shown, because showing it
 * resets the run and refills both grids. Database errors from the calls wrapped here are shown as
 * messages and leave the dialog open.
 */
#include "masterdata/importwizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/db/dcomm.h"
#include "platform/dberror.h"
#include "platform/prompt.h"
#include "platform/shellopen.h"
#include "platform/progressbox.h"

namespace {

// Both pages share this layout: column 0 holds the tick and column 1 the state icon, so headers
// needs at least two entries. Switching off the edit triggers stops typing into cells, but a click
// still toggles a checkable item, which is how the ticks work.
QTableWidget* makeGrid(QWidget* parent, const QStringList& headers)
{
    auto* grid = new QTableWidget(0, headers.size(), parent);
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->setColumnWidth(0, 28);
    grid->setColumnWidth(1, 28);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Takes the image codes of ImportCandidate; the field grid borrows 2 for a ticked column and 1 for
// an unticked one. Code 1 falls to the default arrow, so a row still waiting and one imported with
// a warning look alike here and differ only in their status text.
QIcon stateIcon(int image)
{
    QStyle* s = QApplication::style();
    switch (image) {
    case 2:
        return s->standardIcon(QStyle::SP_DialogApplyButton);
    case 3:
        return s->standardIcon(QStyle::SP_MessageBoxCritical);
    default:
        return s->standardIcon(QStyle::SP_ArrowRight);
    }
}

// The item has no owner until setItem hands it to a grid, which then deletes it when the cell is
// replaced or the row removed.
QTableWidgetItem* checkItem(bool checked)
{
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

QTableWidgetItem* textItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

// Creates only the empty page stack. buildFieldPage and buildRowPage have to run before the first
// show, since the reset there uses their grids, group boxes and buttons without null checks.
ImportWizard::ImportWizard(ImportKind kind, const Texts& texts, QWidget* parent)
    : KeyedDialog(parent), m_texts(texts), m_run(std::make_unique<ImportRun>(kind)), m_kind(kind)
{
    setWindowTitle(texts.caption);
    pages = new QStackedWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    resize(640, 460);
}

// Showing a hidden dialog again passes through here too, so each opening starts from an empty run
// on the field page.
void ImportWizard::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void ImportWizard::FormActivate()
{
    resetRun();
    pages->setCurrentWidget(pageFields);
}

// Replaces the whole run, so options set on the earlier one, such as the goods class or the member
// level, return to their defaults and must be set after the show. The new run has to be in place
// before the grids are filled, because they read from it and so come out empty. A failed delete is
// reported and the reset carries on.
void ImportWizard::resetRun()
{
    m_run = std::make_unique<ImportRun>(m_kind);
    try {
        execSql(QStringLiteral("delete from jxc_importchk"));
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    groupFields->setTitle(QStringLiteral("请选择要导入的字段"));
    groupRows->setTitle(m_texts.rowsTitle);
    fillFieldGrid();
    fillRowGrid();
    btnFieldsNext->setEnabled(false);
}

// Places extra at the left end of the button row when one is given. With withPrev a back button is
// created but not connected here; the caller has to attach its handler. Without it btnFieldsPrev
// is not assigned.
QWidget* ImportWizard::buildFieldPage(bool withPrev, QWidget* extra)
{
    pageFields = new QWidget(pages);
    auto* outer = new QVBoxLayout(pageFields);
    groupFields = new QGroupBox(QStringLiteral("请选择要导入的字段"), pageFields);
    auto* body = new QVBoxLayout(groupFields);
    auto* intro = new QHBoxLayout;
    intro->addWidget(new QLabel(QStringLiteral("Excel表格的第一行为标题信息,即导入数据的项目名称"), groupFields));
    intro->addStretch();
    lblTemplate = new QLabel(QStringLiteral("<a href=\"#\">软件提供的Excel模板</a>"), groupFields);
    lblTemplate->setObjectName(QStringLiteral("lblTemplate"));
    connect(lblTemplate, &QLabel::linkActivated, this, [this] { templateClick(); });
    intro->addWidget(lblTemplate);
    body->addLayout(intro);
    gridFields = makeGrid(groupFields, {QString(), QString(), QStringLiteral("Excel文件的字段"), QStringLiteral("数据库的字段")});
    gridFields->setObjectName(QStringLiteral("gridFields"));
    gridFields->setColumnWidth(2, 220);
    body->addWidget(gridFields);
    // itemChanged also fires for icons and for items the code sets itself. The column test keeps
    // only the ticks, and m_filling keeps out the changes made while a grid is being filled or
    // brought into line.
    connect(gridFields, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_filling && item->column() == 0)
            setColumnTicked(item->row(), item->checkState() == Qt::Checked);
    });
    outer->addWidget(groupFields);

    auto* buttons = new QHBoxLayout;
    if (extra)
        buttons->addWidget(extra);
    buttons->addStretch();
    btnOpen = makeButton(pageFields, "btnOpen", QStringLiteral("打开文件"));
    buttons->addWidget(btnOpen);
    if (withPrev) {
        btnFieldsPrev = makeButton(pageFields, "btnFieldsPrev", QStringLiteral("上一步"));
        buttons->addWidget(btnFieldsPrev);
    }
    // resetRun disables this button and a successful openWorkbook enables it, so the row page is
    // reached only after a workbook has been read.
    btnFieldsNext = makeButton(pageFields, "btnFieldsNext", QStringLiteral("下一步"));
    buttons->addWidget(btnFieldsNext);
    auto* cancel = makeButton(pageFields, "btnCancel", QStringLiteral("取消"));
    buttons->addWidget(cancel);
    outer->addLayout(buttons);

    connect(btnOpen, &QPushButton::clicked, this, [this] { btnOpenClick(); });
    connect(btnFieldsNext, &QPushButton::clicked, this, [this] { btnFieldsNextClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    pages->addWidget(pageFields);
    return pageFields;
}

// Needs pages from the constructor and takes its captions from m_texts; the red note appears only
// when its text is not empty. chkAll must exist before the field page's next button is used, since
// its state decides how new candidates are ticked.
QWidget* ImportWizard::buildRowPage(QWidget* extra)
{
    pageRows = new QWidget(pages);
    auto* outer = new QVBoxLayout(pageRows);
    groupRows = new QGroupBox(m_texts.rowsTitle, pageRows);
    auto* body = new QVBoxLayout(groupRows);
    gridRows = makeGrid(groupRows, {QString(), QString(), m_texts.keyCaption, QStringLiteral("导入状态")});
    gridRows->setObjectName(QStringLiteral("gridRows"));
    gridRows->setColumnWidth(2, 300);
    body->addWidget(gridRows);
    connect(gridRows, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_filling && item->column() == 0)
            setRowTicked(item->row(), item->checkState() == Qt::Checked);
    });
    if (!m_texts.note.isEmpty()) {
        auto* note = new QLabel(m_texts.note, groupRows);
        note->setStyleSheet(QStringLiteral("color: red;"));
        body->addWidget(note);
    }
    outer->addWidget(groupRows);

    auto* buttons = new QHBoxLayout;
    chkAll = makeCheckBox(pageRows, "chkAll", QStringLiteral("全选"), true);
    buttons->addWidget(chkAll);
    if (extra)
        buttons->addWidget(extra);
    buttons->addStretch();
    auto* prev = makeButton(pageRows, "btnRowsPrev", QStringLiteral("上一步"));
    btnImport = makeButton(pageRows, "btnImport", QStringLiteral("导入"));
    auto* cancel = makeButton(pageRows, "btnCancel", QStringLiteral("取消"));
    buttons->addWidget(prev);
    buttons->addWidget(btnImport);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);

    // clicked comes from the user's click and not from setChecked, so chkAllClick can set the box
    // itself without being called again.
    connect(chkAll, &QCheckBox::clicked, this, [this](bool on) { chkAllClick(on); });
    connect(prev, &QPushButton::clicked, this, [this] { btnRowsPrevClick(); });
    connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    pages->addWidget(pageRows);
    return pageRows;
}

// Counts every column of the sheet, mapped or not: 12 columns give "（共12个字段）" at the end.
QString ImportWizard::fieldsTitle() const
{
    return QStringLiteral("请选择要导入的字段（共") + QString::number(m_run->columns().size()) + QStringLiteral("个字段）");
}

// Rebuilds the grid from the run's columns, where grid row r stands for column r of the run. The
// catalogue is queried only when there are columns; if that query fails, the combos offer just the
// blank entry.
void ImportWizard::fillFieldGrid()
{
    m_filling = true;
    const auto& cols = m_run->columns();
    gridFields->setRowCount(int(cols.size()));
    QList<QPair<QString, QString>> catalogue;
    if (!cols.isEmpty()) {
        try {
            catalogue = m_run->catalogue();
        } catch (const DbError& e) {
            Prompt::error(e.message(), Prompt::kSystemTitle, this);
        }
    }
    for (int r = 0; r < cols.size(); ++r) {
        const ImportColumn& c = cols.at(r);
        gridFields->setItem(r, 0, checkItem(c.sele));
        auto* image = textItem(QString());
        image->setIcon(stateIcon(c.sele ? 2 : 1));
        gridFields->setItem(r, 1, image);
        gridFields->setItem(r, 2, textItem(c.excelField));
        auto* combo = new QComboBox(gridFields);
        // The blank entry stands at index 0 and means unmapped; the lookups below and in the
        // setters fall back to it.
        combo->addItem(QString(), QString());
        for (const auto& [id, caption] : catalogue)
            combo->addItem(caption, id);
        // findData gives -1 for an id the catalogue lacks, and max(0, -1) then selects the blank
        // entry.
        combo->setCurrentIndex(std::max(0, combo->findData(c.fieldId)));
        combo->setEnabled(c.sele);
        // activated reports only a choice by the user, so the setCurrentIndex calls in this class
        // do not write back to the run. Capturing r is sound because the combo is replaced
        // whenever the grid is refilled.
        connect(combo, &QComboBox::activated, this, [this, r, combo] { setColumnField(r, combo->currentData().toString()); });
        gridFields->setCellWidget(r, 3, combo);
    }
    m_filling = false;
}

// Grid row r is candidate r of the run, the index setRowTicked passes back. Called again after an
// import, it picks up the new icons and outcomes, with failed rows (image 3) in red.
void ImportWizard::fillRowGrid()
{
    m_filling = true;
    const auto& rows = m_run->candidates();
    gridRows->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const ImportCandidate& c = rows.at(r);
        gridRows->setItem(r, 0, checkItem(c.sele));
        auto* image = textItem(QString());
        image->setIcon(stateIcon(c.image));
        gridRows->setItem(r, 1, image);
        gridRows->setItem(r, 2, textItem(c.text));
        auto* status = textItem(c.status);
        if (c.image == 3)
            status->setForeground(Qt::red);
        gridRows->setItem(r, 3, status);
    }
    m_filling = false;
}

void ImportWizard::btnOpenClick()
{
    const QString path = Prompt::openFile(QStringLiteral("打开"), {}, QStringLiteral("Excel文件 (*.xls *.xlsx)"), this);
    if (!path.isEmpty())
        openWorkbook(path);
}

// Returns true only when the run has taken the workbook. When the file cannot be read the run
// keeps its earlier map, so the grid is left alone and still matches it; the next button also
// keeps its state.
bool ImportWizard::openWorkbook(const QString& path)
{
    bool opened = false;
    try {
        opened = m_run->openFile(path);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    if (!opened) {
        Prompt::info(kNotExcelText, Prompt::kSystemTitle, this);
        return false;
    }
    groupFields->setTitle(fieldsTitle());
    fillFieldGrid();
    btnFieldsNext->setEnabled(true);
    return true;
}

// Serves the click handler and direct calls alike, which is why it sets the check state again,
// under m_filling so that the change does not come back here. Unticking empties the field in the
// run, so the combo goes blank as well. Ticking again does not restore the old field; the combo
// gets the focus for a new choice.
void ImportWizard::setColumnTicked(int column, bool ticked)
{
    try {
        m_run->setColumnTicked(column, ticked);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    m_filling = true;
    if (QTableWidgetItem* item = gridFields->item(column, 0))
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    if (QTableWidgetItem* image = gridFields->item(column, 1))
        image->setIcon(stateIcon(ticked ? 2 : 1));
    m_filling = false;
    if (auto* combo = qobject_cast<QComboBox*>(gridFields->cellWidget(column, 3))) {
        combo->setEnabled(ticked);
        if (!ticked)
            combo->setCurrentIndex(0);
        else
            combo->setFocus();
    }
}

void ImportWizard::setColumnField(int column, const QString& fieldId)
{
    try {
        m_run->setColumnField(column, fieldId);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    if (auto* combo = qobject_cast<QComboBox*>(gridFields->cellWidget(column, 3)))
        combo->setCurrentIndex(std::max(0, combo->findData(fieldId)));
}

void ImportWizard::setRowTicked(int row, bool ticked)
{
    m_run->setSelected(row, ticked);
    m_filling = true;
    if (QTableWidgetItem* item = gridRows->item(row, 0))
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
}

// Reads the sheet anew each time, so ticks set row by row are replaced by the state of chkAll when
// the user goes back and forward again. The title counts all candidates, ticked or not.
void ImportWizard::btnFieldsNextClick()
{
    pages->setCurrentWidget(pageRows);
    bool read = false;
    try {
        read = m_run->buildCandidates(chkAll->isChecked());
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    // The file name test keeps the Excel message away when no workbook was ever opened in this
    // run.
    if (!read && !m_run->fileName().isEmpty())
        Prompt::info(kNotExcelText, Prompt::kSystemTitle, this);
    groupRows->setTitle(m_texts.rowsTitleFilled + QStringLiteral("（共") + QString::number(m_run->candidates().size())
                        + QStringLiteral("条记录）"));
    btnImport->setEnabled(chkAll->isChecked());
    fillRowGrid();
}

void ImportWizard::chkAllClick(bool checked)
{
    chkAll->setChecked(checked);
    try {
        m_run->setAllSelected(checked);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    btnImport->setEnabled(checked);
    fillRowGrid();
}

// Checks for candidates first and then asks the run whether the map allows an import; either
// refusal leaves the rows untouched.
void ImportWizard::btnImportClick()
{
    if (m_run->candidates().isEmpty()) {
        Prompt::info(kNoDataText, Prompt::kSystemTitle, this);
        return;
    }
    if (const QString refusal = m_run->importRefusal(); !refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, this);
        return;
    }
    ImportSummary summary;
    {
        // The inner block destroys the progress box before the grid is refilled and the summary
        // shown. Rows left when the user stops count as cancelled: 10 visited, 7 imported and 2
        // cancelled leave 1 failed.
        ProgressBox box(this, QStringLiteral("正在导入数据…"), true);
        summary = m_run->importRows(box.progress());
    }
    fillRowGrid();
    Prompt::info(importSummaryText(summary), Prompt::kSystemTitle, this);
}

// Only turns the page; the run keeps its workbook and column map, so the mapping can be corrected
// and the rows listed again.
void ImportWizard::btnRowsPrevClick()
{
    pages->setCurrentWidget(pageFields);
}

void ImportWizard::templateClick()
{
    ShellOpen::openFile(ShellOpen::programFile(QStringLiteral("模板文件/") + m_texts.templateFile));
}
