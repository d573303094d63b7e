#include "gsp/ypxhdj_sele.h"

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

const LineColumns kLineColumns{.lineTable = QStringLiteral("jxc_xhsp"), .linePrefix = QStringLiteral("t"),
                               .figures = LineFigure::Quantity | LineFigure::Price | LineFigure::Batch,
                               .extra = {{"t_bhgyy", "t_txt1"}, {"t_bz", "t_txt2"}, {"ghs_sn", "ghs_sn"}}};

QLineEdit* readOnly(QWidget* parent, const char* name)
{
    QLineEdit* e = makeEdit(parent, name, 64);
    e->setReadOnly(true);
    return e;
}

}  // namespace

TF_Ypxhdj_Sele::TF_Ypxhdj_Sele(QWidget* parent) : LineEditor(parent)
{
    setObjectName(QStringLiteral("TF_Ypxhdj_Sele"));
    setWindowTitle(QStringLiteral("商品信息(商品销售)"));
    resize(720, 520);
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
    tph = readOnly(this, "tph");
    tmjph = readOnly(this, "tmjph");
    tyxq = readOnly(this, "tyxq");
    tscrq = readOnly(this, "tscrq");
    gkc1 = readOnly(this, "gkc1");
    tbhgyy = makeEdit(this, "tbhgyy", 32, isSwallowedKey);
    tbz = makeEdit(this, "tbz", 32, isSwallowedKey);
    addField(input, 0, 0, QStringLiteral("参考售价："), tgsj);
    addField(input, 0, 1, QStringLiteral("数量："), tsl);
    addField(input, 1, 0, QStringLiteral("生产批号："), tph);
    addField(input, 1, 1, QStringLiteral("有效期至："), tyxq);
    addField(input, 2, 0, QStringLiteral("生产日期："), tscrq);
    addField(input, 2, 1, QStringLiteral("灭菌批号："), tmjph);
    addField(input, 3, 0, QStringLiteral("当前库存："), gkc1);
    addField(input, 4, 0, QStringLiteral("不合格原因："), tbhgyy, 3);
    addField(input, 5, 0, QStringLiteral("备注："), tbz, 3);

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
    connect(btnOk, &QPushButton::clicked, this, &TF_Ypxhdj_Sele::btnOkClick);
    connect(batchGrid->view(), &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { chooseBatch(i.row()); });
}

void TF_Ypxhdj_Sele::setBatch(const QString& ph, const QString& mjph, const QString& yxq, const QString& scrq, double stock)
{
    tph->setText(ph);
    tmjph->setText(mjph);
    tyxq->setText(yxq);
    tscrq->setText(scrq);
    gkc1->setText(formatSl(stock));
    lblKc->setText(formatSl(stock));
}

void TF_Ypxhdj_Sele::FormActivate()
{
    const QString gSn = handOff.goodsSn, ckSn = handOff.ckSn;
    const QVariantList g = showGoodsCard(gSn, {QStringLiteral("g_kc"), QStringLiteral("g_pjjj")});
    lblKc->setText(g.at(0).isNull() ? QString() : formatSl(g.at(0).toDouble()));
    const double price = g.at(1).toDouble();
    setJeEdit(tgsj);
    setSlEdit(tsl);
    openQuery(Q_Tkcpc, QStringLiteral("select a.id, a.g_sn, b.g_name, a.t_sl, a.t_jhrq, a.t_ph, a.t_yxq, a.t_scrq, a.t_mjph from jxc_tkc a "
                                      "join jxc_goods b on b.g_sn=a.g_sn where a.t_sl>0 and a.g_sn=? and a.ck_sn=? order by a.id desc"),
              {gSn, ckSn});
    applyGridColumns(batchGrid, &Q_Tkcpc, kBatchColumns);
    tgsj->setValue(price);
    m_ghsSn = handOff.partnerSn;
    tbhgyy->clear();
    tbz->clear();
    if (newRow()) {
        chooseBatch(0);
    } else {
        const LineRow row = readEditedRow(kLineColumns);
        if (row.found) {
            tgsj->setValue(row.price);
            tsl->setValue(row.quantity);
            tbhgyy->setText(row.extra.value(0).toString());
            tbz->setText(row.extra.value(1).toString());
            m_ghsSn = row.extra.value(2).toString();
            const QVariant stock = getSqlVariant(QStringLiteral("select t_sl from jxc_tkc where g_sn=? and ck_sn=? and t_ph=? and t_yxq=? "
                                                                "and t_mjph=? and t_scrq=? order by id limit 1"),
                                                 {gSn, ckSn, row.ph, row.yxq, row.mjph, row.scrq});
            setBatch(row.ph, row.mjph, row.yxq, row.scrq, stock.toDouble());
        }
    }
    tsl->setFocus();
}

void TF_Ypxhdj_Sele::chooseBatch(int row)
{
    setBatch({}, {}, {}, {}, 0);
    tsl->setValue(1);
    if (Q_Tkcpc.rowCount() == 0)
        return;
    if (row < 0 || row >= Q_Tkcpc.rowCount())
        row = 0;
    const auto v = [&](const char* field) { return Q_Tkcpc.data(Q_Tkcpc.index(row, gridColumn(kBatchColumns, field))); };
    setBatch(v("t_ph").toString(), v("t_mjph").toString(), v("t_yxq").toString(), v("t_scrq").toString(), v("t_sl").toDouble());
}

XhLine TF_Ypxhdj_Sele::line() const
{
    XhLine l;
    l.gSn = handOff.goodsSn;
    l.sl = tsl->value();
    l.dj = tgsj->value();
    l.ph = tph->text();
    l.mjph = tmjph->text();
    l.scrq = tscrq->text();
    l.yxq = tyxq->text();
    l.bhgyy = tbhgyy->text();
    l.bz = tbz->text();
    l.ghsSn = m_ghsSn;
    return l;
}

bool TF_Ypxhdj_Sele::btnOkClick()
{
    const XhLine l = line();
    const RegisterLineProbe p{handOff.target, handOff.ckSn, handOff.djh, handOff.rowId, l.gSn, l.sl, 1, l.ph, l.yxq, l.scrq, l.mjph};
    if (!settleRule([&](const QStringList& agreed) { return xhLineCheck(p, agreed); },
                    [this](const QString& q) { return Prompt::yesNo(q, Prompt::kInfoTitle, this); },
                    [this](const QString& t) { Prompt::info(t, Prompt::kSystemTitle, this); }))
        return false;
    try {
        writeWhereAsked({.line = [&](qint64 id, const QString& pending) { updateXhLine(id, l, pending); },
                         .basket = [&](qint64 id) { id ? updateXhBasketRow(id, l) : addXhBasketRow(l); }});
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    accept();
    return true;
}
