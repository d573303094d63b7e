/*
 * Edits one transfer line: FormActivate loads the goods card and the source warehouse's batches in
 * stock, then fills the fields from the stock figures for a new line or from the stored row for an
 * existing one. Choosing a batch or unit refreshes the fields, and line() gathers them into a
 * TransferLine, which btnOkClick checks and writes to the basket or to a document line. The chosen
 * batch's stock travels as a property of gkc1, so setBatch has to run before the quantity can be
 * checked.
 */
#include "stock/kcdb_sele.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/doc/gridcolumns.h"
#include "core/sysvars.h"
#include "core/ledger/tkc.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/asknofirst.h"
#include "platform/prompt.h"
#include "stock/stocktabs.h"

namespace {

using K = GridColumn::Kind;

// The keys double as lookup names: showBatchOfRow finds its cells through them, so each has to
// match a column of the select in FormActivate.
const QList<GridColumn> kBatchColumns = {
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 130},
    {"t_sl", "库存数量", K::Quantity, 70},  {"t_jhrq", "进货日期", K::Text, 80},
    {"t_ph", "产品批号", K::Text, 90},      {"t_yxq", "有效期至", K::Text, 70},
    {"t_scrq", "生产日期", K::Text, 80},    {"t_mjph", "灭菌批号", K::Text, 80},
};

// Transfer lines and basket rows: quantity, cost price, batch and unit, and the sale price the
// basket keeps in ts_dzl.
const LineColumns kLineColumns{.lineTable = QStringLiteral("jxc_dbsp"), .linePrefix = QStringLiteral("db"),
                               .figures = LineFigure::Quantity | LineFigure::Price | LineFigure::Batch | LineFigure::Unit,
                               .extra = {{QStringLiteral("db_sj"), QStringLiteral("ts_dzl")}}};

QLineEdit* readOnly(QWidget* parent, const char* name)
{
    QLineEdit* e = makeEdit(parent, name, 32);
    e->setReadOnly(true);
    return e;
}

}  // namespace

TF_Kcdb_Sele::TF_Kcdb_Sele(QWidget* parent) : LineEditor(parent)
{
    setObjectName(QStringLiteral("TF_Kcdb_Sele"));
    setWindowTitle(QStringLiteral("商品信息(库存调拨)"));
    resize(720, 520);
    setEnterMovesFocus(true);
    ask = [this](const QString& text) { return Prompt::yesNo(text, Prompt::kInfoTitle, this); };

    auto* info = layOutGoodsCard(this, {{QStringLiteral("商品编号："), &lblSn, QStringLiteral("g_sn")},
                                       {QStringLiteral("商品名称："), &lblName, QStringLiteral("g_name")},
                                       {QStringLiteral("商品规格："), &lblGg, QStringLiteral("gg_name")},
                                       {QStringLiteral("单位："), &lblDw, QStringLiteral("dw_name")},
                                       {QStringLiteral("生产厂商："), &lblSccs, QStringLiteral("g_sccs")},
                                       {QStringLiteral("注册证号："), &lblColor, QStringLiteral("color_name")},
                                       {QStringLiteral("备注："), &lblBz, QStringLiteral("g_bz")},
                                       {QStringLiteral("当前库存："), &lblKc, QString()}});

    auto* input = new QGridLayout;
    tgpjjj = new CurrencyEdit(this);
    tgpjjj->setObjectName(QStringLiteral("tgpjjj"));
    tgpjjj->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    tgsj = new CurrencyEdit(this);
    tgsj->setObjectName(QStringLiteral("tgsj"));
    tgsj->setReadOnly(true);
    tsl = new CurrencyEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    comDw = makeCombo(this, "comDw");
    tph = readOnly(this, "tph");
    tmjph = readOnly(this, "tmjph");
    tyxq = readOnly(this, "tyxq");
    tscrq = readOnly(this, "tscrq");
    gkc1 = readOnly(this, "gkc1");
    // Cost and sale price share one cell; FormActivate shows at most one of them.
    addField(input, 0, 0, QStringLiteral("单价："), fieldRow(this, {tgpjjj, tgsj}));
    addField(input, 0, 1, QStringLiteral("数量："), tsl);
    lblUnit = new QLabel(QStringLiteral("单位："), this);
    input->addWidget(lblUnit, 0, 4);
    input->addWidget(comDw, 0, 5);
    addField(input, 1, 0, QStringLiteral("产品批号："), tph);
    addField(input, 1, 1, QStringLiteral("灭菌批号："), tmjph);
    addField(input, 2, 0, QStringLiteral("有效期至："), tyxq);
    addField(input, 2, 1, QStringLiteral("生产日期："), tscrq);
    addField(input, 3, 0, QStringLiteral("当前库存："), gkc1);

    const BatchTab batches = layOutBatchTab(this, info, input, &Q_Tkc, kBatchColumns, 0, [this](int row) { chooseBatch(row); });
    batchGrid = batches.grid;
    btnOk = batches.ok;
    btnExit = batches.exit;
    connect(btnOk, &QPushButton::clicked, this, &TF_Kcdb_Sele::btnOkClick);
    connect(comDw, &QComboBox::activated, this, &TF_Kcdb_Sele::unitChanged);
}

