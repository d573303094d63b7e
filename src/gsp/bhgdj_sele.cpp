#include "gsp/bhgdj_sele.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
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
#include "core/ledger/tkc.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "core/values.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"

namespace {

using K = GridColumn::Kind;

const QList<GridColumn> kBatchColumns = {
    {"id", "id", K::Hidden},               {"g_sn", "商品编号", K::Text, 80},    {"g_name", "商品名称", K::Text, 130},
    {"t_sl", "库存数量", K::Quantity, 70}, {"t_jhrq", "进货日期", K::Text, 80},  {"t_ph", "产品批号", K::Text, 90},
    {"t_yxq", "有效期至", K::Text, 70},    {"t_scrq", "生产日期", K::Text, 80},  {"t_mjph", "灭菌批号", K::Text, 80},
};

const LineColumns kLineColumns{.lineTable = QStringLiteral("jxc_bhgyp"), .linePrefix = QStringLiteral("t"),
                               .figures = LineFigure::Quantity | LineFigure::Price | LineFigure::Batch | LineFigure::Unit,
                               .extra = {{"t_sl2", "ts_tax"}, {"t_zlbz", "t_txt1"}, {"t_ccjy", "t_txt2"}, {"t_bgsh", "t_txt3"},
                                         {"t_jhrq", "t_txt4"}, {"t_ysrq", "t_txt5"}}};

QLineEdit* readOnly(QWidget* parent, const char* name)
{
    QLineEdit* e = makeEdit(parent, name, 64);
    e->setReadOnly(true);
    return e;
}

QDateEdit* dateBox(QWidget* parent, const char* name)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

}  // namespace

TF_Bhgdj_Sele::TF_Bhgdj_Sele(QWidget* parent) : LineEditor(parent)
{
    setObjectName(QStringLiteral("TF_Bhgdj_Sele"));
    setWindowTitle(QStringLiteral("商品信息(不合格商品登记)"));
    resize(760, 560);
    setEnterMovesFocus(true);

    auto* info = layOutGoodsCard(this, {{QStringLiteral("商品编号："), &lblSn, QStringLiteral("g_sn")},
                                       {QStringLiteral("商品名称："), &lblName, QStringLiteral("g_name")},
                                       {QStringLiteral("规格型号："), &lblGg, QStringLiteral("gg_name")},
                                       {QStringLiteral("单位："), &lblDw, QStringLiteral("dw_name")},
                                       {QStringLiteral("生产厂商："), &lblSccs, QStringLiteral("g_sccs")},
                                       {QStringLiteral("注册证号："), &lblColor, QStringLiteral("color_name")},
                                       {QStringLiteral("备注："), &lblBz, QStringLiteral("g_bz")},
                                       {QStringLiteral("当前库存："), &lblKc, QString()}});

    auto* input = new QGridLayout;
    tgsj = new CurrencyEdit(this);
    tgsj->setObjectName(QStringLiteral("tgsj"));
    tsl = new CurrencyEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    tsl->setMaxInputLength(9);
    tsl2 = new CurrencyEdit(this);
    tsl2->setObjectName(QStringLiteral("tsl2"));
    comDw = new QComboBox(this);
    comDw->setObjectName(QStringLiteral("comDw"));
    tph = readOnly(this, "tph");
    tmjph = readOnly(this, "tmjph");
    tyxq = readOnly(this, "tyxq");
    tscrq = readOnly(this, "tscrq");
    gkc1 = readOnly(this, "gkc1");
    txt1 = makeEdit(this, "txt1", 32, isSwallowedKey);
    txt2 = makeEdit(this, "txt2", 32, isSwallowedKey);
    txt3 = makeEdit(this, "txt3", 32, isSwallowedKey);
    date1 = dateBox(this, "date1");
    date2 = dateBox(this, "date2");
    addField(input, 0, 0, QStringLiteral("参考单价："), tgsj);
    addField(input, 0, 1, QStringLiteral("不合格数量："), tsl);
    addField(input, 1, 0, QStringLiteral("单位："), comDw);
    addField(input, 1, 1, QStringLiteral("供货数量："), tsl2);
    addField(input, 2, 0, QStringLiteral("生产批号："), tph);
    addField(input, 2, 1, QStringLiteral("灭菌批号："), tmjph);
    addField(input, 3, 0, QStringLiteral("有效期至："), tyxq);
    addField(input, 3, 1, QStringLiteral("生产日期："), tscrq);
    addField(input, 4, 0, QStringLiteral("当前库存："), gkc1);
    addField(input, 4, 1, QStringLiteral("质量标准："), txt1);
    addField(input, 5, 0, QStringLiteral("出厂检验："), txt2);
    addField(input, 5, 1, QStringLiteral("报告书号："), txt3);
    addField(input, 6, 0, QStringLiteral("购进日期："), date1);
    addField(input, 6, 1, QStringLiteral("验收日期："), date2);

    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    auto* pl = new QVBoxLayout(page);
    pl->addWidget(new QLabel(QStringLiteral("通过点击列表可以选择不同的批次"), page));
    batchGrid = new DataGrid(page);
    batchGrid->setModel(&Q_Tkcpc);
    setupGridColumns(batchGrid, kBatchColumns);
    batchGrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    batchGrid->setSummary(1, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    pl->addWidget(batchGrid);
    tabs->addTab(page, QStringLiteral("商品批次信息"));

    auto* body = new QVBoxLayout;
    body->addLayout(info);
    body->addLayout(input);
    body->addWidget(tabs, 1);
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnOk, btnExit);
    connect(btnOk, &QPushButton::clicked, this, &TF_Bhgdj_Sele::btnOkClick);
    connect(batchGrid->view(), &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { chooseBatch(i.row()); });
    connect(comDw, &QComboBox::activated, this, [this] { unitChanged(); });
}

