/*
 * Lets the user pick a year, settles it and lists the summary rows of the settlements so far. Each
 * showing resets the year and reloads the grid. The settle button tests for refusals, asks for
 * confirmation, offers a backup and hands the work to settleYear, then reloads the grid, so new
 * rows appear without reopening. Database errors are caught here and shown as prompts.
 */
#include "admin/nzjs.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include "admin/nzjsrules.h"
#include "core/db/backup.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "platform/asknofirst.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/progressbox.h"

TF_Nzjs::TF_Nzjs(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Nzjs"));
    setWindowTitle(QStringLiteral("年终结算"));
    resize(820, 560);

    tyear = new QSpinBox(this);
    tyear->setObjectName(QStringLiteral("tyear"));
    tyear->setRange(2000, QDate::currentDate().year());
    ldate = new QLabel(this);
    ldate->setObjectName(QStringLiteral("ldate"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("结算年份："), this));
    top->addWidget(tyear);
    top->addSpacing(24);
    top->addWidget(new QLabel(QStringLiteral("结算时间："), this));
    top->addWidget(ldate);
    top->addStretch(1);

    cxGrid1 = new DataGrid(this);
    cxGrid1->setModel(&Q_Nzjs);
    // The column numbers here follow the select list in refreshGrid: 3 is nj_ds, 4 is nj_sl and 5
    // is nj_je. Reordering that query means changing these, the captions and the formats in
    // FormActivate.
    cxGrid1->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    cxGrid1->setSummary(3, DataGrid::SummaryKind::Sum);
    cxGrid1->setSummary(4, DataGrid::SummaryKind::Sum, {}, formatSl);
    cxGrid1->setSummary(5, DataGrid::SummaryKind::Sum, {}, formatJeFooter);

    btnOk = makeButton(this, "btnOk", QStringLiteral("确定结算"));
    btnExport = makeButton(this, "btnExport", QStringLiteral("导出"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("提示：结算时需要较长时间，请耐心等待。"), this));
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnExport);
    buttons->addWidget(btnExit);

    auto* box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(new QLabel(QStringLiteral("注：库存盘点项的数量为盘点数量，金额为库存数量。"), this));
    box->addWidget(cxGrid1, 1);
    box->addLayout(buttons);
    setOkCancelButtons(nullptr, btnExit);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(tyear, &QSpinBox::valueChanged, this, [this](int y) {
        ldate->setText(QStringLiteral("%1-01-01至%1-12-31").arg(y));
    });
}

void TF_Nzjs::showEvent(QShowEvent* event)
{
    FormActivate();
    KeyedDialog::showEvent(event);
}

void TF_Nzjs::FormActivate()
{
    // The maximum moves before the value because a spin box clamps to its range: a window built in
    // one year and shown again in the next would otherwise stay on the old year.
    tyear->setMaximum(QDate::currentDate().year());
    tyear->setValue(QDate::currentDate().year());
    // Set directly as well, since valueChanged stays silent when the year is already the current
    // one.
    ldate->setText(QStringLiteral("%1-01-01至%1-12-31").arg(tyear->value()));
    btnOk->setEnabled(true);
    // The configured decimals, as they stand when the window opens.
    setSlColumn(cxGrid1->view(), 4);
    setJeColumn(cxGrid1->view(), 5);
    setSlFooter(cxGrid1->view(), 4);
    setJeFooter(cxGrid1->view(), 5);
    refreshGrid();
}

void TF_Nzjs::refreshGrid()
{
    try {
        openQuery(Q_Nzjs, QStringLiteral("select nj_jsrq, nj_year, nj_xm, nj_ds, nj_sl, nj_je from jxc_nj order by nj_year desc, id"));
        const char* captions[] = {"结算日期", "年份", "结算项目", "单据数", "数量", "金额"};
        // Captions can only be set once the query has given the model its columns; on an empty
        // model setHeaderData does nothing.
        for (int c = 0; c < 6; ++c)
            Q_Nzjs.setHeaderData(c, Qt::Horizontal, QString::fromUtf8(captions[c]));
        cxGrid1->refreshFooter();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

bool TF_Nzjs::btnOkClick()
{
    const int year = tyear->value();
    try {
        // Told before the backup questions; settleYear asks both again under the lock.
        QString r = settledRefusal(year);
        if (r.isEmpty())
            r = openBusinessRefusal(year);
        if (!r.isEmpty()) {
            Prompt::info(r, Prompt::kSystemTitle, this);
            return false;
        }
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    if (!Prompt::yesNoNoFirst(QStringLiteral("年终结算前一定要备份数据库。\n\n结算年份及之前的所有数据将被删除。\n\n您确定要进行年终结算吗！"),
                              Prompt::kInfoTitle, this))
        return false;
    // Settled years cannot come back except from a backup.
    if (Prompt::yesNo(QStringLiteral("年终结算之前建议先备份数据库，现在是否备份数据库？"), Prompt::kInfoTitle, this) &&
        backupDatabase(backupFolder).isEmpty())
        return false;
    btnOk->setEnabled(false);
    // Three outcomes are kept apart: a refusal or a stop fills refusal, success sets settled, and
    // a DbError leaves refusal empty with settled false. An empty refusal alone therefore does not
    // prove success.
    QString refusal;
    bool settled = false;
    try {
        // The box lives only inside the try block, so it is gone before any result or error prompt
        // opens.
        ProgressBox box(this, QStringLiteral("正在进行年终结算…"), true);
        refusal = settleYear(year, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), box.progress());
        settled = refusal.isEmpty();
    } catch (const DbError& e) {
        Prompt::error(QStringLiteral("年终结算失败，数据没有任何改动。\n") + e.message(), Prompt::kSystemTitle, this);
    }
    // Reloaded whatever the outcome: if another workstation settled the year in the meantime, this
    // run is refused but the rows that workstation wrote show up.
    refreshGrid();
    btnOk->setEnabled(true);
    // Also carries kSettlementStoppedText when the user stopped the run.
    if (!refusal.isEmpty())
        Prompt::info(refusal, Prompt::kSystemTitle, this);
    else if (settled)
        Prompt::info(QStringLiteral("结算完成！"), Prompt::kSystemTitle, this);
    return settled;
}

bool TF_Nzjs::btnExportClick()
{
    return cxGrid1->exportToExcel(windowTitle(), this);
}
