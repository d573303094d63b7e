/*
 * Builds the widgets and small lookups that member windows and dialogs have in common.
 * addPeriodList lays out a dated search row over a grid but loads no rows itself; that is the job
 * of the search callback it wires up. Once the model is filled, showListCaptions dresses the grid
 * and currentRowKey reads the key column that was hidden. Nothing is remembered between calls: the
 * state sits in the widgets and the model the caller passes in.
 */
#include "members/memberui.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/db/dcomm.h"
#include "core/ui/period.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/modelcaptions.h"

PeriodList addPeriodList(QWidget* page, QVBoxLayout* layout, const QList<std::pair<QString, QLineEdit*>>& keys, const char* gridName,
                         QAbstractItemModel* model, const std::function<void()>& search)
{
    PeriodList p;
    p.date1 = makeDateEdit(page, "date1");
    p.date2 = makeDateEdit(page, "date2");
    p.search = makeButton(page, "btnSearch", QStringLiteral("查询(F2)"));
    // As fieldRow lays out a row: a stretch first, then the fields.
    auto* box = new QWidget(page);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QWidget(box), 1);
    row->addWidget(new QLabel(QStringLiteral("查询日期："), page));
    row->addWidget(p.date1);
    row->addWidget(new QLabel(QStringLiteral("至"), page));
    row->addWidget(p.date2);
    row->addWidget(makePeriodButton(page, p.date1, p.date2, search));
    for (const auto& [caption, key] : keys) {
        row->addWidget(new QLabel(caption, page));
        row->addWidget(key);
    }
    row->addWidget(p.search);
    layout->addWidget(box);
    p.grid = new DataGrid(page);
    p.grid->setObjectName(QLatin1String(gridName));
    p.grid->setModel(model);
    p.grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    layout->addWidget(p.grid, 1);
    // The period button got the same callback, so both reload the list alike. The page is the
    // context object, so the connection ends when the page is destroyed.
    QObject::connect(p.search, &QPushButton::clicked, page, search);
    return p;
}

void showListCaptions(QAbstractItemModel& model, DataGrid* grid, const QStringList& captions, int keyColumn)
{
    setModelCaptions(model, captions);
    // Hidden in the view only: the model still holds the column, so currentRowKey can read it.
    grid->view()->setColumnHidden(keyColumn, true);
    grid->refreshFooter();
}

qint64 currentRowKey(const DataGrid* grid, const QAbstractItemModel& model, int column)
{
    const QModelIndex at = grid->view()->currentIndex();
    // With row 3 current this gives 3; with none current it gives 0 if there are rows and -1 if
    // not, and -1 becomes key 0.
    const int row = at.isValid() ? at.row() : (model.rowCount() > 0 ? 0 : -1);
    return row < 0 ? 0 : model.data(model.index(row, column)).toLongLong();
}

QLineEdit* memberPasswordEdit(QWidget* parent, const char* name)
{
    QLineEdit* e = makeEdit(parent, name, 16);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

bool showMemberCard(const QString& sn, QLabel* card, QLabel* name)
{
    QSqlQuery& q = openSelect(QStringLiteral("select hy_bh,hy_name from jxc_hyxx where hy_sn=?"), {sn});
    const bool found = q.next();
    // Without a match the labels keep their previous text, so the caller has to look at the
    // result.
    if (found) {
        card->setText(q.value(0).toString());
        name->setText(q.value(1).toString());
    }
    // The query is a reference to one owned elsewhere, so it is released once the values are in
    // the labels.
    q.finish();
    return found;
}

QPushButton* layOutMemberOk(KeyedDialog* dialog, QLayout* body, const std::function<void()>& ok)
{
    auto* b = makeButton(dialog, "btnOk", QStringLiteral("确定(F5)"));
    auto* exit = makeButton(dialog, "btnExit", QStringLiteral("退出(Esc)"));
    dialog->layOutOkCancel(body, b, exit);
    QObject::connect(b, &QPushButton::clicked, dialog, ok);
    return b;
}
