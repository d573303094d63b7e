/*
 * Edits one line of a return notice, either a basket row or a line already on a notice.
 * FormActivate must run for each opening: it reads the hand-off, shows the goods card and stock,
 * loads up to ten approved receipts or sales, and then either proposes values for a new row or
 * reads the stored ones. Price and quantity live in m_calc, while batch, dates and texts live in
 * their fields; values() gathers both. The OK button checks that set and writes it through
 * thtzdrules.
 */
#include "purchase/thtzd_sele.h"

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

// The history's columns by side: receipts of the supplier's goods, sales of the customer's.
QList<GridColumn> historyColumns(bool customer)
{
    // takeHistory turns a field's place in this list into a model column, so the order must equal
    // that of both history selects in FormActivate. The aliases rq, djh, dj, sl and zje let
    // receipts and sales share one list. The two hidden fields are there for takeHistory to read.
    return {{"rq", customer ? "销售日期" : "供货日期", K::Text, 80}, {"djh", "单据号", K::Text, 115}, {"dj", "单价", K::Amount, 70},
            {"sl", "数量", K::Quantity, 60, true}, {"zje", "总金额", K::Amount, 80}, {"t_ph", "批号", K::Text, 80},
            {"t_yxq", "有效期至", K::Text, 65}, {"t_mjph", "t_mjph", K::Hidden}, {"t_scrq", "t_scrq", K::Hidden}};
}

const QList<GridColumn>& columnsOf(bool customer)
{
    // Both lists are built once and live as long as the program, so the returned reference stays
    // valid.
    static const QList<GridColumn> supplier = historyColumns(false), sold = historyColumns(true);
    return customer ? sold : supplier;
}

LineColumns lineColumnsOf(const DocKind& kind)
{
    // Each extra pair names the column in the notice's line table, then the one in the basket.
    // Their order is fixed by FormActivate, which reads extra 0 as the reason, 1 as the way and 2
    // as the receipt or sale date. insertBasket in thtzdrules.cpp maps the same pairs when it
    // copies the basket, so a change is needed in both places.
    return {.lineTable = kind.lines, .linePrefix = QStringLiteral("t"), .basketTable = QStringLiteral("jxc_tempspxf"),
            .figures = LineFigure::Quantity | LineFigure::Price | LineFigure::Total | LineFigure::Batch,
            .extra = {{QStringLiteral("t_thyy"), QStringLiteral("ts_note")}, {QStringLiteral("t_tcfs"), QStringLiteral("t_cfsm")},
                      {QStringLiteral("t_jhrq"), QStringLiteral("t_zp")}}};
}

// Text in another form gives an invalid date, which the callers test before they set a field.
QDate dayOf(const QString& text) { return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")); }

}  // namespace

TF_Thtzd_Sele::TF_Thtzd_Sele(const DocKind& kind, QWidget* parent) : LineEditor(parent), m_kind(kind)
{
    const bool customer = noticeOfCustomer(kind);
    setObjectName(customer ? QStringLiteral("TF_Xsthtzd_Sele") : QStringLiteral("TF_Cgthtzd_Sele"));
    setWindowTitle(customer ? QStringLiteral("商品信息(药品退回)") : QStringLiteral("商品信息(药品退货)"));
    resize(760, 600);
    setEnterMovesFocus(true);

    auto* body = new QVBoxLayout;
    pages = new QTabWidget(this);
    auto* historyPage = new QWidget(pages);
    auto* hv = new QVBoxLayout(historyPage);
    gridLs = new DataGrid(historyPage);
    gridLs->setObjectName(QStringLiteral("gridLs"));
    gridLs->setModel(&Q_Ls);
    gridLs->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridLs->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    setupGridColumns(gridLs, columnsOf(customer));
    hv->addWidget(gridLs);
    pages->addTab(historyPage, customer ? QStringLiteral("该商品销售记录") : QStringLiteral("该商品进货记录"));
    body->addWidget(pages, 1);

    // The card adds its own cost widgets to m_costWidgets; the price field joins them below, and
    // FormActivate shows or hides them together.
    body->addLayout(layOutGoodsNoteCard(this, m_costWidgets));

    auto* in = new QGridLayout;
    tdj = new CurrencyEdit(this);
    tdj->setObjectName(QStringLiteral("tdj"));
    tdj->setDecimalPlaces(6);
    tdj->setMaxInputLength(14);
    tsl = new CurrencyEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    tsl->setDecimalPlaces(6);
    tsl->setMaxInputLength(9);
    // Prices and quantities of goods coming back are never negative: the minus sign is not taken.
    for (CurrencyEdit* e : {tdj, tsl})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*(\\.\\d{0,6})?")), e));
    tph = makeEdit(this, "tph", 32, isSwallowedKey);
    tmjph = makeEdit(this, "tmjph", 32, isSwallowedKey);
    dateScrq = makeDateEdit(this, "dateScrq");
    dateYxq = makeDateEdit(this, "dateYxq");
    // The field shows only year and month, which is also all that values() keeps of it.
    dateYxq->setDisplayFormat(QStringLiteral("yyyy-MM"));
    dateYxq->setToolTip(QStringLiteral("生产批号为空时有效期为：0000-00"));
    tthyy = makeEdit(this, "tthyy", 64, isSwallowedKey);
    ttcfs = makeEdit(this, "ttcfs", 32, isSwallowedKey);
    dateJh = makeDateEdit(this, "dateJh");
    m_costWidgets << addField(in, 0, 0, QStringLiteral("参考进价："), tdj) << tdj;
    addField(in, 0, 1, QStringLiteral("数量："), tsl);
    addField(in, 1, 0, QStringLiteral("生产批号："), tph);
    addField(in, 1, 1, QStringLiteral("灭菌批号："), tmjph);
    addField(in, 2, 0, QStringLiteral("生产日期："), dateScrq);
    addField(in, 2, 1, QStringLiteral("有效期至："), dateYxq);
    addField(in, 3, 0, QStringLiteral("退货原因："), tthyy);
    addField(in, 3, 1, QStringLiteral("退货提出方式："), ttcfs);
    addField(in, 4, 0, customer ? QStringLiteral("销售日期：") : QStringLiteral("进货日期："), dateJh);
    body->addLayout(in);

    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnOK, btnExit);

    connect(btnOK, &QPushButton::clicked, this, [this] { guarded([this] { btnOKClick(); }); });
    // Ties the two inputs to the shared calculation, which is why values() reads m_calc and not
    // the fields' text.
    bindFigures({.price = tdj, .quantity = tsl});
    connect(gridLs->view(), &QTableView::doubleClicked, this, [this](const QModelIndex& i) { guarded([this, i] { takeHistory(i.row()); }); });
}

