#include "stock/kcpd_sele.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/ledger/tkc.h"
#include "platform/dberror.h"
#include "platform/prompt.h"
#include "stock/kcpdrules.h"

namespace {

// Sheet lines and the stocktake's own basket: the counted quantity and the batch.
const LineColumns kLineColumns{.lineTable = QStringLiteral("jxc_kcpdsp"), .linePrefix = QStringLiteral("pd"),
                               .basketTable = QStringLiteral("jxc_tempspxf"), .figures = LineFigure::Quantity | LineFigure::Batch};

QLineEdit* readOnly(QWidget* parent, const char* name)
{
    QLineEdit* e = makeEdit(parent, name, 64);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

}  // namespace

TF_Kcpd_Sele::TF_Kcpd_Sele(QWidget* parent) : LineEditor(parent)
{
    setObjectName(QStringLiteral("TF_Kcpd_Sele"));
    setWindowTitle(QStringLiteral("盘点商品设置"));
    setEnterMovesFocus(true);

    auto* box = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* info = new QGridLayout(box);
    for (QLabel** l : {&lblSn, &lblName, &lblGg, &lblDw, &lblSccs, &lblColor, &lblKc, &lblBz})
        *l = makeValueLabel(box);
    addField(info, 0, 0, QStringLiteral("商品编号："), lblSn);
    addField(info, 0, 1, QStringLiteral("商品名称："), lblName);
    addField(info, 1, 0, QStringLiteral("规格型号："), lblGg);
    addField(info, 1, 1, QStringLiteral("单        位："), lblDw);
    addField(info, 2, 0, QStringLiteral("生产厂商："), lblSccs);
    addField(info, 2, 1, QStringLiteral("注册证号："), lblColor);
    addField(info, 3, 0, QStringLiteral("当前库存："), lblKc);
    addField(info, 3, 1, QStringLiteral("备        注："), lblBz);

    auto* input = new QGridLayout;
    tsl = new CurrencyEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    tsl->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    tph = readOnly(this, "tph");
    tmjph = readOnly(this, "tmjph");
    tyxq = readOnly(this, "tyxq");
    tscrq = readOnly(this, "tscrq");
    addField(input, 0, 0, QStringLiteral("盘点数量："), tsl);
    addField(input, 1, 0, QStringLiteral("产品批号："), tph);
    addField(input, 1, 1, QStringLiteral("灭菌批号："), tmjph);
    addField(input, 2, 0, QStringLiteral("有效期至："), tyxq);
    addField(input, 2, 1, QStringLiteral("生产日期："), tscrq);

    auto* body = new QVBoxLayout;
    body->addWidget(box);
    body->addLayout(input);
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(body, btnOk, btnExit);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
}

void TF_Kcpd_Sele::FormActivate()
{
    const QString gSn = handOff.goodsSn, ckSn = handOff.ckSn;
    QSqlQuery& g = openSelect(QStringLiteral("select g_sn, g_name, gg_name, dw_name, g_sccs, color_name, g_bz from jxc_goods where g_sn=?"),
                              {gSn});
    const bool found = g.next();
    for (auto [label, column] : std::initializer_list<std::pair<QLabel*, int>>{
             {lblSn, 0}, {lblName, 1}, {lblGg, 2}, {lblDw, 3}, {lblSccs, 4}, {lblColor, 5}, {lblBz, 6}})
        label->setText(found ? sqlText(g.value(column)) : QString());
    g.finish();

    // A new row starts at the batch's book quantity; the others show what was counted.
    CountedBatch batch;
    batch.gSn = gSn;
    double counted = 0;
    if (newRow()) {
        findStocktakeBatch(gSn, ckSn, handOff.ph, handOff.yxq, &batch);
        counted = batch.book;
    } else {
        const LineRow row = readEditedRow(kLineColumns);
        if (row.found) {
            counted = row.quantity;
            batch.ph = row.ph;
            batch.yxq = row.yxq;
            batch.scrq = row.scrq;
            batch.mjph = row.mjph;
        }
        batch.book = getTkcsl(gSn, ckSn, batch.ph, batch.yxq);
    }
    m_book = batch.book;
    m_scrq = batch.scrq;
    lblKc->setText(formatSl(batch.book));
    tph->setText(batch.ph);
    tmjph->setText(batch.mjph);
    tyxq->setText(batch.yxq);
    tscrq->setText(batch.scrq);
    setSlEdit(tsl);
    tsl->setValue(counted);
    tsl->setFocus();
    tsl->selectAll();
}

bool TF_Kcpd_Sele::btnOkClick()
{
    const double n = tsl->value();
    const QString refusal = stocktakeCountRefusal(n);
    if (!refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, this);
        return false;
    }
    try {
        writeWhereAsked({.line = [&](qint64 id, const QString& pending) { updateStocktakeLine(id, n, pending); },
                         .basket = [&](qint64 id) {
                             if (id)
                                 updateStocktakeBasketRow(id, n);
                             else
                                 addStocktakeBasketRow({handOff.goodsSn, tph->text(), tyxq->text(), m_scrq, tmjph->text(), m_book, n},
                                                       handOff.ckSn);
                         }});
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    accept();
    return true;
}
