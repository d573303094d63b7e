#pragma once
#include <QSqlQueryModel>

#include "core/doc/lineeditor.h"
#include "purchase/supplierquotes.h"
#include "purchase/cgjsrules.h"
#include "core/widgetsfwd.h"

// "商品信息(药品拒收)": the line editor of drug rejection notes. Price, quantity, unit, tax,
// discount and total follow each other as in every purchase line editor; batch, sterilisation
// batch, production date, expiry month and the rejection reason are the note's own. The history
// of the goods' approved rejection lines and the supplier's quotes can be taken over. The
// opener's hand-off tells where the line lives (`target`), the goods, the row and the supplier.
class TF_Cgjs_Sele : public LineEditor {
    Q_OBJECT
public:
    explicit TF_Cgjs_Sele(QWidget* parent = nullptr);

    void FormActivate() override;
    void chooseUnit(int index);
    // A double click on a history or quote row takes its figures.
    void takeHistory(int row);
    void takeQuote(int row);
    // "确定(F5)": the refusals, or the line written and the editor closed.
    bool btnOKClick();
    CgjsLineValues values() const;

    QLabel *lgsn, *lgname, *lggg, *ldw, *lzczh, *lkc, *lsccs, *lbz, *lscjj;
    CurrencyEdit *tdj, *tsl, *ttaxdj, *tzje;
    QLineEdit *ttax, *tdzl, *tph, *tmjph, *tjsyy;
    QDateEdit *dateScrq, *dateYxq;
    QTabWidget* pages;
    DataGrid *gridLs, *gridBj;
    QPushButton *btnOK, *btnExit;
    QSqlQueryModel Q_Ls;

private:
    int m_shelfLife = 0;
    SupplierQuotes m_quotes;
    QList<QWidget*> m_taxWidgets, m_discountWidgets, m_unitWidgets, m_costWidgets;
};
