#include "stock/bsby_sele.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/formats.h"
#include "core/ledger/tkc.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "stock/stocktabs.h"

namespace {

using K = GridColumn::Kind;

const QList<GridColumn> kBatchColumns = {
    {"id", "id", K::Hidden},                {"g_sn", "商品编号", K::Text, 80},     {"g_name", "商品名称", K::Text, 130},
    {"t_sl", "库存数量", K::Quantity, 70},  {"t_jhrq", "进货日期", K::Text, 80},   {"t_ph", "产品批号", K::Text, 90},
    {"t_yxq", "有效期至", K::Text, 70},     {"t_scrq", "生产日期", K::Text, 80},   {"t_mjph", "灭菌批号", K::Text, 80},
};

LineColumns lineColumns(const DocKind& k)
{
    const QString p = isLoss(k) ? QStringLiteral("bs") : QStringLiteral("by");
    return {.lineTable = k.lines, .linePrefix = p, .basketTable = QStringLiteral("jxc_tempspxf"),
            .figures = LineFigure::Quantity | LineFigure::Batch,
            .extra = {{p + QStringLiteral("_note"), QStringLiteral("ts_note")}}};
}

QLineEdit* readOnly(QWidget* parent, const char* name)
{
    QLineEdit* e = makeEdit(parent, name, 32);
    e->setReadOnly(true);
    return e;
}

}  // namespace

TF_Bsby_Sele::TF_Bsby_Sele(QWidget* parent) : LineEditor(parent)
{
    setObjectName(QStringLiteral("TF_Bsby_Sele"));
    setWindowTitle(QStringLiteral("商品信息(商品报损)"));
    resize(720, 500);
    setEnterMovesFocus(true);

    auto* info = layOutGoodsCard(this, {{QStringLiteral("商品编号："), &lblSn, QStringLiteral("g_sn")},
                                       {QStringLiteral("商品名称："), &lblName, QStringLiteral("g_name")},
                                       {QStringLiteral("商品规格："), &lblGg, QStringLiteral("gg_name")},
                                       {QStringLiteral("单位："), &lblDw, QStringLiteral("dw_name")},
                                       {QStringLiteral("生产厂商："), &lblSccs, QStringLiteral("g_sccs")},
                                       {QStringLiteral("注册证号："), &lblColor, QStringLiteral("color_name")},
                                       {QStringLiteral("备注："), &lblBz, QStringLiteral("g_bz")},
                                       {QStringLiteral("当前库存："), &lblKc, QString()}});

    auto* input = new QGridLayout;
    tsl = new CurrencyEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    tsl->setMaxInputLength(9);
    tsl->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    tph = readOnly(this, "tph");
    tmjph = readOnly(this, "tmjph");
    tyxq = readOnly(this, "tyxq");
    tscrq = readOnly(this, "tscrq");
    gkc1 = readOnly(this, "gkc1");
    tnote = makeEdit(this, "tnote", 64, isSwallowedKey);
    addField(input, 0, 0, QStringLiteral("数量："), tsl);
    addField(input, 0, 1, QStringLiteral("当前库存："), gkc1);
    addField(input, 1, 0, QStringLiteral("产品批号："), tph);
    addField(input, 1, 1, QStringLiteral("灭菌批号："), tmjph);
    addField(input, 2, 0, QStringLiteral("有效期至："), tyxq);
    addField(input, 2, 1, QStringLiteral("生产日期："), tscrq);
    addField(input, 3, 0, QStringLiteral("备注："), tnote, 3);

    const BatchTab batches = layOutBatchTab(this, info, input, &Q_Tkc, kBatchColumns, 1, [this](int row) { chooseBatch(row); });
    batchGrid = batches.grid;
    btnOk = batches.ok;
    btnExit = batches.exit;
    connect(btnOk, &QPushButton::clicked, this, &TF_Bsby_Sele::btnOkClick);
}

void TF_Bsby_Sele::setBatch(const QString& ph, const QString& mjph, const QString& yxq, const QString& scrq, double stock)
{
    // Kept as the batch row has them: approval moves that row.
    tph->setText(ph);
    tmjph->setText(mjph);
    tyxq->setText(yxq);
    tscrq->setText(scrq);
    gkc1->setText(formatSl(stock));
    lblKc->setText(formatSl(stock));
}

void TF_Bsby_Sele::FormActivate()
{
    const DocKind& k = bsbyKindOf(handOff.djh);
    setWindowTitle(QStringLiteral("商品信息(") + bsbyWord(k) + QStringLiteral(")"));
    const QString gSn = handOff.goodsSn, ckSn = handOff.ckSn;
    tnote->clear();
    showGoodsCard(gSn);
    setSlEdit(tsl);
    tsl->setValue(1);
    const PagedSelect b = bsbyBatchQuery(gSn, ckSn);
    openQuery(Q_Tkc, b.select + b.where + QStringLiteral(" order by ") + b.orderBy, b.params);
    applyGridColumns(batchGrid, &Q_Tkc, kBatchColumns);
    if (newRow()) {
        chooseBatch(0);
    } else {
        const LineRow row = readEditedRow(lineColumns(k));
        if (row.found) {
            tsl->setValue(row.quantity);
            tnote->setText(row.extra.value(0).toString());
            setBatch(row.ph, row.mjph, row.yxq, row.scrq, getTkcsl(gSn, ckSn, row.ph, row.yxq));
        }
    }
    tsl->setFocus();
}

void TF_Bsby_Sele::chooseBatch(int row)
{
    setBatch({}, {}, {}, {}, 0);
    tsl->setValue(0);
    if (Q_Tkc.rowCount() == 0)
        return;
    if (row < 0 || row >= Q_Tkc.rowCount())
        row = 0;
    const auto v = [&](const char* field) { return Q_Tkc.data(Q_Tkc.index(row, gridColumn(kBatchColumns, field))); };
    setBatch(v("t_ph").toString(), v("t_mjph").toString(), v("t_yxq").toString(), v("t_scrq").toString(), v("t_sl").toDouble());
    tsl->setValue(1);
}

BsbyLine TF_Bsby_Sele::line() const
{
    return {handOff.goodsSn, tsl->value(), tnote->text(), tph->text(), tmjph->text(), tscrq->text(), tyxq->text()};
}

bool TF_Bsby_Sele::btnOkClick()
{
    const BsbyLine l = line();
    if (const QString refusal = bsbyLineRefusal(l.sl); !refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, this);
        return false;
    }
    const DocKind& k = bsbyKindOf(handOff.djh);
    try {
        writeWhereAsked({.line = [&](qint64 id, const QString& pending) { updateBsbyLine(k, id, l, pending); },
                         .basket = [&](qint64 id) { id ? updateBsbyBasketRow(id, l) : addBsbyBasketRow(l); }});
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    accept();
    return true;
}
