/*
 * Lets the user tick GSP categories and returns the ticked ones as two comma-joined strings. Each
 * showing reads the categories from the database into an in-memory model, so ticks from an earlier
 * showing are gone. The OK button turns the ticks into codes and names and accepts; a cancelled
 * dialog leaves the strings of the last confirmation in place, so read them only after Accepted.
 */
#include "masterdata/ghsgl_jyfw.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

TF_Ghsgl_Jyfw::TF_Ghsgl_Jyfw(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Ghsgl_Jyfw"));
    setWindowTitle(QStringLiteral("经营范围"));
    resize(360, 420);
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setModel(&model);
    grid->verticalHeader()->setVisible(false);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->horizontalHeader()->setStretchLastSection(true);
    chkAll = new QCheckBox(QStringLiteral("全选"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkAll);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    // clicked, unlike toggled, does not fire for setChecked, so the reset in FormActivate does not
    // run chkAllClick.
    connect(chkAll, &QCheckBox::clicked, this, [this](bool on) { chkAllClick(on); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    setOkCancelButtons(btnOk, btnExit);
    // Space ticks a row; Enter on the list confirms the ticks as F5 does.
    confirmOnEnter(grid, btnOk);
    // Tab leaves the list for the next control instead of walking through its cells.
    grid->setTabKeyNavigation(false);
}

void TF_Ghsgl_Jyfw::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Ghsgl_Jyfw::FormActivate()
{
    // The ticks live in this window: a shared column would mix the picks of two workstations.
    model.clear();
    // clear() drops the headers along with the rows, so they are set again each time.
    model.setHorizontalHeaderLabels({QStringLiteral("选"), QStringLiteral("编号"), QStringLiteral("名称")});
    chkAll->setChecked(false);
    try {
        QSqlQuery& q = openSelect(QStringLiteral("select gsp_sn, gsp_name from jxc_gspcs order by id"));
        while (q.next()) {
            auto* tick = new QStandardItem;
            tick->setCheckable(true);
            tick->setCheckState(Qt::Unchecked);
            tick->setEditable(false);
            auto* sn = new QStandardItem(sqlText(q.value(0)));
            sn->setEditable(false);
            auto* name = new QStandardItem(sqlText(q.value(1)));
            name->setEditable(false);
            model.appendRow({tick, sn, name});
        }
        // openSelect returns a reference, so no destructor at the end of this block frees the
        // result; finish() releases it.
        q.finish();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    grid->resizeColumnsToContents();
}

// Works on the rows loaded by FormActivate, so ticks set before the dialog is shown are lost. A
// code not in the list is ignored.
void TF_Ghsgl_Jyfw::setTicked(const QString& gspSn, bool ticked)
{
    for (int r = 0; r < model.rowCount(); ++r)
        if (model.item(r, 1)->text() == gspSn)
            model.item(r, 0)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TF_Ghsgl_Jyfw::chkAllClick(bool ticked)
{
    for (int r = 0; r < model.rowCount(); ++r)
        model.item(r, 0)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TF_Ghsgl_Jyfw::btnOkClick()
{
    // Both lists grow together, so position n in one belongs to position n in the other: ticking
    // codes 1001 and 1003 gives "1001,1003" and their names in the same order. With no ticks both
    // strings are empty.
    QStringList codes, names;
    for (int r = 0; r < model.rowCount(); ++r) {
        if (model.item(r, 0)->checkState() == Qt::Checked) {
            codes << model.item(r, 1)->text();
            names << model.item(r, 2)->text();
        }
    }
    m_codes = codes.join(QLatin1Char(','));
    m_names = names.join(QLatin1Char(','));
    accept();
}
