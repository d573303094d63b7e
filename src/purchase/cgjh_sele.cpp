/*
 * Edits one goods line of a purchase receipt. FormActivate loads the goods, their history and
 * either the stored row or starting values, then shows or hides boxes by rights and parameters.
 * The figures live in m_calc: typed input changes them there, showFigures brings them to the
 * boxes, and values() takes them from there for btnOKClick. The batch numbers, dates and unit are
 * read from their widgets instead. handOff has to be filled before activation, since the goods,
 * supplier, row and target are taken from it.
 */
#include "purchase/cgjh_sele.h"

#include "platform/datebox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/ui/columnedit.h"
#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"
#include "core/doc/gridcolumns.h"

namespace {

// The order matches the select in FormActivate, and historyRowDoubleClick reads the cells by
// position: 2 price, 3 quantity, 5 batch, 7 unit, 8 sterilisation batch, 9 production date. The
// hidden columns are there for that takeover. Moving a column means changing all three places.
const QList<GridColumn> kHistoryColumns = {
    {QStringLiteral("供货日期"), GridColumn::Text, 90},      {QStringLiteral("单据号"), GridColumn::Text, 120},
    {QStringLiteral("单价"), GridColumn::Amount, 80},        {QStringLiteral("数量"), GridColumn::Quantity, 70, true},
    {QStringLiteral("总金额"), GridColumn::Amount, 90},      {QStringLiteral("批号"), GridColumn::Text, 90},
    {QStringLiteral("有效期至"), GridColumn::Text, 70},      {QStringLiteral("单位"), GridColumn::Hidden},
    {QStringLiteral("灭菌批号"), GridColumn::Hidden},        {QStringLiteral("生产日期"), GridColumn::Hidden},
};



// Receipt lines and basket rows keep every figure of the line.
const LineColumns kLineColumns{.lineTable = QStringLiteral("jxc_jhsp"), .linePrefix = QStringLiteral("jh"),
                               .figures = LineFigure::Quantity | LineFigure::Price | LineFigure::Discount | LineFigure::Tax
                                          | LineFigure::Total | LineFigure::Batch | LineFigure::Unit};

// Turns a month into its first day, because a QDateEdit needs a whole date: "2025-08" becomes
// 2025-08-01. Text that gives no valid date, such as an empty month or "0000-00", becomes today.
QDate monthDate(const QString& yyyyMM)
{
    const QDate d = QDate::fromString(yyyyMM + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d : QDate::currentDate();
}

// Accepts 0 to 999999 with up to four decimals. Standard notation is set because the validator's
// default would also let exponents such as "1e3" through. The validator belongs to the edit and
// goes with it.
QLineEdit* rateEdit(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    auto* v = new QDoubleValidator(0, 999999, 4, e);
    v->setNotation(QDoubleValidator::StandardNotation);
    e->setValidator(v);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

}  // namespace

TF_Cgjh_Sele::TF_Cgjh_Sele(QWidget* parent) : PurchaseLineBase(parent)
{
    setObjectName(QStringLiteral("TF_Cgjh_Sele"));
    setWindowTitle(QStringLiteral("商品信息(采购进货)"));
    resize(760, 600);

    auto* outer = new QVBoxLayout(this);

    auto* info = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* ig = new QGridLayout(info);
    // The value label is passed as a reference to the pointer, so each call also fills the member
    // that FormActivate later hands to showGoods.
    auto caption = [&](const QString& text, int row, int col, QLabel*& value) {
        ig->addWidget(new QLabel(text, info), row, col, Qt::AlignRight);
        value = new QLabel(info);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        ig->addWidget(value, row, col + 1);
    };
    caption(QStringLiteral("商品编号："), 0, 0, lgsn);
    caption(QStringLiteral("商品名称："), 0, 2, lgname);
    caption(QStringLiteral("商品规格："), 1, 0, lggg);
    caption(QStringLiteral("批准文号："), 1, 2, lcolor);
    caption(QStringLiteral("当前库存："), 2, 0, lkc);
    caption(QStringLiteral("生产厂商："), 2, 2, lsccs);
    QLabel* scjjCaption = new QLabel(QStringLiteral("上次进价："), info);
    ig->addWidget(scjjCaption, 3, 0, Qt::AlignRight);
    lscjj = new QLabel(info);
    lscjj->setStyleSheet(QStringLiteral("color:#c00000;"));
    ig->addWidget(lscjj, 3, 1);
    // Made under the dialog, this label moves into the quantity box once slRow takes it.
    // m_unitLabel points to the same label, so the base class can reach the unit text too.
    ldw = new QLabel(this);
    ldw->setObjectName(QStringLiteral("ldw"));
    ldw->setMinimumWidth(30);
    m_unitLabel = ldw;
    lbz = new QLabel(info);
    lbz->setStyleSheet(QStringLiteral("color:#0000c0;"));
    lbz->setWordWrap(true);
    ig->addWidget(lbz, 3, 2, 1, 2);
    ig->setColumnStretch(1, 1);
    ig->setColumnStretch(3, 2);
    outer->addWidget(info);

    auto* input = new QGroupBox(QStringLiteral("进货信息"), this);
    auto* g = new QGridLayout(input);
    auto field = [&](const QString& text, QWidget* w, int row, int col) {
        auto* l = new QLabel(text, input);
        g->addWidget(l, row, col, Qt::AlignRight);
        g->addWidget(w, row, col + 1);
        return l;
    };
    comDw = new QComboBox(input);
    comDw->setObjectName(QStringLiteral("comDw"));
    tdj = new CurrencyEdit(input);
    tdj->setObjectName(QStringLiteral("tdj"));
    tsl = new CurrencyEdit(input);
    tsl->setObjectName(QStringLiteral("tsl"));
    tdzl = rateEdit(input);
    tdzl->setObjectName(QStringLiteral("tdzl"));
    tdzl->setMaxLength(6);
    tdzl->setToolTip(QStringLiteral("1为不打折,0.8为打8折"));
    ttax = rateEdit(input);
    ttax->setObjectName(QStringLiteral("ttax"));
    ttaxdj = new CurrencyEdit(input);
    ttaxdj->setObjectName(QStringLiteral("ttaxdj"));
    tzje = new CurrencyEdit(input);
    tzje->setObjectName(QStringLiteral("tzje"));
    tph = columnEdit(input, "tph", QStringLiteral("jxc_jhsp"), QStringLiteral("t_ph"));
    tmjph = columnEdit(input, "tmjph", QStringLiteral("jxc_jhsp"), QStringLiteral("t_mjph"));
    dateScrq = new QDateEdit(input);
    dateScrq->setObjectName(QStringLiteral("dateScrq"));
    dateScrq->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateScrq->setCalendarPopup(true);
    dateYxq = new QDateEdit(input);
    dateYxq->setObjectName(QStringLiteral("dateYxq"));
    // The expiry is shown as year and month, though the widget still holds a day; values() drops
    // that day again.
    dateYxq->setDisplayFormat(QStringLiteral("yyyy-MM"));
    dateYxq->setCalendarPopup(true);
    for (QDateEdit* d : {dateScrq, dateYxq})
        keepDateWhole(d);
    // The minus key is swallowed; a quantity of 0 is refused on OK.
    installKeyFilter(tsl, [](QChar c) { return c == QLatin1Char('-'); });

    // The quantity with the line's unit after it.
    auto* slBox = new QWidget(input);
    // The layout is installed on slBox, so the widgets added to it become children of slBox and
    // the grid can treat quantity and unit as one cell.
    auto* slRow = new QHBoxLayout(slBox);
    slRow->setContentsMargins(0, 0, 0, 0);
    slRow->addWidget(tsl, 1);
    slRow->addWidget(ldw);
    field(QStringLiteral("数量："), slBox, 0, 0);
    QLabel* dwCaption = field(QStringLiteral("单位："), comDw, 0, 2);
    QLabel* djCaption = field(QStringLiteral("参考进价："), tdj, 1, 0);
    QLabel* dzlCaption = field(QStringLiteral("打折率："), tdzl, 1, 2);
    auto* dzlHint = new QLabel(QStringLiteral("1为不打折,0.8为打8折"), input);
    dzlHint->setStyleSheet(QStringLiteral("color:#808080;"));
    g->addWidget(dzlHint, 1, 4);
    QLabel* taxCaption = field(QStringLiteral("税率："), ttax, 2, 0);
    auto* percent = new QLabel(QStringLiteral("%"), input);
    g->addWidget(percent, 2, 4);
    QLabel* taxdjCaption = field(QStringLiteral("含税单价："), ttaxdj, 2, 2);
    QLabel* zjeCaption = field(QStringLiteral("总计："), tzje, 3, 0);
    field(QStringLiteral("生产批号："), tph, 4, 0);
    field(QStringLiteral("灭菌批号："), tmjph, 4, 2);
    field(QStringLiteral("生产日期："), dateScrq, 5, 0);
    field(QStringLiteral("有效期至："), dateYxq, 5, 2);
    auto* yxqNote = new QLabel(QStringLiteral("生产批号为空时有效期为：0000-00"), input);
    yxqNote->setStyleSheet(QStringLiteral("color:#808080;"));
    g->addWidget(yxqNote, 6, 1, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    outer->addWidget(input);

    makePages(QStringLiteral("该商品进货记录"), kHistoryColumns);
    outer->addWidget(pages, 1);

    addOkExitRow(outer, btnOK, btnExit, [this] { btnOKClick(); });
    // The base gets the boxes it needs to move figures between the screen and m_calc. The discount
    // and total boxes have their typing connected separately below.
    bindFigures({.price = tdj, .quantity = tsl, .discount = tdzl, .tax = ttax, .taxPrice = ttaxdj, .total = tzje});
    // textEdited fires for typing but not for setText, so when showFigures rewrites the boxes it
    // does not start another calculation. With textChanged the boxes would keep triggering each
    // other.
    connect(tdzl, &QLineEdit::textEdited, this, [this](const QString& t) { typeDiscount(t.toDouble()); });
    connect(tzje, &QLineEdit::textEdited, this, [this] { typeTotal(tzje->value()); });
    // activated fires when the user picks a unit, not on setCurrentIndex, so loading a line or
    // taking over a history row does not run chooseUnit.
    connect(comDw, &QComboBox::activated, this, [this](int i) { chooseUnit(i); });
    // dateChanged, unlike the signals above, also fires when code sets the date. That is why the
    // places that load a date block the widget's signals first.
    connect(dateScrq, &QDateEdit::dateChanged, this, [this](const QDate& d) { changeProductionDate(d); });
    connect(gridJhLs->view(), &QTableView::doubleClicked, this, [this](const QModelIndex& i) { historyRowDoubleClick(i.row()); });

    // Captions that follow the parameters and rights, kept by name for the activation.
    scjjCaption->setObjectName(QStringLiteral("lscjjCaption"));
    // These names must match the texts passed to show() in FormActivate; a name that finds no
    // widget is passed over silently, and its caption would stay visible.
    dwCaption->setObjectName(QStringLiteral("ldwCaption"));
    djCaption->setObjectName(QStringLiteral("ldjCaption"));
    dzlCaption->setObjectName(QStringLiteral("ldzlCaption"));
    dzlHint->setObjectName(QStringLiteral("ldzlHint"));
    taxCaption->setObjectName(QStringLiteral("ltaxCaption"));
    percent->setObjectName(QStringLiteral("lpercent"));
    taxdjCaption->setObjectName(QStringLiteral("ltaxdjCaption"));
    zjeCaption->setObjectName(QStringLiteral("lzjeCaption"));

    m_calc.q = 1;
}

void TF_Cgjh_Sele::FormActivate()
{
    const QString goods = handOff.goodsSn;
    // The unit list has to be filled for the current goods before selectUnit or setCurrentIndex(0)
    // chooses from it below.
    setDwCombo(comDw, goods);

    const GoodsFigures g = showGoods({lgsn, lgname, lggg, lcolor, lsccs, lbz, lscjj, lkc});
    // Kept for as long as the dialog is open, because changeProductionDate needs it whenever the
    // production date changes. It is set before either branch below computes an expiry.
    m_shelfLife = g.shelfLife;

    // Lists lines of receipts with j_status 1 for these goods; at most the ten with the highest
    // line ids are shown.
    QString history = QStringLiteral("select b.j_jhrq,a.j_sn,a.jh_dj,a.jh_sl,a.jh_zje,a.t_ph,a.t_yxq,a.dw_name,a.t_mjph,a.t_scrq "
                                     "from jxc_jhsp a,jxc_jhd b where a.j_sn=b.j_sn and b.j_status=1 and a.g_sn=?");
    QVariantList params{goods};
    // With csEmploy on, the history is narrowed to the receipt's supplier. The added question mark
    // comes last in the condition, so its value is appended after the goods number.
    if (isTrue(csEmploy)) {
        history += QStringLiteral(" and b.ghs_sn=?");
        params << handOff.partnerSn;
    }
    showPages(history + QStringLiteral(" order by a.id desc limit 10"), params, kHistoryColumns);

    const LineTarget target = handOff.target;
    // Stays false for a new basket row, so typing starts at the quantity there.
    bool batchFirst = false;
    if (target != LineTarget::NewBasketRow) {
        const LineRow row = readEditedRow(kLineColumns);
        // A line copied from an order or plan arrives without its batch: that is what is typed first.
        batchFirst = row.found && row.ph.trimmed().isEmpty()
                     && (target == LineTarget::EntryLine || target == LineTarget::PendingLine)
                     && !getSqlValue(QStringLiteral("select gl_djh2 from jxc_jhsp where id=?"), {handOff.rowId}).trimmed().isEmpty();
        if (row.found) {
            takeFigures(row);
            tph->setText(row.ph);
            tmjph->setText(row.mjph);
            selectUnit(row.unit);
            ldw->setText(row.unit);
            // Without the blocker, loading the production date would run changeProductionDate and
            // work out an expiry from the shelf life. The line's own expiry is put in just below
            // instead.
            const QSignalBlocker b(dateScrq);
            const QDate sc = QDate::fromString(row.scrq, QStringLiteral("yyyy-MM-dd"));
            // A line without a readable production date shows today, and this date is then also
            // the basis passed to shownExpiry.
            dateScrq->setDate(sc.isValid() ? sc : QDate::currentDate());
            dateYxq->setDate(shownExpiry(row.yxq, dateScrq->date(), m_shelfLife));
        }
    } else {
        // A new basket row starts with the first unit in the list, the goods' price, no discount
        // and the default tax rate from csTax.
        comDw->setCurrentIndex(0);
        ldw->setText(g.baseUnit);
        m_calc.p = g.price;
        m_calc.d = 1;
        m_calc.t = csTax.toDouble();
        tph->clear();
        tmjph->clear();
        // The quantity stays what the dialog held last time.
        m_calc.q = tsl->value() > 0 ? tsl->value() : 1;
        const QSignalBlocker b(dateScrq);
        dateScrq->setDate(QDate::currentDate());
        // The signal is blocked, so the expiry has to be worked out by this direct call; otherwise
        // the month of the previous goods would remain.
        changeProductionDate(dateScrq->date());
    }
    // Runs after price, discount, rate and quantity are in place on either path, so that the
    // dependent figures are worked out from the complete set.
    m_calc.taxChanged();

    setJeEdit(tdj);
    setJeEdit(ttaxdj);
    setJeEdit(tzje);
    setSlEdit(tsl);
    showFigures();

    // Hiding a box leaves its figure alone: values() reads m_calc, so a user without the cost
    // right still writes the price that was loaded.
    const bool cost = rightCbj;
    const bool tax = isPriceVisible(csHs, QStringLiteral("cj"));
    const bool discount = isTrue(csJhzk);
    const bool units = isTrue(csFzdw);
    auto show = [this](const char* name, bool on) {
        if (auto* w = findChild<QWidget*>(QLatin1String(name)))
            w->setVisible(on);
    };
    show("lscjjCaption", cost);
    lscjj->setVisible(cost);
    show("ldjCaption", cost);
    tdj->setVisible(cost);
    // The history page lists earlier purchase prices, so the pages follow the same right as the
    // price box.
    pages->setVisible(cost);
    show("lzjeCaption", cost);
    tzje->setVisible(cost);
    show("ltaxCaption", tax);
    ttax->setVisible(tax);
    show("lpercent", tax);
    show("ltaxdjCaption", tax);
    ttaxdj->setVisible(tax);
    show("ldzlCaption", discount);
    tdzl->setVisible(discount);
    show("ldzlHint", discount);
    show("ldwCaption", units);
    comDw->setVisible(units);

    // Selecting the whole text lets the first key typed replace the old content.
    QLineEdit* first = batchFirst ? static_cast<QLineEdit*>(tph) : tsl;
    first->setFocus();
    first->selectAll();
}

// csJhzk is read at each keystroke, so the choice between discount and price follows its current
// value.
void TF_Cgjh_Sele::typeTotal(double z) { LineEditor::typeTotal(z, isTrue(csJhzk)); }


void TF_Cgjh_Sele::changeProductionDate(const QDate& date)
{
    // Replaces the shown expiry, including one typed by hand, with production date plus shelf
    // life.
    const QString month = expiryByShelfLife(date, m_shelfLife);
    dateYxq->setDate(monthDate(month));
}

void TF_Cgjh_Sele::historyRowDoubleClick(int row)
{
    // A double click can arrive without a valid row (-1), and such a row is ignored before any
    // cell is read.
    if (row < 0 || row >= Q_JhLs.rowCount())
        return;
    auto v = [&](int c) { return Q_JhLs.data(Q_JhLs.index(row, c), Qt::EditRole); };
    const int unit = comDw->findText(sqlText(v(7)));
    if (unit >= 0) {
        comDw->setCurrentIndex(unit);
        // Setting the combo from code does not fire activated, so the unit label has to be brought
        // into line by hand.
        ldw->setText(comDw->itemText(unit));
    }
    m_calc.p = v(2).toDouble();
    m_calc.q = v(3).toDouble();
    tph->setText(sqlText(v(5)));
    tmjph->setText(sqlText(v(8)));
    const QString scrq = sqlText(v(9));
    const QDate sc = QDate::fromString(scrq, QStringLiteral("yyyy-MM-dd"));
    {
        // The blocker ends with this inner block, so the expiry is worked out once, by the direct
        // call that follows, and not by the signal as well.
        const QSignalBlocker b(dateScrq);
        dateScrq->setDate(sc.isValid() ? sc : QDate::currentDate());
    }
    // The expiry of the earlier batch gives way to production date plus shelf life.
    changeProductionDate(dateScrq->date());
    // The history price is taken as a price without tax: the rate becomes 0 and the taxed price
    // equals the price. The discount in the dialog stays and enters the total, so price 12.5,
    // quantity 4 and discount 0.9 give 45.
    m_calc.t = 0;
    m_calc.pt = m_calc.p;
    m_calc.z = m_calc.d * m_calc.pt * m_calc.q;
    showFigures();
}


LineValues TF_Cgjh_Sele::values() const
{
    LineValues v;
    v.unit = comDw->currentText();
    v.calc = m_calc;
    v.ph = tph->text();
    v.mjph = tmjph->text();
    v.scrq = dateScrq->date().toString(QStringLiteral("yyyy-MM-dd"));
    v.yxq = dateYxq->date().toString(QStringLiteral("yyyy-MM"));
    return v;
}

bool TF_Cgjh_Sele::btnOKClick()
{
    // The values are read once, so the check and the write work on the same figures.
    const LineValues v = values();
    return writeUnlessRefused([&] { return lineRefusal(handOff.goodsSn, v); },
                              {.line = [&](qint64 id, const QString& pending) { writeReceiptLine(id, handOff.goodsSn, v, pending); },
                               .basket = [&](qint64 id) { id ? writeBasketRow(id, handOff.goodsSn, v) : appendBasketRow(handOff.goodsSn, v); }});
}
