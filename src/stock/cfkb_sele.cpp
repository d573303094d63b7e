/*
 * Edits the price, quantity, warehouse and batch of one split result or bundle component.
 * FormActivate loads a stored row, or proposes figures for a new one, and fills the batch list;
 * choosing a batch copies its fields into the edits and remembers its stock in m_batchStock.
 * btnOkClick gathers the edits into a CfkbLine, checks them against that stock and writes them to
 * a document line or a basket row, as the opener asked. The two kinds differ by m_split and by
 * comCk, which exists for a split alone.
 */
#include "stock/cfkb_sele.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/formats.h"
#include "core/ledger/tkc.h"
#include "core/ui/combos.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "core/values.h"
#include "stock/stocktabs.h"

namespace {

using K = GridColumn::Kind;

// chooseBatch finds a model column through this list, so its order must match the select in
// cfkbBatchQuery. A column added to one of them alone would put, say, an expiry into the batch
// number field.
const QList<GridColumn> kBatchColumns = {
    {"id", "id", K::Hidden},                {"g_sn", "商品编号", K::Text, 80},     {"g_name", "商品名称", K::Text, 130},
    {"t_sl", "库存数量", K::Quantity, 70},  {"t_jhrq", "进货日期", K::Text, 80},   {"t_ph", "产品批号", K::Text, 90},
    {"t_yxq", "有效期至", K::Text, 70},     {"t_scrq", "生产日期", K::Text, 80},   {"t_mjph", "灭菌批号", K::Text, 80},
};

LineColumns lineColumns(const DocKind& k)
{
    // Tells readEditedRow where a row's values lie. The warehouse is ck_sn in the line table but
    // ghs_sn in the basket, hence the pair in extra, which comes back as extra.value(0).
    const QString p = isSplit(k) ? QStringLiteral("cf") : QStringLiteral("kb");
    return {.lineTable = k.lines, .linePrefix = p, .basketTable = QStringLiteral("jxc_tempspxf"),
            .figures = LineFigure::Quantity | LineFigure::Price | LineFigure::Batch,
            .extra = {{QStringLiteral("ck_sn"), QStringLiteral("ghs_sn")}}};
}

}  // namespace

CfkbLineEditor::CfkbLineEditor(bool split, QWidget* parent) : LineEditor(parent), m_split(split)
{
    setObjectName(split ? QStringLiteral("TF_Cfkb_Sele") : QStringLiteral("TF_Cfkb_Sele2"));
    setWindowTitle(split ? QStringLiteral("商品信息(商品拆分)") : QStringLiteral("商品信息(商品捆绑)"));
    resize(720, 520);
    setEnterMovesFocus(true);

    auto* info = layOutGoodsCard(this, {{QStringLiteral("商品编号："), &lblSn, QStringLiteral("g_sn")},
                                       {QStringLiteral("商品名称："), &lblName, QStringLiteral("g_name")},
                                       {QStringLiteral("规格型号："), &lblGg, QStringLiteral("gg_name")},
                                       {QStringLiteral("单        位："), &lblDw, QStringLiteral("dw_name")},
                                       {QStringLiteral("生产厂商："), &lblSccs, QStringLiteral("g_sccs")},
                                       {QStringLiteral("当前库存："), &lblKc, QString()}});

    auto* input = new QGridLayout;
    tgpjjj = new CurrencyEdit(this);
    tgpjjj->setObjectName(QStringLiteral("tgpjjj"));
    tsl = new CurrencyEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    tsl->setMaxInputLength(9);
    tph = makeEdit(this, "tph", 32);
    tmjph = makeEdit(this, "tmjph", 32);
    tyxq = makeEdit(this, "tyxq", 7);
    tscrq = makeEdit(this, "tscrq", 10);
    addField(input, 0, 0, split ? QStringLiteral("拆分成本：") : QStringLiteral("捆绑成本："), tgpjjj);
    addField(input, 0, 1, split ? QStringLiteral("拆分数量：") : QStringLiteral("捆绑数量："), tsl);
    if (split) {
        comCk = makeCombo(this, "comCk");
        addField(input, 1, 0, QStringLiteral("入库仓库："), comCk);
        input->addWidget(new QLabel(QStringLiteral("拆分成本是拆分商品的成本价"), this), 1, 2, 1, 2);
        // Only the split's quantity makes the results post in step with the source.
        tsl->setEnabled(false);
    } else {
        // A component's batch is one of its batches with stock, never typed.
        for (QLineEdit* e : {tph, tyxq, tscrq})
            e->setReadOnly(true);
    }
    addField(input, 2, 0, QStringLiteral("产品批号："), tph);
    addField(input, 2, 1, QStringLiteral("灭菌批号："), tmjph);
    addField(input, 3, 0, QStringLiteral("有效期至："), tyxq);
    addField(input, 3, 1, QStringLiteral("生产日期："), tscrq);
    if (split)
        input->addWidget(new QLabel(QStringLiteral("批号为空时有效期为：0000-00"), this), 4, 0, 1, 4);

    const BatchTab batches = layOutBatchTab(this, info, input, &Q_Tkc, kBatchColumns, 1, [this](int row) { chooseBatch(row); });
    batchGrid = batches.grid;
    btnOk = batches.ok;
    btnExit = batches.exit;
    connect(btnOk, &QPushButton::clicked, this, &CfkbLineEditor::btnOkClick);
    if (comCk)
        connect(comCk, &QComboBox::currentIndexChanged, this, [this] { guarded([this] { warehouseChanged(); }); });
}

