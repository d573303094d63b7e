/*
 * Edits one goods line, either a basket row or a stored line of the document kind. Activation
 * loads the goods, the price or the existing row, and the lists of batches, earlier documents and
 * quotes. From then on each change reads the fields into a SaleLineValues, derives the dependent
 * figures and shows them again, with m_loading keeping the handlers quiet meanwhile. Picking a
 * unit, batch, earlier document or quote feeds the same path. OK checks the values against the
 * sale rules, writes them where handOff.target points, and closes.
 */
#include "sales/spxs_sele.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/doc/gridcolumns.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "sales/price.h"

namespace {

using K = GridColumn::Kind;

using S = GridColumn::Shown;

// cell() turns a select name into its position in this list and reads the model there, so the list
// must keep the order of the history select in FormActivate.
const QList<GridColumn> kHistoryColumns = {
    {"ls_xsrq", "销售日期", K::Text, 80},   {"gl_djh", "单据号", K::Text, 110},    {"ls_dj", "销售单价", K::Amount, 70},
    {"ls_sl", "数量", K::Quantity, 60},     {"ls_zje", "总金额", K::Amount, 80},   {"g_lsj", "ls_lsj", K::Hidden},
};
// Same order as the quote select. The hidden g_lsj is there for quoteRowDoubleClick, which copies
// it into the retail price.
const QList<GridColumn> kQuoteColumns = {
    {"kb_bjrq", "报价日期", K::Text, 80},   {"kb_bj", "报价", K::Amount, 70},      {"g_jj", "预设进价", K::Amount, 70},
    {"g_sj", "预设售价", K::Amount, 70, S::SalePrice},   {"u_name", "报价人", K::Text, 70},
    {"kb_note", "备注", K::Text, 160},      {"g_lsj", "g_lsj", K::Hidden},
};
// Same order as the batch select. t_mjph and g_lsj are hidden from the grid but read by
// chooseBatch, so they cannot be dropped.
const QList<GridColumn> kBatchColumns = {
    {"g_sn", "商品编号", K::Text, 75},      {"g_name", "商品名称", K::Text, 130},  {"t_ph", "产品批号", K::Text, 80},
    {"t_yxq", "有效期至", K::Text, 65},     {"t_jhrq", "进货日期", K::Text, 80},   {"t_sl", "库存数量", K::Quantity, 70, true},
    {"t_scrq", "生产日期", K::Text, 80},    {"t_mjph", "t_mjph", K::Hidden},       {"g_lsj", "g_lsj", K::Hidden},
};

// Sale lines and basket rows: figures without the total, and the retail price and prescription buyer.
const LineColumns kLineColumns{.lineTable = QStringLiteral("jxc_lsxssp"), .linePrefix = QStringLiteral("ls"),
                               .figures = LineFigure::Quantity | LineFigure::Price | LineFigure::Discount | LineFigure::Tax
                                          | LineFigure::Batch | LineFigure::Unit,
                               .extra = {{QStringLiteral("ls_lsj"), QStringLiteral("ts_lsj")},
                                         {QStringLiteral("ls_xm"), QStringLiteral("ts_xm")},
                                         {QStringLiteral("ls_cardno"), QStringLiteral("ts_cardno")}}};

QLabel* valueLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(120);
    return l;
}

// The cell of `row` in the column of select name `field`.
QVariant cell(const QSqlQueryModel& m, const QList<GridColumn>& columns, int row, const QString& field)
{
    return m.data(m.index(row, gridColumn(columns, field)), Qt::EditRole);
}

}  // namespace

TF_Spxs_Sele::TF_Spxs_Sele(QWidget* parent) : TF_Spxs_Sele(spxsKind(), parent) {}

