/*
 * Drives a date-and-keyword register window from a GspRegisterSetup: the constructor builds the
 * buttons, search row and grid, and the setup's callbacks supply the query, the delete and the
 * single-record print. FormActivate sets the opening period and runs search, which turns the two
 * dates and the key into the list's filter. Adding through a picker and deleting both end in
 * search, so the grid is read again under the current filter. Printing goes either through the
 * setup's printRow or through a list layout filled from the loaded model.
 */
#include "gsp/registerlist.h"

#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "core/doc/handoffdialog.h"
#include "core/formats.h"
#include "core/ui/period.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"

namespace {

// Year first with zero padding, so dates written this way sort as text in calendar order.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

}  // namespace

GspRegisterList::GspRegisterList(const GspRegisterSetup& setup, QWidget* parent)
    : MasterList(setup.objectName, setup.caption, parent), m_setup(setup)
{
    btn_Add = addButton("btn_Add", QStringLiteral("增加"), [this] { btnAddClick(); });
    btn_Modi = addButton("btn_Modi", QStringLiteral("修改"), [this] { btnModiClick(); });
    btn_Dele = addButton("btn_Dele", QStringLiteral("删除"), [this] { btnDeleClick(); });
    btn_Prin = addButton("btn_Prin", setup.printButton, [this] { btnPrinClick(); });
    btn_Export = addButton("btn_Export", QStringLiteral("导出"), [this] { btnExportClick(); });
    btn_Exit = addButton("btn_Exit", QStringLiteral("退出"), [this] { close(); });

    tDate1 = makeDateEdit(this, "tDate1");
    tDate2 = makeDateEdit(this, "tDate2");
    m_searchRow->addWidget(new QLabel(setup.periodCaption, this));
    m_searchRow->addWidget(tDate1);
    m_searchRow->addWidget(new QLabel(QStringLiteral("至"), this));
    m_searchRow->addWidget(tDate2);
    m_searchRow->addWidget(makePeriodButton(this, tDate1, tDate2, [this] { guarded([this] { search(); }); }));
    tKey->setMaxLength(32);
    addSearchRow(setup.keyCaption);
    finishLayout();

    // Called with an empty period and key because just the select and the sort are needed here;
    // the conditions come later from search().
    const RegisterQuery q = setup.query({}, {}, {});
    setListQuery(q.select, q.orderBy, setup.captions);
    grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    for (int c : setup.moneyColumns) {
        grid->setSummary(c, DataGrid::SummaryKind::Sum, {}, formatJeFooter);
        setMoneyColumn(c);
    }
    for (int c : setup.quantityColumns) {
        grid->setSummary(c, DataGrid::SummaryKind::Sum, {}, formatSl);
        setSlColumn(grid->view(), c);
    }
    if (setup.modifyOnDoubleClick)
        connect(grid->view(), &QTableView::doubleClicked, this, [this] { btnModiClick(); });
}

void GspRegisterList::FormActivate()
{
    const QDate today = QDate::currentDate();
    tDate1->setDate(QDate(today.year(), today.month(), 1));
    // With toYearEnd, a window opened on 2024-05-17 shows 2024-05-01 to 2024-12-31; without it the
    // period ends on 2024-05-17.
    tDate2->setDate(m_setup.toYearEnd ? QDate(today.year(), 12, 31) : today);
    tKey->clear();
    guarded([this] { search(); });
}

void GspRegisterList::search()
{
    const RegisterQuery q = m_setup.query(tDate1->date().toString(kDateFormat), tDate2->date().toString(kDateFormat), tKey->text());
    setFilter(ListFilter{q.conditions, q.params});
}

int GspRegisterList::currentId() const
{
    // toInt gives 0 for empty or non-numeric text, which is why callers treat an id of 0 or less
    // as no current row.
    return currentText(QStringLiteral("id")).toInt();
}

bool GspRegisterList::btnDeleClick()
{
    const int id = currentId();
    if (id <= 0 || !Prompt::yesNo(QStringLiteral("您确定要删除选中的信息吗！"), Prompt::kInfoTitle, this))
        return false;
    bool done = false;
    guarded([&] {
        m_setup.remove(id);
        search();
        done = true;
    });
    return done;
}

bool GspRegisterList::btnPrinClick()
{
    const int id = currentId();
    // The list print stops here too when no row is current, although it does not use the id
    // itself.
    if (id <= 0)
        return false;
    Report report;
    if (m_setup.printRow) {
        // Stays false when printRow declines or does not finish, so a half-filled report is never
        // shown.
        bool ready = false;
        guarded([&] { ready = m_setup.printRow(id, report); });
        if (!ready)
            return false;
    } else {
        ListReport layout;
        layout.title = m_setup.printTitle;
        layout.leftNote = m_setup.printPeriodCaption + QStringLiteral("[date1] 至 [date2]");
        layout.rightNote = QStringLiteral("打印日期：[DATE] [TIME]");
        layout.columns = m_setup.printColumns;
        // Eight columns turn the page to landscape; seven do not.
        layout.landscape = m_setup.printColumns.size() > 7;
        report = buildListReport(layout);
        report.data = reportData(model);
        // The names must match [date1] and [date2] in leftNote, and each value carries its own
        // single quotes, as in '2024-05-01'.
        report.setVariable(QStringLiteral("date1"), QLatin1Char('\'') + tDate1->date().toString(kDateFormat) + QLatin1Char('\''));
        report.setVariable(QStringLiteral("date2"), QLatin1Char('\'') + tDate2->date().toString(kDateFormat) + QLatin1Char('\''));
    }
    // A set runReport replaces the preview window entirely.
    if (runReport)
        runReport(report);
    else
        previewReport(report, this);
    return true;
}

void GspRegisterList::btnExportClick()
{
    if (rowCount() == 0)
        return;
    grid->exportToExcel(windowTitle(), this);
}

Report recordReport(const QString& title, const QList<QPair<QString, QString>>& pairs)
{
    ListReport layout;
    layout.title = title;
    layout.rightNote = QStringLiteral("打印日期：[DATE] [TIME]");
    // The second entry of each column must equal a name in data.columns below, since that is how a
    // value finds its column; 30 and 70 are the widths.
    layout.columns = {{"项目", "caption", 30}, {"内容", "value", 70}};
    Report report = buildListReport(layout);
    ReportData data;
    data.columns = {QStringLiteral("caption"), QStringLiteral("value")};
    for (const auto& [caption, value] : pairs)
        data.rows << QVariantList{caption, value};
    report.data = data;
    return report;
}

void GspRegisterList::addThrough(HandOffDialog* picker)
{
    HandOff h;
    h.date = QDate::currentDate().toString(kDateFormat);
    picker->openFor(h, runModal);
    // Runs whatever the picker returned, so a cancelled picker just reads the same list again.
    guarded([this] { search(); });
}
