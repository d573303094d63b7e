#include "gsp/ypxhdj_sele.h"

namespace {

using B = BatchBox::Kind;

XhLine xhLine(const BatchEditorLine& b)
{
    XhLine l;
    l.gSn = b.gSn;
    l.sl = b.sl;
    l.dj = b.dj;
    l.ph = b.ph;
    l.mjph = b.mjph;
    l.scrq = b.scrq;
    l.yxq = b.yxq;
    l.bhgyy = b.own.value(0);
    l.bz = b.own.value(1);
    l.ghsSn = b.partnerSn;
    return l;
}

const BatchEditorKind& xhEditor()
{
    static const BatchEditorKind kind{
        .objectName = "TF_Ypxhdj_Sele",
        .title = [](const HandOff&) { return QStringLiteral("商品信息(商品销售)"); },
        .boxes = {{B::Price, "tgsj", QStringLiteral("参考售价："), 0, 0},
                  {B::Quantity, "tsl", QStringLiteral("数量："), 0, 1},
                  {B::Batch, "tph", QStringLiteral("生产批号："), 1, 0, 1, 64},
                  {B::Mjph, "tmjph", QStringLiteral("灭菌批号："), 2, 1, 1, 64},
                  {B::Expiry, "tyxq", QStringLiteral("有效期至："), 1, 1, 1, 64},
                  {B::Produced, "tscrq", QStringLiteral("生产日期："), 2, 0, 1, 64},
                  {B::Stock, "gkc1", QStringLiteral("当前库存："), 3, 0, 1, 64},
                  {B::OwnText, "tbhgyy", QStringLiteral("不合格原因："), 4, 0, 3},
                  {B::OwnText, "tbz", QStringLiteral("备注："), 5, 0, 3}},
        .columns =
            [](const HandOff&) {
                return LineColumns{.lineTable = QStringLiteral("jxc_xhsp"), .linePrefix = QStringLiteral("t"),
                                   .figures = LineFigure::Quantity | LineFigure::Price | LineFigure::Batch,
                                   .extra = {{"t_bhgyy", "t_txt1"}, {"t_bz", "t_txt2"}, {"ghs_sn", "ghs_sn"}}};
            },
        .keepsPartner = true,
        .check =
            [](const BatchEditorLine& b, const HandOff& h, const QStringList& agreed) {
                return xhLineCheck({h.target, h.ckSn, h.djh, h.rowId, b.gSn, b.sl, 1, b.ph, b.yxq, b.scrq, b.mjph}, agreed);
            },
        .writeLine = [](const BatchEditorLine& b, const HandOff&, qint64 id, const QString& pending) { updateXhLine(id, xhLine(b), pending); },
        .writeBasket = [](const BatchEditorLine& b, const HandOff&,
                          qint64 id) { id ? updateXhBasketRow(id, xhLine(b)) : addXhBasketRow(xhLine(b)); },
    };
    return kind;
}

}  // namespace

TF_Ypxhdj_Sele::TF_Ypxhdj_Sele(QWidget* parent) : BatchEditor(xhEditor(), parent) {}