// The kind is held by reference and must outlive the dialog. Its line and header tables decide
// which stored lines and which history the editor reads.
TF_Spxs_Sele::TF_Spxs_Sele(const DocKind& kind, QWidget* parent) : LineEditor(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("TF_") + kind.entryTag.left(1).toUpper() + kind.entryTag.mid(1) + QStringLiteral("_Sele"));
    setWindowTitle(QStringLiteral("商品信息(%1)").arg(kind.prefix == QLatin1String("XD") ? kind.docWord : QStringLiteral("商品销售")));
    setEnterMovesFocus(true);
    auto* body = new QVBoxLayout;
    auto* g = new QGridLayout;
    int r = 0;
    addField(g, r, 0, QStringLiteral("商品编号："), lgsn = valueLabel(this));
    addField(g, r++, 1, QStringLiteral("商品名称："), lgname = valueLabel(this));
    addField(g, r, 0, QStringLiteral("规格型号："), lggg = valueLabel(this));
    addField(g, r++, 1, QStringLiteral("生产厂商："), lsccs = valueLabel(this));
    addField(g, r, 0, QStringLiteral("批准文号："), lcolor = valueLabel(this));
    addField(g, r++, 1, QStringLiteral("当前库存："), lkc = valueLabel(this));
    addField(g, r++, 0, QStringLiteral("备注："), lbz = valueLabel(this), 3);

    comDw = makeCombo(this, "comDw");
    addField(g, r, 0, QStringLiteral("单位："), comDw);
    tlsj = new CurrencyEdit(this);
    tlsj->setObjectName(QStringLiteral("tlsj"));
    // The retail price is not typed; it follows the goods, the unit, the batch or the row picked
    // from a list.
    tlsj->setReadOnly(true);
    addField(g, r++, 1, QStringLiteral("零售价："), tlsj);
    tgsj = new CurrencyEdit(this);
    tgsj->setObjectName(QStringLiteral("tgsj"));
    btnPrice = makeButton(this, "btnPrice", QStringLiteral("…"));
    addField(g, r, 0, QStringLiteral("参考售价："), fieldRow(this, {tgsj, btnPrice}));
    tdzl = new CurrencyEdit(this);
    tdzl->setObjectName(QStringLiteral("tdzl"));
    addField(g, r++, 1, QStringLiteral("打折率："), tdzl);
    lzhj = valueLabel(this);
    addField(g, r, 0, QStringLiteral("折后价："), lzhj);
    ttax = new CurrencyEdit(this);
    ttax->setObjectName(QStringLiteral("ttax"));
    addField(g, r++, 1, QStringLiteral("税率(%)："), ttax);
    ttaxdj = new CurrencyEdit(this);
    ttaxdj->setObjectName(QStringLiteral("ttaxdj"));
    addField(g, r, 0, QStringLiteral("含税单价："), ttaxdj);
    tsl = new CurrencyEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    addField(g, r++, 1, QStringLiteral("数量："), tsl);
    tzje = new CurrencyEdit(this);
    tzje->setObjectName(QStringLiteral("tzje"));
    addField(g, r++, 0, QStringLiteral("总计："), tzje);
    tph = makeEdit(this, "tph", 32);
    addField(g, r, 0, QStringLiteral("产品批号："), tph);
    tyxq = makeEdit(this, "tyxq", 7);
    // Expiry, production date and sterilisation batch are filled from the batch list or the edited
    // row, while the batch number itself can be typed.
    tyxq->setReadOnly(true);
    addField(g, r++, 1, QStringLiteral("有效期至："), tyxq);
    tscrq = makeEdit(this, "tscrq", 10);
    tscrq->setReadOnly(true);
    addField(g, r, 0, QStringLiteral("生产日期："), tscrq);
    tmjph = makeEdit(this, "tmjph", 32);
    tmjph->setReadOnly(true);
    addField(g, r++, 1, QStringLiteral("灭菌批号："), tmjph);
    ltkc = valueLabel(this);
    addField(g, r++, 0, QStringLiteral("批次库存："), ltkc);
    txm = makeEdit(this, "txm", 16);
    tcardno = makeEdit(this, "tcardno", 32);
    // Labels are collected together with their edits so that FormActivate can show or hide the
    // buyer fields as a whole.
    m_buyerWidgets << addField(g, r, 0, QStringLiteral("购买人姓名："), txm) << txm;
    m_buyerWidgets << addField(g, r++, 1, QStringLiteral("身份证号码："), tcardno) << tcardno;
    body->addLayout(g);

    pages = new QTabWidget(this);
    gridTkc = new DataGrid(pages);
    gridTkc->setObjectName(QStringLiteral("gridTkc"));
    gridTkc->setModel(&Q_Tkc);
    setupGridColumns(gridTkc, kBatchColumns);
    pages->addTab(gridTkc, QStringLiteral("商品批次信息"));
    gridLs = new DataGrid(pages);
    gridLs->setObjectName(QStringLiteral("gridLs"));
    gridLs->setModel(&Q_Ls);
    setupGridColumns(gridLs, kHistoryColumns);
    pages->addTab(gridLs, QStringLiteral("客户消费该商品记录"));
    gridBj = new DataGrid(pages);
    gridBj->setObjectName(QStringLiteral("gridBj"));
    gridBj->setModel(&Q_Bj);
    setupGridColumns(gridBj, kQuoteColumns);
    pages->addTab(gridBj, QStringLiteral("报价记录"));
    body->addWidget(pages, 1);
    auto* hint = new QLabel(QStringLiteral("通过点击列表可以选择不同的批次"), this);

    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnOK, btnExit, hint);
    resize(760, 640);

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnPrice, &QPushButton::clicked, this, [this] { btnPriceClick(); });
    // activated fires only when the user picks an entry, not on setCurrentIndex. The code can
    // therefore reset the unit without a new price lookup, and chooseBatch has to call chooseUnit
    // itself when it wants one.
    connect(comDw, &QComboBox::activated, this, [this](int i) { chooseUnit(i); });
    connect(gridTkc->view(), &QTableView::clicked, this, [this](const QModelIndex& i) { chooseBatch(i.row()); });
    connect(gridLs->view(), &QTableView::doubleClicked, this, [this](const QModelIndex& i) { historyRowDoubleClick(i.row()); });
    connect(gridBj->view(), &QTableView::doubleClicked, this, [this](const QModelIndex& i) { quoteRowDoubleClick(i.row()); });
    // editingFinished comes on Enter or when the field loses focus, so the figures are derived
    // once per entry and not at each keystroke.
    for (CurrencyEdit* e : {tgsj, tdzl, ttax})
        connect(e, &QLineEdit::editingFinished, this, [this] { priceChanged(); });
    connect(tsl, &QLineEdit::editingFinished, this, [this] { quantityChanged(); });
    connect(tzje, &QLineEdit::editingFinished, this, [this] { totalTyped(); });
    // A typed taxed price leads back to the untaxed one. It then goes through quantityChanged and
    // not priceChanged, so the taxed price stays as typed instead of being derived again.
    connect(ttaxdj, &QLineEdit::editingFinished, this, [this] {
        if (m_loading)
            return;
        const double tax = ttax->value();
        // With a tax of 13 percent a taxed price of 113 gives 113 / 1.13 = 100. At a tax of 0 both
        // prices are equal.
        tgsj->setValue(tax > 0 ? ttaxdj->value() / (tax / 100 + 1) : ttaxdj->value());
        quantityChanged();
    });
}

