/*
 * Edits one return line, whether new in the basket, already there or already on a return.
 * FormActivate loads the goods, its price history and its batches, then fills m_v either from the
 * first batch or from the stored row. Every input changes m_v first, lets it recompute, and
 * showFigures writes the result back to the fields. On OK the values are checked, questions are
 * put to the clerk, and the line is written to the place handOff asks for. m_v is the state that
 * counts; the fields only mirror it, apart from the quantity, which is read from its field at the
 * end.
 */
#include "sales/xsth_sele.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/doc/approval.h"
#include "core/doc/gridcolumns.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ledger/tkc.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "sales/price.h"

namespace {

using K = GridColumn::Kind;

// Follows the order of the history query's select list in FormActivate.
const QList<GridColumn> kHistoryColumns = {
    {"ls_xsrq", "销售日期", K::Text, 80},   {"gl_djh", "单据号", K::Text, 110},    {"ls_dj", "销售单价", K::Amount, 70},
    {"ls_sl", "数量", K::Quantity, 60},     {"ls_zje", "总金额", K::Amount, 80},
};
const QList<GridColumn> kQuoteColumns = {
    {"kb_bjrq", "报价日期", K::Text, 90},   {"kb_bj", "报价", K::Amount, 80},      {"g_jj", "预设进价", K::Amount, 80},
    {"g_sj", "预设售价", K::Amount, 80},    {"u_name", "报价人", K::Text, 80},     {"kb_note", "备注", K::Text, 160},
};
// chooseBatch uses the positions in this list as model columns, so the order must agree with what
// xsthBatchesSql selects. The hidden g_lsj holds its place for the same reason.
const QList<GridColumn> kBatchColumns = {
    {"g_sn", "商品编号", K::Text, 75},      {"g_name", "商品名称", K::Text, 130},  {"t_sl", "库存数量", K::Quantity, 70},
    {"t_jhrq", "进货日期", K::Text, 80},    {"t_ph", "产品批号", K::Text, 80},     {"t_yxq", "有效期至", K::Text, 65},
    {"t_scrq", "生产日期", K::Text, 80},    {"t_mjph", "灭菌批号", K::Text, 80},   {"g_lsj", "g_lsj", K::Hidden},
};

// Return lines and basket rows: figures with the rate and total, the retail price, the net and
// tax amounts.
const LineColumns kLineColumns{.lineTable = QStringLiteral("jxc_xsthsp"), .linePrefix = QStringLiteral("th"),
                               .figures = LineFigure::Quantity | LineFigure::Price | LineFigure::Discount | LineFigure::Tax
                                          | LineFigure::Total | LineFigure::Batch | LineFigure::Unit,
                               .extra = {{QStringLiteral("th_lsj"), QStringLiteral("ts_lsj")},
                                         {QStringLiteral("th_je"), QStringLiteral("ts_je")},
                                         {QStringLiteral("th_taxje"), QStringLiteral("ts_taxje")}}};

QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setMinimumWidth(90);
    l->setStyleSheet(QStringLiteral("color:#00007f;"));
    return l;
}

CurrencyEdit* currencyEdit(QWidget* parent, const char* name)
{
    auto* e = new CurrencyEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// The grids are lists to choose from, so editing is off and a click selects the whole row. The
// columns are set here for the empty model and applied again in FormActivate after each query.
DataGrid* grid(QWidget* parent, const char* name, QSqlQueryModel* model, const QList<GridColumn>& columns)
{
    auto* g = new DataGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->setModel(model);
    g->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    setupGridColumns(g, columns);
    return g;
}

}  // namespace

