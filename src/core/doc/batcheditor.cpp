/*
 * Builds a line editor for goods kept in batches and carries one line from stock to document or
 * basket. A kind's list of boxes decides which inputs exist; the constructor makes them, and each
 * activation refills them from the hand-off, so one editor can serve line after line. Choosing a
 * batch in the grid copies its row into read-only boxes. On OK the boxes are gathered into one
 * plain line value, which the kind first checks and then writes. The kind's own boxes are matched
 * by position throughout, so their order ties layout, reading and writing together.
 */
#include "core/doc/batcheditor.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "core/values.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"

namespace {

using K = GridColumn::Kind;
using B = BatchBox::Kind;

// The order must match the select list in `FormActivate`: `chooseBatch` turns a field name into a
// position here and reads that column of the query. A column added to one has to be added to the
// other at the same place.
const QList<GridColumn> kBatchColumns = {
    {"id", "id", K::Hidden},               {"g_sn", "商品编号", K::Text, 80},    {"g_name", "商品名称", K::Text, 130},
    {"t_sl", "库存数量", K::Quantity, 70}, {"t_jhrq", "进货日期", K::Text, 80},  {"t_ph", "产品批号", K::Text, 90},
    {"t_yxq", "有效期至", K::Text, 70},    {"t_scrq", "生产日期", K::Text, 80},  {"t_mjph", "灭菌批号", K::Text, 80},
};

// Boxes of these kinds have no named member; they are reached through `m_own`, by position and
// widget type.
bool isOwn(B k) { return k == B::OwnNumber || k == B::OwnText || k == B::OwnDate; }

}  // namespace

