/*
 * Lets the operator search the goods, collect them in a basket and move the basket into a receipt.
 * The constructor lays out the search box, the two goods pages and the basket grid. After that
 * PurchasePicker drives the dialog through the overrides here: buildLists fills the page in front,
 * pickRefusal decides whether goods may be taken, and lineEditor or quickAdd leads to a basket
 * row. The copy functions then carry the basket over. The warehouse, supplier, receipt number and
 * date come from handOff, so it has to be filled before these run.
 */
#include "purchase/cgjh_add.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "purchase/cgjh_sele.h"
#include "purchase/purchaserules.h"

namespace {

// The lists show the goods most often bought first; more than this many are reached by searching.
constexpr int kListLimit = 1000;

}  // namespace

TF_Cgjh_Add::TF_Cgjh_Add(QWidget* parent) : PurchasePicker(parent)
{
    setObjectName(QStringLiteral("TF_Cgjh_Add"));
    setWindowTitle(QStringLiteral("增加商品(采购进货)"));

    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("输入商品编号或名称查询："), this));
    tkey = new QLineEdit(this);
    tkey->setObjectName(QStringLiteral("tkey"));
    installKeyFilter(tkey, isSwallowedKey);
    top->addWidget(tkey, 1);
    addListBoxes(top);
    outer->addLayout(top);

    outer->addWidget(makeGoodsPages(goodsColumns(), goods2Columns()), 3);
    gridGoods->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("合计："));
    gridGoods2->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("合计数量"));

    lmore = new QLabel(this);
    lmore->setStyleSheet(QStringLiteral("color:#c00000;"));
    outer->addWidget(lmore);

    auto* mid = new QHBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("加入所选商品"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    mid->addWidget(btnAdd);
    mid->addWidget(new QLabel(QStringLiteral("已选商品："), this));
    mid->addStretch();
    btnModi = new QPushButton(QStringLiteral("修改(F9)"), this);
    btnModi->setObjectName(QStringLiteral("btnModi"));
    btnDel = new QPushButton(QStringLiteral("删除(Del)"), this);
    btnDel->setObjectName(QStringLiteral("btnDel"));
    mid->addWidget(btnModi);
    mid->addWidget(btnDel);
    outer->addLayout(mid);

    outer->addWidget(makeBasketGrid(basketColumns()), 2);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnExit = new QPushButton(QStringLiteral("取消(Esc)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    bottom->addWidget(btnOK);
    bottom->addWidget(btnExit);
    outer->addLayout(bottom);
    // In a dialog Qt lets Enter press an auto-default button, so Enter in the search box would set
    // one off. The loop reaches the buttons that exist at this point, so a button created further
    // down would keep the default.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    connect(btnExit, &QPushButton::clicked, this, &TF_Cgjh_Add::reject);
    setOkCancelButtons(btnOK, btnExit);
    // F8 adds, F9 edits and Del deletes a basket row, wherever the focus is; Enter presses nothing.
    connectBasketButtons();
    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so both need the
    // empty action.
    bindKey(Qt::Key_Return, std::function<void()>{});
    bindKey(Qt::Key_Enter, std::function<void()>{});
    addBasketMenu();
}

// Nothing else here sets m_editor, which starts as null; the editor comes into being through
// keptEditor and is then used again.
LineEditor* TF_Cgjh_Add::lineEditor() { return keptEditor(m_editor); }

int TF_Cgjh_Add::copyToPending(const QString& jSn) { return copyBasket(jSn, true); }

QString TF_Cgjh_Add::copyToEntry(const QString& shown, const QString& date, int* copied) { return copyBasketToEntry(shown, date, copied); }

void TF_Cgjh_Add::buildLists()
{
    // The query runs for the page in front alone, so after a change of page the other list is
    // stale until buildLists runs again.
    const bool list = pages->currentIndex() == 1;
    const QString classSn = shownClass();  // null: every class
    // The same conditions are built twice, without and with the row limit: the first is for
    // counting the matches, the second for showing them. A new condition must go into both calls,
    // or the count no longer fits the list.
    const PickerQuery full = pickerGoodsQuery(chkCk->isChecked(), chkGhs->isChecked(), handOff.ckSn, handOff.partnerSn, classSn,
                                              tkey->text(), m_sortField, m_sortDesc, 0);
    const PickerQuery shown = pickerGoodsQuery(chkCk->isChecked(), chkGhs->isChecked(), handOff.ckSn, handOff.partnerSn, classSn,
                                               tkey->text(), m_sortField, m_sortDesc, kListLimit);
    m_mode = shown.mode;
    QSqlQueryModel& model = list ? Q_Goods2 : Q_Goods;
    DataGrid* grid = list ? gridGoods2 : gridGoods;
    openQuery(model, shown.sql, shown.params);
    applyGridColumns(grid, &model, list ? goods2Columns() : goodsColumns());
    // The count wraps the unlimited query as a subquery, so it needs that query's own parameters.
    // With 1340 matches the label names 1340 found and 1000 listed; with exactly 1000 it is
    // emptied and hidden.
    const int total = getSqlValue(QStringLiteral("select count(*) from (") + full.sql + QStringLiteral(") t"), full.params).toInt();
    lmore->setText(total > kListLimit ? QStringLiteral("共 %1 种商品，只列出最常进货的 %2 种，请输入查询条件。").arg(total).arg(kListLimit)
                                      : QString());
    lmore->setVisible(total > kListLimit);
}

QString TF_Cgjh_Add::pickRefusal(const QString& goods)
{
    // An empty text means the goods may be picked; a text is the reason for refusing them.
    return isGoodsPicked(goods, handOff.djh) ? pickedTwiceText() : QString();
}

bool TF_Cgjh_Add::quickAdd(const QString& goods)
{
    // The row goes to the basket with the receipt's date from the hand-off, and the answer is true
    // in every case.
    quickAddToBasket(goods, handOff.date);
    return true;
}