void TF_Bhgdj_Sele::setBatch(const QString& ph, const QString& mjph, const QString& yxq, const QString& scrq, double stock)
{
    // Kept as the batch row has them: the stock test and approval find that row again.
    tph->setText(ph);
    tmjph->setText(mjph);
    tyxq->setText(yxq);
    tscrq->setText(scrq);
    gkc1->setText(formatSl(stock));
    lblKc->setText(formatSl(stock));
}

void TF_Bhgdj_Sele::unitChanged() { tgsj->setValue(unitValue(comDw->currentIndex() <= 0 ? QStringLiteral("g_pjjj") : QStringLiteral("g_jj"), comDw->currentIndex())); }

void TF_Bhgdj_Sele::FormActivate()
{
    const QString gSn = handOff.goodsSn, ckSn = handOff.ckSn;
    const QVariantList g = showGoodsCard(gSn, {QStringLiteral("g_kc"), QStringLiteral("g_pjjj")});
    lblKc->setText(g.at(0).isNull() ? QString() : formatSl(g.at(0).toDouble()));
    const double price = g.at(1).toDouble();
    setJeEdit(tgsj);
    setSlEdit(tsl);
    setSlEdit(tsl2);
    setDwCombo(comDw, gSn);
    comDw->setVisible(isTrue(csFzdw));
    openQuery(Q_Tkcpc, QStringLiteral("select a.id, a.g_sn, b.g_name, a.t_sl, a.t_jhrq, a.t_ph, a.t_yxq, a.t_scrq, a.t_mjph from jxc_tkc a "
                                      "join jxc_goods b on b.g_sn=a.g_sn where a.t_sl>0 and a.g_sn=? and a.ck_sn=? order by a.id desc"),
              {gSn, ckSn});
    applyGridColumns(batchGrid, &Q_Tkcpc, kBatchColumns);
    tgsj->setValue(price);
    if (newRow()) {
        tsl2->setValue(0);
        for (QLineEdit* t : {txt1, txt2, txt3})
            t->clear();
        date1->setDate(QDate::currentDate());
        date2->setDate(QDate::currentDate());
        comDw->setCurrentIndex(0);
        chooseBatch(0);
    } else {
        const LineRow row = readEditedRow(kLineColumns);
        if (row.found) {
            tgsj->setValue(row.price);
            tsl->setValue(row.quantity);
            selectUnit(row.unit);
            tsl2->setValue(row.extra.value(0).toDouble());
            txt1->setText(row.extra.value(1).toString());
            txt2->setText(row.extra.value(2).toString());
            txt3->setText(row.extra.value(3).toString());
            date1->setDate(QDate::fromString(row.extra.value(4).toString(), QStringLiteral("yyyy-MM-dd")));
            date2->setDate(QDate::fromString(row.extra.value(5).toString(), QStringLiteral("yyyy-MM-dd")));
            const QVariant stock = getSqlVariant(QStringLiteral("select t_sl from jxc_tkc where g_sn=? and ck_sn=? and t_ph=? and t_yxq=? "
                                                                "and t_mjph=? and t_scrq=? order by id limit 1"),
                                                 {gSn, ckSn, row.ph, row.yxq, row.mjph, row.scrq});
            setBatch(row.ph, row.mjph, row.yxq, row.scrq, stock.toDouble());
        }
    }
    tsl->setFocus();
}

