/*
 * Edits the counted quantity of one batch and hands it to the stocktake rules. FormActivate reads
 * the hand-off and fills the form, from the batch in stock for a new basket row or from the stored
 * row otherwise, and keeps the book quantity and production date in members. btnOkClick reads
 * those members and the batch fields back when it adds a row, so activation has to come first; for
 * an existing row it sends the id and the count, with the pending number for a sheet line.
 */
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

// NoFocus keeps the field out of the tab chain and away from clicks. The batch fields also serve
// as storage: btnOkClick reads tph, tyxq and tmjph back for a new basket row.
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
    box->setLayout(layOutGoodsCard(box, {{QStringLiteral("商品编号："), &lblSn, QStringLiteral("g_sn")},
                                         {QStringLiteral("商品名称："), &lblName, QStringLiteral("g_name")},
                                         {QStringLiteral("规格型号："), &lblGg, QStringLiteral("gg_name")},
                                         {QStringLiteral("单        位："), &lblDw, QStringLiteral("dw_name")},
                                         {QStringLiteral("生产厂商："), &lblSccs, QStringLiteral("g_sccs")},
                                         {QStringLiteral("注册证号："), &lblColor, QStringLiteral("color_name")},
                                         {QStringLiteral("当前库存："), &lblKc, QString()},
                                         {QStringLiteral("备        注："), &lblBz, QStringLiteral("g_bz")}}));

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
    showGoodsCard(gSn);

    // A new row starts at the batch's book quantity; the others show what was counted.
    CountedBatch batch;
    batch.gSn = gSn;
    double counted = 0;
    if (newRow()) {
        // With no matching batch the struct keeps its defaults, so the form opens with book
        // quantity and count 0 and empty batch fields.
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
        // The stock shown for an existing row is looked up now by batch number and expiry. The
        // book quantity stored with the row is left alone, so the two can differ once stock has
        // moved.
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
    // Read once, so the refusal test and the writers see the same number. In the writers below,
    // `pending` is empty for a line of the entry, and a basket id of 0 means a new row.
    const double n = tsl->value();
    return writeUnlessRefused([&] { return stocktakeCountRefusal(n); },
                              {.line = [&](qint64 id, const QString& pending) { updateStocktakeLine(id, n, pending); },
                               .basket = [&](qint64 id) {
                                   if (id)
                                       updateStocktakeBasketRow(id, n);
                                   else
                                       addStocktakeBasketRow({handOff.goodsSn, tph->text(), tyxq->text(), m_scrq, tmjph->text(), m_book, n},
                                                             handOff.ckSn);
                               }});
}
