/*
 * Edits the quantity and batch of one gift line. Opening it fills in the goods' details and the
 * batches in stock, a click on a batch copies it into read-only fields, and OK checks the values
 * and writes them where the opener asked. Goods, warehouse and target come from the hand-off,
 * which has to be set before FormActivate runs. The stock of the chosen batch is kept from loading
 * or click until OK, where the check uses it.
 */
#include "sales/spxs_sele2.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/formats.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "sales/salesrules.h"

namespace {

using K = GridColumn::Kind;

// Same order as the select in FormActivate. chooseBatch reads the model by position (0 to 3 the
// batch texts, 5 the stock), so a reordered select needs new indexes there too.
const QList<GridColumn> kBatchColumns = {
    {"t_ph", "产品批号", K::Text, 90},      {"t_yxq", "有效期至", K::Text, 70},    {"t_scrq", "生产日期", K::Text, 80},
    {"t_mjph", "灭菌批号", K::Text, 80},    {"t_jhrq", "进货日期", K::Text, 80},   {"t_sl", "库存数量", K::Quantity, 70, true},
};

QLabel* valueLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(120);
    return l;
}

}  // namespace

TF_Spxs_Sele2::TF_Spxs_Sele2(QWidget* parent) : LineEditor(parent)
{
    setObjectName(QStringLiteral("TF_Spxs_Sele2"));
    setWindowTitle(QStringLiteral("商品信息(商品销售)"));
    setEnterMovesFocus(true);
    auto* body = new QVBoxLayout;
    auto* g = new QGridLayout;
    int r = 0;
    // r advances with the field that completes a grid row, so two calls with the same r stand side
    // by side.
    addField(g, r, 0, QStringLiteral("商品编号："), lgsn = valueLabel(this));
    addField(g, r++, 1, QStringLiteral("商品名称："), lgname = valueLabel(this));
    addField(g, r, 0, QStringLiteral("规格型号："), lggg = valueLabel(this));
    addField(g, r++, 1, QStringLiteral("单位："), ldw = valueLabel(this));
    addField(g, r, 0, QStringLiteral("生产厂商："), lsccs = valueLabel(this));
    addField(g, r++, 1, QStringLiteral("注册证号："), lcolor = valueLabel(this));
    addField(g, r, 0, QStringLiteral("备注："), lbz = valueLabel(this));
    addField(g, r++, 1, QStringLiteral("当前库存："), lkc = valueLabel(this));
    tsl = new CurrencyEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    addField(g, r, 0, QStringLiteral("数量："), tsl);
    tph = makeEdit(this, "tph", 32);
    tph->setReadOnly(true);
    addField(g, r++, 1, QStringLiteral("产品批号："), tph);
    tmjph = makeEdit(this, "tmjph", 32);
    tmjph->setReadOnly(true);
    addField(g, r, 0, QStringLiteral("灭菌批号："), tmjph);
    tyxq = makeEdit(this, "tyxq", 7);
    tyxq->setReadOnly(true);
    addField(g, r++, 1, QStringLiteral("有效期至："), tyxq);
    tscrq = makeEdit(this, "tscrq", 10);
    tscrq->setReadOnly(true);
    addField(g, r++, 0, QStringLiteral("生产日期："), tscrq);
    body->addLayout(g);
    gridTkc = new DataGrid(this);
    gridTkc->setObjectName(QStringLiteral("gridTkc"));
    gridTkc->setModel(&Q_Tkc);
    setupGridColumns(gridTkc, kBatchColumns);
    body->addWidget(gridTkc, 1);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnOK, btnExit, new QLabel(QStringLiteral("批号只能从批次列表中选择"), this));
    resize(640, 520);

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(gridTkc->view(), &QTableView::clicked, this, [this](const QModelIndex& i) { chooseBatch(i.row()); });
}

