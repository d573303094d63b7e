/*
 * Edits one line of a purchase return: batch, unit, quantity, price and tax of a single goods.
 * FormActivate loads the goods, its batches in the warehouse and either defaults or the stored
 * row; after that, choosing a batch or unit and typing figures all work on m_calc, which
 * showFigures puts on screen. OK takes one snapshot through values(), has it checked against the
 * batch stock and writes it to the line or basket row named by the hand-off. The dialog is reused,
 * so each activation has to set this state anew.
 */
#include "purchase/cgth_sele.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/doc/gridcolumns.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/valuelabels.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "purchase/cgthrules.h"

namespace {

using K = GridColumn::Kind;

// chooseBatch uses a field's place in this list as its column in Q_Tkcpc, so the order must equal
// that of the select in FormActivate. Swapping two entries here alone would put one field's value
// into another.
const QList<GridColumn> kBatchColumns = {
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 140},
    {"t_sl", "库存数量", K::Quantity, 80},  {"t_jhrq", "进货日期", K::Text, 85},
    {"t_ph", "产品批号", K::Text, 90},      {"t_yxq", "有效期至", K::Text, 70},
    {"t_scrq", "生产日期", K::Text, 85},    {"t_mjph", "灭菌批号", K::Text, 90},
};


// Return lines and basket rows keep every figure of the line.
const LineColumns kLineColumns{.lineTable = QStringLiteral("jxc_thsp"), .linePrefix = QStringLiteral("th"),
                               .figures = LineFigure::Quantity | LineFigure::Price | LineFigure::Discount | LineFigure::Tax
                                          | LineFigure::Total | LineFigure::Batch | LineFigure::Unit};

QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setMinimumWidth(90);
    l->setStyleSheet(QStringLiteral("color:#00007f;"));
    return l;
}

}  // namespace

TF_Cgth_Sele::TF_Cgth_Sele(QWidget* parent) : LineEditor(parent)
{
    setObjectName(QStringLiteral("TF_Cgth_Sele"));
    setWindowTitle(QStringLiteral("商品信息(采购退货)"));
    resize(760, 560);
    setEnterMovesFocus(true);

    auto* body = new QVBoxLayout;
    auto* goods = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* g = new QGridLayout(goods);
    addValueLabels(goods, g, {
        {&lgsn, "lgsn", QStringLiteral("商品编号：")},
        {&lgname, "lgname", QStringLiteral("商品名称：")},
        {&lggg, "lggg", QStringLiteral("商品规格：")},
        {&ldw, "ldw", QStringLiteral("单位：")},
        {&lzczh, "lzczh", QStringLiteral("注册证号：")},
        {&lkc, "lkc", QStringLiteral("当前库存：")},
        {&lbz, "lbz", QStringLiteral("备注：")},
        {&lsccs, "lsccs", QStringLiteral("生产厂商：")},
    });
    body->addWidget(goods);

    auto* input = new QGridLayout;
    tdj = new CurrencyEdit(this);
    tdj->setObjectName(QStringLiteral("tdj"));
    tsl = new CurrencyEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    tph = makeEdit(this, "tph", 64, isSwallowedKey);
    tmjph = makeEdit(this, "tmjph", 64, isSwallowedKey);
    ttax = makeEdit(this, "ttax", 8);
    ttaxdj = new CurrencyEdit(this);
    ttaxdj->setObjectName(QStringLiteral("ttaxdj"));
    comDw = makeCombo(this, "comDw");
    lpckc = valueLabel(this, "lpckc");
    lyxq = valueLabel(this, "lyxq");
    lscrq = valueLabel(this, "lscrq");
    // Label and field go into the same list, so that FormActivate hides or shows them together;
    // the tax and unit fields below work alike.
    m_priceWidgets << addField(input, 0, 0, QStringLiteral("退货单价："), tdj) << tdj;
    addField(input, 0, 1, QStringLiteral("数量："), tsl);
    addField(input, 0, 2, QStringLiteral("当前库存："), lpckc);
    addField(input, 1, 0, QStringLiteral("生产批号："), tph);
    addField(input, 1, 1, QStringLiteral("灭菌批号："), tmjph);
    addField(input, 1, 2, QStringLiteral("有效期至："), lyxq);
    m_taxWidgets << addField(input, 2, 0, QStringLiteral("税率 %："), ttax) << ttax;
    m_taxWidgets << addField(input, 2, 1, QStringLiteral("含税单价："), ttaxdj) << ttaxdj;
    addField(input, 2, 2, QStringLiteral("生产日期："), lscrq);
    m_unitWidgets << addField(input, 3, 0, QStringLiteral("单位："), comDw) << comDw;
    body->addLayout(input);

    pages = new QTabWidget(this);
    auto* batchPage = new QWidget(pages);
    auto* bv = new QVBoxLayout(batchPage);
    gridPc = new DataGrid(batchPage);
    gridPc->setObjectName(QStringLiteral("gridPc"));
    gridPc->setModel(&Q_Tkcpc);
    gridPc->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridPc->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridPc->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    setupGridColumns(gridPc, kBatchColumns);
    bv->addWidget(gridPc);
    auto* hint = new QLabel(QStringLiteral("通过点击列表可以选择不同的批次"), batchPage);
    hint->setStyleSheet(QStringLiteral("color:#c00000;"));
    bv->addWidget(hint);
    pages->addTab(batchPage, QStringLiteral("商品批次信息"));
    gridBj = m_quotes.addTo(pages, true);
    body->addWidget(pages, 1);

    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnOK, btnExit);

    connect(btnOK, &QPushButton::clicked, this, [this] { guarded([this] { btnOKClick(); }); });
    bindFigures({.price = tdj, .quantity = tsl, .tax = ttax, .taxPrice = ttaxdj});
    // activated fires only on the user's choice, not on setCurrentIndex, so chooseUnit can set the
    // combo itself without being called again.
    connect(comDw, qOverload<int>(&QComboBox::activated), this, [this](int i) { guarded([this, i] { chooseUnit(i); }); });
    connect(gridPc->view(), &QTableView::clicked, this, [this](const QModelIndex& i) { guarded([this, i] { chooseBatch(i.row()); }); });
}

