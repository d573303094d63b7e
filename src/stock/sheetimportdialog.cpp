/*
 * Runs an Excel import in two panels around two steps that the derived class supplies. Opening a
 * file reads one sheet into memory and hands it to stage, which returns the counts; only then is
 * the next button enabled. The second panel reads the staged rows back through the setup's SQL,
 * bound to the current operator, and the import button has importRows move them into the entry.
 * The counts link the steps: a total of 0 blocks the import, and going back resets them, so a file
 * must be opened again. A derived class calls setEntry before showing the dialog, which brings it
 * to this starting state.
 */
#include "stock/sheetimportdialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/db/dataclear.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/excel.h"
#include "platform/prompt.h"
#include "platform/shellopen.h"
#include "platform/progressbox.h"

namespace {

// Any status other than 0 and 1 gets the cancel picture, the one for rows that cannot be imported.
QIcon statusIcon(int status)
{
    const QStyle* s = QApplication::style();
    if (status == 0)
        return s->standardIcon(QStyle::SP_DialogApplyButton);
    if (status == 1)
        return s->standardIcon(QStyle::SP_MessageBoxWarning);
    return s->standardIcon(QStyle::SP_DialogCancelButton);
}

}  // namespace

// Builds both panels from the setup, which is copied into m_setup because the SQL, the columns and
// the template are needed later. Nothing is reset here; setEntry does that.
SheetImportDialog::SheetImportDialog(const SheetImportSetup& setup, QWidget* parent) : KeyedDialog(parent), m_setup(setup)
{
    setObjectName(QLatin1String(setup.objectName));
    setWindowTitle(setup.caption);
    resize(760, 520);
    pages = new QStackedWidget(this);

    // First panel: how to prepare the workbook, and opening it.
    auto* first = new QWidget(pages);
    auto* v1 = new QVBoxLayout(first);
    auto* box1 = new QGroupBox(QStringLiteral("第一步：准备导入数据"), first);
    m_steps = new QVBoxLayout(box1);
    m_steps->addWidget(new QLabel(QStringLiteral("操作说明："), box1));
    for (const QString& step : setup.steps) {
        auto* label = new QLabel(step, box1);
        label->setWordWrap(true);
        m_steps->addWidget(label);
        // Only a step with a link is connected. The link's own target is ignored, so every link
        // opens the setup's template; lblTemplate keeps the first such label.
        if (step.contains(QLatin1String("<a "))) {
            connect(label, &QLabel::linkActivated, this, [this] { templateClick(); });
            if (!lblTemplate)
                lblTemplate = label;
        }
    }
    // This stretch must stay the last item of m_steps, because addStepRow counts on it.
    m_steps->addStretch();
    v1->addWidget(box1, 1);
    btnOpen = makeButton(first, "btnOpen", QStringLiteral("打开文件(F2)"));
    btnNext = makeButton(first, "btnNext", QStringLiteral("下一步(&N)"));
    btnCancel = makeButton(first, "btnCancel", QStringLiteral("取消(Esc)"));
    auto* r1 = new QHBoxLayout;
    r1->addStretch();
    for (QPushButton* b : {btnOpen, btnNext, btnCancel})
        r1->addWidget(b);
    v1->addLayout(r1);
    pages->addWidget(first);

    // Second panel: the staged rows with their verdicts.
    auto* second = new QWidget(pages);
    auto* v2 = new QVBoxLayout(second);
    auto* box2 = new QGroupBox(setup.rowsTitle, second);
    auto* b2 = new QVBoxLayout(box2);
    auto* legendRow = new QHBoxLayout;
    legendRow->addWidget(new QLabel(QStringLiteral("符号："), box2));
    for (const auto& [status, text] : {std::pair{0, "表示数据正确"}, std::pair{1, "表示数据存在问题，但可导入"}, std::pair{2, "表示不可导入"}}) {
        auto* icon = new QLabel(box2);
        icon->setPixmap(statusIcon(status).pixmap(16, 16));
        legendRow->addWidget(icon);
        legendRow->addWidget(new QLabel(QString::fromUtf8(text), box2));
    }
    legendRow->addWidget(new QLabel(QStringLiteral("“提示信息”列有详细说明"), box2));
    legendRow->addStretch();
    b2->addLayout(legendRow);
    // The grid has two columns more than the setup: the status in front and the message at the
    // end. The setup's SQL must return its columns in this same order.
    QStringList headers{QStringLiteral("状态")};
    for (const SheetImportSetup::Column& c : setup.columns)
        headers << c.caption;
    headers << QStringLiteral("提示信息");
    gridRows = new QTableWidget(0, int(headers.size()), box2);
    gridRows->setObjectName(QStringLiteral("gridRows"));
    gridRows->setHorizontalHeaderLabels(headers);
    gridRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridRows->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridRows->horizontalHeader()->setStretchLastSection(true);
    gridRows->verticalHeader()->hide();
    b2->addWidget(gridRows);
    v2->addWidget(box2, 1);
    btnPrev = makeButton(second, "btnPrev", QStringLiteral("上一步(&P)"));
    btnImport = makeButton(second, "btnImport", QStringLiteral("导入(F5)"));
    btnCancel2 = makeButton(second, "btnCancel2", QStringLiteral("取消(Esc)"));
    auto* r2 = new QHBoxLayout;
    r2->addStretch();
    for (QPushButton* b : {btnPrev, btnImport, btnCancel2})
        r2->addWidget(b);
    v2->addLayout(r2);
    pages->addWidget(second);

    auto* body = new QVBoxLayout;
    body->addWidget(pages);
    setLayout(body);
    // The keys work for the whole dialog, so each checks which panel is shown; otherwise F5 on the
    // first panel could import rows the operator has not yet seen.
    bindKey(Qt::Key_F2, [this] {
        if (pages->currentIndex() == 0)
            btnOpenClick();
    });
    bindKey(Qt::Key_F5, [this] {
        if (pages->currentIndex() == 1)
            btnImportClick();
    });
    connect(btnOpen, &QPushButton::clicked, this, [this] { btnOpenClick(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnPrev, &QPushButton::clicked, this, [this] { btnPrevClick(); });
    connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &SheetImportDialog::reject);
    connect(btnCancel2, &QPushButton::clicked, this, &SheetImportDialog::reject);
}

// Inserts before the closing stretch: with a heading, three steps and the stretch there are 5
// items, so the row goes in at index 4, right under the last step.
void SheetImportDialog::addStepRow(QLayout* row) { m_steps->insertLayout(m_steps->count() - 1, row); }

void SheetImportDialog::setEntry(const QString& number, const QString& date)
{
    m_number = number;
    m_date = date;
    // Going back also clears the counts and the grid, so a dialog used again starts without the
    // figures of the last file.
    btnPrevClick();
}

void SheetImportDialog::templateClick()
{
    ShellOpen::openFile(ShellOpen::programFile(QStringLiteral("模板文件/") + m_setup.templateFile));
}

void SheetImportDialog::btnOpenClick()
{
    const QString path = Prompt::openFile(QStringLiteral("打开"), {}, QStringLiteral("(*.xls)"), this);
    // An empty path means the chooser was cancelled; what was read before stays.
    if (!path.isEmpty())
        openFile(path);
}

bool SheetImportDialog::openFile(const QString& path)
{
    ExcelWorkbook book;
    ExcelSheet sheet;
    // The test for an empty list comes with the opening because first() below must not be called
    // on a list without sheets.
    const bool opened = book.open(path) && !book.sheetNames().isEmpty();
    const QString name = !opened ? QString()
                         : m_setup.sheetNamedLikeFile ? importSheetName(book.sheetNames(), path)
                                                      : book.sheetNames().first();
    if (!opened || !book.readSheet(name, &sheet)) {
        Prompt::info(QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！"), Prompt::kSystemTitle, this);
        return false;
    }
    // The sheet is in memory by now, so the workbook is closed before the staging, which works on
    // the copy.
    book.close();
    try {
        ProgressBox box(this, QStringLiteral("正在检查导入数据…"), false);
        // stage reports trouble by throwing DbError; the counts are then not assigned and the next
        // button is not enabled by this call.
        m_counts = stage(sheet);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    btnNext->setEnabled(true);
    return true;
}

void SheetImportDialog::btnNextClick()
{
    pages->setCurrentIndex(1);
    // The operator is bound to the SQL, so the list holds only the rows staged under
    // basketOwner().
    QSqlQuery& q = openSelect(m_setup.rowsSql, basketOwner());
    gridRows->setRowCount(0);
    const int shown = int(m_setup.columns.size());
    while (q.next()) {
        const int r = gridRows->rowCount();
        gridRows->insertRow(r);
        const int status = int(q.value(0).toDouble());
        auto* flag = new QTableWidgetItem(statusIcon(status), QString());
        // The picture cell has no text, so the status is also kept as data, where it can be read
        // back from the grid.
        flag->setData(Qt::UserRole, status);
        gridRows->setItem(r, 0, flag);
        // Query column and grid column have the same number. With 3 shown columns, 1 to 3 are the
        // setup's, found at index c - 1, and 4 is the message, which has no entry in
        // m_setup.columns and so is never formatted.
        for (int c = 1; c <= shown + 1; ++c) {
            const QVariant v = q.value(c);
            QString text = sqlText(v);
            // An empty value skips the number formats; converted to a number it would show as a
            // zero the sheet did not contain.
            if (c <= shown && !v.isNull()) {
                const SheetImportSetup::Format f = m_setup.columns.at(c - 1).format;
                if (f == SheetImportSetup::Format::Amount)
                    text = formatJe(v.toDouble());
                else if (f == SheetImportSetup::Format::Quantity)
                    text = formatSl(v.toDouble());
            }
            gridRows->setItem(r, c, new QTableWidgetItem(text));
        }
    }
    // The query is a reference that outlives this method, so its result is released here.
    q.finish();
    gridRows->resizeColumnsToContents();
}

void SheetImportDialog::btnPrevClick()
{
    pages->setCurrentIndex(0);
    m_counts = {};
    // With the counts gone there is nothing to go on to; openFile enables the button again after a
    // successful staging.
    btnNext->setEnabled(false);
    gridRows->setRowCount(0);
}

bool SheetImportDialog::btnImportClick()
{
    if (m_counts.total == 0) {
        Prompt::info(QStringLiteral("模板中没有数据，不能进行导入操作！"), Prompt::kSystemTitle, this);
        return false;
    }
    try {
        ProgressBox box(this, QStringLiteral("正在导入数据…"), false);
        // importRows may return another number than it was given, and number() then tells the
        // caller where the lines are. If it throws, number and counts stay unchanged and the
        // operator can try again.
        m_number = importRows(m_number, m_date);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    Prompt::info(sheetImportSummary(m_counts), Prompt::kSystemTitle, this);
    // Cleared after the summary has used them, so counts() gives zeros once the import is done;
    // the caller should rely on number().
    m_counts = {};
    accept();
    return true;
}

// Both cancel buttons end here. The staged rows are dropped first, and a database error in doing
// so must not keep the dialog from closing.
void SheetImportDialog::reject()
{
    try {
        clearTempSpxf();
    } catch (const DbError&) {
        // The rows are emptied again at the next reading.
    }
    KeyedDialog::reject();
}
