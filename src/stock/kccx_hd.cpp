/*
 * Lists the goods whose stock disagrees with their ledger balance and starts the two repairs.
 * query() fills m_rows and rebuilds the grid from it, so m_rows is the shared state behind the
 * display, the export check and the keys given to the sync. Each repair runs in its own dialog,
 * which needs its FormActivate called before it is shown, and query() runs again afterwards.
 * Inside the repair dialogs the order is to ask, do the work under tellDbErrors, then report and
 * close.
 */
#include "stock/kccx_hd.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/doc/gridcolumns.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "core/values.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/asknofirst.h"
#include "platform/prompt.h"
#include "platform/dbguard.h"
#include "platform/progressbox.h"

namespace {

using K = GridColumn::Kind;

const QList<GridColumn> kColumns = {
    {"g_sn", "商品编号", K::Text, 80},         {"g_name", "商品名称", K::Text, 150},     {"dw_name", "单位", K::Text, 45},
    {"gg_name", "规格型号", K::Text, 90},      {"color_name", "批准文号", K::Text, 90},      {"ck_name", "所在仓库", K::Text, 90},
    {"kc_sl", "当前库存", K::Quantity, 70, true}, {"kc_zsl", "帐面库存(含未入库)", K::Quantity, 110, true},
    {"gl_kc", "结存数量", K::Quantity, 70, true},
};

// Wraps one value for the model. The QVariant is stored as it is, so a quantity stays a number
// instead of becoming text. The model takes ownership of the item in appendRow and deletes it on
// clear().
QStandardItem* cell(const QVariant& v)
{
    auto* item = new QStandardItem;
    item->setData(v, Qt::EditRole);
    item->setEditable(false);
    return item;
}

// A combo without a selection has index -1, which has no entry to read a code from, so the code
// "-1" is used instead.
QString warehouseOf(const QComboBox* box)
{
    return box->currentIndex() < 0 ? QStringLiteral("-1") : getComboSn(box, box->currentIndex());
}

}  // namespace

TF_kccx_Hd::TF_kccx_Hd(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_kccx_Hd"));
    setWindowTitle(QStringLiteral("库存核对"));
    resize(1000, 600);
    // Both repair dialogs are started through this function object, so a caller can replace exec()
    // with something that does not block.
    runModal = [](QDialog& d) { return d.exec(); };

    auto* notes = new QLabel(QStringLiteral("说明：\n下表中列出的是库存数量与进销存统计表中的结存数量不符的信息。\n"
                                            "出现库存数量不符的信息时，可以通过重新计算功能，重新计算进销存统计表的结存数量。\n"
                                            "重新计算后库存数量仍然不符时，可以使用库存同步功能进行库存调整。"),
                             this);
    btnJs = makeButton(this, "btnJs", QStringLiteral("重新计算"));
    btnTb = makeButton(this, "btnTb", QStringLiteral("库存同步"));
    btnExport = makeButton(this, "btnExport", QStringLiteral("导出"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    tKey = makeEdit(this, "tKey", 50, isSwallowedKey);
    comCk = makeCombo(this, "comCk");
    btnQuery = makeButton(this, "btnQuery", QStringLiteral("查询(F2)"));
    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {btnJs, btnTb, btnExport, btnExit})
        tools->addWidget(b);
    tools->addStretch(1);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("请输入商品名称或编号或规格颜色或仓库名称："), this));
    bar->addWidget(tKey, 1);
    bar->addWidget(new QLabel(QStringLiteral("当前仓库："), this));
    bar->addWidget(comCk);
    bar->addWidget(btnQuery);
    grid = new DataGrid(this);
    grid->setModel(&Q_GhsDjFk);
    setupGridColumns(grid, kColumns);
    grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(notes);
    layout->addLayout(bar);
    layout->addWidget(grid, 1);

    connect(btnQuery, &QPushButton::clicked, this, &TF_kccx_Hd::query);
    connect(btnJs, &QPushButton::clicked, this, &TF_kccx_Hd::btnJsClick);
    connect(btnTb, &QPushButton::clicked, this, &TF_kccx_Hd::btnTbClick);
    connect(btnExport, &QPushButton::clicked, this, &TF_kccx_Hd::exportGrid);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

