/*
 * Takes one goods line through an edit, from stored row to fields and back to a document line or
 * basket row. edit() clears the state, lets openFor fill the dialog, and keeps a snapshot of the
 * fields just before showing. Typing changes m_calc, which works out the dependent figures, and
 * showFigures puts them back into the other fields. Saving ends in writeWhereAsked, which compares
 * the fields with the snapshot and picks the target, and edit() returns whether a write was made.
 */
#include "core/doc/lineeditor.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextEdit>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"

LineEditor::LineEditor(QWidget* parent) : HandOffDialog(parent)
{
    runModal = [](QDialog& d) { return d.exec(); };
}

void LineEditor::addOkExitRow(QBoxLayout* outer, QPushButton*& ok, QPushButton*& exit, const std::function<void()>& save)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    exit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, save);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    setOkCancelButtons(ok, exit);
    setEnterMovesFocus(true);
}

bool LineEditor::edit(const HandOff& h)
{
    // These are reset before openFor, because the filling may call readEditedRow, which raises
    // m_readRow.
    m_written = false;
    m_readRow = false;
    m_shown.clear();
    // A copy: the way of showing may be replaced while it shows this editor.
    const std::function<int(QDialog&)> show = runModal;
    openFor(h, [this, &show](QDialog& d) {
        // Taken after the filling and before the operator can type, so a later difference means
        // the line was changed.
        m_shown = fieldsState();
        return show(d);
    });
    // A snapshot holds at least the six figures, so an empty list can only mean there is none, and
    // writeWhereAsked then writes without comparing.
    m_shown.clear();
    return m_written;
}

QStringList LineEditor::fieldsState() const
{
    // The figures worked out, then every field: a figure just typed may be ahead of its own field.
    QStringList state;
    // 17 significant digits tell any two different doubles apart, so even a tiny change counts.
    for (const double f : {m_calc.p, m_calc.q, m_calc.d, m_calc.t, m_calc.pt, m_calc.z})
        state << QString::number(f, 'g', 17);
    const auto inGrid = [this](const QWidget* w) {
        for (const QWidget* p = w->parentWidget(); p && p != this; p = p->parentWidget())
            if (qobject_cast<const DataGrid*>(p))
                return true;
        return false;
    };
    for (const QWidget* w : findChildren<QWidget*>()) {
        // A dialog the editor opens keeps its own fields; a list's own labels are not the line's.
        if (w->window() != this || inGrid(w))
            continue;
        // CurrencyEdit has to be tested before QLineEdit, which would also match it and compare
        // the displayed text instead of the value.
        if (const auto* c = qobject_cast<const CurrencyEdit*>(w))
            state << QString::number(c->value(), 'g', 17);
        else if (const auto* e = qobject_cast<const QLineEdit*>(w))
            state << e->text();
        else if (const auto* b = qobject_cast<const QComboBox*>(w))
            state << QString::number(b->currentIndex()) + QLatin1Char(':') + b->currentText();
        else if (const auto* k = qobject_cast<const QAbstractButton*>(w); k && k->isCheckable())
            state << QString::number(int(k->isChecked()));
        else if (const auto* n = qobject_cast<const QAbstractSpinBox*>(w))
            state << n->text();
        else if (const auto* t = qobject_cast<const QTextEdit*>(w))
            state << t->toPlainText();
        else if (const auto* t = qobject_cast<const QPlainTextEdit*>(w))
            state << t->toPlainText();
        else if (const auto* l = qobject_cast<const QLabel*>(w))
            state << l->text();
    }
    return state;
}

bool LineEditor::toBasket() const
{
    return handOff.target == LineTarget::NewBasketRow || handOff.target == LineTarget::BasketRow;
}

QString LineEditor::pendingNumber() const { return handOff.target == LineTarget::PendingLine ? handOff.djh : QString(); }