// The column of jxc_goods that holds the price for this customer. It is placed into SQL text as a
// name, since a column name cannot be a bound value.
QString TF_Spxs_Sele::priceColumn() const { return salePriceColumn(handOff.partnerSn); }

// Takes a snapshot of all fields, including those hidden from the operator. The unit is read first
// because the factor is looked up from it.
SaleLineValues TF_Spxs_Sele::values() const
{
    SaleLineValues v;
    v.unit = comDw->currentText();
    v.factor = unitFactor(v.unit);
    v.price = tgsj->value();
    v.dzl = tdzl->value();
    v.tax = ttax->value();
    v.taxdj = ttaxdj->value();
    v.sl = tsl->value();
    v.total = tzje->value();
    v.lsj = tlsj->value();
    v.ph = tph->text();
    v.yxq = tyxq->text();
    v.scrq = tscrq->text();
    v.mjph = tmjph->text();
    v.xm = txm->text();
    v.cardno = tcardno->text();
    return v;
}

// Writes back only the figures; unit, batch, retail price and buyer are left alone. The discounted
// price is display only: a price of 100 at a rate of 0.9 shows 90. m_loading is set around the
// updates because the change handlers return at once while it is true.
void TF_Spxs_Sele::showValues(const SaleLineValues& v)
{
    m_loading = true;
    tgsj->setValue(v.price);
    tdzl->setValue(v.dzl);
    ttax->setValue(v.tax);
    ttaxdj->setValue(v.taxdj);
    tsl->setValue(v.sl);
    tzje->setValue(v.total);
    lzhj->setText(formatJe(v.price * v.dzl));
    m_loading = false;
}

