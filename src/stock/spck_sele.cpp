/*
 * Edits the quantity shipped from one sale line, whether it sits in the basket, the entry or a
 * pending document. FormActivate resolves handOff to a sale line and a starting quantity and keeps
 * the line in m_saleLine and m_line; btnOkClick uses both, so it relies on FormActivate having run
 * for the current row. Only the quantity can be typed, as batch data and sale figures are copied
 * from the sale line.
 */
#include "stock/spck_sele.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

namespace {

// A read-only field still takes focus and lets its text be copied, unlike a disabled one.
QLineEdit* readOnly(QWidget* parent, const char* name)
{
    QLineEdit* e = makeEdit(parent, name, 32);
    e->setReadOnly(true);
    return e;
}

}  // namespace

// The fields named in the goods card are passed by address, so layOutGoodsCard creates them. Unit
// and stock have no goods column because FormActivate sets them itself from the sale line and the
// warehouse.
TF_Spck_Sele::TF_Spck_Sele(QWidget* parent) : LineEditor(parent)
{
    setObjectName(QStringLiteral("TF_Spck_Sele"));
    setWindowTitle(QStringLiteral("商品信息(商品出库)"));
    resize(640, 360);
    setEnterMovesFocus(true);

    auto* info = layOutGoodsCard(this, {{QStringLiteral("商品编号："), &gsn, QStringLiteral("g_sn")},
                                       {QStringLiteral("商品名称："), &gname, QStringLiteral("g_name")},
                                       {QStringLiteral("规格型号："), &ggname, QStringLiteral("gg_name")},
                                       {QStringLiteral("单位："), &dwname, QString()},
                                       {QStringLiteral("批准文号："), &colorname, QStringLiteral("color_name")},
                                       {QStringLiteral("生产厂商："), &gsccs, QStringLiteral("g_sccs")},
                                       {QStringLiteral("备注："), &gbz, QStringLiteral("g_bz")},
                                       {QStringLiteral("当前库存："), &gkc, QString()}});

    auto* input = new QGridLayout;
    tsl = new CurrencyEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    tsl->setMaxInputLength(9);
    tsl->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // Without this filter on tsl, eventFilter would not see its key presses and the minus key
    // would get through.
    tsl->installEventFilter(this);
    tjhsl = readOnly(this, "tjhsl");
    trksl = readOnly(this, "trksl");
    tgldjh = readOnly(this, "tgldjh");
    tph = readOnly(this, "tph");
    tyxq = readOnly(this, "tyxq");
    tscrq = readOnly(this, "tscrq");
    tmjph = readOnly(this, "tmjph");
    addField(input, 0, 0, QStringLiteral("出库数量："), tsl);
    addField(input, 0, 1, QStringLiteral("销售数量："), tjhsl);
    addField(input, 1, 0, QStringLiteral("已出库数："), trksl);
    addField(input, 1, 1, QStringLiteral("销售单号："), tgldjh);
    addField(input, 2, 0, QStringLiteral("生产批号："), tph);
    addField(input, 2, 1, QStringLiteral("有效期至："), tyxq);
    addField(input, 3, 0, QStringLiteral("生产日期："), tscrq);
    addField(input, 3, 1, QStringLiteral("灭菌批号："), tmjph);

    auto* body = new QVBoxLayout;
    body->addLayout(info);
    body->addLayout(input);
    body->addStretch(1);
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnOk, btnExit);
    connect(btnOk, &QPushButton::clicked, this, &TF_Spck_Sele::btnOkClick);
}

// Returning true swallows the key; all other events go on to the base class, which must still see
// them.
bool TF_Spck_Sele::eventFilter(QObject* watched, QEvent* event)
{
    // A quantity to ship is never negative: the minus key does nothing.
    if (watched == tsl && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Minus)
        return true;
    return LineEditor::eventFilter(watched, event);
}

// Finds the sale line by target, reads it afresh and fills the fields. saleLine and q stay 0 if
// the row has vanished in the meantime, since each branch sets them only when a record is found.
void TF_Spck_Sele::FormActivate()
{
    // The sale line: handed over for a new basket row, else the one the edited row ships.
    qint64 saleLine = 0;
    double q = 0;
    switch (handOff.target) {
    case LineTarget::NewBasketRow:
        // The id arrives as text from the picker; text that is not a number becomes 0.
        saleLine = handOff.dlgParam.toLongLong();
        break;
    case LineTarget::BasketRow: {
        // In the basket the sale line's id is kept in ghs_sn as text, hence the detour through a
        // string; document lines keep it in id2 as a number.
        QSqlQuery& r = openSelect(QStringLiteral("select ghs_sn, ts_sl from jxc_tempspxf2 where id=?"), {handOff.rowId});
        if (r.next()) {
            saleLine = r.value(0).toString().toLongLong();
            q = r.value(1).toDouble();
        }
        r.finish();
        break;
    }
    case LineTarget::EntryLine:
    case LineTarget::PendingLine: {
        QSqlQuery& r = openSelect(QStringLiteral("select id2, ck_sl from jxc_cksp where id=?"), {handOff.rowId});
        if (r.next()) {
            saleLine = r.value(0).toLongLong();
            q = r.value(1).toDouble();
        }
        r.finish();
        break;
    }
    }
    // Kept for btnOkClick, which checks the refusal by id and writes basket rows from the line
    // read here.
    m_saleLine = saleLine;
    m_line = readSaleLine(saleLine);
    // A new row proposes all that is still open: with 10 sold and 4 shipped the field starts at 6.
    // An existing row keeps its stored quantity.
    if (newRow())
        q = m_line.rest();
    showGoodsCard(m_line.gSn);
    dwname->setText(m_line.dwName);
    // Stock is read for the document's warehouse, the same one the refusal check uses on OK.
    gkc->setText(formatSl(physicalStock(m_line.gSn, handOff.ckSn)));
    tjhsl->setText(formatSl(m_line.sl));
    trksl->setText(formatSl(m_line.cksl));
    tgldjh->setText(m_line.djh);
    tph->setText(m_line.ph);
    tyxq->setText(m_line.yxq);
    tscrq->setText(m_line.scrq);
    tmjph->setText(m_line.mjph);
    // The number format is set before the value, and the text is selected last so that typing
    // replaces the proposed quantity at once.
    setSlEdit(tsl);
    tsl->setValue(q);
    tsl->setFocus();
    tsl->selectAll();
}

// The quantity is read once, so the value checked is the value written. The refusal check runs
// first; then document lines go through setSpckLineQuantity, which only changes the quantity, and
// basket rows through writeSpckBasketRow, which also takes the sale line's data.
bool TF_Spck_Sele::btnOkClick()
{
    const double q = tsl->value();
    return writeUnlessRefused([&] { return spckQuantityRefusal(m_saleLine, handOff.ckSn, q); },
                              {.line = [&](qint64 id, const QString& pending) { setSpckLineQuantity(id, q, pending); },
                               .basket = [&](qint64 id) { writeSpckBasketRow(id, m_line, q); }});
}
