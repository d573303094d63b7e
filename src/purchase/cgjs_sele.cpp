/*
 * Edits one line of a drug rejection note, be it a new basket row, a stored basket row or a line
 * of the note itself. FormActivate loads goods, history and quotes for the hand-off and fills the
 * calculation record m_calc; choosing a unit, a history row or a quote changes m_calc, and
 * showFigures brings the fields back in step. values() gathers the result, which btnOKClick checks
 * and stores through cgjsrules. m_shelfLife, read from the goods in FormActivate, links the
 * production date to the expiry month.
 */
#include "purchase/cgjs_sele.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/formats.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "core/ui/valuelabels.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "purchase/goodsnotecard.h"

namespace {

using K = GridColumn::Kind;

// takeHistory uses a field's position in this list as its column in Q_Ls, so the order must stay
// that of the select in FormActivate. The hidden fields are there because takeHistory reads them.
const QList<GridColumn> kHistoryColumns = {
    {"js_rq", "供货日期", K::Text, 80},    {"gl_djh", "单据号", K::Text, 115},   {"js_dj", "单价", K::Amount, 70},
    {"js_sl", "数量", K::Quantity, 60, true}, {"js_zje", "总金额", K::Amount, 80}, {"t_ph", "批号", K::Text, 80},
    {"t_yxq", "有效期至", K::Text, 65},    {"dw_name", "dw_name", K::Hidden},    {"t_mjph", "t_mjph", K::Hidden},
    {"t_scrq", "t_scrq", K::Hidden},
};


// Tells readEditedRow what to fetch. The rejection reason is js_jsyy in a note line but ts_note in
// a basket row, and it comes back as the first entry of row.extra.
const LineColumns kLineColumns{.lineTable = QStringLiteral("jxc_jssp"), .linePrefix = QStringLiteral("js"),
                               .figures = LineFigure::Quantity | LineFigure::Price | LineFigure::Discount | LineFigure::Tax
                                          | LineFigure::Total | LineFigure::Batch | LineFigure::Unit,
                               .extra = {{QStringLiteral("js_jsyy"), QStringLiteral("ts_note")}}};

DataGrid* listGrid(QWidget* parent, QSqlQueryModel* model, const QList<GridColumn>& columns)
{
    auto* g = new DataGrid(parent);
    g->setModel(model);
    // A double click takes the row over, so it must not open a cell editor.
    g->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    setupGridColumns(g, columns);
    return g;
}

QString monthOf(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM")); }

}  // namespace

TF_Cgjs_Sele::TF_Cgjs_Sele(QWidget* parent) : LineEditor(parent)
{
    setObjectName(QStringLiteral("TF_Cgjs_Sele"));
    setWindowTitle(QStringLiteral("商品信息(药品拒收)"));
    resize(760, 600);
    setEnterMovesFocus(true);

    auto* body = new QVBoxLayout;
    pages = new QTabWidget(this);
    auto* historyPage = new QWidget(pages);
    auto* hv = new QVBoxLayout(historyPage);
    gridLs = listGrid(historyPage, &Q_Ls, kHistoryColumns);
    gridLs->setObjectName(QStringLiteral("gridLs"));
    hv->addWidget(gridLs);
    pages->addTab(historyPage, QStringLiteral("该商品拒收记录"));
    gridBj = m_quotes.addTo(pages);
    body->addWidget(pages, 1);

    body->addLayout(layOutGoodsNoteCard(this, m_costWidgets));

    auto* in = new QGridLayout;
    auto currency = [this](const char* name, int places, int length) {
        auto* e = new CurrencyEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setDecimalPlaces(places);
        e->setMaxInputLength(length);
        return e;
    };
    tdj = currency("tdj", 6, 14);
    // Quantities are never negative: the minus sign is not taken.
    tsl = currency("tsl", 6, 9);
    // Digits may be followed by a point and at most six decimals: 12.5 and .5 pass, a seventh
    // decimal does not. An empty field passes too.
    tsl->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*(\\.\\d{0,6})?")), tsl));
    comDw = makeCombo(this, "comDw");
    ttax = makeEdit(this, "ttax", 9);
    ttaxdj = currency("ttaxdj", 6, 14);
    tdzl = makeEdit(this, "tdzl", 4);
    tdzl->setPlaceholderText(QStringLiteral("1为不打折,0.8为打8折"));
    tzje = currency("tzje", 2, 14);
    tph = makeEdit(this, "tph", 32, isSwallowedKey);
    tmjph = makeEdit(this, "tmjph", 32, isSwallowedKey);
    dateScrq = makeDateEdit(this, "dateScrq");
    dateYxq = makeDateEdit(this, "dateYxq");
    dateYxq->setDisplayFormat(QStringLiteral("yyyy-MM"));
    dateYxq->setToolTip(QStringLiteral("生产批号为空时有效期为：0000-00"));
    tjsyy = makeEdit(this, "tjsyy", 100, isSwallowedKey);
    // Label and input go into the list together, so that FormActivate hides or shows both; the
    // other widget lists work the same way.
    m_costWidgets << addField(in, 0, 0, QStringLiteral("参考进价："), tdj) << tdj;
    addField(in, 0, 1, QStringLiteral("数量："), tsl);
    m_unitWidgets << addField(in, 0, 2, QStringLiteral("单位："), comDw) << comDw;
    m_taxWidgets << addField(in, 1, 0, QStringLiteral("税率(%)："), ttax) << ttax;
    m_taxWidgets << addField(in, 1, 1, QStringLiteral("含税单价："), ttaxdj) << ttaxdj;
    m_discountWidgets << addField(in, 2, 0, QStringLiteral("打折率："), tdzl) << tdzl;
    m_discountWidgets << addField(in, 2, 1, QStringLiteral("总计："), tzje) << tzje;
    addField(in, 3, 0, QStringLiteral("生产批号："), tph);
    addField(in, 3, 1, QStringLiteral("灭菌批号："), tmjph);
    addField(in, 4, 0, QStringLiteral("生产日期："), dateScrq);
    addField(in, 4, 1, QStringLiteral("有效期至："), dateYxq);
    addField(in, 5, 0, QStringLiteral("拒收原因："), tjsyy, 2);
    body->addLayout(in);

    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnOK, btnExit);