// Each show event starts afresh: the keyword is cleared, the warehouses are loaded again and the
// list is queried.
void TF_kccx_Hd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_kccx_Hd::FormActivate()
{
    tKey->clear();
    tellDbErrors(this, [this] {
        fillOperatorWarehouses(comCk, QStringLiteral("所有仓库"));
        comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
    });
    // The kc_zsl column is shown or hidden by stockStepsSeparate(), read again on each activation
    // so that a changed setting takes effect.
    showGridColumn(grid, gridColumn(kColumns, "kc_zsl"), stockStepsSeparate());
    query();
}

void TF_kccx_Hd::query()
{
    // If the call throws, the assignment does not happen and m_rows keeps its earlier rows. The
    // grid is then rebuilt from those, so the two still agree.
    tellDbErrors(this, [this] { m_rows = stockMismatches(tKey->text(), warehouseOf(comCk)); });
    // clear() also drops the headers and sets the column count to zero. The count is put back even
    // for an empty result, and applyGridColumns below has to follow each refill.
    Q_GhsDjFk.clear();
    Q_GhsDjFk.setColumnCount(kColumns.size());
    // The nine cells must stand in the same order as kColumns, because the model is filled by
    // position.
    for (const StockMismatch& m : m_rows)
        Q_GhsDjFk.appendRow({cell(m.gSn), cell(m.gName), cell(m.dwName), cell(m.ggName), cell(m.colorName), cell(m.ckName),
                             cell(m.kcSl), cell(m.kcZsl), cell(m.glKc)});
    applyGridColumns(grid, &Q_GhsDjFk, kColumns);
    grid->refreshFooter();
}

void TF_kccx_Hd::btnJsClick()
{
    TF_Kccx_Js dialog(this);
    dialog.FormActivate();
    // The list is queried again whatever the dialog returned, so even a cancelled run ends with
    // current rows.
    runModal(dialog);
    query();
}

// Hands over every row of the last query, not just the selected one. A keyword typed since then
// has no effect until query() runs.
void TF_kccx_Hd::btnTbClick()
{
    if (m_rows.empty())
        return;
    std::vector<LedgerKey> listed;
    // The key takes the warehouse code, while the grid shows its name. Goods listed in two
    // warehouses give two keys with the same gSn.
    for (const StockMismatch& m : m_rows)
        listed.push_back({m.gSn, m.ckSn});
    TF_Kccx_Tb dialog(this);
    dialog.FormActivate(listed);
    runModal(dialog);
    query();
}

void TF_kccx_Hd::exportGrid()
{
    if (!m_rows.empty())
        grid->exportToExcel(windowTitle(), this);
}

