/*
 * Fills and drives the parts that the purchase line editors have in common. showGoods puts the
 * goods row into the card and returns the figures a kind starts from; makePages builds the history
 * and quote pages, and showPages fills them for the goods at hand. Choosing a unit or
 * double-clicking a quote changes m_calc first and then calls showFigures, so the fields follow
 * the calculation. makePages must run before showPages, which uses the grid and tabs it creates.
 */
#include "purchase/purchaselinebase.h"

#include <QComboBox>
#include <QLabel>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>

#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/grid.h"
#include "purchase/purchaserules.h"

PurchaseLineBase::PurchaseLineBase(QWidget* parent) : LineEditor(parent) {}

PurchaseLineBase::GoodsFigures PurchaseLineBase::showGoods(const GoodsCard& card)
{
    const QString goods = handOff.goodsSn;
    QSqlQuery& q = openSelect(QStringLiteral("select g_sn,g_name,gg_name,color_name,g_sccs,g_bz,g_scjj,g_bzq,dw_name,%1 "
                                             "from jxc_goods where g_sn=?")
                                  .arg(purchasePriceColumn()),
                              {goods});
    GoodsFigures f;
    double lastPrice = 0;
    // Without a row the texts of the card stay as they were and the returned figures keep their
    // defaults, while the last price shows as 0 and the stock is still looked up.
    if (q.next()) {
        card.sn->setText(sqlText(q.value(0)));
        card.name->setText(sqlText(q.value(1)));
        card.ggName->setText(sqlText(q.value(2)));
        card.approval->setText(sqlText(q.value(3)));
        card.maker->setText(sqlText(q.value(4)));
        card.note->setText(sqlText(q.value(5)));
        lastPrice = q.value(6).toDouble();
        f.shelfLife = q.value(7).toInt();
        f.baseUnit = sqlText(q.value(8));
        f.price = q.value(9).toDouble();
    }
    q.finish();
    card.lastPrice->setText(formatJe(lastPrice) + QStringLiteral("元"));
    card.stock->setText(formatSl(getKcsl(handOff.ckSn, goods).toDouble()));
    return f;
}

void PurchaseLineBase::makePages(const QString& historyCaption, const QList<GridColumn>& historyColumns)
{
    pages = new QTabWidget(this);
    gridJhLs = new DataGrid(pages);
    gridJhLs->setObjectName(QStringLiteral("gridJhLs"));
    gridJhLs->setModel(&Q_JhLs);
    setupGridColumns(gridJhLs, historyColumns);
    pages->addTab(gridJhLs, historyCaption);
    gridBj = m_quotes.addTo(pages);
    connect(gridBj->view(), &QTableView::doubleClicked, this, [this](const QModelIndex& i) { quoteRowDoubleClick(i.row()); });
}

void PurchaseLineBase::showPages(const QString& sql, const QVariantList& params, const QList<GridColumn>& historyColumns)
{
    openQuery(Q_JhLs, sql, params);
    applyGridColumns(gridJhLs, &Q_JhLs, historyColumns);
    m_quotes.show(handOff.goodsSn, handOff.partnerSn);
    pages->setCurrentIndex(0);
}

void PurchaseLineBase::chooseUnit(int index)
{
    // A combo box without a selection has index -1, which names no unit.
    if (index < 0)
        return;
    comDw->setCurrentIndex(index);
    m_unitLabel->setText(comDw->itemText(index));
    m_calc.priceTaken(unitValue(purchasePriceColumn(), index));
    showFigures();
}

void PurchaseLineBase::quoteRowDoubleClick(int row)
{
    const std::optional<double> quoted = m_quotes.price(row);
    if (!quoted)
        return;
    comDw->setCurrentIndex(0);
    m_unitLabel->setText(comDw->itemText(0));
    // The quote counts as free of tax, so both prices are equal: a quote of 12.5 gives p 12.5, t 0
    // and pt 12.5.
    m_calc.p = *quoted;
    m_calc.t = 0;
    m_calc.pt = m_calc.p;
    m_calc.quantityChanged();
    showFigures();
}
