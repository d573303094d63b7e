/*
 * Edits one line of the sheet: batch, price, quantity, reason and supplier. FormActivate loads the
 * goods, their batches in the warehouse and either defaults or the stored line, as the hand-off
 * asks. Clicking a batch runs setYpph, which copies it into the fields, and a side panel picks the
 * supplier. btnOKClick then takes values() and target(), has them checked and writes the line to
 * the basket or the sheet.
 */
#include "gsp/bssp_sele.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/formats.h"
#include "core/ledger/tkc.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "core/ui/valuelabels.h"
#include "gsp/gspui.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"

namespace {

using K = GridColumn::Kind;

// Same order as the batch select in FormActivate, because setYpph uses positions in this list as
// model columns: t_ph is 4 in both.
const QList<GridColumn> kBatchColumns = {
    {"g_sn", "商品编号", K::Text, 75},    {"g_name", "商品名称", K::Text, 140}, {"t_sl", "库存数量", K::Quantity, 70},
    {"t_jhrq", "进货日期", K::Text, 80},  {"t_ph", "产品批号", K::Text, 90},    {"t_yxq", "有效期至", K::Text, 70},
    {"t_scrq", "生产日期", K::Text, 80},  {"t_mjph", "灭菌批号", K::Text, 80},
};

const QList<GridColumn> kSupplierColumns = {
    {"ghs_sn", "编号", K::Text, 70},      {"ghs_name", "供货商名称", K::Text, 180}, {"ghs_lxr", "联系人", K::Text, 60},
    {"ghs_tele", "电话", K::Text, 90},    {"ghs_address", "地址", K::Text, 160},
};

// FormActivate reads the extra values by position, 0 for the reason and 1 for the supplier key, so
// keep this order.
const LineColumns kLineColumns{.lineTable = QStringLiteral("jxc_bsspsp"), .linePrefix = QStringLiteral("t"),
                               .figures = LineFigure::Quantity | LineFigure::Price | LineFigure::Batch,
                               .extra = {{QStringLiteral("t_bhgyy"), QStringLiteral("t_txt1")}, {QStringLiteral("ghs_sn"), QStringLiteral("ghs_sn")}}};

// Turns a null text into an empty one, since a null QString binds as SQL NULL and a comparison
// with NULL matches no row.
QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

}  // namespace

