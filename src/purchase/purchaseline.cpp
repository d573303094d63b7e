/*
 * Keeps the figures of one purchase line consistent while the operator types, and loads and writes
 * that line. Each typed value goes into m_calc, which recalculates, and showFigures then refreshes
 * the other fields. The handOff data says which goods and row are meant and whether the target is
 * a document line or a basket row; loading and writing both branch on it.
 */
#include "purchase/purchaseline.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/sysvars.h"

// ---------------------------------------------------------------- line editor

PurchaseLineEditor::PurchaseLineEditor(QWidget* parent) : HandOffDialog(parent) {}

// Index 0, and also -1 for no selection, means the base unit priced in jxc_goods; higher indexes
// look up the unit by name in jxc_goodsdw. The column name is put into the text because SQL cannot
// bind identifiers. A missing price counts as 0.
double PurchaseLineEditor::unitPrice(int index) const
{
    const QString column = purchasePriceColumn();
    const QVariant v = index <= 0
                           ? getSqlVariant(QStringLiteral("select %1 from jxc_goods where g_sn=?").arg(column), {handOff.curGoodsSn})
                           : getSqlVariant(QStringLiteral("select %1 from jxc_goodsdw where g_sn=? and dw_name=?").arg(column),
                                           {handOff.curGoodsSn, comDw->itemText(index)});
    return v.isNull() ? 0.0 : v.toDouble();
}

// Skips the field being typed in, since rewriting it would disturb half-finished input such as
// "1.". With a null `typing` all fields are refreshed, and fields a dialog does not have are
// passed over.
void PurchaseLineEditor::showFigures(QWidget* typing)
{
    // Twelve significant digits drop binary rounding noise: 0.1 + 0.2 shows as 0.3.
    auto rate = [](double v) { return QString::number(v, 'g', 12); };
    if (tdj && typing != tdj)
        tdj->setValue(m_calc.p);
    if (tsl && typing != tsl)
        tsl->setValue(m_calc.q);
    if (tdzl && typing != tdzl)
        tdzl->setText(rate(m_calc.d));
    if (ttax && typing != ttax)
        ttax->setText(rate(m_calc.t));
    if (ttaxdj && typing != ttaxdj)
        ttaxdj->setValue(m_calc.pt);
    if (tzje && typing != tzje)
        tzje->setValue(m_calc.z);
}

// textEdited reports only the user's typing, not setText, so refreshing a field does not start
// another calculation. The four fields must exist before this is called.
void PurchaseLineEditor::connectFigures()
{
    connect(tdj, &QLineEdit::textEdited, this, [this] { typePrice(tdj->value()); });
    connect(tsl, &QLineEdit::textEdited, this, [this] { typeQuantity(tsl->value()); });
    // Text that is not a number, including an emptied field, counts as rate 0.
    connect(ttax, &QLineEdit::textEdited, this, [this] { typeTaxRate(ttax->text().toDouble()); });
    connect(ttaxdj, &QLineEdit::textEdited, this, [this] { typeTaxPrice(ttaxdj->value()); });
}

void PurchaseLineEditor::typePrice(double p)
{
    m_calc.p = p;
    m_calc.priceChanged();
    showFigures(tdj);
}

void PurchaseLineEditor::typeQuantity(double q)
{
    m_calc.q = q;
    m_calc.quantityChanged();
    showFigures(tsl);
}

void PurchaseLineEditor::typeTaxRate(double t)
{
    m_calc.t = t;
    m_calc.taxChanged();
    showFigures(ttax);
}

void PurchaseLineEditor::typeTaxPrice(double pt)
{
    m_calc.pt = pt;
    m_calc.taxPriceTyped();
    showFigures(ttaxdj);
}

PurchaseLineEditor::EditedRow PurchaseLineEditor::loadEditedRow(const QString& lineTable, const QString& linePrefix)
{
    const bool basket = handOff.modeFlag == LineTarget::BasketRow;
    const QString table = basket ? QStringLiteral("jxc_tempspxf2") : lineTable;
    const QString p = basket ? QStringLiteral("ts") : linePrefix;
    // Document lines and basket rows keep the same figures under their own prefixes.
    QSqlQuery& q = openSelect(QStringLiteral("select %1_dj,%1_dzl,%1_sl,%1_tax,%1_taxdj,%1_zje,t_ph,t_mjph,t_yxq,t_scrq,dw_name "
                                             "from %2 where id=?")
                                  .arg(p, table),
                              {handOff.rowId});
    EditedRow row;
    // Without a row m_calc and the fields keep their previous contents; only `found` tells the
    // caller.
    if (!q.next()) {
        q.finish();
        return row;
    }
    auto n = [&](int i) { return q.value(i).isNull() ? 0.0 : q.value(i).toDouble(); };
    row.found = true;
    m_calc.p = n(0);
    // A missing discount rate means 1, no discount, whereas the other missing figures become 0.
    m_calc.d = q.value(1).isNull() ? 1.0 : n(1);
    m_calc.q = n(2);
    m_calc.t = n(3);
    m_calc.pt = n(4);
    m_calc.z = n(5);
    tph->setText(sqlText(q.value(6)));
    tmjph->setText(sqlText(q.value(7)));
    row.yxq = sqlText(q.value(8));
    row.scrq = sqlText(q.value(9));
    const QString dw = sqlText(q.value(10));
    q.finish();
    const int unit = comDw->findText(dw);
    // A unit no longer in the list selects the first entry, while ldw still shows the stored name.
    comDw->setCurrentIndex(unit >= 0 ? unit : 0);
    ldw->setText(dw);
    return row;
}

// Document lines go through the caller's writeLine, while basket rows are written here; a new one
// has no row id to pass.
void PurchaseLineEditor::writeTarget(const LineValues& v,
                                     const std::function<void(qint64 id, const QString& gSn, const LineValues& v)>& writeLine)
{
    switch (handOff.modeFlag) {
    case LineTarget::EntryLine:
    case LineTarget::PendingLine:
        writeLine(handOff.rowId, handOff.curGoodsSn, v);
        break;
    case LineTarget::NewBasketRow:
        appendBasketRow(handOff.curGoodsSn, v);
        break;
    case LineTarget::BasketRow:
        writeBasketRow(handOff.rowId, handOff.curGoodsSn, v);
        break;
    }
}