TF_Xsth_Sele::TF_Xsth_Sele(QWidget* parent) : LineEditor(parent)
{
    setObjectName(QStringLiteral("TF_Xsth_Sele"));
    setWindowTitle(QStringLiteral("商品信息(销售退货)"));
    resize(780, 600);
    setEnterMovesFocus(true);

    auto* body = new QVBoxLayout;
    auto* info = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* ig = new QGridLayout(info);
    addField(ig, 0, 0, QStringLiteral("商品编号："), lgsn = valueLabel(info, "lgsn"));
    addField(ig, 0, 1, QStringLiteral("商品名称："), lgname = valueLabel(info, "lgname"));
    addField(ig, 1, 0, QStringLiteral("规格型号："), lggg = valueLabel(info, "lggg"));
    addField(ig, 1, 1, QStringLiteral("单        位："), ldw = valueLabel(info, "ldw"));
    addField(ig, 2, 0, QStringLiteral("生产厂商："), lsccs = valueLabel(info, "lsccs"));
    addField(ig, 2, 1, QStringLiteral("注册证号："), lcolor = valueLabel(info, "lcolor"));
    addField(ig, 3, 0, QStringLiteral("当前库存："), lkc = valueLabel(info, "lkc"));
    addField(ig, 3, 1, QStringLiteral("备        注："), lbz = valueLabel(info, "lbz"));
    body->addWidget(info);

    auto* input = new QGridLayout;
    tdj = currencyEdit(this, "tdj");
    btnPrice = makeButton(this, "btnPrice", QStringLiteral("..."));
    btnPrice->setMaximumWidth(28);
    tsl = currencyEdit(this, "tsl");
    tph = makeEdit(this, "tph", 64);
    // The batch numbers are read-only because they come from the batch list or the stored row,
    // never from typing.
    tph->setReadOnly(true);
    tmjph = makeEdit(this, "tmjph", 64);
    tmjph->setReadOnly(true);
    ttax = currencyEdit(this, "ttax");
    ttax->setDecimalPlaces(4);
    ttaxdj = currencyEdit(this, "ttaxdj");
    tlsj = currencyEdit(this, "tlsj");
    tlsj->setReadOnly(true);
    tdzl = currencyEdit(this, "tdzl");
    tdzl->setDecimalPlaces(4);
    tdzl->setReadOnly(true);
    comDw = makeCombo(this, "comDw");
    lzhj = valueLabel(this, "lzhj");
    lpckc = valueLabel(this, "lpckc");
    lyxq = valueLabel(this, "lyxq");
    lscrq = valueLabel(this, "lscrq");
    QWidget* priceRow = fieldRow(this, {tdj, new QLabel(QStringLiteral("元"), this), btnPrice});
    // Label and field go into the list together, so that FormActivate can hide both and no label
    // is left standing alone. The tax, unit and retail lists work the same way.
    m_priceWidgets << addField(input, 0, 0, QStringLiteral("退货单价："), priceRow) << priceRow;
    addField(input, 0, 1, QStringLiteral("数量："), tsl);
    addField(input, 0, 2, QStringLiteral("当前库存："), lpckc);
    addField(input, 1, 0, QStringLiteral("生产批号："), tph);
    addField(input, 1, 1, QStringLiteral("灭菌批号："), tmjph);
    addField(input, 1, 2, QStringLiteral("有效期至："), lyxq);
    QWidget* taxRow = fieldRow(this, {ttax, new QLabel(QStringLiteral("%"), this)});
    m_taxWidgets << addField(input, 2, 0, QStringLiteral("税率："), taxRow) << taxRow;
    m_taxWidgets << addField(input, 2, 1, QStringLiteral("含税价："), ttaxdj) << ttaxdj;
    addField(input, 2, 2, QStringLiteral("生产日期："), lscrq);
    m_unitWidgets << addField(input, 3, 0, QStringLiteral("单位："), comDw) << comDw;
    m_retailWidgets << addField(input, 3, 1, QStringLiteral("零售价："), tlsj) << tlsj;
    addField(input, 4, 0, QStringLiteral("打折率："), tdzl);
    m_priceWidgets << addField(input, 4, 1, QStringLiteral("折后价："), lzhj) << lzhj;
    body->addLayout(input);

    pages = new QTabWidget(this);
    gridLs = grid(pages, "gridLs", &Q_Ls, kHistoryColumns);
    pages->addTab(gridLs, QStringLiteral("客户消费该商品记录"));
    gridBj = grid(pages, "gridBj", &Q_Bj, kQuoteColumns);
    m_quotePage = gridBj;
    pages->addTab(gridBj, QStringLiteral("报价记录"));
    m_batchPage = new QWidget(pages);
    auto* bv = new QVBoxLayout(m_batchPage);
    auto* hint = new QLabel(QStringLiteral("通过点击列表可以选择不同的批次"), m_batchPage);
    hint->setStyleSheet(QStringLiteral("color:#c00000;"));
    bv->addWidget(hint);
    gridPc = grid(m_batchPage, "gridPc", &Q_Pc, kBatchColumns);
    bv->addWidget(gridPc);
    pages->addTab(m_batchPage, QStringLiteral("商品批次信息"));
    body->addWidget(pages, 1);

    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnOK, btnExit);

    connect(btnOK, &QPushButton::clicked, this, [this] { guarded([this] { btnOKClick(); }); });
    connect(btnPrice, &QPushButton::clicked, this, [this] { guarded([this] { btnPriceClick(); }); });
    // textEdited fires only for the user's typing, not for setValue. showFigures can therefore
    // write to these fields without starting the calculation again.
    connect(tdj, &QLineEdit::textEdited, this, [this] { typePrice(tdj->value()); });
    connect(ttax, &QLineEdit::textEdited, this, [this] { typeTaxRate(ttax->value()); });
    connect(ttaxdj, &QLineEdit::textEdited, this, [this] { typeTaxPrice(ttaxdj->value()); });
    // Price and tax figures are held per unit, so a new quantity needs no recalculation.
    connect(tsl, &QLineEdit::textEdited, this, [this] { m_v.quantity = tsl->value(); });
    // The price list writes into the price field; the figures follow it.
    connect(tdj, &QLineEdit::textChanged, this, [this] {
        // textChanged also fires for writes from code, so two tests filter it: typing is left to
        // the handler above, and a price equal to the one held is ignored. If m_v holds 10 and the
        // list writes 12, typePrice(12) runs; its own write of 12 then finds no difference and
        // stops.
        if (!tdj->hasFocus() && qAbs(tdj->value() - m_v.price) > 1e-9)
            typePrice(tdj->value());
    });
    // activated reports only the user's choice. chooseUnit can thus set the index itself without
    // being called again.
    connect(comDw, qOverload<int>(&QComboBox::activated), this, [this](int i) { guarded([this, i] { chooseUnit(i); }); });
    connect(gridPc->view(), &QTableView::clicked, this, [this](const QModelIndex& i) { guarded([this, i] { chooseBatch(i.row()); }); });
}

