#pragma once
#include "gsp/bhgdjrules.h"
#include "gsp/qualityregister.h"

// "不合格药品登记": goods found unqualified leave the source warehouse for '100002'. The entry
// names the supplier, the unqualified items and five signed opinions; no money. Lines come from
// the goods picker or from acceptance drafts ("从草稿导入").
class TF_Bhgdj : public QualityRegisterWindow {
    Q_OBJECT
public:
    explicit TF_Bhgdj(QWidget* parent = nullptr);

    QLineEdit* tbhgxm = box<QLineEdit>("tbhgxm");
};