QString CfkbLineEditor::warehouse() const
{
    // A split reads the combo on each call, so a changed choice counts at once; a bundle keeps the
    // warehouse FormActivate settled in m_lineCk.
    if (comCk)
        return getComboSn(comCk, comCk->currentIndex());
    return m_lineCk;
}

void CfkbLineEditor::loadBatches()
{
    const PagedSelect b = cfkbBatchQuery(kind(), handOff.goodsSn, warehouse());
    openQuery(Q_Tkc, b.select + b.where + QStringLiteral(" order by ") + b.orderBy, b.params);
    applyGridColumns(batchGrid, &Q_Tkc, kBatchColumns);
}

void CfkbLineEditor::FormActivate()
{
    // Filling comCk fires its change signal. The flag makes warehouseChanged return at once, or it
    // would overwrite a stored line's price with the warehouse's cost.
    m_initialising = true;
    const QString gSn = handOff.goodsSn;
    const QVariant kc = showGoodsCard(gSn, {QStringLiteral("g_kc")}).at(0);
    lblKc->setText(kc.isNull() ? QString() : formatSl(kc.toDouble()));
    setJeEdit(tgpjjj);
    setSlEdit(tsl);
    const LineRow row = newRow() ? LineRow{} : readEditedRow(lineColumns(kind()));
    // A bundle's new component leaves the picker's warehouse; a stored line keeps its own.
    m_lineCk = row.found ? row.extra.value(0).toString() : handOff.ckSn;
    if (comCk) {
        fillOperatorWarehouses(comCk);
        const QString ck = row.found ? m_lineCk : QString();
        // A new split result starts in the default warehouse, found by name, while a stored line
        // is found by its code. Either one missing from the operator's list falls back to the
        // first entry.
        int at = ck.isEmpty() ? comCk->findText(getDefaultCkName()) : findComboSn(comCk, ck);
        comCk->setCurrentIndex(at < 0 ? 0 : at);
    }
    // Needs the warehouse settled above, and must come before chooseBatch(0), which reads the
    // loaded rows.
    loadBatches();
    if (row.found) {
        tgpjjj->setValue(row.price);
        tsl->setValue(row.quantity);
        tph->setText(row.ph);
        tmjph->setText(row.mjph);
        // A line without a batch is stored with 0000-00 but shown with the current month, ready
        // for a batch to be typed. If the batch stays empty, saving writes 0000-00 again, so the
        // shown month is not kept.
        tyxq->setText(m_split && row.yxq == QLatin1String("0000-00") ? QDate::currentDate().toString(QStringLiteral("yyyy-MM")) : row.yxq);
        tscrq->setText(m_split && row.scrq.isEmpty() ? today() : row.scrq);
        // Looks the stock up by the stored expiry, not the one shown, which may have been replaced
        // by the current month.
        m_batchStock = getTkcsl(gSn, warehouse(), row.ph, row.yxq);
    } else {
        // Price and quantity alone are taken from the proposal; the batch fields come from the
        // first row of the batch list through chooseBatch.
        const CfkbLine l = proposeCfkbLine(kind(), gSn, warehouse(), sourceSn, splitQuantity);
        tgpjjj->setValue(l.dj);
        tsl->setValue(l.sl);
        chooseBatch(0);
    }
    m_initialising = false;
    (m_split ? static_cast<QWidget*>(tgpjjj) : tsl)->setFocus();
}

