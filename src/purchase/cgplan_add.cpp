/*
 * Builds a picker window with two goods lists above a basket and connects it to the purchase plan
 * rules. One PlanFamily, fixed at construction, decides tables, captions and checks. buildLists
 * turns the check boxes, class, search text and sort into one query. A pick is tested by
 * pickRefusal and reaches the basket through the line editor or quickAdd; copyToPending and
 * copyToEntry then move the basket into a document.
 */
#include "purchase/cgplan_add.h"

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
#include "purchase/cgplan_sele.h"

PlanPicker::PlanPicker(const PlanFamily& family, QWidget* parent) : PurchasePicker(parent), m_family(family)
{
    setObjectName(family.pickerName);
    setWindowTitle(family.pickerCaption);
    m_goodsColumn = gridColumn(goodsColumns(), "g_sn");
    m_showSortOrder = true;

    auto* body = new QVBoxLayout;
    QHBoxLayout* search = makeSearchRow(QStringLiteral("输入商品编号或名称查询："));
    addListBoxes(search);
    body->addLayout(search);
    // The lists may hold every goods: they read a page at a time and sort on the database.
    makeGoodsPages(goodsColumns(), goods2Columns(), GoodsLists::Paged);
    gridGoods->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("合计："));
    gridGoods2->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("合计数量"));
    body->addWidget(pages, 3);
    makeBasketGrid(basketColumns());
    gridBasket->setSummary(gridColumn(basketColumns(), "ts_sl"), DataGrid::SummaryKind::Sum);
    body->addWidget(gridBasket, 2);
    layOutBasketButtons(body);
    addBasketMenu();

}

LineEditor* PlanPicker::lineEditor()
{
    // Made on the first call and kept after that: FormActivate starts a new line with the quantity
    // the kept editor still holds, which a fresh editor for each pick would lose.
    if (!m_editor) {
        m_editor = new PurchaseLineEditor(m_family, this);
        m_editor->runModal = [this](QDialog& d) { return runModal(d); };
    }
    return m_editor;
}

void PlanPicker::buildLists()
{
    // Only the page in front is queried, so model, grid and column set must all be chosen by this
    // same index.
    const bool byClass = pages->currentIndex() == 1;
    const PlanPickerQuery q = planPickerQuery(m_family, chkCk->isChecked(), chkGhs->isChecked(), handOff.ckSn, handOff.partnerSn,
                                              shownClass(), tkey->text(), m_sortField, m_sortDesc);
    m_mode = q.mode;
    PagedQueryModel& m = byClass ? P_Goods2 : P_Goods;
    m.setQuery(q.select);
    applyGridColumns(byClass ? gridGoods2 : gridGoods, &m, byClass ? goods2Columns() : goodsColumns());
}

QString PlanPicker::pickRefusal(const QString& goods)
{
    // An empty string means the goods may be picked.
    return isPlanGoodsPicked(m_family, goods, handOff.djh) ? planPickedTwiceText() : QString();
}

bool PlanPicker::quickAdd(const QString& goods)
{
    quickAddPlanBasket(goods);
    return true;
}

int PlanPicker::copyToPending(const QString& djh) { return copyPlanBasket(m_family, djh); }

QString PlanPicker::copyToEntry(const QString& shown, const QString& date, int* copied)
{
    return copyPlanBasketToEntry(m_family, shown, date, copied);
}
