#pragma once
#include <QSqlQueryModel>
#include <functional>

#include "core/doc/dockind.h"
#include "platform/dialogkit.h"

class DataGrid;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TF_Spxs_Sele;

// "增加商品(商品销售)": goods of the sale's warehouse are picked into the operator's basket
// (jxc_tempspxf2), through the line editor or with one click, and "确定(F5)" moves the basket
// into the sale: the entry's (which may move to a free number; read back from `handOff.djh`) or
// the selected pending one's.
class TF_Spxs_Add : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Spxs_Add(QWidget* parent = nullptr);

    HandOff handOff;
    QString* buyerName = nullptr;
    QString* buyerCardNo = nullptr;
    std::function<int(QDialog&)> runModal;
    int copiedLines = 0;

    // Empties the basket and lists the goods.
    void FormActivate();
    // Lists the goods of the shown tab: every goods ("商品清单") or those of the class chosen in
    // the tree ("商品列表").
    void buildList();
    // A click on a column header: sorted by it, the other way round on the next click.
    void sortBy(int column);
    QString currentGoods() const;
    // "加入所选商品": the goods into the basket through the line editor.
    bool addCurrentGoods();
    // Double click: one click adds (csTmzdsc), else as "加入所选商品".
    bool goodsDoubleClick();
    void editBasketRow();
    void deleteBasketRow();
    // "确定(F5)".
    bool btnOKClick();
    int basketCount() const;

    QLineEdit* tkey;
    QCheckBox* chkKh;
    QTabWidget* pages;
    QTreeWidget* treeClass;
    DataGrid *gridGoods, *gridGoods2, *gridBasket;
    QPushButton *btnAdd, *btnModi, *btnDel, *btnOK, *btnExit;

public Q_SLOTS:
    void reject() override;

private:
    void openBasket();
    TF_Spxs_Sele* editor();
    DataGrid* shownGoods() const;
    QSqlQueryModel& shownModel();
    QSqlQueryModel Q_Goods, Q_Goods2, Q_Basket;
    QString m_sortField;
    bool m_sortDesc = false;
    TF_Spxs_Sele* m_editor = nullptr;
};