void TF_Bhgdj_Sele::chooseBatch(int row)
{
    setBatch({}, {}, {}, {}, 0);
    tsl->setValue(1);
    if (Q_Tkcpc.rowCount() == 0)
        return;
    if (row < 0 || row >= Q_Tkcpc.rowCount())
        row = 0;
    const auto v = [&](const char* field) { return Q_Tkcpc.data(Q_Tkcpc.index(row, gridColumn(kBatchColumns, field))); };
    setBatch(v("t_ph").toString(), v("t_mjph").toString(), v("t_yxq").toString(), v("t_scrq").toString(), v("t_sl").toDouble());
    comDw->setCurrentIndex(0);
    unitChanged();
}

BhgLine TF_Bhgdj_Sele::line() const
{
    BhgLine l;
    l.gSn = handOff.goodsSn;
    l.sl = tsl->value();
    l.dwName = comDw->currentText();
    l.factor = isTrue(csFzdw) ? unitFactor(l.dwName) : 1;
    l.dj = tgsj->value();
    l.sl2 = tsl2->value();
    l.ph = tph->text();
    l.mjph = tmjph->text();
    l.scrq = tscrq->text();
    l.yxq = tyxq->text();
    l.zlbz = txt1->text();
    l.ccjy = txt2->text();
    l.bgsh = txt3->text();
    l.jhrq = day(date1->date());
    l.ysrq = day(date2->date());
    return l;
}

RegisterLineProbe TF_Bhgdj_Sele::probe() const
{
    const BhgLine l = line();
    return {handOff.target, handOff.ckSn, handOff.djh, handOff.rowId, l.gSn, l.sl, l.factor, l.ph, l.yxq, l.scrq, l.mjph};
}

bool TF_Bhgdj_Sele::btnOkClick()
{
    const RegisterLineProbe p = probe();
    if (!settleRule([&](const QStringList& agreed) { return bhgLineCheck(p, agreed); },
                    [this](const QString& q) { return Prompt::yesNo(q, Prompt::kInfoTitle, this); },
                    [this](const QString& t) { Prompt::info(t, Prompt::kSystemTitle, this); }))
        return false;
    const BhgLine l = line();
    try {
        writeWhereAsked({.line = [&](qint64 id, const QString& pending) { updateBhgLine(id, l, pending); },
                         .basket = [&](qint64 id) { id ? updateBhgBasketRow(id, l) : addBhgBasketRow(l); }});
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    accept();
    return true;
}
