/*
 * Binds the generic goods picker to bhgRules() and makes TF_Bhgdj_Sele its line editor.
 */
#include "gsp/bhgdj_add.h"

#include "gsp/bhgdj_sele.h"

TF_Bhgdj_Add::TF_Bhgdj_Add(QWidget* parent)
    : QualityPicker(bhgRules(), "TF_Bhgdj_Add", QStringLiteral("增加商品(不合格商品登记)"),
                    [](QWidget* p) -> LineEditor* { return new TF_Bhgdj_Sele(p); }, parent)
{
}
