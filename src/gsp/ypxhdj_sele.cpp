/*
 * Sets up the shared batch editor for one line of the destruction register: which boxes it has,
 * their captions and their places, with the rules taken from xhRules.
 */
#include "gsp/ypxhdj_sele.h"

#include "gsp/qualityeditor.h"

namespace {

using B = BatchBox::Kind;

// Built once, on the first dialog opened, and shared by later ones. The two OwnText boxes stand in
// the order of the own columns in xhRules, the unqualified reason before the note; keep both lists
// in that order.
const BatchEditorKind& xhEditor()
{
    static const BatchEditorKind kind = qualityEditorKind(
        xhRules(), {.objectName = "TF_Ypxhdj_Sele",
                    .title = [](const HandOff&) { return QStringLiteral("商品信息(商品销售)"); },
                    .boxes = {{B::Price, "tgsj", QStringLiteral("参考售价："), 0, 0},
                              {B::Quantity, "tsl", QStringLiteral("数量："), 0, 1},
                              {B::Batch, "tph", QStringLiteral("生产批号："), 1, 0, 1, 64},
                              {B::Mjph, "tmjph", QStringLiteral("灭菌批号："), 2, 1, 1, 64},
                              {B::Expiry, "tyxq", QStringLiteral("有效期至："), 1, 1, 1, 64},
                              {B::Produced, "tscrq", QStringLiteral("生产日期："), 2, 0, 1, 64},
                              {B::Stock, "gkc1", QStringLiteral("当前库存："), 3, 0, 1, 64},
                              {B::OwnText, "tbhgyy", QStringLiteral("不合格原因："), 4, 0, 3},
                              {B::OwnText, "tbz", QStringLiteral("备注："), 5, 0, 3}}});
    return kind;
}

}  // namespace

TF_Ypxhdj_Sele::TF_Ypxhdj_Sele(QWidget* parent) : BatchEditor(xhEditor(), parent) {}