TF_Bssp_Sele::TF_Bssp_Sele(QWidget* parent) : LineEditor(parent)
{
    setObjectName(QStringLiteral("TF_Bssp_Sele"));
    setWindowTitle(QStringLiteral("商品信息(商品报损审批)"));
    resize(780, 620);
    setEnterMovesFocus(true);

    auto* body = new QVBoxLayout;
    body->addWidget(new QLabel(QStringLiteral("商品批次信息（通过点击列表可以选择不同的批次）"), this));
    gridPc = listGrid(this, "gridPc", &Q_Pc, kBatchColumns);
    body->addWidget(gridPc, 1);

    auto* g = new QGridLayout;
    addGoodsCard(this, g);
    body->addLayout(g);

    auto* in = new QGridLayout;
    tdj = new CurrencyEdit(this);
    tdj->setObjectName(QStringLiteral("tdj"));
    tdj->setDecimalPlaces(6);
    tdj->setMaxInputLength(14);
    tsl = new CurrencyEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    tsl->setDecimalPlaces(6);
    tsl->setMaxInputLength(12);
    // Numbers only: a loss never adds stock, so the minus sign is not taken.
    tsl->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*(\\.\\d{0,6})?")), tsl));
    // Allows digits and up to six decimals: 12.345678 can be typed, a seventh decimal or a sign
    // cannot.
    tdj->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*(\\.\\d{0,6})?")), tdj));
    tph = makeEdit(this, "tph", 64, isSwallowedKey);
    tmjph = makeEdit(this, "tmjph", 64, isSwallowedKey);
    // Both dates are labels, so they come from a chosen batch or from the stored line and cannot
    // be typed.
    lyxq = valueLabel(this, "lyxq");
    lscrq = valueLabel(this, "lscrq");
    // The basket stages the reason in a 32 wide column.
    tbhgyy = makeEdit(this, "tbhgyy", 32);
    tghs = makeEdit(this, "tghs", 128);
    // Read-only because the line stores m_ghsSn, not this text; typing here would make the name
    // and the key disagree.
    tghs->setReadOnly(true);
    btnGhs = makeButton(this, "btnGhs", QStringLiteral("..."));
    addField(in, 0, 0, QStringLiteral("单价："), tdj);
    addField(in, 0, 1, QStringLiteral("报损数量："), tsl);
    addField(in, 1, 0, QStringLiteral("产品批号："), tph);
    addField(in, 1, 1, QStringLiteral("灭菌批号："), tmjph);
    addField(in, 2, 0, QStringLiteral("有效期至："), lyxq);
    addField(in, 2, 1, QStringLiteral("生产日期："), lscrq);
    addField(in, 3, 0, QStringLiteral("不合格原因："), tbhgyy, 2);
    auto* supplierRow = new QHBoxLayout;
    supplierRow->addWidget(tghs, 1);
    supplierRow->addWidget(btnGhs);
    auto* supplierBox = new QWidget(this);
    supplierBox->setLayout(supplierRow);
    supplierRow->setContentsMargins(0, 0, 0, 0);
    addField(in, 4, 0, QStringLiteral("供货商："), supplierBox, 2);
    body->addLayout(in);

    panelGhs = new QFrame(this);
    panelGhs->setObjectName(QStringLiteral("panelGhs"));
    panelGhs->setFrameShape(QFrame::StyledPanel);
    auto* pv = new QVBoxLayout(panelGhs);
    tghsKey = makeEdit(panelGhs, "tghsKey", 50, isSwallowedKey);
    pv->addWidget(tghsKey);
    gridGhs = listGrid(panelGhs, "gridGhs", &Q_Ghs, kSupplierColumns);
    pv->addWidget(gridGhs, 1);
    auto* pb = new QHBoxLayout;
    btnGhsOk = makeButton(panelGhs, "btnGhsOk", QStringLiteral("确定"));
    btnGhsExit = makeButton(panelGhs, "btnGhsExit", QStringLiteral("退出"));
    pb->addStretch();
    pb->addWidget(btnGhsOk);
    pb->addWidget(btnGhsExit);
    pv->addLayout(pb);
    body->addWidget(panelGhs, 1);

    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnOK, btnExit);

    // Slots that run queries or write go through guarded(). setYpph and takeSupplier start no
    // query of their own and are connected directly.
    connect(btnOK, &QPushButton::clicked, this, [this] { guarded([this] { btnOKClick(); }); });
    connect(gridPc->view(), &QTableView::clicked, this, [this](const QModelIndex& i) { setYpph(i.row()); });
    connect(btnGhs, &QPushButton::clicked, this, [this] { guarded([this] { showSuppliers(); }); });
    connect(tghsKey, &QLineEdit::textChanged, this, [this](const QString& t) { guarded([this, t] { filterSuppliers(t); }); });
    connect(btnGhsOk, &QPushButton::clicked, this, [this] { takeSupplier(); });
    connect(gridGhs->view(), &QTableView::doubleClicked, this, [this] { takeSupplier(); });
    connect(btnGhsExit, &QPushButton::clicked, panelGhs, &QWidget::hide);
}

// Describes the line for the check. A new basket row gets id 0 whatever rowId the hand-off
// carries; otherwise rowId is passed on. A pending line takes its number from pendingNumber(),
// other targets from the hand-off.
BsspLineTarget TF_Bssp_Sele::target() const
{
    const QString number = handOff.target == LineTarget::PendingLine ? pendingNumber() : handOff.djh;
    return {handOff.target, toBasket() && newRow() ? 0 : handOff.rowId, number};
}