    connect(btnOK, &QPushButton::clicked, this, [this] { guarded([this] { btnOKClick(); }); });
    bindFigures({.price = tdj, .quantity = tsl, .discount = tdzl, .tax = ttax, .taxPrice = ttaxdj, .total = tzje});
    // activated fires on the user's choice only. With currentIndexChanged, setting the unit from
    // code, as FormActivate and takeHistory do, would replace the price as well.
    connect(comDw, qOverload<int>(&QComboBox::activated), this, [this](int i) { guarded([this, i] { chooseUnit(i); }); });
    // Runs for changes from code as well as from the user. Made on 2024-01-31 with a shelf life of
    // 24 months, the goods expire on 2026-01-31, which is set as 2026-01-01, since the field shows
    // year and month only.
    connect(dateScrq, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        const QDate e = d.addMonths(m_shelfLife);
        dateYxq->setDate(QDate(e.year(), e.month(), 1));
    });
    connect(gridLs->view(), &QTableView::doubleClicked, this, [this](const QModelIndex& i) { guarded([this, i] { takeHistory(i.row()); }); });
    connect(gridBj->view(), &QTableView::doubleClicked, this, [this](const QModelIndex& i) { guarded([this, i] { takeQuote(i.row()); }); });
}

// The order of steps matters: the shelf life must be known before a production date is set,
// because the date's handler computes the expiry from it, and m_calc must be complete before
// showFigures writes it to the fields.
void TF_Cgjs_Sele::FormActivate()
{
    const QString goods = handOff.goodsSn;
    setDwCombo(comDw, goods);
    QSqlQuery& q = openSelect(QStringLiteral("select g_sn,g_name,gg_name,dw_name,color_name,g_kc,g_sccs,g_bz,g_scjj,g_bzq from jxc_goods where g_sn=?"),
                              {goods});
    if (q.next()) {
        for (const auto& [label, i] : std::initializer_list<std::pair<QLabel*, int>>{
                 {lgsn, 0}, {lgname, 1}, {lggg, 2}, {ldw, 3}, {lzczh, 4}, {lsccs, 6}, {lbz, 7}})
            label->setText(sqlText(q.value(i)));
        lkc->setText(formatSl(q.value(5).toDouble()));
        lscjj->setText(formatJe(q.value(8).toDouble()) + QStringLiteral("元"));
        m_shelfLife = q.value(9).toInt();
    }
    q.finish();

    // With csEmploy on, the history is narrowed to the note's supplier. Condition and parameter
    // are added under the same test, so placeholders and values stay equal in number.
    const QString supplierCondition = isTrue(csEmploy) ? QStringLiteral(" and b.ghs_sn=?") : QString();
    QVariantList params{goods};
    if (isTrue(csEmploy))
        params << handOff.partnerSn;
    openQuery(Q_Ls,
              QStringLiteral("select b.js_rq,a.gl_djh,a.js_dj,a.js_sl,a.js_zje,a.t_ph,a.t_yxq,a.dw_name,a.t_mjph,a.t_scrq from jxc_jssp a,jxc_jsd b "
                             "where a.gl_djh=b.gl_djh and b.js_status=1 and a.g_sn=?")
                  + supplierCondition + QStringLiteral(" order by a.id desc limit 10"),
              params);
    applyGridColumns(gridLs, &Q_Ls, kHistoryColumns);
    gridLs->setSummary(gridColumn(kHistoryColumns, "js_sl"), DataGrid::SummaryKind::Sum);
    m_quotes.show(goods, handOff.partnerSn);
    pages->setCurrentIndex(0);

    // Read before m_calc is cleared: a new basket row starts with the quantity last used in this
    // editor. After a line of 5 the next one proposes 5; with no positive quantity it proposes 1.
    const double lastQuantity = m_calc.q > 0 ? m_calc.q : 1;
    m_calc = {};
    m_calc.p = unitValue(purchasePriceColumn(), 0);
    if (handOff.target == LineTarget::NewBasketRow) {
        comDw->setCurrentIndex(comDw->count() > 0 ? 0 : -1);
        m_calc.q = lastQuantity;
        tph->clear();
        tmjph->clear();
        tjsyy->clear();
        dateScrq->setDate(QDate::currentDate());
        // Set here explicitly, because dateChanged is not emitted when the production date already
        // was today, and the expiry of the previous goods would remain.
        const QDate e = QDate::currentDate().addMonths(m_shelfLife);
        dateYxq->setDate(QDate(e.year(), e.month(), 1));
    } else {
        const LineRow row = readEditedRow(kLineColumns);
        if (row.found) {
            takeFigures(row);
            tph->setText(row.ph);
            tmjph->setText(row.mjph);
            tjsyy->setText(sqlText(row.extra.value(0)));
            selectUnit(row.unit);
            ldw->setText(row.unit);
            const QDate scrq = QDate::fromString(row.scrq, QStringLiteral("yyyy-MM-dd"));
            dateScrq->setDate(scrq.isValid() ? scrq : QDate::currentDate());
            // Must follow the production date, whose handler overwrites the expiry with a computed
            // one; this puts the month belonging to the stored row back.
            dateYxq->setDate(shownExpiry(row.yxq, dateScrq->date(), m_shelfLife));
        }
    }
    m_calc.taxChanged();
    showFigures();
    tsl->setFocus();

    for (QWidget* w : m_costWidgets)
        w->setVisible(rightCbj);
    // The history and quote pages show purchase prices, so they follow the cost right like the
    // price field.
    pages->setVisible(rightCbj);
    const bool tax = isPriceVisible(csHs, QStringLiteral("cj"));
    for (QWidget* w : m_taxWidgets)
        w->setVisible(tax);
    for (QWidget* w : m_discountWidgets)
        w->setVisible(isTrue(csJhzk));
    for (QWidget* w : m_unitWidgets)
        w->setVisible(isTrue(csFzdw));
}

