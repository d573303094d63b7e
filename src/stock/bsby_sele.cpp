/*
 * Sets up the shared batch editor for one loss or overflow line. A single static description holds
 * the boxes, the column names, the quantity check and two ways of writing: updateBsbyLine for a
 * document line, and for the basket an update of the row with the given id or, when the id is 0, a
 * new row. The kind is read from the hand-off's number at each call, so nothing in the description
 * is tied to one kind.
 */
#include "stock/bsby_sele.h"

namespace {

using B = BatchBox::Kind;

// Filled by position, so the order must stay that of BsbyLine's fields; ph and mjph swapped would
// still compile. own.value(0) is the text of the one OwnText box, the note.
BsbyLine bsbyLine(const BatchEditorLine& l) { return {l.gSn, l.sl, l.own.value(0), l.ph, l.mjph, l.scrq, l.yxq}; }

const BatchEditorKind& bsbyEditor()
{
    static const BatchEditorKind kind{
        .objectName = "TF_Bsby_Sele",
        .title = [](const HandOff& h) { return QStringLiteral("商品信息(") + bsbyWord(bsbyKindOf(h.djh)) + QStringLiteral(")"); },
        .width = 720,
        .height = 500,
        .specCaption = QStringLiteral("商品规格："),
        .boxes = {{B::Quantity, "tsl", QStringLiteral("数量："), 0, 0},
                  {B::Batch, "tph", QStringLiteral("产品批号："), 1, 0},
                  {B::Mjph, "tmjph", QStringLiteral("灭菌批号："), 1, 1},
                  {B::Expiry, "tyxq", QStringLiteral("有效期至："), 2, 0},
                  {B::Produced, "tscrq", QStringLiteral("生产日期："), 2, 1},
                  {B::Stock, "gkc1", QStringLiteral("当前库存："), 0, 1},
                  {B::OwnText, "tnote", QStringLiteral("备注："), 3, 0, 3, 64}},
        .boldQuantity = true,
        .quantityWithoutBatch = 0,
        .columns =
            [](const HandOff& h) {
                // Lines and basket name the same field differently: the note is bs_note or by_note
                // in the kind's line table but ts_note in the basket, hence the pair in extra.
                const DocKind& k = bsbyKindOf(h.djh);
                const QString p = isLoss(k) ? QStringLiteral("bs") : QStringLiteral("by");
                return LineColumns{.lineTable = k.lines, .linePrefix = p, .basketTable = QStringLiteral("jxc_tempspxf"),
                                   .figures = LineFigure::Quantity | LineFigure::Batch,
                                   .extra = {{p + QStringLiteral("_note"), QStringLiteral("ts_note")}}};
            },
        .check =
            [](const BatchEditorLine& l, const HandOff&, const QStringList&) {
                // Gives the operator the message before anything is written; the write functions
                // apply the same rule again and throw.
                const QString refusal = bsbyLineRefusal(l.sl);
                return refusal.isEmpty() ? RuleCheck::pass() : RuleCheck::refused(refusal);
            },
        .writeLine = [](const BatchEditorLine& l, const HandOff& h, qint64 id,
                        const QString& pending) { updateBsbyLine(bsbyKindOf(h.djh), id, bsbyLine(l), pending); },
        .writeBasket = [](const BatchEditorLine& l, const HandOff&,
                          qint64 id) { id ? updateBsbyBasketRow(id, bsbyLine(l)) : addBsbyBasketRow(bsbyLine(l)); },
    };
    return kind;
}

}  // namespace

TF_Bsby_Sele::TF_Bsby_Sele(QWidget* parent) : BatchEditor(bsbyEditor(), parent) {}