void TF_Kcdb_Sele::setBatch(const QString& ph, const QString& mjph, const QString& yxq, const QString& scrq, double stock)
{
    // The batch as its stock row has it: approval looks the row up by these texts.
    tph->setText(ph);
    tmjph->setText(mjph);
    tyxq->setText(yxq);
    tscrq->setText(scrq);
    gkc1->setText(formatSl(stock));
    // Keeps the stock as a number, because the text above is formatted for display and btnOkClick
    // compares the quantity with the exact figure.
    gkc1->setProperty("stock", stock);
    lblKc->setText(formatSl(0));
}

void TF_Kcdb_Sele::FormActivate()
{
    const QString gSn = handOff.goodsSn, ckSn = handOff.ckSn;
    setDwCombo(comDw, gSn);
    const bool units = isTrue(csFzdw);
    comDw->setVisible(units);
    lblUnit->setVisible(units);
    const QVariantList g = showGoodsCard(gSn, {QStringLiteral("g_pjjj"), QStringLiteral("g_sj")});
    const double pjjj = g.at(0).toDouble(), sj = g.at(1).toDouble();
    lblKc->setText(formatSl(0));
    tgpjjj->setValue(pjjj);
    tgsj->setValue(sj);
    tsl->setValue(1);
    // Highest id first, so row 0, which a new line starts from, is the latest stock row; batches
    // without stock are not offered.
    openQuery(Q_Tkc, QStringLiteral("select g_sn, (select g_name from jxc_goods b where b.g_sn=a.g_sn) as g_name, t_sl, t_jhrq, "
                                    "t_ph, t_yxq, t_scrq, t_mjph from jxc_tkc a where g_sn=? and ck_sn=? and t_sl>0 order by id desc"),
              {gSn, ckSn});
    applyGridColumns(batchGrid, &Q_Tkc, kBatchColumns);

    if (newRow()) {
        comDw->setCurrentIndex(0);
        const QVariant cost = getSqlVariant(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?"), {gSn, ckSn});
        // With no stock row for this goods and warehouse the variant is invalid, and the goods
        // card's price set above stays.
        if (cost.isValid())
            tgpjjj->setValue(cost.toDouble());
        if (Q_Tkc.rowCount() > 0) {
            showBatchOfRow(0);
            tsl->setValue(1);
        } else {
            // Nothing in stock: the batch stays empty and the quantity is 0, which the checks
            // refuse until the operator enters another one.
            setBatch({}, {}, {}, {}, 0);
            tsl->setValue(0);
        }
    } else {
        const LineRow row = readEditedRow(kLineColumns);
        if (row.found) {
            tsl->setValue(row.quantity);
            tgpjjj->setValue(row.price);
            tgsj->setValue(row.extra.value(0).toDouble());
            selectUnit(row.unit);
            // The stock is read afresh for the stored batch, which may have run out since and then
            // no longer appears in the list.
            setBatch(row.ph, row.mjph, row.yxq, row.scrq, getTkcsl(gSn, ckSn, row.ph, row.yxq));
        }
    }
    const bool salePrice = csDbdj != QLatin1String("0");
    // Hiding the cost doesn't drop it: line() still takes the price from tgpjjj, so without
    // rightCbj the loaded cost is written unseen.
    tgpjjj->setVisible(!salePrice && rightCbj);
    tgsj->setVisible(salePrice);
    setJeEdit(tgpjjj);
    setJeEdit(tgsj);
    setSlEdit(tsl);
    tsl->setFocus();
}

void TF_Kcdb_Sele::showBatchOfRow(int row)
{
    const auto v = [&](const char* field) { return Q_Tkc.data(Q_Tkc.index(row, gridColumn(kBatchColumns, field))); };
    setBatch(v("t_ph").toString(), v("t_mjph").toString(), v("t_yxq").toString(), v("t_scrq").toString(), v("t_sl").toDouble());
}

void TF_Kcdb_Sele::chooseBatch(int row)
{
    // An index the model doesn't have leaves the current batch in place.
    if (row < 0 || row >= Q_Tkc.rowCount())
        return;
    showBatchOfRow(row);
    tsl->setValue(1);
    comDw->setCurrentIndex(0);
    // QComboBox emits activated only for a choice made by the user, so setting the index in code
    // has to be followed by this call to load the prices.
    unitChanged();
}

void TF_Kcdb_Sele::unitChanged()
{
    const QVariantList prices = unitValues(QStringLiteral("g_pjjj, g_sj"), comDw->currentIndex());
    // No values for the unit leave both prices as they were.
    if (!prices.isEmpty()) {
        tgpjjj->setValue(prices.value(0).toDouble());
        tgsj->setValue(prices.value(1).toDouble());
    }
}

TransferLine TF_Kcdb_Sele::line() const
{
    TransferLine l;
    l.gSn = handOff.goodsSn;
    l.sl = tsl->value();
    // An empty unit box falls back to the goods' own unit on the card.
    l.dwName = comDw->currentText().isEmpty() ? lblDw->text() : comDw->currentText();
    l.factor = unitFactor(l.dwName);
    // Written as a negation so that zero, negative and NaN factors all become 1; a factor of 0
    // would make the base quantity 0 and let any amount pass the stock check.
    if (!(l.factor > 0))
        l.factor = 1;
    l.dj = tgpjjj->value();
    l.sj = tgsj->value();
    l.ph = tph->text();
    l.mjph = tmjph->text();
    l.yxq = tyxq->text();
    l.scrq = tscrq->text();
    return l;
}

bool TF_Kcdb_Sele::btnOkClick()
{
    const TransferLine l = line();
    if (const QString refused = transferLineRefusal(l); !refused.isEmpty()) {
        Prompt::info(refused, Prompt::kSystemTitle, this);
        return false;
    }
    // The figures are checked first, then the stock in base units: 2 boxes of 12 need 24 in the
    // batch. A refusal ends here, while a question leaves the decision to the operator.
    const LineCheck check = transferLineCheck(l.sl, l.factor, gkc1->property("stock").toDouble());
    if (!check.refusal.isEmpty()) {
        Prompt::info(check.refusal, Prompt::kSystemTitle, this);
        return false;
    }
    if (!check.question.isEmpty()) {
        // Negative stock is a loss the operator takes on: Enter answers 否.
        const Prompt::NoFirst asking;
        if (!ask(check.question))
            return false;
    }
    try {
        // An id of 0 means a new basket row, any other id rewrites that row; the line branch is
        // for a line already in a document. A DbError leaves the window open with the input
        // intact.
        writeWhereAsked({.line = [&](qint64 id, const QString& pending) { updateTransferLine(id, l, pending); },
                         .basket = [&](qint64 id) { id ? updateTransferBasketRow(id, l) : addTransferBasketRow(l); }});
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    accept();
    return true;
}
