/*
 * Asks for the drug batches that expire within a typed number of days and lists, prints and
 * exports them. Showing the window fills the warehouse box and runs a first search. A search packs
 * the day count, the goods key and the chosen warehouse into an ExpiryFilter, and the query made
 * from it is loaded into Q_Spbzq. The grid shows that model, and printing reads the same one, so
 * the warehouse box must be filled before a search and a search must have found rows before
 * anything can be printed.
 */
#include "statistics/bzqcx.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/sjtxrules.h"
#include "core/comm.h"
#include "core/doc/gridcolumns.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "core/ui/windowregistry.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/report/listreport.h"

namespace {

using C = GridColumn;
// The first entry of each column is the field name in the query's result; the constructor's
// summary lookups and applyStatColumns after a search both work from this one list.
const QList<GridColumn> kColumns = {
    {"id", "id", C::Hidden},          {"g_sn", "商品编号", C::Text, 90},    {"g_name", "商品名称", C::Text, 150},
    {"dw_name", "单位", C::Text, 50},  {"gg_name", "商品规格", C::Text, 90}, {"t_ph", "生产批号", C::Text, 90},
    {"t_scrq", "生产日期", C::Text, 80}, {"t_yxq", "有效期至", C::Text, 70}, {"t_mjph", "灭菌批号", C::Text, 80},
    {"t_sl", "库存数量", C::Quantity, 80, true}, {"ck_name", "所在仓库", C::Text, 90}, {"t_jhrq", "进货日期", C::Text, 80},
    {"g_sccs", "生产厂商", C::Text, 150}};

}  // namespace

