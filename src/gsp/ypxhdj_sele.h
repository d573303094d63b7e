#pragma once
#include "core/doc/batcheditor.h"
#include "gsp/ypxhdjrules.h"

// "商品信息(商品销售)" of the destruction register: price, quantity in the goods' base unit, the
// batch, the unqualified reason and a note; the line keeps the supplier it was picked under.
class TF_Ypxhdj_Sele : public BatchEditor {
    Q_OBJECT
public:
    explicit TF_Ypxhdj_Sele(QWidget* parent = nullptr);

    QLineEdit* tbhgyy = box<QLineEdit>("tbhgyy");
};