// Builds the select from the figures asked for and reads it back by position, so both runs of
// tests must keep the same order. With prefix x, Quantity and Tax select x_sl,x_tax,x_taxdj, read
// as values 0, 1 and 2. A row that is gone comes back with found unset.
LineRow LineEditor::readEditedRow(const LineColumns& c) const
{
    const bool basket = handOff.target == LineTarget::BasketRow;
    const QString p = basket ? c.basketPrefix : c.linePrefix;
    // Document lines and basket rows keep the same figures under their own prefixes.
    QStringList fields;
    const auto has = [&](LineFigure f) { return c.figures.testFlag(f); };
    if (has(LineFigure::Quantity))
        fields << p + QStringLiteral("_sl");
    if (has(LineFigure::Price))
        fields << p + QStringLiteral("_dj");
    if (has(LineFigure::Discount))
        fields << p + QStringLiteral("_dzl");
    if (has(LineFigure::Tax))
        fields << p + QStringLiteral("_tax") << p + QStringLiteral("_taxdj");
    if (has(LineFigure::Total))
        fields << p + QStringLiteral("_zje");
    if (has(LineFigure::Batch))
        fields << QStringLiteral("t_ph") << QStringLiteral("t_mjph") << QStringLiteral("t_yxq") << QStringLiteral("t_scrq");
    if (has(LineFigure::Unit))
        fields << QStringLiteral("dw_name");
    // Marks where the extra columns begin, so they can be read after the figures whichever of
    // those were asked for.
    const int own = int(fields.size());
    for (const auto& [line, inBasket] : c.extra)
        fields << (basket ? inBasket : line);

    QSqlQuery& q = openSelect(QStringLiteral("select %1 from %2 where id=?").arg(fields.join(QLatin1Char(',')), basket ? c.basketTable : c.lineTable),
                              {handOff.rowId});
    LineRow row;
    if (!q.next()) {
        q.finish();
        return row;
    }
    row.found = true;
    m_readRow = true;
    int i = 0;
    const auto number = [&] { const QVariant v = q.value(i++); return v.isNull() ? 0.0 : v.toDouble(); };
    const auto text = [&] { return sqlText(q.value(i++)); };
    if (has(LineFigure::Quantity))
        row.quantity = number();
    if (has(LineFigure::Price))
        row.price = number();
    if (has(LineFigure::Discount)) {
        // A null discount reads as 1, not 0 like the other figures: it is a multiplier, and 0
        // would wipe out the total.
        const QVariant d = q.value(i++);
        row.discount = d.isNull() ? 1.0 : d.toDouble();
    }
    if (has(LineFigure::Tax)) {
        row.tax = number();
        row.taxPrice = number();
    }
    if (has(LineFigure::Total))
        row.total = number();
    if (has(LineFigure::Batch)) {
        row.ph = text();
        row.mjph = text();
        row.yxq = text();
        row.scrq = text();
    }
    if (has(LineFigure::Unit))
        row.unit = text();
    for (int e = own; e < fields.size(); ++e)
        row.extra << q.value(e);
    q.finish();
    return row;
}

// Index 0 or below, or an editor without comDw, reads the goods row itself; a higher index reads
// the row of that unit name in jxc_goodsdw. The columns asked for must exist in the table chosen.
// No row gives an empty list.
QVariantList LineEditor::unitValues(const QString& columns, int index) const
{
    QSqlQuery& q = index <= 0 || !comDw
                       ? openSelect(QStringLiteral("select %1 from jxc_goods where g_sn=?").arg(columns), {handOff.goodsSn})
                       : openSelect(QStringLiteral("select %1 from jxc_goodsdw where g_sn=? and dw_name=?").arg(columns),
                                    {handOff.goodsSn, comDw->itemText(index)});
    QVariantList values;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i);
    q.finish();
    return values;
}

// A missing row and a null value both give 0, so a caller cannot tell them apart.
double LineEditor::unitValue(const QString& column, int index) const
{
    const QVariantList v = unitValues(column, index);
    return v.isEmpty() || v.first().isNull() ? 0.0 : v.first().toDouble();
}

double LineEditor::unitFactor(const QString& unit) const { return isTrue(csFzdw) ? getZhxs(handOff.goodsSn, unit) : 1.0; }

void LineEditor::selectUnit(const QString& unit)
{
    // A unit not in the list falls back to the first entry, the one unitValues reads from
    // jxc_goods.
    const int i = comDw->findText(unit);
    comDw->setCurrentIndex(i >= 0 ? i : 0);
}

void LineEditor::writeWhereAsked(const LineWrites& writes)
{
    // Written again, the line's figures would be worked out anew from the fields, losing what
    // they do not show: a rate, a spread or rounded total, a cost since changed.
    if (m_readRow && !newRow() && !m_shown.isEmpty() && fieldsState() == m_shown)
        return;
    switch (handOff.target) {
    case LineTarget::EntryLine:
    case LineTarget::PendingLine:
        writes.line(handOff.rowId, pendingNumber());
        break;
    // A new row has no id yet, so 0 is passed in its place.
    case LineTarget::NewBasketRow:
        writes.basket(0);
        break;
    case LineTarget::BasketRow:
        writes.basket(handOff.rowId);
        break;
    }
    // Set after the write, so one that throws, like the early return above, leaves edit()
    // returning false.
    m_written = true;
}

bool LineEditor::writeUnlessRefused(const std::function<QString()>& refusal, const LineWrites& writes)
{
    // The refusal is asked right before the write, and an empty text means there is no objection.
    return acceptSaved([&] {
        const QString refused = refusal();
        if (refused.isEmpty())
            writeWhereAsked(writes);
        return refused;
    });
}