void TF_Cgjs_Sele::chooseUnit(int index)
{
    if (index >= 0) {
        comDw->setCurrentIndex(index);
        ldw->setText(comDw->itemText(index));
    }
    // The purchase price is looked up for the chosen unit and replaces whatever price was typed
    // before.
    m_calc.priceTaken(unitValue(purchasePriceColumn(), index));
    showFigures();
}

void TF_Cgjs_Sele::takeHistory(int row)
{
    if (row < 0 || row >= Q_Ls.rowCount())
        return;
    auto v = [&](const char* field) { return Q_Ls.data(Q_Ls.index(row, gridColumn(kHistoryColumns, field)), Qt::EditRole); };
    selectUnit(sqlText(v("dw_name")));
    m_calc.q = v("js_sl").toDouble();
    // The history query carries no tax rate, so the line restarts at 0. Quantity and tax are set
    // before priceTaken, which then works with the new values.
    m_calc.t = 0;
    m_calc.priceTaken(v("js_dj").toDouble());
    tph->setText(sqlText(v("t_ph")));
    tmjph->setText(sqlText(v("t_mjph")));
    const QDate scrq = QDate::fromString(sqlText(v("t_scrq")), QStringLiteral("yyyy-MM-dd"));
    // The row's own expiry is not copied; a change of the production date recomputes it from the
    // shelf life.
    dateScrq->setDate(scrq.isValid() ? scrq : QDate::currentDate());
    showFigures();
}

void TF_Cgjs_Sele::takeQuote(int row)
{
    const std::optional<double> quoted = m_quotes.price(row);
    if (!quoted)
        return;
    // A quote brings a price and no unit, so it is entered against the first unit of the goods;
    // the quantity stays as typed.
    comDw->setCurrentIndex(comDw->count() > 0 ? 0 : -1);
    m_calc.t = 0;
    m_calc.priceTaken(*quoted);
    showFigures();
}

CgjsLineValues TF_Cgjs_Sele::values() const
{
    CgjsLineValues v;
    v.line.unit = comDw->currentText();
    v.line.calc = m_calc;
    v.line.ph = tph->text();
    v.line.mjph = tmjph->text();
    v.line.scrq = dateScrq->date().toString(QStringLiteral("yyyy-MM-dd"));
    v.line.yxq = monthOf(dateYxq->date());
    v.reason = tjsyy->text();
    return v;
}

bool TF_Cgjs_Sele::btnOKClick()
{
    // One snapshot is both checked and written, so what is stored is what passed the check. The
    // hand-off decides the writer: a note line in jxc_jssp or a basket row in jxc_tempspxf2, where
    // id 0 stands for a new row.
    const CgjsLineValues v = values();
    const QString goods = handOff.goodsSn;
    return writeUnlessRefused([&] { return cgjsLineRefusal(goods, v); },
                              {.line = [&](qint64 id, const QString& pending) { writeCgjsLine(id, goods, v, pending); },
                               .basket = [&](qint64 id) { writeCgjsBasketRow(id, goods, v); }});
}