void TF_Xsth_Sele::showBatchStock(double stock)
{
    m_batchStock = stock;
    lpckc->setText(formatSl(stock));
}

// The field being typed in is skipped, because rewriting it would reformat the text and move the
// cursor under the clerk's hands. Called without a field, it refreshes everything. The discounted
// price is not stored in m_v but worked out from it each time.
void TF_Xsth_Sele::showFigures(QWidget* typing)
{
    if (typing != tdj)
        tdj->setValue(m_v.price);
    if (typing != tsl)
        tsl->setValue(m_v.quantity);
    if (typing != ttax)
        ttax->setValue(m_v.tax);
    if (typing != ttaxdj)
        ttaxdj->setValue(m_v.taxPrice);
    tdzl->setValue(m_v.discount);
    lzhj->setText(formatJe(xsthUnitAmounts(m_v).net));
    tlsj->setValue(m_v.retail);
    tph->setText(m_v.ph);
    tmjph->setText(m_v.mjph);
    lyxq->setText(m_v.yxq);
    lscrq->setText(m_v.scrq);
}

void TF_Xsth_Sele::FormActivate()
{
    const QString goods = handOff.goodsSn;
    // The units are loaded first, since chooseUnit and selectUnit pick from this list later on.
    setDwCombo(comDw, goods);
    QSqlQuery& q = openSelect(QStringLiteral("select g_sn,g_name,gg_name,dw_name,g_sccs,color_name,g_kc,g_bz from jxc_goods where g_sn=?"),
                              {goods});
    if (q.next()) {
        // Index 6, the stock, is missing from the pairs because it is a number and is formatted on
        // its own below.
        for (const auto& [label, i] : std::initializer_list<std::pair<QLabel*, int>>{
                 {lgsn, 0}, {lgname, 1}, {lggg, 2}, {ldw, 3}, {lsccs, 4}, {lcolor, 5}, {lbz, 7}})
            label->setText(sqlText(q.value(i)));
        lkc->setText(formatSl(q.value(6).toDouble()));
    }
    q.finish();

    // The customer's own sales of the goods with csActivate, else anybody's.
    QString history = QStringLiteral("select b.ls_xsrq,a.gl_djh,a.ls_dj,a.ls_sl,a.ls_zje from jxc_lsxssp a,jxc_lsxsd b "
                                     "where a.gl_djh=b.gl_djh and a.g_sn=?");
    // The values follow the placeholders in order: the goods first, then the customer if the
    // condition is added.
    QVariantList hp{goods};
    if (isTrue(csActivate)) {
        history += QStringLiteral(" and b.kh_sn=?");
        hp << handOff.partnerSn;
    }
    openQuery(Q_Ls, history + QStringLiteral(" order by a.id desc limit 10"), hp);
    applyGridColumns(gridLs, &Q_Ls, kHistoryColumns);
    openQuery(Q_Bj,
              QStringLiteral("select b.kb_bjrq,b.kb_bj,a.g_jj,a.g_sj,c.u_name,b.kb_note from jxc_goods a,jxc_khbj b,jxc_user c "
                             "where a.g_sn=b.g_sn and b.u_sn=c.u_sn and b.g_sn=? and b.kh_sn=? order by b.id limit 10"),
              {goods, handOff.partnerSn});
    applyGridColumns(gridBj, &Q_Bj, kQuoteColumns);
    // Without any quote for this customer and goods the page is hidden instead of standing empty.
    pages->setTabVisible(pages->indexOf(m_quotePage), Q_Bj.rowCount() > 0);
    QVariantList bp;
    openQuery(Q_Pc, xsthBatchesSql(goods, handOff.ckSn, handOff.partnerSn, &bp), bp);
    applyGridColumns(gridPc, &Q_Pc, kBatchColumns);
    pages->setCurrentWidget(m_batchPage);

    // Clears everything left from the line edited before, including the stored amounts in read.
    m_v = {};
    if (handOff.target == LineTarget::NewBasketRow) {
        // The rate is set before chooseBatch, which prices the line through chooseUnit and needs
        // it for the taxed price. Without batches, -1 leaves the batch fields empty and the
        // quantity 0.
        m_v.tax = csTax.toDouble();
        chooseBatch(Q_Pc.rowCount() > 0 ? 0 : -1);
        if (csXsdj == QLatin1String("1")) {
            // Has to come after chooseBatch, which has just set a price of its own; the other way
            // round the customer's price would be overwritten.
            m_v.price = getKhsj(handOff.partnerSn, goods).toDouble();
            m_v.priceChanged();
        }
    } else {
        loadRow();
    }
    // Needed for a stored row: loadRow fills m_v but does not write the figures to the fields.
    showFigures();

    setJeEdit(tdj);
    setJeEdit(ttaxdj);
    setJeEdit(tlsj);
    setSlEdit(tsl);
    for (QWidget* w : m_priceWidgets)
        w->setVisible(rightSj);
    // The price is locked only for a clerk who may see it but may not change it, that is rightSj
    // on and csXgdj off. Without rightSj the field is hidden anyway, so its state does not matter.
    tdj->setEnabled(!rightSj || isTrue(csXgdj));
    btnPrice->setEnabled(!rightSj || isTrue(csXgdj));
    const bool tax = isTrue(csHs);
    for (QWidget* w : m_taxWidgets)
        w->setVisible(tax);
    for (QWidget* w : m_unitWidgets)
        w->setVisible(isTrue(csFzdw));
    for (QWidget* w : m_retailWidgets)
        w->setVisible(isTrue(csLsj));
    // The quantity is what changes most often, so it is ready to be typed over.
    tsl->setFocus();
    tsl->selectAll();
}

