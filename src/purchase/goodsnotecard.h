#pragma once
#include <QGridLayout>
#include <QLabel>

#include "core/ui/valuelabels.h"
#include "platform/dialogkit.h"

// The goods card of the rejection and return-notice line editors: number, name, 规格, unit,
// approval number, stock, maker and note two to a row, then the last purchase price, which shows
// only to an operator who sees costs (it joins `costWidgets`). The editor keeps the labels under
// these names.
template <class Editor>
QGridLayout* layOutGoodsNoteCard(Editor* e, QList<QWidget*>& costWidgets)
{
    auto* g = new QGridLayout;
    e->lscjj = new QLabel(e);
    e->lscjj->setObjectName(QStringLiteral("lscjj"));
    addValueLabels(e, g, {
        {&e->lgsn, "lgsn", QStringLiteral("商品编号：")},
        {&e->lgname, "lgname", QStringLiteral("商品名称：")},
        {&e->lggg, "lggg", QStringLiteral("商品规格：")},
        {&e->ldw, "ldw", QStringLiteral("单        位：")},
        {&e->lzczh, "lzczh", QStringLiteral("批准文号：")},
        {&e->lkc, "lkc", QStringLiteral("当前库存：")},
        {&e->lsccs, "lsccs", QStringLiteral("生产厂商：")},
        {&e->lbz, "lbz", QStringLiteral("备        注：")},
    });
    costWidgets << addField(g, 4, 0, QStringLiteral("上次进价："), e->lscjj) << e->lscjj;
    return g;
}
