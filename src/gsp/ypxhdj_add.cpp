/*
 * Opens the shared quality picker with the destruction rules and TF_Ypxhdj_Sele as its editor.
 */
#include "gsp/ypxhdj_add.h"

#include "gsp/ypxhdj_sele.h"

TF_Ypxhdj_Add::TF_Ypxhdj_Add(QWidget* parent)
    : QualityPicker(xhRules(), "TF_Ypxhdj_Add", QStringLiteral("增加商品(商品销售)"),
                    [](QWidget* p) -> LineEditor* { return new TF_Ypxhdj_Sele(p); }, parent)
{
}