// Prepares the kept dialog for the line named by handOff. The order matters: goods data and units
// first, then the values of the row, then the lists, and last the default batch of a new row,
// which needs the batch list to be open.
void TF_Spxs_Sele::FormActivate()
{
    const QString g = handOff.goodsSn;
    for (CurrencyEdit* e : {tgsj, ttaxdj, tzje, tlsj})
        setJeEdit(e);
    setSlEdit(tsl);
    for (CurrencyEdit* e : {tgsj, tsl, ttaxdj, tzje, ttax})
        e->setMaxInputLength(9);
    // Four characters are enough for a rate such as 0.85.
    tdzl->setMaxInputLength(4);
    ttax->setDecimalPlaces(4);
    bool prescription = false;
    {
        // openSelect returns a reference to a query, so the reading is kept in its own scope and
        // finished before the next select is opened.
        QSqlQuery& q = openSelect(QStringLiteral("select g_name,gg_name,g_sccs,color_name,g_bz,g_kc,g_iscf from jxc_goods where g_sn=?"), {g});
        if (q.next()) {
            lgname->setText(sqlText(q.value(0)));
            lggg->setText(sqlText(q.value(1)));
            lsccs->setText(sqlText(q.value(2)));
            lcolor->setText(sqlText(q.value(3)));
            lbz->setText(sqlText(q.value(4)));
            lkc->setText(formatSl(q.value(5).toDouble()));
            // A null flag counts as no prescription, any value other than 0 as one.
            prescription = !q.value(6).isNull() && q.value(6).toInt() != 0;
        }
        q.finish();
    }
    lgsn->setText(g);
    setDwCombo(comDw, g);
    // The buyer is asked for only when csBarcode is on and the goods need a prescription. Hidden
    // fields keep their text and still go into values().
    for (QWidget* w : m_buyerWidgets)
        w->setVisible(isTrue(csBarcode) && prescription);

    SaleLineValues v;
    // True only for a new basket row; the other targets load an existing row. The local name hides
    // the method newRow(), which btnOKClick uses.
    const bool newRow = handOff.target == LineTarget::NewBasketRow;
    if (newRow) {
        QSqlQuery& q = openSelect(QStringLiteral("select %1, g_lsj, dw_name from jxc_goods where g_sn=?").arg(priceColumn()), {g});
        if (q.next()) {
            v.price = q.value(0).toDouble();
            v.lsj = q.value(1).toDouble();
            v.unit = sqlText(q.value(2));
        }
        q.finish();
        // A new row starts with the default tax. Rate and quantity are not set here and keep what
        // SaleLineValues starts with.
        v.tax = csTax.toDouble();
        if (buyerName && buyerCardNo) {
            // The buyer entered for the previous line is offered again, so several goods for one
            // person need it typed once.
            v.xm = *buyerName;
            v.cardno = *buyerCardNo;
        }
        // With csXsdj at 1 the price from getKhsj replaces the one just read from the goods; unit
        // and retail price stay.
        if (csXsdj == QLatin1String("1"))
            v.price = getKhsj(handOff.partnerSn, g).toDouble();
    } else {
        // The constant names the sale's line table, so a copy is redirected to the table of the
        // kind. The ls column prefix stays, which means the lines of each kind used here must have
        // the same column names.
        LineColumns columns = kLineColumns;
        columns.lineTable = m_kind.lines;
        const LineRow row = readEditedRow(columns);
        if (row.found) {
            v.price = row.price;
            v.dzl = row.discount;
            v.sl = row.quantity;
            v.ph = row.ph;
            v.mjph = row.mjph;
            v.yxq = row.yxq;
            v.scrq = row.scrq;
            v.tax = row.tax;
            v.taxdj = row.taxPrice;
            // The positions in extra follow the list in kLineColumns: 0 is the retail price, 1 the
            // buyer's name, 2 the card number. Reordering that list requires changing these
            // indexes.
            v.lsj = row.extra.value(0).toDouble();
            v.unit = row.unit;
            v.xm = sqlText(row.extra.value(1));
            v.cardno = sqlText(row.extra.value(2));
        }
        // The edited row's buyer is remembered whether or not OK follows.
        if (buyerName && buyerCardNo) {
            *buyerName = v.xm;
            *buyerCardNo = v.cardno;
        }
    }
    // The total is not read with the row, so it has to be derived before showValues puts the
    // figures on screen.
    deriveFromPrice(v);
    // Works on the list that setDwCombo filled above, so it cannot move before that call.
    selectUnit(v.unit);
    tlsj->setValue(v.lsj);
    txm->setText(v.xm);
    tcardno->setText(v.cardno);
    tph->setText(v.ph);
    tyxq->setText(v.yxq);
    tscrq->setText(v.scrq);
    tmjph->setText(v.mjph);
    // Stock of the row's own batch, which btnOKClick later hands to the rule check. For a new row
    // it is replaced below by the stock of the default batch.
    m_stock = saleBatchStock(g, handOff.ckSn, v.ph, v.yxq);
    lkc->setText(formatSl(m_stock));
    ltkc->setText(formatSl(m_stock));
    showValues(v);

    // The goods' earlier documents of this kind: sales, or orders of any status.
    const QString history = QStringLiteral("select b.ls_xsrq,a.gl_djh,a.ls_dj,a.ls_sl,a.ls_zje,c.g_lsj from %1 a,%2 b,"
                                           "jxc_goods c where a.gl_djh=b.gl_djh and a.g_sn=c.g_sn and a.g_sn=?")
                                .arg(m_kind.lines, m_kind.header);
    // With csActivate on, the history is limited to this customer and a second value is bound;
    // otherwise sales to all customers are listed. Either way the ten newest lines come first.
    if (isTrue(csActivate))
        openQuery(Q_Ls, history + QStringLiteral(" and b.kh_sn=? order by a.id desc limit 10"), {g, handOff.partnerSn});
    else
        openQuery(Q_Ls, history + QStringLiteral(" order by a.id desc limit 10"), {g});
    applyGridColumns(gridLs, &Q_Ls, kHistoryColumns);
    // The customer's quotes for the goods; the tab shows only when there are any.
    openQuery(Q_Bj,
              QStringLiteral("select b.kb_bjrq,b.kb_bj,a.g_jj,a.g_sj,c.u_name,b.kb_note,a.g_lsj from jxc_goods a,jxc_khbj b,jxc_user c "
                             "where a.g_sn=b.g_sn and b.u_sn=c.u_sn and b.g_sn=? and b.kh_sn=? order by b.id limit 10"),
              {g, handOff.partnerSn});
    applyGridColumns(gridBj, &Q_Bj, kQuoteColumns);
    applyGridRights(gridBj, kQuoteColumns, {.salePrice = rightSj});
    // The count is taken after the quote query has been opened; the tab is looked up by its
    // widget, so its position may change.
    pages->setTabVisible(pages->indexOf(gridBj), Q_Bj.rowCount() > 0);
    // Only batches with stock left in this warehouse are listed, the latest first. That order
    // makes row 0 the default batch below.
    openQuery(Q_Tkc,
              QStringLiteral("select a.g_sn,b.g_name,a.t_ph,a.t_yxq,a.t_jhrq,a.t_sl,a.t_scrq,a.t_mjph,b.g_lsj from jxc_tkc a,jxc_goods b "
                             "where a.g_sn=b.g_sn and a.t_sl>0 and a.g_sn=? and a.ck_sn=? order by a.id desc"),
              {g, handOff.ckSn});
    applyGridColumns(gridTkc, &Q_Tkc, kBatchColumns);
    pages->setCurrentIndex(0);
    // An edited row keeps the batch it was stored with; only a new row is given one.
    if (newRow) {
        if (Q_Tkc.rowCount() > 0) {
            // The batch row created last; the price stays the customer's.
            tph->setText(sqlText(cell(Q_Tkc, kBatchColumns, 0, "t_ph")));
            tyxq->setText(sqlText(cell(Q_Tkc, kBatchColumns, 0, "t_yxq")));
            tscrq->setText(sqlText(cell(Q_Tkc, kBatchColumns, 0, "t_scrq")));
            tmjph->setText(sqlText(cell(Q_Tkc, kBatchColumns, 0, "t_mjph")));
            m_stock = cell(Q_Tkc, kBatchColumns, 0, "t_sl").toDouble();
        } else {
            // Without a batch in stock the fields must be emptied, as the dialog is reused and
            // would still show the batch of the goods before.
            for (QLineEdit* e : {tph, tyxq, tscrq, tmjph})
                e->clear();
            // The zero goes on to the rule check on OK, which decides whether the goods may still
            // be sold.
            m_stock = 0;
        }
        lkc->setText(formatSl(m_stock));
        ltkc->setText(formatSl(m_stock));
    }

    const bool price = rightSj;
    // Changing the price needs both the operator's sale price right and the parameter csXgdj; the
    // price lookup button follows the same condition.
    tgsj->setEnabled(price && isTrue(csXgdj));
    btnPrice->setEnabled(price && isTrue(csXgdj));
    // Hidden without the sale price right, because total and quantity together would reveal the
    // price.
    tzje->setVisible(price);
    tsl->setFocus();
}