void TF_Xsth_Sele::loadRow()
{
    const LineRow row = readEditedRow(kLineColumns);
    // If the row is gone, m_v stays as FormActivate reset it.
    if (!row.found)
        return;
    m_v.price = row.price;
    m_v.quantity = row.quantity;
    m_v.discount = row.discount;
    m_v.tax = row.tax;
    m_v.taxPrice = row.taxPrice;
    // The extra values follow the order of kLineColumns.extra: 0 is the retail price, 1 the net
    // amount, 2 the tax amount.
    m_v.retail = row.extra.value(0).toDouble();
    m_v.ph = row.ph;
    m_v.mjph = row.mjph;
    m_v.yxq = row.yxq;
    m_v.scrq = row.scrq;
    m_v.unit = row.unit;
    // Keeps the stored amounts per unit, together with the prices and unit they belong to. A
    // quantity of 4 with net 44, tax 6 and total 50 gives 11, 1.5 and 12.5. A quantity of
    // practically 0 would divide by zero, so read then stays unset; the absolute value lets
    // negative quantities through.
    if (std::abs(row.quantity) > 5e-7) {
        const double q = row.quantity;
        m_v.read = XsthLineValues::Read{.unit = row.unit, .price = row.price, .discount = row.discount, .tax = row.tax,
                                        .taxPrice = row.taxPrice, .total = row.total / q,
                                        .net = row.extra.value(1).toDouble() / q, .taxAmount = row.extra.value(2).toDouble() / q};
    }
    // Not chooseUnit, which would look the price up again and replace the stored one.
    selectUnit(m_v.unit);
    ldw->setText(m_v.unit);
    // The stock is looked up afresh for the row's batch number and expiry date in this warehouse,
    // as no batch has been chosen from the list.
    showBatchStock(getTkcsl(handOff.goodsSn, handOff.ckSn, m_v.ph, m_v.yxq));
}