TF_Bzqcx::TF_Bzqcx(QWidget* parent) : StatWindow(parent, "TF_Bzqcx", QStringLiteral("药品过期查询"), 1100, 620)
{
    runModal = [](QDialog& d) { d.exec(); };

    tKey = makeEdit(this, "tKey", 50, isSwallowedKey);
    comCk = makeCombo(this, "comCk");
    // The predicate names the characters to refuse, so digits can be typed but no minus sign or
    // decimal point. The box can still be left empty.
    tts = makeEdit(this, "tts", 6, [](QChar c) { return !c.isDigit(); });
    tts->setMaximumWidth(60);
    btnSearch = makeButton(this, "btnSearch", QStringLiteral("查询(F2)"));
    btnTx = makeButton(this, "btnTx", QStringLiteral("自动提醒"));
    btnPrin = makeButton(this, "btnPrin", QStringLiteral("打印"));
    btnExport = makeButton(this, "btnExport", QStringLiteral("导出"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    // The reminder manager comes with the reminders' own work; until then the button waits.
    btnTx->setEnabled(isWindowAvailable(QStringLiteral("TF_Sjtxgl2")));

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("商品名称/编号："), this));
    bar->addWidget(tKey);
    bar->addWidget(new QLabel(QStringLiteral("仓库："), this));
    bar->addWidget(comCk);
    bar->addWidget(new QLabel(QStringLiteral("查询还有"), this));
    bar->addWidget(tts);
    bar->addWidget(new QLabel(QStringLiteral("天后过期的药品"), this));
    bar->addWidget(btnSearch);
    bar->addStretch(1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnTx, btnPrin, btnExport, btnExit})
        buttons->addWidget(b);
    buttons->addStretch(1);

    cxGrid1 = makeStatGrid(this, &Q_Spbzq, kColumns);
    // The record count is spread over two cells: the formatter returns an empty string, which
    // leaves the bare label under g_sn, and the number itself stands under g_name, the next column
    // shown.
    cxGrid1->setSummary(gridColumn(kColumns, "g_sn"), DataGrid::SummaryKind::Sum, QStringLiteral("记录数："), [](double) { return QString(); });
    Q_Spbzq.addLabel(gridColumn(kColumns, "g_sn"));
    cxGrid1->setSummary(gridColumn(kColumns, "g_name"), DataGrid::SummaryKind::Count);

    auto* box = new QVBoxLayout(this);
    box->addLayout(bar);
    box->addLayout(buttons);
    box->addWidget(cxGrid1, 1);

    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(tKey, &QLineEdit::returnPressed, this, [this] { btnSearchClick(); });
    connect(tts, &QLineEdit::returnPressed, this, [this] { btnSearchClick(); });
    connect(btnTx, &QPushButton::clicked, this, [this] { btnTxClick(); });
    connect(btnPrin, &QPushButton::clicked, this, [this] { btnPrinClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    closeOn(btnExit);
    clearOnClose({&Q_Spbzq});
}

// The order counts: the warehouses come first because the search lists nothing while the box has
// no entries, and the day count and key are set before the search reads them.
void TF_Bzqcx::FormActivate()
{
    guard([&] {
        fillStatWarehouses(comCk);
    });
    tts->setText(QStringLiteral("60"));
    tKey->clear();
    btnSearchClick();
}

void TF_Bzqcx::btnSearchClick()
{
    // An operator bound to no warehouse sees nothing.
    if (comCk->count() == 0) {
        // Emptied rather than left as it was, so rows of an earlier search do not stay on show;
        // btnPrinClick then finds no rows and returns false.
        Q_Spbzq.clear();
        return;
    }
    ExpiryFilter f;
    // Passed on as typed, without conversion here, so an empty box reaches expiryQuery as an empty
    // text.
    f.daysText = tts->text();
    f.goodsKey = tKey->text();
    f.warehouseSn = getComboSn(comCk, comCk->currentIndex());
    guard([&] {
        // The columns are applied after the new result is in, within the same guard, so a query
        // that throws skips that step too.
        Q_Spbzq.setQuery(expiryQuery(f));
        applyStatColumns(cxGrid1, &Q_Spbzq, kColumns);
    });
}

// The reminder window is created on the first click and kept in m_reminders, so later clicks show
// the same one again. When createWindow gives null, nothing opens and the next click tries anew.
void TF_Bzqcx::btnTxClick()
{
    if (!m_reminders)
        m_reminders = createWindow(QStringLiteral("TF_Sjtxgl2"), this);
    if (m_reminders)
        runModal(*m_reminders);
}

bool TF_Bzqcx::btnPrinClick()
{
    if (Q_Spbzq.rowCount() == 0)
        return false;
    // Keeps the decimals of the stock column between 0 and 6 whatever the setting holds: -1
    // becomes 0, 8 becomes 6.
    const int sl = qBound(0, slDigits, 6);
    ListReport setup;
    setup.title = QStringLiteral("商品过期查询");
    setup.subtitle = QStringLiteral("[title]");
    setup.rightNote = QStringLiteral("查询时间：[DATE] [TIME]");
    setup.columns = {{"序号", "", 8},           {"商品编号", "g_sn", 16},   {"商品名称", "g_name", 30}, {"单位", "dw_name", 8},
                     {"商品规格", "gg_name", 16}, {"生产厂商", "g_sccs", 26}, {"产品批号", "t_ph", 16},  {"有效期至", "t_yxq", 12},
                     {"进货日期", "t_jhrq", 14},  {"库存量", "t_sl", 12, sl, true}, {"所在仓库", "ck_name", 14}};
    return guard([&] {
        Report r = buildListReport(setup);
        r.data = statReportData(Q_Spbzq);
        // This variable fills the [title] placeholder in the subtitle, not the heading set in
        // setup.title: with 60 typed the subtitle reads 查询还有60天过期的药品.
        r.setVariable(QStringLiteral("title"), QStringLiteral("查询还有") + tts->text().trimmed() + QStringLiteral("天过期的药品"));
        runReport(r);
    });
}

void TF_Bzqcx::btnExportClick()
{
    exportGrid(cxGrid1);
}
