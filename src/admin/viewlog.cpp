/*
 * Shows the operation log for a period and a search text, and clears it on request. Each showing
 * resets the filters and searches at once; the buttons, Enter in the text field and F2 all lead to
 * btnSearchClick, which rebuilds the query from the fields as they stand. Clearing goes through
 * clearLogCheck first and then lists again. Database errors are caught in the handlers, so none
 * leaves an event.
 */
#include "admin/viewlog.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/viewlogrules.h"
#include "core/comm.h"
#include "core/rights.h"
#include "core/ui/period.h"
#include "platform/dberror.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/prompt.h"

TF_ViewLog::TF_ViewLog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_ViewLog"));
    setWindowTitle(QStringLiteral("查看日志"));
    resize(900, 600);
    tdate1 = makeDateEdit(this, "tdate1");
    tdate2 = makeDateEdit(this, "tdate2");
    tName = makeEdit(this, "tName", 100, isSwallowedKey);
    btnSearch = makeButton(this, "btnSearch", QStringLiteral("查询(F2)"));
    btnClear = makeButton(this, "btnClear", QStringLiteral("清空"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));

    auto* row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(QStringLiteral("日志记录的时间段："), this));
    row1->addWidget(tdate1);
    row1->addWidget(new QLabel(QStringLiteral("至"), this));
    row1->addWidget(tdate2);
    row1->addWidget(makePeriodButton(this, tdate1, tdate2, [this] { btnSearchClick(); }));
    row1->addStretch(1);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(new QLabel(QStringLiteral("输入日志记录的相关内容进行查询："), this));
    row2->addWidget(tName, 1);
    row2->addWidget(btnSearch);

    cxGrid1 = new DataGrid(this);
    cxGrid1->setModel(&Q_Log);
    cxGrid1->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClear);
    buttons->addWidget(btnExit);
    auto* box = new QVBoxLayout(this);
    box->addLayout(row1);
    box->addLayout(row2);
    box->addWidget(cxGrid1, 1);
    box->addLayout(buttons);

    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(tName, &QLineEdit::returnPressed, this, [this] { btnSearchClick(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_ViewLog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_ViewLog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        btnSearchClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_ViewLog::FormActivate()
{
    try {
        // A right that cannot be read counts as missing: the button is hidden and the log can
        // still be searched. clearLogCheck tests the same right again before anything is deleted.
        btnClear->setVisible(checkRight(QStringLiteral("qtcz"), 14));
    } catch (const DbError& e) {
        btnClear->hide();
    }
    const QDate today = QDate::currentDate();
    // The fields are set before the search that reads them. Opened on 17 May, the list covers 1
    // May to 17 May.
    tdate1->setDate(QDate(today.year(), today.month(), 1));
    tdate2->setDate(today);
    tName->clear();
    btnSearchClick();
}

void TF_ViewLog::btnSearchClick()
{
    try {
        Q_Log.setQuery(logQuery(tdate1->date(), tdate2->date(), tName->text()));
        // These numbers follow the select list in logQuery: log_time, a_name, log_note, id.
        // Reordering it means changing them here too. Column 3, the id, only serves the sort order
        // and is hidden.
        for (const auto& [column, caption] : {std::pair{0, "日志日期"}, {1, "操作员"}, {2, "日志内容"}})
            Q_Log.setHeaderData(column, Qt::Horizontal, QString::fromUtf8(caption));
        cxGrid1->view()->setColumnHidden(3, true);
        cxGrid1->view()->setColumnWidth(0, 150);
        cxGrid1->view()->setColumnWidth(2, 500);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_ViewLog::btnClearClick()
{
    try {
        // The check runs while no answer has been agreed and passes once one has, so the question
        // is not put again. It receives the listed row count: a period without lines stops the
        // clearing even if other periods have some.
        const bool go = settleRule([&](const QStringList& agreed) { return agreed.isEmpty() ? clearLogCheck(Q_Log.rowCount()) : RuleCheck::pass(); },
                                   [this](const QString& q) { return Prompt::yesNo(q, Prompt::kInfoTitle, this); },
                                   [this](const QString& t) { Prompt::info(t, Prompt::kSystemTitle, this); });
        if (!go)
            return;
        clearLog();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    // Also reached after a failed delete, so the list shows what the table really holds. A refusal
    // or a "no" returns earlier and keeps the list.
    btnSearchClick();
}