// Takes over the batch in the given row; a row outside the list, such as -1, clears the batch
// instead. Either way the quantity starts again, at 1 or 0, and chooseUnit(0) resets the line to
// the first unit and its price.
void TF_Xsth_Sele::chooseBatch(int row)
{
    if (row < 0 || row >= Q_Pc.rowCount()) {
        m_v.ph.clear();
        m_v.mjph.clear();
        m_v.yxq.clear();
        m_v.scrq.clear();
        m_v.quantity = 0;
        showBatchStock(0);
    } else {
        // Finds the column by name in kBatchColumns and reads the edit role, so that the value is
        // the raw one and not its display format.
        auto v = [&](const char* field) { return Q_Pc.data(Q_Pc.index(row, gridColumn(kBatchColumns, field)), Qt::EditRole); };
        m_v.ph = sqlText(v("t_ph"));
        m_v.mjph = sqlText(v("t_mjph"));
        m_v.yxq = sqlText(v("t_yxq"));
        m_v.scrq = sqlText(v("t_scrq"));
        m_v.quantity = 1;
        showBatchStock(v("t_sl").toDouble());
    }
    chooseUnit(0);
}

// Selects the unit and prices the line for it. The index is held within the list: with 3 units, 5
// becomes 2 and -1 becomes 0. If the goods has no units in the list, the unit in m_v is kept and
// the price is still looked up, with the combo's index of -1.
void TF_Xsth_Sele::chooseUnit(int index)
{
    if (comDw->count() > 0) {
        comDw->setCurrentIndex(qBound(0, index, comDw->count() - 1));
        m_v.unit = comDw->currentText();
        ldw->setText(m_v.unit);
    }
    const XsthUnitPrice p = xsthUnitPrice(handOff.goodsSn, handOff.partnerSn, m_v.unit, comDw->currentIndex());
    m_v.price = p.price;
    m_v.retail = p.retail;
    // Must follow the new price and come before showFigures, or the taxed price on screen would
    // belong to the old one.
    m_v.priceChanged();
    showFigures();
}