// Runs after a change of price, rate or tax and derives the dependent figures anew from the price.
// Calls during showValues are ignored.
void TF_Spxs_Sele::priceChanged()
{
    if (m_loading)
        return;
    SaleLineValues v = values();
    deriveFromPrice(v);
    showValues(v);
}

void TF_Spxs_Sele::quantityChanged()
{
    if (m_loading)
        return;
    SaleLineValues v = values();
    // The total is rate times taxed price times quantity: 0.9 * 113 * 2 = 203.4. The prices
    // themselves are left untouched, so a taxed price typed by hand survives a change of quantity.
    v.total = v.dzl * v.taxdj * v.sl;
    showValues(v);
}

// Goes the opposite way: the typed total is taken as given and deriveFromTotal fits the other
// figures to it.
void TF_Spxs_Sele::totalTyped()
{
    if (m_loading)
        return;
    SaleLineValues v = values();
    deriveFromTotal(v);
    showValues(v);
}

void TF_Spxs_Sele::btnPriceClick()
{
    // Moving the focus first ends the editing of another field, so its change is worked in before
    // the price dialog opens.
    tgsj->setFocus();
    if (!m_price)
        m_price = new TF_Price(this);
    // Marks the caller for the time the dialog is open and is cleared again afterwards, so the
    // next dialog does not find it.
    handOff.dlgParam = QStringLiteral("spxs");
    // The dialog gets the price field itself to write into. A value set from code does not emit
    // editingFinished, hence the explicit priceChanged once it has closed.
    m_price->setCaller(handOff.goodsSn, lgname->text(), tgsj);
    runModal(*m_price);
    handOff.dlgParam.clear();
    priceChanged();
}

