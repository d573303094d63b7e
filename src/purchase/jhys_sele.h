#pragma once
#include "core/doc/lineeditor.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "商品信息(商品销售)": the line editor of the acceptance record: arrived and qualified quantities
// (the rest is unqualified), inspector, quality, factory report, conclusion and two dates of one
// line, against the quantity of its receipt line. The hand-off names the line (`rowId`) and
// whether it belongs to the entry or to a pending record.
class TF_Jhys_Sele : public LineEditor {
    Q_OBJECT
public:
    explicit TF_Jhys_Sele(QWidget* parent = nullptr);

    void FormActivate() override;
    // "确定(F5)": the refusals, or the line stored and the editor closed; true when stored.
    bool btnOKClick();

    QLabel *lgsn, *lgname, *lggg, *ldw, *lsccs, *lzczh, *lbz, *ljhsl;
    QLineEdit *tsl, *tsl2, *tzlzk, *tccbg, *tysjl;
    QComboBox* comYsr;
    QDateEdit *dateDh, *dateYs;
    QPushButton *btnOK, *btnExit;
};
