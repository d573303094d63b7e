/*
 * Lists stock rows with their average cost and lets one row's average be changed in a modal
 * dialog. search() is the one way the list is read: the buttons, Enter, F2, both filter controls
 * and an accepted change end there. While FormActivate resets the filters, m_settingUp keeps them
 * from searching, so a showing runs a single query at its end. Printing and exporting work on the
 * list as last searched.
 */
#include "stock/spjjxg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/doc/gridcolumns.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/dberror.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/listreport.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "stock/kccxrules.h"

namespace {

using K = GridColumn::Kind;

// ck_sn is hidden but needed: btnModiClick reads it from the row to tell the dialog which
// warehouse's stock is meant.
const QList<GridColumn> kColumns = {
    {"id", "id", K::Hidden},
    {"g_sn", "商品编号", K::Text, 80},
    {"g_name", "商品名称", K::Text, 160},
    {"gg_name", "规格型号", K::Text, 90},
    {"dw_name", "单位", K::Text, 45},
    {"ck_name", "仓库名称", K::Text, 90},
    {"kc_cbj", "本库成本均价", K::Amount, 90},
    {"kc_sl", "本库存量", K::Quantity, 80, true},
    {"kc_xssl", "kc_xssl", K::Hidden},
    {"ck_sn", "ck_sn", K::Hidden},
};

QString cellOf(const PagedQueryModel& m, int row, const QString& field)
{
    const int c = m.record().indexOf(field);
    return row < 0 || c < 0 ? QString() : m.data(m.index(row, c)).toString();
}

}  // namespace

TF_Spjjxg_Modi::TF_Spjjxg_Modi(QWidget* parent) : TF_Kccx_Jj(parent) { setObjectName(QStringLiteral("TF_Spjjxg_Modi")); }

TF_Spjjxg::TF_Spjjxg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Spjjxg"));
    setWindowTitle(QStringLiteral("商品均价修改"));
    resize(900, 600);
    // These are defaults. Both members are public and can be replaced after construction, so the
    // methods below call them and not exec() or previewReport() directly.
    runModal = [](QDialog& d) { return d.exec(); };
    runReport = [this](const Report& r) { previewReport(r, this); };

    btn_Modi = makeButton(this, "btn_Modi", QStringLiteral("修改均价"));
    btn_Export = makeButton(this, "btn_Export", QStringLiteral("导出"));
    btn_Prin = makeButton(this, "btn_Prin", QStringLiteral("打印"));
    btn_Exit = makeButton(this, "btn_Exit", QStringLiteral("退出"));
    comCk = makeCombo(this, "comCk");
    tName = makeEdit(this, "tName", 50, isSwallowedKey);
    tName->setPlaceholderText(QStringLiteral("回车键开始查询"));
    btnSearch1 = makeButton(this, "btnSearch1", QStringLiteral("查询(F2)"));
    chkZero = makeCheckBox(this, "chkZero", QStringLiteral("只显示成本均价为零的商品"));
    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {btn_Modi, btn_Export, btn_Prin, btn_Exit})
        tools->addWidget(b);
    tools->addStretch(1);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("请选择仓库："), this));
    bar->addWidget(comCk);
    bar->addWidget(new QLabel(QStringLiteral("输入商品编号/名称："), this));
    bar->addWidget(tName, 1);
    bar->addWidget(btnSearch1);
    bar->addWidget(chkZero);
    cxGrid1 = new DataGrid(this);
    cxGrid1->setModel(&Q_Spjj);
    setupGridColumns(cxGrid1, kColumns);
    cxGrid1->setSummary(gridColumn(kColumns, "g_sn"), DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    cxGrid1->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(bar);
    layout->addWidget(cxGrid1, 1);

    connect(btnSearch1, &QPushButton::clicked, this, &TF_Spjjxg::search);
    connect(tName, &QLineEdit::returnPressed, this, &TF_Spjjxg::search);
    connect(btn_Modi, &QPushButton::clicked, this, &TF_Spjjxg::btnModiClick);
    connect(btn_Prin, &QPushButton::clicked, this, &TF_Spjjxg::btnPrinClick);
    connect(btn_Export, &QPushButton::clicked, this, &TF_Spjjxg::btnExportClick);
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    // Filling the combo and setting its index both raise this signal, which would search with
    // half-reset filters; the flag holds that back. Once set up, a choice searches at once, while
    // text in tName waits for Enter, F2 or the button.
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_settingUp)
            search();
    });
    connect(chkZero, &QCheckBox::toggled, this, [this] {
        if (!m_settingUp)
            search();
    });
}