// Fills `dialog` with the goods card, the inputs and the batch list, and hands back the widgets
// the caller must keep. Only the row number of a click reaches `choose`, so the caller reads the
// batch from its own model.
BatchTab layOutBatchTab(KeyedDialog* dialog, QLayout* info, QLayout* input, QSqlQueryModel* batches, const QList<GridColumn>& columns,
                        int countColumn, const std::function<void(int row)>& choose)
{
    BatchTab t;
    auto* tabs = new QTabWidget(dialog);
    auto* page = new QWidget(tabs);
    auto* pl = new QVBoxLayout(page);
    pl->addWidget(new QLabel(QStringLiteral("通过点击列表可以选择不同的批次"), page));
    t.grid = new DataGrid(page);
    t.grid->setModel(batches);
    setupGridColumns(t.grid, columns);
    t.grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    t.grid->setSummary(countColumn, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    pl->addWidget(t.grid);
    tabs->addTab(page, QStringLiteral("商品批次信息"));

    auto* body = new QVBoxLayout;
    body->addLayout(info);
    body->addLayout(input);
    body->addWidget(tabs, 1);
    t.ok = makeButton(dialog, "btnOk", QStringLiteral("确定(F5)"));
    t.exit = makeButton(dialog, "btnExit", QStringLiteral("退出(Esc)"));
    dialog->layOutOkCancel(body, t.ok, t.exit);
    // `choose` is captured by copy because the connection outlives this call; with `dialog` as
    // context it ends when the dialog goes.
    QObject::connect(t.grid->view(), &QAbstractItemView::clicked, dialog, [choose](const QModelIndex& i) { choose(i.row()); });
    return t;
}

BatchEditor::BatchEditor(const BatchEditorKind& kind, QWidget* parent) : LineEditor(parent), m_kind(kind)
{
    setObjectName(QLatin1String(kind.objectName));
    setWindowTitle(kind.title(handOff));
    resize(kind.width, kind.height);
    setEnterMovesFocus(true);

    auto* info = layOutGoodsCard(this, {{QStringLiteral("商品编号："), &lblSn, QStringLiteral("g_sn")},
                                       {QStringLiteral("商品名称："), &lblName, QStringLiteral("g_name")},
                                       {kind.specCaption, &lblGg, QStringLiteral("gg_name")},
                                       {QStringLiteral("单位："), &lblDw, QStringLiteral("dw_name")},
                                       {QStringLiteral("生产厂商："), &lblSccs, QStringLiteral("g_sccs")},
                                       {QStringLiteral("注册证号："), &lblColor, QStringLiteral("color_name")},
                                       {QStringLiteral("备注："), &lblBz, QStringLiteral("g_bz")},
                                       {QStringLiteral("当前库存："), &lblKc, QString()}});

    auto* input = new QGridLayout;
    const auto number = [this](const char* name) {
        auto* e = new CurrencyEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    const auto readOnly = [this](const char* name, int length) {
        QLineEdit* e = makeEdit(this, name, length);
        e->setReadOnly(true);
        return e;
    };
    // Price and unit boxes are optional, and their pointers are tested before use. Quantity,
    // stock, batch, mjph, expiry and produced boxes are used untested later, so each kind has to
    // list them.
    for (const BatchBox& b : kind.boxes) {
        QWidget* w = nullptr;
        switch (b.kind) {
        case B::Quantity:
            w = tsl = number(b.name);
            tsl->setMaxInputLength(9);
            if (kind.boldQuantity)
                tsl->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
            break;
        case B::Price: w = tgsj = number(b.name); break;
        case B::Unit:
            w = comDw = new QComboBox(this);
            comDw->setObjectName(QLatin1String(b.name));
            break;
        case B::Stock: w = gkc1 = readOnly(b.name, b.length); break;
        case B::Batch: w = tph = readOnly(b.name, b.length); break;
        case B::Mjph: w = tmjph = readOnly(b.name, b.length); break;
        case B::Expiry: w = tyxq = readOnly(b.name, b.length); break;
        case B::Produced: w = tscrq = readOnly(b.name, b.length); break;
        case B::OwnNumber: w = number(b.name); break;
        case B::OwnText: w = makeEdit(this, b.name, b.length, isSwallowedKey); break;
        case B::OwnDate: {
            auto* d = new QDateEdit(this);
            d->setObjectName(QLatin1String(b.name));
            d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            d->setCalendarPopup(true);
            w = d;
            break;
        }
        }
        // The order of the own boxes in the kind becomes the order of `m_own`, and with it the
        // order of `BatchEditorLine::own` and of the extra values read back for an edited row.
        if (isOwn(b.kind))
            m_own << w;
        addField(input, b.row, b.column, b.caption, w, b.span);
    }

    // Column 1 is `g_sn`, the first visible one, so the record count appears there.
    const BatchTab batches = layOutBatchTab(this, info, input, &Q_Tkc, kBatchColumns, 1, [this](int row) { chooseBatch(row); });
    batchGrid = batches.grid;
    btnOk = batches.ok;
    btnExit = batches.exit;
    connect(btnOk, &QPushButton::clicked, this, &BatchEditor::btnOkClick);
    // `activated` fires on the user's choice, not on `setCurrentIndex`, so code that moves the
    // combo must call `unitChanged` itself if the price is to follow.
    if (comDw)
        connect(comDw, &QComboBox::activated, this, [this] { unitChanged(); });
}

void BatchEditor::setBatch(const QString& ph, const QString& mjph, const QString& yxq, const QString& scrq, double stock)
{
    // Kept as the batch row has them: the stock test and approval find that row again.
    tph->setText(ph);
    tmjph->setText(mjph);
    tyxq->setText(yxq);
    tscrq->setText(scrq);
    gkc1->setText(formatSl(stock));
    lblKc->setText(formatSl(stock));
}

// Index 0, or no combo, prices from `g_pjjj`; a later unit uses `g_jj`. Index 2, for example, asks
// for `unitValue("g_jj", 2)`. A kind without a price box is left alone.
void BatchEditor::unitChanged()
{
    if (tgsj)
        tgsj->setValue(unitValue(!comDw || comDw->currentIndex() <= 0 ? QStringLiteral("g_pjjj") : QStringLiteral("g_jj"),
                                 comDw ? comDw->currentIndex() : 0));
}

void BatchEditor::FormActivate()
{
    // Set again here because the title depends on the hand-off, which may have changed since
    // construction.
    setWindowTitle(m_kind.title(handOff));
    const QString gSn = handOff.goodsSn, ckSn = handOff.ckSn;
    // The values come back in the order asked: 0 is `g_kc`, 1 is `g_pjjj`.
    const QVariantList g = showGoodsCard(gSn, {QStringLiteral("g_kc"), QStringLiteral("g_pjjj")});
    lblKc->setText(g.at(0).isNull() ? QString() : formatSl(g.at(0).toDouble()));
    setSlEdit(tsl);
    if (tgsj) {
        setJeEdit(tgsj);
        tgsj->setValue(g.at(1).toDouble());
    }
    if (comDw) {
        setDwCombo(comDw, gSn);
        comDw->setVisible(isTrue(csFzdw));
        comDw->setCurrentIndex(0);
    }
    // Cleared on each activation, otherwise the previous line's entries would carry over into this
    // one.
    for (QWidget* w : m_own) {
        if (auto* e = qobject_cast<CurrencyEdit*>(w)) {
            setSlEdit(e);
            e->setValue(0);
        } else if (auto* t = qobject_cast<QLineEdit*>(w)) {
            t->clear();
        } else if (auto* d = qobject_cast<QDateEdit*>(w)) {
            d->setDate(QDate::currentDate());
        }
    }
    tsl->setValue(m_kind.quantityWithoutBatch);
    // Batches without stock are left out, and the highest id comes first, so row 0, the default
    // for a new line, is the latest one entered.
    openQuery(Q_Tkc, QStringLiteral("select t.id, t.g_sn, g.g_name, t.t_sl, t.t_jhrq, t.t_ph, t.t_yxq, t.t_scrq, t.t_mjph from jxc_tkc t "
                                    "join jxc_goods g on g.g_sn=t.g_sn where t.g_sn=? and t.ck_sn=? and t.t_sl>0 order by t.id desc"),
              {gSn, ckSn});
    applyGridColumns(batchGrid, &Q_Tkc, kBatchColumns);
    m_partnerSn = handOff.partnerSn;
    if (newRow()) {
        chooseBatch(0);
    } else {
        const LineRow row = readEditedRow(m_kind.columns(handOff));
        if (row.found) {
            if (tgsj)
                tgsj->setValue(row.price);
            tsl->setValue(row.quantity);
            if (comDw)
                selectUnit(row.unit);
            // Extra values follow the own boxes in order. With two own boxes they are `extra[0]`
            // and `extra[1]`, and a kept partner is `extra[2]`, hence the index `m_own.size()`
            // below.
            for (int i = 0; i < m_own.size(); ++i) {
                const QVariant v = row.extra.value(i);
                if (auto* e = qobject_cast<CurrencyEdit*>(m_own[i]))
                    e->setValue(v.toDouble());
                else if (auto* t = qobject_cast<QLineEdit*>(m_own[i]))
                    t->setText(v.toString());
                else if (auto* d = qobject_cast<QDateEdit*>(m_own[i]))
                    d->setDate(QDate::fromString(v.toString(), QStringLiteral("yyyy-MM-dd")));
            }
            if (m_kind.keepsPartner)
                m_partnerSn = row.extra.value(m_own.size()).toString();
            // Asked of the table and not of the grid, since the edited line's batch may have sold
            // out and dropped off the list. A null result counts as 0.
            const QVariant stock = getSqlVariant(QStringLiteral("select t_sl from jxc_tkc where g_sn=? and ck_sn=? and t_ph=? and t_yxq=? "
                                                                "and t_mjph=? and t_scrq=? order by id limit 1"),
                                                 {gSn, ckSn, row.ph, row.yxq, row.mjph, row.scrq});
            // `setBatch` and not `chooseBatch`, which would replace the stored quantity with 1 and
            // reset unit and price.
            setBatch(row.ph, row.mjph, row.yxq, row.scrq, stock.toDouble());
        }
    }
    tsl->setFocus();
}

// Clears first, so with no batches the boxes stay blank, the stock shows zero and the quantity is
// the kind's `quantityWithoutBatch`. A row outside the list falls back to row 0.
void BatchEditor::chooseBatch(int row)
{
    setBatch({}, {}, {}, {}, 0);
    tsl->setValue(m_kind.quantityWithoutBatch);
    if (Q_Tkc.rowCount() == 0)
        return;
    if (row < 0 || row >= Q_Tkc.rowCount())
        row = 0;
    const auto v = [&](const char* field) { return Q_Tkc.data(Q_Tkc.index(row, gridColumn(kBatchColumns, field))); };
    setBatch(v("t_ph").toString(), v("t_mjph").toString(), v("t_yxq").toString(), v("t_scrq").toString(), v("t_sl").toDouble());
    // Choosing a batch starts the entry over: a typed quantity of 5 becomes 1, and the unit
    // returns to the first with its price.
    tsl->setValue(1);
    if (comDw) {
        comDw->setCurrentIndex(0);
        unitChanged();
    }
}

BatchEditorLine BatchEditor::line() const
{
    BatchEditorLine l;
    l.gSn = handOff.goodsSn;
    l.sl = tsl->value();
    l.dj = tgsj ? tgsj->value() : 0;
    if (comDw) {
        l.dwName = comDw->currentText();
        // With `csFzdw` off the combo is hidden and the factor stays 1, whatever unit name it
        // holds.
        l.factor = isTrue(csFzdw) ? unitFactor(l.dwName) : 1;
    }
    l.ph = tph->text();
    l.mjph = tmjph->text();
    l.scrq = tscrq->text();
    l.yxq = tyxq->text();
    // Numbers are written with 17 significant digits, enough for a double to survive the trip
    // through text unchanged. The branches mirror those that load the boxes in `FormActivate`.
    for (QWidget* w : m_own) {
        if (auto* e = qobject_cast<CurrencyEdit*>(w))
            l.own << QString::number(e->value(), 'g', 17);
        else if (auto* t = qobject_cast<QLineEdit*>(w))
            l.own << t->text();
        else if (auto* d = qobject_cast<QDateEdit*>(w))
            l.own << day(d->date());
    }
    l.partnerSn = m_partnerSn;
    return l;
}

// The line is gathered once, so what is checked is exactly what is written, even though prompts
// may come between. A refused check or a database error returns false before `accept`, leaving the
// dialog open with its input.
bool BatchEditor::btnOkClick()
{
    const BatchEditorLine l = line();
    if (!settleRule([&](const QStringList& agreed) { return m_kind.check(l, handOff, agreed); },
                    [this](const QString& q) { return Prompt::yesNo(q, Prompt::kInfoTitle, this); },
                    [this](const QString& t) { Prompt::info(t, Prompt::kSystemTitle, this); }))
        return false;
    try {
        // Both writers are offered and the hand-off's target decides; `pending` is passed on only
        // for a document line.
        writeWhereAsked({.line = [&](qint64 id, const QString& pending) { m_kind.writeLine(l, handOff, id, pending); },
                         .basket = [&](qint64 id) { m_kind.writeBasket(l, handOff, id); }});
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    accept();
    return true;
}