void TF_Spxs_Sele::chooseUnit(int index)
{
    // The values come back in the order of the columns asked for: sale price, then retail price.
    // If nothing is found, both prices stay and the figures are just derived again.
    const QVariantList prices = unitValues(priceColumn() + QStringLiteral(", g_lsj"), index);
    if (!prices.isEmpty()) {
        tgsj->setValue(prices.value(0).toDouble());
        tlsj->setValue(prices.value(1).toDouble());
    }
    priceChanged();
}

void TF_Spxs_Sele::chooseBatch(int row)
{
    // Guards against a row outside the current result, for instance after the list has been
    // queried again.
    if (row < 0 || row >= Q_Tkc.rowCount())
        return;
    tph->setText(sqlText(cell(Q_Tkc, kBatchColumns, row, "t_ph")));
    tyxq->setText(sqlText(cell(Q_Tkc, kBatchColumns, row, "t_yxq")));
    tscrq->setText(sqlText(cell(Q_Tkc, kBatchColumns, row, "t_scrq")));
    tmjph->setText(sqlText(cell(Q_Tkc, kBatchColumns, row, "t_mjph")));
    const double stock = cell(Q_Tkc, kBatchColumns, row, "t_sl").toDouble();
    // The chosen batch's stock replaces the earlier one, so the check on OK measures the quantity
    // against this batch.
    m_stock = stock;
    lkc->setText(formatSl(stock));
    ltkc->setText(formatSl(stock));
    tlsj->setValue(cell(Q_Tkc, kBatchColumns, row, "g_lsj").toDouble());
    // Goes back to the first unit and looks up its price. chooseUnit is called directly since
    // setCurrentIndex does not emit activated; a price typed before is replaced when the lookup
    // finds one.
    comDw->setCurrentIndex(0);
    chooseUnit(0);
}