void TF_Spxs_Sele2::FormActivate()
{
    const QString g = handOff.goodsSn;
    setSlEdit(tsl);
    lgsn->setText(g);
    {
        QSqlQuery& q = openSelect(QStringLiteral("select g_name,gg_name,dw_name,g_sccs,color_name,g_bz from jxc_goods where g_sn=?"), {g});
        // The labels follow the select's column order; when the goods number isn't found they keep
        // their old text.
        if (q.next()) {
            for (int i = 0; i < 6; ++i)
                QList<QLabel*>{lgname, lggg, ldw, lsccs, lcolor, lbz}.at(i)->setText(sqlText(q.value(i)));
        }
        q.finish();
    }
    // Highest id first, so row 0, which a new line takes, is the latest record and not the batch
    // expiring soonest.
    openQuery(Q_Tkc,
              QStringLiteral("select t_ph,t_yxq,t_scrq,t_mjph,t_jhrq,t_sl from jxc_tkc where t_sl>0 and g_sn=? and ck_sn=? order by id desc"),
              {g, handOff.ckSn});
    applyGridColumns(gridTkc, &Q_Tkc, kBatchColumns);
    if (newRow()) {
        tsl->setValue(1);
        // Cleared first because chooseBatch does nothing on an empty list: the line then has blank
        // batch fields and stock 0 when OK checks it.
        for (QLineEdit* e : {tph, tmjph, tyxq, tscrq})
            e->clear();
        m_stock = 0;
        chooseBatch(0);
    } else {
        LineColumns columns{.lineTable = QStringLiteral("jxc_lsxssp"), .linePrefix = QStringLiteral("ls"),
                            .figures = LineFigure::Quantity | LineFigure::Batch};
        const LineRow row = readEditedRow(columns);
        tsl->setValue(row.quantity);
        tph->setText(row.ph);
        tmjph->setText(row.mjph);
        tyxq->setText(row.yxq);
        tscrq->setText(row.scrq);
        // Looked up by key and not in the grid, since a batch that has sold out is missing from
        // the list.
        m_stock = saleBatchStock(g, handOff.ckSn, row.ph, row.yxq);
    }
    // Also needed for a new line without batches, where chooseBatch returns before it sets the
    // label.
    lkc->setText(formatSl(m_stock));
    tsl->setFocus();
}

void TF_Spxs_Sele2::chooseBatch(int row)
{
    if (row < 0 || row >= Q_Tkc.rowCount())
        return;
    const auto at = [&](int c) { return sqlText(Q_Tkc.data(Q_Tkc.index(row, c), Qt::EditRole)); };
    tph->setText(at(0));
    tyxq->setText(at(1));
    tscrq->setText(at(2));
    tmjph->setText(at(3));
    m_stock = Q_Tkc.data(Q_Tkc.index(row, 5), Qt::EditRole).toDouble();
    lkc->setText(formatSl(m_stock));
    // Another batch resets the quantity, even on an edited line: a typed 5 becomes 1 again.
    tsl->setValue(1);
}

// Filled by position, so the order must follow GiftLineValues; two swapped texts would still
// compile.
GiftLineValues TF_Spxs_Sele2::values() const { return {tsl->value(), tph->text(), tyxq->text(), tscrq->text(), tmjph->text()}; }

bool TF_Spxs_Sele2::btnOKClick()
{
    // Read once, so the check and the write use the same figures although prompts may appear in
    // between.
    const GiftLineValues v = values();
    try {
        const bool go = settleRule([&](const QStringList& agreed) { return checkGiftLine(handOff.goodsSn, handOff.ckSn, m_stock, v, agreed); },
                                   [this](const QString& q) { return Prompt::yesNo(q, Prompt::kInfoTitle, this); },
                                   [this](const QString& t) { Prompt::info(t, Prompt::kSystemTitle, this); });
        if (!go)
            return false;
        // The line callback serves entry and pending lines alike, its last argument telling them
        // apart; the other writes a basket row.
        writeWhereAsked({.line = [&](qint64 id, const QString&) {
                             writeGiftLine(id, handOff.goodsSn, handOff.ckSn, v, handOff.target == LineTarget::PendingLine);
                         },
                         .basket = [&](qint64 id) { writeGiftBasketRow(id, handOff.goodsSn, handOff.ckSn, v); }});
    } catch (const DbError& e) {
        // A database error in the check or the write ends here, before accept(), so the dialog
        // stays open with its values.
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    accept();
    return true;
}
