#pragma once
#include <QSqlQueryModel>

#include "core/doc/lineeditor.h"
#include "gsp/ypxhdjrules.h"

class CurrencyEdit;
class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;

// "商品信息(商品销售)" of the destruction register: price, quantity in the goods' base unit, the
// batch taken from the warehouse's batches, the unqualified reason and a note.
class TF_Ypxhdj_Sele : public LineEditor {
    Q_OBJECT
public:
    explicit TF_Ypxhdj_Sele(QWidget* parent = nullptr);

    void FormActivate() override;
    void chooseBatch(int row);
    bool btnOkClick();
    XhLine line() const;

    QLabel *lblSn, *lblName, *lblGg, *lblDw, *lblSccs, *lblColor, *lblBz, *lblKc;
    CurrencyEdit *tgsj, *tsl;
    QLineEdit *tph, *tmjph, *tyxq, *tscrq, *gkc1, *tbhgyy, *tbz;
    DataGrid* batchGrid;
    QSqlQueryModel Q_Tkcpc;
    QPushButton *btnOk, *btnExit;

private:
    void setBatch(const QString& ph, const QString& mjph, const QString& yxq, const QString& scrq, double stock);
    QString m_ghsSn;
};