// Call it once per editor, as each call connects the fields again. Fields may be null. Discount
// and total are not connected here; their changes must come through typeDiscount and typeTotal.
void LineEditor::bindFigures(const FigureFields& f)
{
    m_fields = f;
    const auto typed = [this](QLineEdit* e, void (LineEditor::*type)(double)) {
        if (!e)
            return;
        // textEdited fires for the operator's typing but not for setText, so showFigures does not
        // start another calculation.
        connect(e, &QLineEdit::textEdited, this, [this, e, type] {
            auto* c = qobject_cast<CurrencyEdit*>(e);
            (this->*type)(c ? c->value() : e->text().toDouble());
        });
    };
    typed(f.price, &LineEditor::typePrice);
    typed(f.quantity, &LineEditor::typeQuantity);
    typed(f.tax, &LineEditor::typeTaxRate);
    typed(f.taxPrice, &LineEditor::typeTaxPrice);
}

// Leaves the field being typed in alone, since rewriting it would disturb half-typed text. Plain
// edits show 12 digits, while m_calc keeps the full figure.
void LineEditor::showFigures(QLineEdit* typing)
{
    const auto show = [typing](QLineEdit* e, double v) {
        if (!e || e == typing)
            return;
        if (auto* c = qobject_cast<CurrencyEdit*>(e))
            c->setValue(v);
        else
            e->setText(QString::number(v, 'g', 12));
    };
    show(m_fields.price, m_calc.p);
    show(m_fields.quantity, m_calc.q);
    show(m_fields.discount, m_calc.d);
    show(m_fields.tax, m_calc.t);
    show(m_fields.taxPrice, m_calc.pt);
    show(m_fields.total, m_calc.z);
}

// With quantity 2, discount 0.9 and tax 13, typing price 10 gives a taxed price of 11.3 and a
// total of 20.34.
void LineEditor::typePrice(double p)
{
    m_calc.p = p;
    m_calc.priceChanged();
    showFigures(m_fields.price);
}

void LineEditor::typeQuantity(double q)
{
    m_calc.q = q;
    m_calc.quantityChanged();
    showFigures(m_fields.quantity);
}

void LineEditor::typeTaxRate(double t)
{
    m_calc.t = t;
    m_calc.taxChanged();
    showFigures(m_fields.tax);
}

// Works backwards to the price: 22.6 typed at tax 13 gives 20 before tax.
void LineEditor::typeTaxPrice(double pt)
{
    m_calc.pt = pt;
    m_calc.taxPriceTyped();
    showFigures(m_fields.taxPrice);
}

void LineEditor::typeDiscount(double d)
{
    m_calc.d = d;
    m_calc.discountTyped();
    showFigures(m_fields.discount);
}

// With taxed price 50 and quantity 2, typing 90 gives discount 0.9 when discounts are on;
// otherwise both prices become 45 and the tax 0. A zero quantity skips the division and keeps the
// old discount or price.
void LineEditor::typeTotal(double z, bool discounts)
{
    m_calc.z = z;
    m_calc.totalTyped(discounts);
    showFigures(m_fields.total);
}

// Copies the stored figures without recalculating, so a stored total that differs from the product
// stays until something is typed. The fields are not refreshed here.
void LineEditor::takeFigures(const LineRow& row)
{
    m_calc.p = row.price;
    m_calc.d = row.discount;
    m_calc.q = row.quantity;
    m_calc.t = row.tax;
    m_calc.pt = row.taxPrice;
    m_calc.z = row.total;
}

// Must run before showGoodsCard, which writes through the label pointers filled here, so the
// variables they point to must outlive the card. Fields go two to a row: the fourth, index 3, gets
// row 1, column 1.
QGridLayout* LineEditor::layOutGoodsCard(QWidget* parent, const QList<GoodsCardField>& fields)
{
    m_card = fields;
    auto* grid = new QGridLayout;
    for (int i = 0; i < fields.size(); ++i) {
        *fields.at(i).label = makeValueLabel(parent);
        addField(grid, i / 2, i % 2, fields.at(i).caption, *fields.at(i).label);
    }
    return grid;
}

// The card's columns come first in the select and those in more follow, so one running index reads
// both. Without a goods row the labels are emptied and the result still has one null per name in
// more.
QVariantList LineEditor::showGoodsCard(const QString& gSn, const QStringList& more)
{
    QStringList columns;
    for (const GoodsCardField& f : std::as_const(m_card))
        if (!f.column.isEmpty())
            columns << f.column;
    columns += more;
    QSqlQuery& g = openSelect(QStringLiteral("select ") + columns.join(u',') + QStringLiteral(" from jxc_goods where g_sn=?"), {gSn});
    const bool found = g.next();
    int i = 0;
    for (const GoodsCardField& f : std::as_const(m_card))
        if (!f.column.isEmpty())
            (*f.label)->setText(found ? sqlText(g.value(i++)) : QString());
    QVariantList rest;
    for (int j = 0; j < more.size(); ++j)
        rest << (found ? g.value(i++) : QVariant());
    g.finish();
    return rest;
}