void TF_Spjjxg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Spjjxg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        search();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_Spjjxg::FormActivate()
{
    m_settingUp = true;
    try {
        fillOperatorWarehouses(comCk, QStringLiteral("所有仓库"));
        // An empty combo, as after a failed fill, gets index -1, which search() handles as a case
        // of its own.
        comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    tName->clear();
    chkZero->setChecked(false);
    // Reached on the failure path too, since the catch does not return. Were the flag left set,
    // the combo and the tick box would no longer start a search.
    m_settingUp = false;
    search();
}

void TF_Spjjxg::search()
{
    try {
        // With nothing selected the code passed is "-1", which keeps this case apart from an empty
        // warehouse code.
        const QString ck = comCk->currentIndex() < 0 ? QStringLiteral("-1") : getComboSn(comCk, comCk->currentIndex());
        Q_Spjj.setQuery(spjjxgQuery(ck, tName->text(), chkZero->isChecked()));
        applyGridColumns(cxGrid1, &Q_Spjj, kColumns);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_Spjjxg::btnModiClick()
{
    // The current row is what gets changed; with no current cell it is -1 and nothing opens.
    const int row = cxGrid1->view()->currentIndex().row();
    if (Q_Spjj.rowCount() == 0 || row < 0)
        return;
    TF_Spjjxg_Modi dialog(this);
    // The dialog starts from the values shown in the list, which may be older than the stock row
    // itself.
    dialog.open(cellOf(Q_Spjj, row, QStringLiteral("g_sn")), cellOf(Q_Spjj, row, QStringLiteral("g_name")),
                cellOf(Q_Spjj, row, QStringLiteral("ck_name")), cellOf(Q_Spjj, row, QStringLiteral("ck_sn")),
                cellOf(Q_Spjj, row, QStringLiteral("kc_cbj")).toDouble());
    if (runModal(dialog) != QDialog::Accepted)
        return;
    // The row keeps its place (a zero-only list shows it until the next search).
    const int keep = row;
    // The new query replaces the model's rows, so the place is kept as a plain number; a model
    // index would not outlive it.
    search();
    // The bound matters with the zero-only list: if row 4 of 5 was changed and 4 rows come back, 4
    // < 4 fails and no row is selected. If a middle row drops out, the selection lands on the one
    // that followed it.
    if (keep < Q_Spjj.rowCount())
        cxGrid1->view()->setCurrentIndex(Q_Spjj.index(keep, gridColumn(kColumns, "g_sn")));
}

void TF_Spjjxg::btnPrinClick()
{
    if (Q_Spjj.rowCount() == 0)
        return;
    try {
        ListReport setup;
        setup.title = QStringLiteral("商品均价信息");
        setup.leftNote = QStringLiteral("操作员：[aName]");
        setup.rightNote = QStringLiteral("打印时间：[DATE] [TIME]");
        // qBound holds the decimals of the average cost between 0 and 6: a jeDigits of 8 prints 6
        // decimals, one of 2 prints 2.
        setup.columns = {{"序号", "xh", 10},         {"商品编号", "g_sn", 20}, {"商品名称", "g_name", 40},
                         {"规格型号", "gg_name", 24}, {"单位", "dw_name", 10}, {"仓库名称", "ck_name", 20},
                         {"库存数量", "kc_sl", 16, 2, true}, {"成本均价", "kc_cbj", 16, qBound(0, jeDigits, 6)}};
        Report report = buildListReport(setup);
        report.data = pagedReportData(Q_Spjj, true);
        // Supplies the [aName] placeholder in leftNote, so the two names must stay the same, and
        // it has to be set before the report runs.
        report.setVariable(QStringLiteral("aName"), adminName);
        runReport(report);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_Spjjxg::btnExportClick()
{
    if (Q_Spjj.rowCount() > 0)
        cxGrid1->exportToExcel(windowTitle(), this);
}