void TF_Thtzd_Sele::FormActivate()
{
    const bool customer = noticeOfCustomer(m_kind);
    const QString goods = handOff.goodsSn;
    QSqlQuery& q = openSelect(QStringLiteral("select g_sn,g_name,gg_name,dw_name,color_name,g_sccs,g_bz,g_scjj from jxc_goods where g_sn=?"), {goods});
    if (q.next()) {
        // The numbers are positions in the select above; position 7, the price, is set apart
        // because it is formatted as money.
        for (const auto& [label, i] : std::initializer_list<std::pair<QLabel*, int>>{
                 {lgsn, 0}, {lgname, 1}, {lggg, 2}, {ldw, 3}, {lzczh, 4}, {lsccs, 5}, {lbz, 6}})
            label->setText(sqlText(q.value(i)));
        lscjj->setText(formatJe(q.value(7).toDouble()) + QStringLiteral("元"));
    }
    // The query is only borrowed by reference, so its result is released before the next statement
    // runs.
    q.finish();
    lkc->setText(formatSl(getSqlValue(QStringLiteral("select coalesce(sum(kc_sl),0) from jxc_kcsp where g_sn=? and ck_sn=?"), {goods, handOff.ckSn})
                              .toDouble()));

    // The partner's own history when the parameter says so, else everyone's; approved only.
    const bool own = isTrue(customer ? csActivate : csEmploy);
    QVariantList params{goods};
    if (own)
        params << handOff.partnerSn;
    if (customer)
        openQuery(Q_Ls,
                  QStringLiteral("select b.ls_xsrq as rq,a.gl_djh as djh,a.ls_dj as dj,a.ls_sl as sl,a.ls_zje as zje,a.t_ph,a.t_yxq,a.t_mjph,a.t_scrq "
                                 "from jxc_lsxssp a,jxc_lsxsd b where a.gl_djh=b.gl_djh and b.ls_status=1 and a.g_sn=?")
                      + (own ? QStringLiteral(" and b.kh_sn=?") : QString()) + QStringLiteral(" order by a.id desc limit 10"),
                  params);
    else
        openQuery(Q_Ls,
                  QStringLiteral("select b.j_jhrq as rq,a.j_sn as djh,a.jh_dj as dj,a.jh_sl as sl,a.jh_zje as zje,a.t_ph,a.t_yxq,a.t_mjph,a.t_scrq "
                                 "from jxc_jhsp a,jxc_jhd b where a.j_sn=b.j_sn and b.j_status=1 and a.g_sn=?")
                      + (own ? QStringLiteral(" and b.ghs_sn=?") : QString()) + QStringLiteral(" order by a.id desc limit 10"),
                  params);
    applyGridColumns(gridLs, &Q_Ls, columnsOf(customer));
    gridLs->setSummary(gridColumn(columnsOf(customer), "sl"), DataGrid::SummaryKind::Sum);
    pages->setCurrentIndex(0);

    m_calc = {};
    // The price starts from the goods record for new and existing lines alike; for an existing
    // line that is found, takeFigures then loads the stored figures.
    m_calc.p = getSqlValue(QStringLiteral("select %1 from jxc_goods where g_sn=?").arg(purchasePriceColumn()), {goods}).toDouble();
    if (handOff.target == LineTarget::NewBasketRow) {
        tph->clear();
        tmjph->clear();
        ttcfs->clear();
        tthyy->setText(QStringLiteral("业务退货，质量问题退货"));
        dateJh->setDate(QDate::currentDate().addDays(-30));
        dateScrq->setDate(QDate::currentDate());
        dateYxq->setDate(QDate::currentDate());
        // The newest receipt or sale proposes its batch and one piece; none: nothing yet.
        m_calc.q = 0;
        if (Q_Ls.rowCount() > 0) {
            // takeHistory overwrites price, quantity and date along with the batch. Cost and date
            // are saved first and put back afterwards, so the newest row contributes only its
            // batch numbers, production date and expiry. A last sale of 20 at 15.8 with a goods
            // price of 12.5 therefore opens as 1 at 12.5, dated 30 days ago.
            const double cost = m_calc.p;
            const QDate jh = dateJh->date();
            takeHistory(0);
            m_calc.q = 1;
            m_calc.priceTaken(cost);
            dateJh->setDate(jh);
        }
    } else {
        const LineRow row = readEditedRow(lineColumnsOf(m_kind));
        if (row.found) {
            takeFigures(row);
            tph->setText(row.ph);
            tmjph->setText(row.mjph);
            tthyy->setText(sqlText(row.extra.value(0)));
            ttcfs->setText(sqlText(row.extra.value(1)));
            const QDate jh = dayOf(sqlText(row.extra.value(2)));
            dateJh->setDate(jh.isValid() ? jh : QDate::currentDate());
            const QDate scrq = dayOf(row.scrq);
            dateScrq->setDate(scrq.isValid() ? scrq : QDate::currentDate());
            // The expiry is stored as year and month, so a first day is added to make it a date:
            // 2026-05 becomes 2026-05-01. The stored 0000-00 of a line without batch gives no
            // valid date, and the field shows today instead.
            const QDate yxq = dayOf(row.yxq + QStringLiteral("-01"));
            dateYxq->setDate(yxq.isValid() ? yxq : QDate::currentDate());
        }
    }
    m_calc.taxChanged();
    showFigures();
    tsl->setFocus();
    for (QWidget* w : m_costWidgets)
        w->setVisible(rightCbj);
    // The history columns carry no cost mark of their own, so the whole tab is hidden from a user
    // without the right. The model is loaded all the same, and the proposal for a new row still
    // works.
    pages->setVisible(rightCbj);
}