// Keeps the number and its label in step. The unrounded m_batchStock is what the check on OK
// compares with, not the formatted text.
void TF_Cgth_Sele::showBatchStock(double stock)
{
    m_batchStock = stock;
    lpckc->setText(formatSl(stock));
}

void TF_Cgth_Sele::FormActivate()
{
    const QString goods = handOff.goodsSn;
    setDwCombo(comDw, goods);
    QSqlQuery& q = openSelect(QStringLiteral("select g_sn,g_name,gg_name,dw_name,color_name,g_kc,g_bz,g_sccs from jxc_goods where g_sn=?"),
                              {goods});
    if (q.next()) {
        for (const auto& [label, i] : std::initializer_list<std::pair<QLabel*, int>>{{lgsn, 0}, {lgname, 1}, {lggg, 2}, {ldw, 3}, {lzczh, 4}, {lbz, 6}, {lsccs, 7}})
            label->setText(sqlText(q.value(i)));
        lkc->setText(formatSl(q.value(5).toDouble()));
    }
    q.finish();
    // Drops the figures of the line edited before; the price starts from the first unit's purchase
    // price and the batch stock from 0 until a batch or a stored row supplies them.
    m_calc = {};
    m_calc.p = unitValue(purchasePriceColumn(), 0);
    showBatchStock(0);

    // Only batches with stock left in the hand-off's warehouse, the latest id first, so row 0,
    // proposed for a new line, is the batch entered last.
    openQuery(Q_Tkcpc,
              QStringLiteral("select a.g_sn,b.g_name,a.t_sl,a.t_jhrq,a.t_ph,a.t_yxq,a.t_scrq,a.t_mjph from jxc_tkc a,jxc_goods b "
                             "where a.g_sn=b.g_sn and a.t_sl>0 and a.g_sn=? and a.ck_sn=? order by a.id desc"),
              {goods, handOff.ckSn});
    applyGridColumns(gridPc, &Q_Tkcpc, kBatchColumns);
    m_quotes.show(goods, handOff.partnerSn);
    pages->setCurrentIndex(0);
    tsl->setFocus();

    // A new row starts from the first unit, the default tax rate (0 when csTax is no number) and
    // the first batch, whose choice also takes the price. With no batch in stock, chooseBatch(0)
    // finds no row and leaves batch and quantity empty.
    if (handOff.target == LineTarget::NewBasketRow) {
        comDw->setCurrentIndex(comDw->count() > 0 ? 0 : -1);
        m_calc.t = csTax.toDouble();
        chooseBatch(0);
    } else {
        // An existing line or basket row brings its own batch, which need not be in the grid: a
        // batch sold out since is not listed there but still shows here. Its stock is therefore
        // asked for by batch number and expiry instead of being read from the grid.
        const LineRow row = readEditedRow(kLineColumns);
        if (row.found) {
            takeFigures(row);
            tph->setText(row.ph);
            tmjph->setText(row.mjph);
            selectUnit(row.unit);
            ldw->setText(row.unit);
        }
        m_yxq = row.yxq;
        m_scrq = row.scrq;
        lyxq->setText(m_yxq);
        lscrq->setText(m_scrq);
        if (row.found)
            showBatchStock(returnBatchStock(handOff.goodsSn, handOff.ckSn, tph->text(), m_yxq));
    }
    m_calc.taxChanged();
    showFigures();

    for (QWidget* w : m_priceWidgets)
        w->setVisible(rightCbj);
    // The batch list and the quotes share one tab widget, so without rightCbj both disappear, and
    // the batch is then the one already filled in or typed.
    pages->setVisible(rightCbj);
    const bool tax = isPriceVisible(csHs, QStringLiteral("cj"));
    for (QWidget* w : m_taxWidgets)
        w->setVisible(tax);
    // Hiding the unit fields does not clear them: values() still takes the unit from comDw.
    const bool units = isTrue(csFzdw);
    for (QWidget* w : m_unitWidgets)
        w->setVisible(units);
}