void CfkbLineEditor::warehouseChanged()
{
    if (m_initialising)
        return;
    // The new warehouse's own cost replaces the price, whatever was typed; where the goods has no
    // stock row or no cost there, its g_pjjj is used.
    const QVariant cost = getSqlVariant(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?"), {handOff.goodsSn, warehouse()});
    tgpjjj->setValue(cost.isValid() && !cost.isNull()
                         ? cost.toDouble()
                         : getSqlValue(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {handOff.goodsSn}).toDouble());
    loadBatches();
    // A stored line keeps its batch when its warehouse changes; a new one takes the first batch of
    // the new list.
    if (newRow())
        chooseBatch(0);
}

void CfkbLineEditor::chooseBatch(int row)
{
    // Cleared first, so that with no batch to choose a bundle is left with a stock of 0 and
    // btnOkClick refuses its quantity.
    m_batchStock = 0;
    for (QLineEdit* e : {tph, tmjph, tyxq, tscrq})
        e->clear();
    if (Q_Tkc.rowCount() > 0) {
        // A row outside the list, such as -1, means the first one, which is the newest batch
        // because the query sorts by id descending.
        if (row < 0 || row >= Q_Tkc.rowCount())
            row = 0;
        const auto v = [&](const char* field) { return Q_Tkc.data(Q_Tkc.index(row, gridColumn(kBatchColumns, field))); };
        tph->setText(v("t_ph").toString());
        tmjph->setText(v("t_mjph").toString());
        tyxq->setText(v("t_yxq").toString());
        tscrq->setText(v("t_scrq").toString());
        m_batchStock = v("t_sl").toDouble();
    }
    // A split may create a new batch, so missing dates get usable defaults: today for production
    // and the current month for expiry. A bundle's fields must stay as the stock holds them, or
    // the batch would no longer match.
    if (m_split) {
        if (tscrq->text().isEmpty())
            tscrq->setText(today());
        if (tyxq->text().isEmpty() || tyxq->text() == QLatin1String("0000-00"))
            tyxq->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM")));
    }
    lblKc->setText(formatSl(m_batchStock));
}

CfkbLine CfkbLineEditor::line() const
{
    CfkbLine l;
    l.gSn = handOff.goodsSn;
    l.ckSn = warehouse();
    l.dj = tgpjjj->value();
    l.sl = tsl->value();
    l.ph = tph->text();
    l.mjph = tmjph->text();
    l.scrq = tscrq->text();
    l.yxq = tyxq->text();
    return l;
}

bool CfkbLineEditor::btnOkClick()
{
    const CfkbLine l = line();
    if (const QString refusal = cfkbLineFiguresRefusal(l); !refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, this);
        return false;
    }
    // Compares with the stock of the batch last chosen or loaded. For a bundle with 5 in that
    // batch, 6 is refused; for a split the stock is ignored, since its lines come in.
    if (const QString refusal = cfkbLineRefusal(kind(), l.sl, m_batchStock); !refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, this);
        return false;
    }
    const DocKind& k = kind();
    try {
        // The opener's request decides which of the two runs. In the basket an id of 0 stands for
        // a row that does not exist yet and is added.
        writeWhereAsked({.line = [&](qint64 id, const QString& pending) { updateCfkbLine(k, id, l, pending); },
                         .basket = [&](qint64 id) { id ? updateCfkbBasketRow(k, id, l) : addCfkbBasketRow(k, l); }});
    } catch (const DbError& e) {
        // The write functions repeat the figure checks and throw; the dialog then stays open with
        // the operator's input intact.
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    accept();
    return true;
}
