#include "gsp/bhgdj_sele.h"

namespace {

using B = BatchBox::Kind;

BhgLine bhgLine(const BatchEditorLine& b)
{
    BhgLine l;
    l.gSn = b.gSn;
    l.sl = b.sl;
    l.dwName = b.dwName;
    l.factor = b.factor;
    l.dj = b.dj;
    l.sl2 = b.own.value(0).toDouble();
    l.ph = b.ph;
    l.mjph = b.mjph;
    l.scrq = b.scrq;
    l.yxq = b.yxq;
    l.zlbz = b.own.value(1);
    l.ccjy = b.own.value(2);
    l.bgsh = b.own.value(3);
    l.jhrq = b.own.value(4);
    l.ysrq = b.own.value(5);
    return l;
}

const BatchEditorKind& bhgEditor()
{
    static const BatchEditorKind kind{
        .objectName = "TF_Bhgdj_Sele",
        .title = [](const HandOff&) { return QStringLiteral("商品信息(不合格商品登记)"); },
        .width = 760,
        .height = 560,
        .boxes = {{B::Price, "tgsj", QStringLiteral("参考单价："), 0, 0},
                  {B::Quantity, "tsl", QStringLiteral("不合格数量："), 0, 1},
                  {B::OwnNumber, "tsl2", QStringLiteral("供货数量："), 1, 1},
                  {B::Unit, "comDw", QStringLiteral("单位："), 1, 0},
                  {B::Batch, "tph", QStringLiteral("生产批号："), 2, 0, 1, 64},
                  {B::Mjph, "tmjph", QStringLiteral("灭菌批号："), 2, 1, 1, 64},
                  {B::Expiry, "tyxq", QStringLiteral("有效期至："), 3, 0, 1, 64},
                  {B::Produced, "tscrq", QStringLiteral("生产日期："), 3, 1, 1, 64},
                  {B::Stock, "gkc1", QStringLiteral("当前库存："), 4, 0, 1, 64},
                  {B::OwnText, "txt1", QStringLiteral("质量标准："), 4, 1},
                  {B::OwnText, "txt2", QStringLiteral("出厂检验："), 5, 0},
                  {B::OwnText, "txt3", QStringLiteral("报告书号："), 5, 1},
                  {B::OwnDate, "date1", QStringLiteral("购进日期："), 6, 0},
                  {B::OwnDate, "date2", QStringLiteral("验收日期："), 6, 1}},
        .columns =
            [](const HandOff&) {
                return LineColumns{.lineTable = QStringLiteral("jxc_bhgyp"), .linePrefix = QStringLiteral("t"),
                                   .figures = LineFigure::Quantity | LineFigure::Price | LineFigure::Batch | LineFigure::Unit,
                                   .extra = {{"t_sl2", "ts_tax"}, {"t_zlbz", "t_txt1"}, {"t_ccjy", "t_txt2"}, {"t_bgsh", "t_txt3"},
                                             {"t_jhrq", "t_txt4"}, {"t_ysrq", "t_txt5"}}};
            },
        .check =
            [](const BatchEditorLine& b, const HandOff& h, const QStringList& agreed) {
                return bhgLineCheck({h.target, h.ckSn, h.djh, h.rowId, b.gSn, b.sl, b.factor, b.ph, b.yxq, b.scrq, b.mjph}, agreed);
            },
        .writeLine = [](const BatchEditorLine& b, const HandOff&, qint64 id, const QString& pending) { updateBhgLine(id, bhgLine(b), pending); },
        .writeBasket = [](const BatchEditorLine& b, const HandOff&,
                          qint64 id) { id ? updateBhgBasketRow(id, bhgLine(b)) : addBhgBasketRow(bhgLine(b)); },
    };
    return kind;
}

}  // namespace

TF_Bhgdj_Sele::TF_Bhgdj_Sele(QWidget* parent) : BatchEditor(bhgEditor(), parent) {}