void TF_Thtzd_Sele::takeHistory(int row)
{
    // A row outside the loaded history changes nothing.
    if (row < 0 || row >= Q_Ls.rowCount())
        return;
    const QList<GridColumn>& cols = columnsOf(noticeOfCustomer(m_kind));
    auto v = [&](const char* field) { return Q_Ls.data(Q_Ls.index(row, gridColumn(cols, field)), Qt::EditRole); };
    // The quantity is set before priceTaken is called, so the calculation works with the history
    // row's own figures.
    m_calc.q = v("sl").toDouble();
    m_calc.priceTaken(v("dj").toDouble());
    tph->setText(sqlText(v("t_ph")));
    tmjph->setText(sqlText(v("t_mjph")));
    // Dates that can't be read leave the field as it was, here and for the two dates below.
    const QDate scrq = dayOf(sqlText(v("t_scrq")));
    if (scrq.isValid())
        dateScrq->setDate(scrq);
    const QDate yxq = dayOf(sqlText(v("t_yxq")) + QStringLiteral("-01"));
    if (yxq.isValid())
        dateYxq->setDate(yxq);
    // Only the first ten characters count, so a time behind the day is dropped: 2025-03-14 09:30
    // gives 2025-03-14.
    const QDate day = dayOf(sqlText(v("rq")).left(10));
    if (day.isValid())
        dateJh->setDate(day);
    showFigures();
}

NoticeLineValues TF_Thtzd_Sele::values() const
{
    const QString f = QStringLiteral("yyyy-MM-dd");
    NoticeLineValues v;
    v.price = m_calc.p;
    v.quantity = m_calc.q;
    v.ph = tph->text();
    v.mjph = tmjph->text();
    v.scrq = dateScrq->date().toString(f);
    // The expiry is handed over even when the batch is empty; stored() in thtzdrules.cpp replaces
    // it with 0000-00 in that case.
    v.yxq = dateYxq->date().toString(QStringLiteral("yyyy-MM"));
    v.jhrq = dateJh->date().toString(f);
    v.reason = tthyy->text();
    v.way = ttcfs->text();
    return v;
}

bool TF_Thtzd_Sele::btnOKClick()
{
    // The values are gathered once, so what is checked is exactly what gets written. The
    // hand-off's target decides between the two writers, and a basket id of 0 makes
    // writeNoticeBasketRow insert a new row.
    const NoticeLineValues v = values();
    const QString goods = handOff.goodsSn;
    return writeUnlessRefused([&] { return noticeLineRefusal(m_kind, goods, v); },
                              {.line = [&](qint64 id, const QString& pending) { writeNoticeLine(m_kind, id, v, pending); },
                               .basket = [&](qint64 id) { writeNoticeBasketRow(m_kind, id, goods, v); }});
}