TF_Kccx_Js::TF_Kccx_Js(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kccx_Js"));
    setWindowTitle(QStringLiteral("重新计算结存数据"));
    tdate1 = makeDateEdit(this, "tdate1", QDate::currentDate());
    comCk = makeCombo(this, "comCk");
    auto* form = new QGridLayout;
    addField(form, 0, 0, QStringLiteral("开始计算日期："), tdate1);
    addField(form, 1, 0, QStringLiteral("当前仓库："), comCk);
    auto* group = new QGroupBox(QStringLiteral("重新计算进销存统计说明"), this);
    auto* note = new QLabel(QStringLiteral("说明：\n1、期初、入库、出库、销售的合计数量与期末结存对不上时，需要重新计算。\n"
                                           "2、库存数量与商品资料中的库存数量不一致时，需要重新计算。\n"
                                           "3、重新计算从开始计算日期起重算每一笔进销存记录的结存。\n"
                                           "4、数据较多时，重新计算需要较长时间。\n"
                                           "5、重新计算会修改数据，并且不可恢复。计算前请做好备份。"),
                            group);
    note->setWordWrap(true);
    (new QVBoxLayout(group))->addWidget(note);
    form->addWidget(group, 2, 0, 1, 2);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Kccx_Js::FormActivate()
{
    const QDate today = QDate::currentDate();
    // Starts at the first day of the previous month. Going to day 1 before stepping back avoids
    // month-length trouble and crosses the year correctly: 10 January 2024 gives 1 December 2023.
    tdate1->setDate(QDate(today.year(), today.month(), 1).addMonths(-1));
    tellDbErrors(this, [this] {
        fillOperatorWarehouses(comCk, QStringLiteral("所有仓库"));
        comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
    });
}

bool TF_Kccx_Js::btnOKClick()
{
    // Declining closes the dialog as cancelled; nothing has been written by then.
    if (!Prompt::yesNoNoFirst(QStringLiteral("重新计算会修改期末结存及其他数据，\r\n\r\n并且不可恢复。现在是否重新计算？"),
                              Prompt::kInfoTitle, this)) {
        reject();
        return false;
    }
    // The progress box lives only inside the lambda. It is destroyed when the work ends or throws,
    // so it is gone before the completion message appears.
    const bool done = tellDbErrors(this, [this] {
        // One transaction: a stop rolls all of it back.
        ProgressBox box(this, QStringLiteral("正在重新计算库存…"), true);
        recomputeLedger(day(tdate1->date()), warehouseOf(comCk), box.progress());
    });
    // After an error neither accept() nor reject() is called, so the dialog stays open with its
    // date and warehouse for another try.
    if (!done)
        return false;
    Prompt::info(QStringLiteral("重新计算完成！"), Prompt::kSystemTitle, this);
    accept();
    return true;
}

TF_Kccx_Tb::TF_Kccx_Tb(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kccx_Tb"));
    setWindowTitle(QStringLiteral("库存同步"));
    comKctb = makeCombo(this, "comKctb");
    auto* form = new QGridLayout;
    addField(form, 0, 0, QStringLiteral("选择数据同步方式："), comKctb);
    auto* group = new QGroupBox(QStringLiteral("库存数据同步说明"), this);
    auto* note = new QLabel(QStringLiteral("说明：\n1、用结存数量替换库存数量：库存数量改为进销存统计表的结存数量。\n"
                                           "2、用库存数量替换结存数量：进销存统计表增加一笔同步记录，使结存数量等于库存数量。\n"
                                           "3、库存同步会修改数据，并且不可恢复。同步前请做好备份。"),
                            group);
    note->setWordWrap(true);
    (new QVBoxLayout(group))->addWidget(note);
    form->addWidget(group, 1, 0, 1, 2);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Kccx_Tb::FormActivate(const std::vector<LedgerKey>& listed)
{
    // Keeps its own copy of the keys for btnOKClick. The constructor leaves both this list and the
    // combo empty, so this method has to run before the dialog is shown.
    m_listed = listed;
    // Clearing first keeps a second activation from adding the choices twice.
    comKctb->clear();
    comKctb->addItems(stockSyncChoices());
    comKctb->setCurrentIndex(0);
}

bool TF_Kccx_Tb::btnOKClick()
{
    if (!Prompt::yesNoNoFirst(QStringLiteral("库存数据同步将修改商品的库存，\r\n\r\n并且不可恢复。现在是否同步？"), Prompt::kInfoTitle, this)) {
        reject();
        return false;
    }
    // The position in the combo is itself the sync mode, so the order of stockSyncChoices() must
    // match what syncStock expects.
    if (!tellDbErrors(this, [this] { syncStock(comKctb->currentIndex(), m_listed); }))
        return false;
    Prompt::info(QStringLiteral("同步完成！"), Prompt::kSystemTitle, this);
    accept();
    return true;
}