// Takes over a batch and starts the line afresh with it: quantity goes back to 1 and the unit to
// the first. With 5 typed in the second unit, a click on another batch leaves 1 in the first unit
// at that unit's price. A row outside the grid, such as 0 in an empty one, clears the batch and
// sets quantity and stock to 0.
void TF_Cgth_Sele::chooseBatch(int row)
{
    if (row < 0 || row >= Q_Tkcpc.rowCount()) {
        tph->clear();
        tmjph->clear();
        m_yxq.clear();
        m_scrq.clear();
        m_calc.q = 0;
        showBatchStock(0);
    } else {
        auto v = [&](const char* field) { return Q_Tkcpc.data(Q_Tkcpc.index(row, gridColumn(kBatchColumns, field)), Qt::EditRole); };
        tph->setText(sqlText(v("t_ph")));
        tmjph->setText(sqlText(v("t_mjph")));
        m_yxq = sqlText(v("t_yxq"));
        m_scrq = sqlText(v("t_scrq"));
        m_calc.q = 1;
        showBatchStock(v("t_sl").toDouble());
    }
    lyxq->setText(m_yxq);
    lscrq->setText(m_scrq);
    chooseUnit(comDw->count() > 0 ? 0 : -1);
}

// Takes the purchase price of the chosen unit, replacing a typed one. With -1, when the goods has
// no units, combo and label stay as they are but the price is still taken and the figures shown.
void TF_Cgth_Sele::chooseUnit(int index)
{
    if (index >= 0) {
        comDw->setCurrentIndex(index);
        ldw->setText(comDw->itemText(index));
    }
    m_calc.priceTaken(unitValue(purchasePriceColumn(), index));
    showFigures();
}

LineValues TF_Cgth_Sele::values() const
{
    LineValues v;
    v.unit = comDw->currentText();
    v.calc = m_calc;
    // No discount field is bound in this dialog, so the line is written with factor 1, that is at
    // full price.
    v.calc.d = 1;
    v.ph = tph->text();
    v.mjph = tmjph->text();
    // Expiry and production date come from the members set along with the batch; their labels only
    // display them.
    v.yxq = m_yxq;
    v.scrq = m_scrq;
    return v;
}

bool TF_Cgth_Sele::btnOKClick()
{
    // One snapshot serves both the check and the write, so what is stored is exactly what was
    // checked.
    const LineValues v = values();
    const QString goods = handOff.goodsSn;
    // The rule may refuse or ask; questions already answered with yes come back to it in `agreed`.
    // A refusal or a no returns false with nothing written and the dialog still open.
    if (!settleRule([&](const QStringList& agreed) { return returnLineCheck(goods, handOff.ckSn, v, m_batchStock, agreed); },
                    [this](const QString& q) { return Prompt::yesNo(q, Prompt::kInfoTitle, this); },
                    [this](const QString& t) { Prompt::info(t, Prompt::kSystemTitle, this); }))
        return false;
    // The hand-off decides which of the two writers runs. accept follows the write, so when a
    // writer throws, the dialog stays open with the figures as typed.
    writeWhereAsked({.line = [&](qint64 id, const QString& pending) { writeReturnLine(id, goods, v, pending); },
                     .basket = [&](qint64 id) { writeReturnBasketRow(id, goods, v); }});
    accept();
    return true;
}