// Loads in a fixed order: goods card, batches, default supplier and price, then the new or stored
// line on top of those defaults. The batches must be open before setYpph(0) reads the first of
// them.
void TF_Bssp_Sele::FormActivate()
{
    panelGhs->hide();
    const QString goods = handOff.goodsSn;
    QSqlQuery& q = openSelect(QStringLiteral("select g_sn,g_name,gg_name,dw_name,g_sccs,color_name,g_kc,g_bz,g_pjjj from jxc_goods where g_sn=?"),
                              {goods});
    double cost = 0;
    if (q.next()) {
        // Pairs each label with a column of the select. The g_kc put into lkc does not last: both
        // branches below replace it with the stock of one batch.
        for (const auto& [label, i] : std::initializer_list<std::pair<QLabel*, int>>{
                 {lgsn, 0}, {lgname, 1}, {lggg, 2}, {ldw, 3}, {lsccs, 4}, {lzczh, 5}, {lkc, 6}, {lbz, 7}})
            label->setText(sqlText(q.value(i)));
        cost = q.value(8).toDouble();
    }
    q.finish();
    // Lists batches that still have stock, highest id first, so row 0 is the one a new line starts
    // with.
    openQuery(Q_Pc,
              QStringLiteral("select a.g_sn,b.g_name,a.t_sl,a.t_jhrq,a.t_ph,a.t_yxq,a.t_scrq,a.t_mjph from jxc_tkc a join jxc_goods b on a.g_sn=b.g_sn "
                             "where a.g_sn=? and a.ck_sn=? and a.t_sl>0 order by a.id desc"),
              {goods, s(handOff.ckSn)});
    applyGridColumns(gridPc, &Q_Pc, kBatchColumns);
    m_ghsSn = getDefaultGhsSn();
    tdj->setValue(cost);
    if (newRow()) {
        tbhgyy->clear();
        // Must come before setYpph(0), which raises the quantity to 1 when a batch exists. With no
        // batch in stock it stays 0.
        tsl->setValue(0);
        setYpph(0);
    } else {
        const LineRow row = readEditedRow(kLineColumns);
        // If the stored line is not found, the goods' price and the default supplier set above
        // remain.
        if (row.found) {
            tdj->setValue(row.price);
            tsl->setValue(row.quantity);
            tph->setText(row.ph);
            tmjph->setText(row.mjph);
            lyxq->setText(row.yxq);
            lscrq->setText(row.scrq);
            tbhgyy->setText(sqlText(row.extra.value(0)));
            m_ghsSn = sqlText(row.extra.value(1));
        }
        // A batch gone from the warehouse shows no stock.
        lkc->setText(formatSl(getTkcsl(goods, handOff.ckSn, row.ph, row.yxq)));
    }
    // Looked up after both branches, when m_ghsSn is settled.
    tghs->setText(getSqlValue(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn=?"), {m_ghsSn}));
    // Hiding the price does not drop it: values() still reads tdj, so an operator without the
    // right saves the loaded price unseen.
    tdj->setVisible(rightCbj);
    tsl->setFocus();
    tsl->selectAll();
}

// Copies one batch into the fields. They are cleared first, so a row out of range leaves an empty
// batch and 0 stock, with the quantity untouched. A valid row resets the quantity to 1, even if 5
// had been entered before.
void TF_Bssp_Sele::setYpph(int row)
{
    tph->clear();
    tmjph->clear();
    lyxq->clear();
    lscrq->clear();
    lkc->setText(QStringLiteral("0"));
    if (row < 0 || row >= Q_Pc.rowCount())
        return;
    auto v = [&](const char* field) { return sqlText(Q_Pc.data(Q_Pc.index(row, gridColumn(kBatchColumns, field)), Qt::EditRole)); };
    tph->setText(v("t_ph"));
    tmjph->setText(v("t_mjph"));
    lyxq->setText(v("t_yxq"));
    lscrq->setText(v("t_scrq"));
    tsl->setValue(1);
    lkc->setText(formatSl(Q_Pc.data(Q_Pc.index(row, gridColumn(kBatchColumns, "t_sl")), Qt::EditRole).toDouble()));
}

void TF_Bssp_Sele::showSuppliers()
{
    tghsKey->clear();
    // Needed although tghsKey has a textChanged slot: clearing a box that is already empty sends
    // no signal, and the list would not be loaded.
    filterSuppliers(QString());
    panelGhs->show();
    tghsKey->setFocus();
}

// Offers suppliers with ghs_forbid 0 and ghs_chk not 0, matching the text against five fields.
// containsAnyCondition() adds the bound values to params; an empty condition leaves the list
// unfiltered. The ordering is appended last because the condition has to precede it.
void TF_Bssp_Sele::filterSuppliers(const QString& text)
{
    QVariantList params;
    QString sql = QStringLiteral("select ghs_sn,ghs_name,ghs_lxr,ghs_tele,ghs_address from jxc_ghsxx where ghs_forbid=0 and ghs_chk<>0");
    const QString c = containsAnyCondition({QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("ghs_sn"), QStringLiteral("ghs_tele"),
                                            QStringLiteral("ghs_address")},
                                           filterStr(text.trimmed()), params);
    if (!c.isEmpty())
        sql += QStringLiteral(" and ") + c;
    openQuery(Q_Ghs, sql + QStringLiteral(" order by id"), params);
    applyGridColumns(gridGhs, &Q_Ghs, kSupplierColumns);
}

// Returns false and leaves the panel open when no row is current, since the row is then -1.
// Columns 0 and 1 are the key and the name in the supplier select.
bool TF_Bssp_Sele::takeSupplier()
{
    const int row = gridGhs->view()->currentIndex().row();
    if (row < 0 || row >= Q_Ghs.rowCount())
        return false;
    m_ghsSn = sqlText(Q_Ghs.data(Q_Ghs.index(row, 0), Qt::EditRole));
    tghs->setText(sqlText(Q_Ghs.data(Q_Ghs.index(row, 1), Qt::EditRole)));
    panelGhs->hide();
    return true;
}

BsspLineValues TF_Bssp_Sele::values() const
{
    return {.price = tdj->value(), .quantity = tsl->value(), .ph = tph->text(), .mjph = tmjph->text(), .yxq = lyxq->text(),
            .scrq = lscrq->text(), .reason = tbhgyy->text(), .ghsSn = m_ghsSn};
}

// Checks the line, writes it and closes. False means the check did not pass, and the dialog stays
// open with its fields.
bool TF_Bssp_Sele::btnOKClick()
{
    // Values and target are taken once, so what is written is what was checked, even though
    // prompts may appear in between.
    const BsspLineValues v = values();
    const QString goods = handOff.goodsSn;
    const BsspLineTarget t = target();
    const bool passes = settleRule([&](const QStringList& agreed) { return bsspLineCheck(goods, handOff.ckSn, t, v, agreed); },
                                   [this](const QString& q) { return Prompt::yesNo(q, Prompt::kInfoTitle, this); },
                                   [this](const QString& text) { Prompt::info(text, Prompt::kSystemTitle, this); });
    if (!passes)
        return false;
    // The row id to write comes from writeWhereAsked(), not from target(). A basket row is written
    // without a sheet number.
    writeWhereAsked({.line = [&](qint64 id, const QString&) { writeBsspLine(goods, {t.target, id, t.number}, v); },
                     .basket = [&](qint64 id) { writeBsspLine(goods, {t.target, id, {}}, v); }});
    // Reached after the write, so an exception there leaves the dialog open with the input kept.
    accept();
    return true;
}