void TF_Xsth_Sele::typePrice(double p)
{
    m_v.price = p;
    m_v.priceChanged();
    showFigures(tdj);
}

void TF_Xsth_Sele::typeTaxRate(double t)
{
    // A new rate is handled like a typed price, through priceChanged, whereas typing the taxed
    // price goes through taxPriceTyped.
    m_v.tax = t;
    m_v.priceChanged();
    showFigures(ttax);
}

void TF_Xsth_Sele::typeTaxPrice(double pt)
{
    m_v.taxPrice = pt;
    m_v.taxPriceTyped();
    showFigures(ttaxdj);
}

void TF_Xsth_Sele::btnPriceClick()
{
    tdj->setFocus();
    if (!m_price)
        m_price = new TF_Price(this);
    // The parameter tells the price dialog who is calling. It is cleared afterwards so that it
    // does not carry over to another dialog.
    handOff.dlgParam = QStringLiteral("xsth");
    m_price->setCaller(handOff.goodsSn, lgname->text(), tdj);
    runModal(*m_price);
    handOff.dlgParam.clear();
    // Takes the price over explicitly, because the textChanged handler ignores writes while the
    // field has the focus. If no other price was chosen, this only recalculates the same figures.
    typePrice(tdj->value());
}

XsthLineValues TF_Xsth_Sele::values() const
{
    // Works on a copy, so that asking for the values does not alter the editor's state. The
    // quantity comes from the field itself, which also covers changes that did not come from
    // typing.
    XsthLineValues v = m_v;
    v.quantity = tsl->value();
    return v;
}

bool TF_Xsth_Sele::btnOKClick()
{
    // Taken once, so that the values written are exactly those that were checked, even though
    // questions may be shown in between.
    const XsthLineValues v = values();
    const QString goods = handOff.goodsSn;
    // answering puts each question to the clerk and runs the check again with his answers in
    // r.answered.
    const DocOutcome check = answering([&](const ApprovalRequest& r) { return xsthLineCheck(goods, handOff.ckSn, v, r.answered); }, {},
                                       [this](const QString& question) { return Prompt::yesNo(question, Prompt::kInfoTitle, this); });
    if (check.result != DocResult::Done) {
        // Only a refusal needs a message. If the clerk said no to a question he already knows why,
        // so the dialog just stays open.
        if (check.result == DocResult::Refused)
            Prompt::info(check.message, Prompt::kSystemTitle, this);
        return false;
    }
    try {
        // Just one of the two functions applies, depending on where the line belongs. Both get the
        // same checked values.
        writeWhereAsked({.line = [&](qint64 id, const QString& pending) { writeXsthLine(id, goods, handOff.ckSn, v, pending); },
                         .basket = [&](qint64 id) { writeXsthBasketRow(id, goods, handOff.ckSn, v); }});
    } catch (const DbError& e) {
        // After a database error the dialog stays open with everything entered, so the clerk can
        // try again. accept() is reached only once the line has been written.
        Prompt::info(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    accept();
    return true;
}