void TF_Spxs_Sele::historyRowDoubleClick(int row)
{
    if (row < 0 || row >= Q_Ls.rowCount())
        return;
    const double price = cell(Q_Ls, kHistoryColumns, row, "ls_dj").toDouble();
    // The earlier quantity is taken over along with the price, ready to repeat the sale.
    tsl->setValue(cell(Q_Ls, kHistoryColumns, row, "ls_sl").toDouble());
    tlsj->setValue(cell(Q_Ls, kHistoryColumns, row, "g_lsj").toDouble());
    // Sets the unit without calling chooseUnit, which would overwrite the price with the one of
    // the unit.
    comDw->setCurrentIndex(0);
    // The earlier price is the one the operator picked, so it stays rather than the level's price.
    tgsj->setValue(price);
    priceChanged();
}

void TF_Spxs_Sele::quoteRowDoubleClick(int row)
{
    if (row < 0 || row >= Q_Bj.rowCount())
        return;
    // Unlike a history row, a quote brings no quantity, so the typed one stays; priceChanged below
    // works out the total with it.
    tlsj->setValue(cell(Q_Bj, kQuoteColumns, row, "g_lsj").toDouble());
    comDw->setCurrentIndex(0);
    // The quoted price is what was agreed with the customer, so it stays as for an earlier sale.
    tgsj->setValue(cell(Q_Bj, kQuoteColumns, row, "kb_bj").toDouble());
    priceChanged();
}

// Checks, writes and closes, in that order. False means the dialog stays open with its fields
// unchanged, after a refusal, a declined question or a database error.
bool TF_Spxs_Sele::btnOKClick()
{
    // One snapshot serves both check and write, so what is stored is what was checked, even though
    // questions may be shown in between.
    SaleLineValues v = values();
    const double stock = m_stock;
    try {
        // 0 stands for a row that does not exist yet; otherwise the id tells the check which row
        // is being edited.
        const qint64 id = newRow() ? 0 : handOff.rowId;
        // Basket rows belong to no document yet, so the number is looked up only for a stored
        // line.
        const QString djh =
            toBasket() ? QString() : getSqlValue(QStringLiteral("select gl_djh from %1 where id=?").arg(m_kind.lines), {handOff.rowId});
        const bool go = settleRule(
            [&](const QStringList& agreed) {
                // The two checks differ in what they compare with: a basket row has no document
                // number, while a stored line is checked within its own document and kind.
                return toBasket() ? checkSaleBasketRow(handOff.goodsSn, handOff.ckSn, id, stock, v, agreed)
                                  : checkSaleLine(m_kind, handOff.goodsSn, handOff.ckSn, djh, id, stock, v, agreed);
            },
            [this](const QString& q) { return Prompt::yesNo(q, Prompt::kInfoTitle, this); },
            [this](const QString& t) { Prompt::info(t, Prompt::kSystemTitle, this); });
        if (!go)
            return false;
        // Both ways of writing are offered and the target decides which one runs. The last
        // argument of writeSaleLine tells a line of a pending document from one of the entry.
        writeWhereAsked({.line = [&](qint64 lineId, const QString&) {
                             writeSaleLine(m_kind, lineId, handOff.goodsSn, handOff.ckSn, v, handOff.target == LineTarget::PendingLine);
                         },
                         .basket = [&](qint64 rowId) { writeSaleBasketRow(rowId, handOff.goodsSn, handOff.ckSn, v); }});
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    // Reached only after the write succeeded, so a refused or failed line does not change the
    // remembered buyer.
    if (buyerName && buyerCardNo) {
        *buyerName = v.xm;
        *buyerCardNo = v.cardno;
    }
    accept();
    return true;
}
