/*
 * Runs the form that edits one line of a plan or order. The constructor builds the fields and
 * wires them to the base's handlers; FormActivate then loads the goods named in handOff, with
 * figures from the stored row or with starting values. The figures live in m_calc and showFigures
 * brings them to the screen. OK takes unit and figures through values() and hands them to
 * writeUnlessRefused with one writer for a document line and one for a basket row.
 */
#include "purchase/cgplan_sele.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
#include "core/ui/columnedit.h"
#include "core/ui/combos.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"
#include "purchase/purchaserules.h"

namespace {

// The order must match the select list of planHistorySql, because historyRowDoubleClick reads by
// position: 2 is the price, 3 the quantity and 7 the hidden unit.
const QList<GridColumn> kHistoryColumns = {
    {QStringLiteral("供货日期"), GridColumn::Text, 90}, {QStringLiteral("单据号"), GridColumn::Text, 120},
    {QStringLiteral("单价"), GridColumn::Amount, 80},   {QStringLiteral("数量"), GridColumn::Quantity, 70, true},
    {QStringLiteral("总金额"), GridColumn::Amount, 90}, {QStringLiteral("批号"), GridColumn::Text, 90},
    {QStringLiteral("有效期至"), GridColumn::Text, 70}, {QStringLiteral("单位"), GridColumn::Hidden},
};


QLineEdit* rateEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    auto* v = new QDoubleValidator(0, 999999, 4, e);
    // Standard notation rejects exponents; the validator's default would also accept input such as
    // 1e5.
    v->setNotation(QDoubleValidator::StandardNotation);
    e->setValidator(v);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

CurrencyEdit* amountEdit(QWidget* parent, const char* name)
{
    auto* e = new CurrencyEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

}  // namespace

PurchaseLineEditor::PurchaseLineEditor(const PlanFamily& family, QWidget* parent) : PurchaseLineBase(parent), m_family(family)
{
    setObjectName(family.editorName);
    setWindowTitle(family.editorCaption);
    resize(720, 560);
    auto* outer = new QVBoxLayout(this);

    auto* info = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* ig = new QGridLayout(info);
    // The value label comes in as a reference to the member pointer, so one call creates the
    // widget and fills the member. The caption takes col and the value col + 1, which is why pairs
    // start at columns 0 and 2.
    auto label = [&](const QString& text, int row, int col, QLabel*& value, const char* name) {
        ig->addWidget(new QLabel(text, info), row, col, Qt::AlignRight);
        value = new QLabel(info);
        value->setObjectName(QLatin1String(name));
        ig->addWidget(value, row, col + 1);
    };
    label(QStringLiteral("商品编号："), 0, 0, gsn, "gsn");
    label(QStringLiteral("商品名称："), 0, 2, gname, "gname");
    label(QStringLiteral("商品规格："), 1, 0, ggname, "ggname");
    label(QStringLiteral("批准文号："), 1, 2, colorname, "colorname");
    label(QStringLiteral("当前库存："), 2, 0, gkc, "gkc");
    label(QStringLiteral("生产厂商："), 2, 2, gsccs, "gsccs");
    label(QStringLiteral("上次进价："), 3, 0, gscjj, "gscjj");
    label(QStringLiteral("备注："), 3, 2, gbz, "gbz");
    gscjj->setStyleSheet(QStringLiteral("color:#c00000;"));
    ig->setColumnStretch(3, 1);
    outer->addWidget(info);

    auto* input = new QGroupBox(QStringLiteral("计划信息"), this);
    auto* g = new QGridLayout(input);
    comDw = new QComboBox(input);
    comDw->setObjectName(QStringLiteral("comDw"));
    tsl = amountEdit(input, "tsl");
    // The minus key is swallowed; a quantity of 0 is refused on OK.
    installKeyFilter(tsl, [](QChar c) { return c == QLatin1Char('-'); });
    tgpjjj = amountEdit(input, "tgpjjj");
    tdzl = rateEdit(input, "tdzl");
    // The limit counts characters, the point included: 0.85 fits, 0.855 does not.
    tdzl->setMaxLength(4);
    tdzl->setToolTip(QStringLiteral("1为不打折,0.8为打8折"));
    ttax = rateEdit(input, "ttax");
    ttaxdj = amountEdit(input, "ttaxdj");
    tzje = amountEdit(input, "tzje");
    dwname = new QLabel(input);
    m_unitLabel = dwname;
    // The captions have no members. FormActivate finds them by these object names to hide them, so
    // a name changed here must change there too.
    auto field = [&](const QString& text, QWidget* w, int row, int col, const char* name) {
        auto* l = new QLabel(text, input);
        l->setObjectName(QLatin1String(name));
        g->addWidget(l, row, col, Qt::AlignRight);
        g->addWidget(w, row, col + 1);
    };
    field(QStringLiteral("数量："), tsl, 0, 0, "lSl");
    g->addWidget(dwname, 0, 2);
    field(QStringLiteral("单位："), comDw, 0, 3, "lDw");
    field(QStringLiteral("参考进价："), tgpjjj, 1, 0, "lGpjjj");
    field(QStringLiteral("打折率："), tdzl, 1, 3, "lDzl");
    field(QStringLiteral("税率："), ttax, 2, 0, "LTax");
    auto* percent = new QLabel(QStringLiteral("%"), input);
    percent->setObjectName(QStringLiteral("LPercent"));
    g->addWidget(percent, 2, 2);
    field(QStringLiteral("含税单价："), ttaxdj, 2, 3, "LTaxPrice");
    field(QStringLiteral("总计："), tzje, 3, 0, "lZje");
    auto* hint = new QLabel(QStringLiteral("1为不打折,0.8为打8折"), input);
    hint->setObjectName(QStringLiteral("ldazhe"));
    g->addWidget(hint, 3, 3, 1, 2);
    outer->addWidget(input);

    makePages(family.historyCaption, kHistoryColumns);
    outer->addWidget(pages, 1);

    addOkExitRow(outer, btnOK, btnExit, [this] { btnOKClick(); });
    bindFigures({.price = tgpjjj, .quantity = tsl, .discount = tdzl, .tax = ttax, .taxPrice = ttaxdj, .total = tzje});
    // textEdited fires for typing only, not for setText, so figures written back by code do not
    // come in here again.
    connect(tdzl, &QLineEdit::textEdited, this, [this](const QString& t) { typeDiscount(t.toDouble()); });
    // A typed total turns into a discount rate.
    connect(tzje, &QLineEdit::textEdited, this, [this] { typeTotal(tzje->value(), true); });
    // activated reports only the user's choice; setCurrentIndex in FormActivate and
    // historyRowDoubleClick does not run chooseUnit.
    connect(comDw, &QComboBox::activated, this, [this](int i) { chooseUnit(i); });
    connect(gridJhLs->view(), &QTableView::doubleClicked, this, [this](const QModelIndex& i) { historyRowDoubleClick(i.row()); });
    m_calc.q = 1;
}

void PurchaseLineEditor::FormActivate()
{
    const QString goods = handOff.goodsSn;
    // The box has to be filled first: selectUnit and setCurrentIndex below pick from its entries.
    setDwCombo(comDw, goods);
    const GoodsFigures g = showGoods({gsn, gname, ggname, colorname, gsccs, gbz, gscjj, gkc});
    QVariantList params;
    const QString history = planHistorySql(m_family, goods, handOff.partnerSn, &params);
    showPages(history, params, kHistoryColumns);

    const LineColumns columns{.lineTable = m_family.kind().lines, .linePrefix = m_family.p,
                              .figures = LineFigure::Quantity | LineFigure::Price | LineFigure::Discount | LineFigure::Tax
                                         | LineFigure::Total | LineFigure::Unit};
    if (!newRow()) {
        const LineRow row = readEditedRow(columns);
        if (row.found) {
            takeFigures(row);
            selectUnit(row.unit);
            dwname->setText(row.unit);
        }
    } else {
        // A new line starts in the first unit at the goods' price, with discount rate 1 (no
        // discount) and no tax.
        comDw->setCurrentIndex(0);
        dwname->setText(g.baseUnit);
        m_calc.p = g.price;
        m_calc.d = 1;
        m_calc.t = 0;
        // The quantity stays what the editor held last time.
        m_calc.q = tsl->value() > 0 ? tsl->value() : 1;
    }
    // Both branches may have changed the figures directly, so the calculator is told once here,
    // before showFigures puts them on screen.
    m_calc.taxChanged();
    setJeEdit(tgpjjj);
    setJeEdit(ttaxdj);
    setJeEdit(tzje);
    setSlEdit(tsl);
    showFigures();

    // These switches change only what is seen: m_calc keeps the hidden figures, and OK writes them
    // with the rest.
    const bool cost = rightCbj, tax = isPriceVisible(csHs, QStringLiteral("cj")), discount = isTrue(csJhzk), units = isTrue(csFzdw);
    auto show = [this](const char* name, bool on) {
        if (auto* w = findChild<QWidget*>(QLatin1String(name)))
            w->setVisible(on);
    };
    show("lGpjjj", cost);
    tgpjjj->setVisible(cost);
    gscjj->setVisible(cost);
    pages->setVisible(cost);
    for (const char* n : {"LTax", "LPercent", "LTaxPrice"})
        show(n, tax);
    ttax->setVisible(tax);
    ttaxdj->setVisible(tax);
    // The total hides together with the discount rate, since typing a total changes that rate.
    for (const char* n : {"ldazhe", "lDzl", "lZje"})
        show(n, discount);
    tdzl->setVisible(discount);
    tzje->setVisible(discount);
    show("lDw", units);
    comDw->setVisible(units);
    // With the old quantity selected, the first digit typed replaces it.
    tsl->setFocus();
    tsl->selectAll();
}


// Takes unit, price and quantity from the row. The discount rate in m_calc stays as it is, because
// the history has no column for it.
void PurchaseLineEditor::historyRowDoubleClick(int row)
{
    // Only the order takes an earlier line over.
    if (!m_family.importsPlans || row < 0 || row >= Q_JhLs.rowCount())
        return;
    auto v = [&](int c) { return Q_JhLs.data(Q_JhLs.index(row, c), Qt::EditRole); };
    const int unit = comDw->findText(sqlText(v(7)));
    comDw->setCurrentIndex(unit);
    if (unit >= 0)
        dwname->setText(comDw->itemText(unit));
    m_calc.p = v(2).toDouble();
    m_calc.q = v(3).toDouble();
    // The row carries no tax rate, so tax becomes 0 and the taxed price equals the price: a row at
    // 12.5 gives 12.5 for both. All inputs are set before quantityChanged runs on them.
    m_calc.t = 0;
    m_calc.pt = m_calc.p;
    m_calc.quantityChanged();
    showFigures();
}


// The figures come from m_calc and not from the field texts, so display formatting does not reach
// the database.
PlanLineValues PurchaseLineEditor::values() const { return {comDw->currentText(), m_calc}; }

bool PurchaseLineEditor::btnOKClick()
{
    // One snapshot serves both steps, so the figures tested for refusal are exactly the figures
    // written.
    const PlanLineValues v = values();
    return writeUnlessRefused([&] { return planLineRefusal(v); },
                              {.line = [&](qint64 id, const QString& pending) { writePlanLine(m_family, id, handOff.goodsSn, v, pending); },
                               .basket = [&](qint64 id) { writePlanBasketRow(id, handOff.goodsSn, v); }});
}
