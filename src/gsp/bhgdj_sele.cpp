/*
 * Configures the shared batch editor for one unqualified line. bhgEditor() builds the description
 * of the boxes at its first call, and the constructor hands it to BatchEditor.
 */
#include "gsp/bhgdj_sele.h"

#include "gsp/qualityeditor.h"

namespace {

using B = BatchBox::Kind;

const BatchEditorKind& bhgEditor()
{
    // The Own boxes follow the order of bhgRules().own: tsl2 for t_sl2, txt1 to txt3 for t_zlbz,
    // t_ccjy and t_bgsh, date1 and date2 for t_jhrq and t_ysrq. Keep both sides in step. The name
    // tsl2 is also used by the class's member.
    static const BatchEditorKind kind = qualityEditorKind(
        bhgRules(), {.objectName = "TF_Bhgdj_Sele",
                     .title = [](const HandOff&) { return QStringLiteral("商品信息(不合格商品登记)"); },
                     .width = 760,
                     .height = 560,
                     .boxes = {{B::Price, "tgsj", QStringLiteral("参考单价："), 0, 0},         {B::Quantity, "tsl", QStringLiteral("不合格数量："), 0, 1},
                               {B::OwnNumber, "tsl2", QStringLiteral("供货数量："), 1, 1},     {B::Unit, "comDw", QStringLiteral("单位："), 1, 0},
                               {B::Batch, "tph", QStringLiteral("生产批号："), 2, 0, 1, 64},   {B::Mjph, "tmjph", QStringLiteral("灭菌批号："), 2, 1, 1, 64},
                               {B::Expiry, "tyxq", QStringLiteral("有效期至："), 3, 0, 1, 64}, {B::Produced, "tscrq", QStringLiteral("生产日期："), 3, 1, 1, 64},
                               {B::Stock, "gkc1", QStringLiteral("当前库存："), 4, 0, 1, 64},  {B::OwnText, "txt1", QStringLiteral("质量标准："), 4, 1},
                               {B::OwnText, "txt2", QStringLiteral("出厂检验："), 5, 0},       {B::OwnText, "txt3", QStringLiteral("报告书号："), 5, 1},
                               {B::OwnDate, "date1", QStringLiteral("购进日期："), 6, 0},      {B::OwnDate, "date2", QStringLiteral("验收日期："), 6, 1}}});
    return kind;
}

}  // namespace

TF_Bhgdj_Sele::TF_Bhgdj_Sele(QWidget* parent) : BatchEditor(bhgEditor(), parent) {}
