#pragma once
#include <QSqlQueryModel>
#include <functional>

#include "core/db/pagedquerymodel.h"
#include "platform/dialogkit.h"

class DataGrid;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TF_Kcdb_Sele;

// "增加商品(库存调拨)": the goods held in the source warehouse, collected with quantity, price
// and batch in the operator's basket, and on "确定(F5)" copied into the transfer's lines.
class TF_Kcdb_Add : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Kcdb_Add(QWidget* parent = nullptr);

    // The entry's document ("kcdb": `pending` false) or a pending one ("kcdbsh"), its source
    // warehouse and date. Empties the basket and lists the goods.
    void open(const QString& number, const QString& ckSn, const QString& date, bool pending);
    // Lists the goods of the shown tab by the search text and the chosen class.
    void loadGoods();
    // "加入所选商品": the editor for the goods under the cursor, unless it is there already.
    void addCurrent();
    // A double click with quick add on (csTmzdsc): one base unit of the batch that expires first.
    void quickAdd();
    void modifyBasketRow();
    void deleteBasketRow();
    void deleteAll();
    // "确定(F5)": the basket into the document; the number it went to is in `number`.
    void btnOkClick();
    void reject() override;

    std::function<int(QDialog&)> runModal;
    std::function<bool(const QString&)> ask;

    QString number;  // where the lines went
    QLineEdit* tkey;
    QTabWidget* tabs;
    QTreeWidget* classTree;
    DataGrid *goodsGrid, *classGrid, *basketGrid;
    PagedQueryModel Q_Goods, Q_Goods3;
    QSqlQueryModel Q_Tempspxf;
    QPushButton *btnAdd, *btnModi, *btnDel, *btnOk, *btnExit;
    TF_Kcdb_Sele* editor;

private:
    void loadBasket();
    QString currentGoods(double* stock) const;
    // The goods under the cursor with its listed stock; empty when there is none or the document
    // or basket holds it already (said so).
    QString pickableGoods(double* stock);
    QString m_ckSn, m_date, m_classSn;
    bool m_pending = false;
};
