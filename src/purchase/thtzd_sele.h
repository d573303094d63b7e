#pragma once
#include <QSqlQueryModel>

#include "core/doc/lineeditor.h"
#include "purchase/thtzdrules.h"
#include "core/widgetsfwd.h"

// The line editor of return notices, one for both sides: "商品信息(药品退货)" of the purchase
// notice shows the goods' latest approved receipts, "商品信息(药品退回)" of the customer notice
// its latest approved sales; either row can be taken over. Price, quantity, batch, the return
// reason, the way it was proposed and the date of that receipt or sale are the line's. The
// opener's hand-off tells where the line lives, the goods, the partner and the warehouse.
class TF_Thtzd_Sele : public LineEditor {
    Q_OBJECT
public:
    TF_Thtzd_Sele(const DocKind& kind, QWidget* parent = nullptr);

    void FormActivate() override;
    // A double click on a history row takes its figures and date.
    void takeHistory(int row);
    // "确定(F5)": the refusals, or the line written and the editor closed.
    bool btnOKClick();
    NoticeLineValues values() const;

    QLabel *lgsn, *lgname, *lggg, *ldw, *lzczh, *lkc, *lsccs, *lbz, *lscjj;
    CurrencyEdit *tdj, *tsl;
    QLineEdit *tph, *tmjph, *tthyy, *ttcfs;
    QDateEdit *dateScrq, *dateYxq, *dateJh;
    QTabWidget* pages;
    DataGrid* gridLs;
    QPushButton *btnOK, *btnExit;
    QSqlQueryModel Q_Ls;

private:
    const DocKind& m_kind;
    QList<QWidget*> m_costWidgets;
};
