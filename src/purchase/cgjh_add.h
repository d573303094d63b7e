#pragma once
#include <QDialog>

#include "platform/dialogkit.h"
#include <QSqlQueryModel>
#include <functional>

#include "core/dockind.h"

class DataGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TF_Cgjh_Sele;

// The goods picker of purchase receipts: goods are picked into the operator's basket
// (jxc_tempspxf2), each through the line editor, and "确定(F5)" copies the basket into the
// receipt's lines. The opener's hand-off tells the receipt (`djFlag`: the entry or a pending one)
// with its number, supplier, warehouse and date.
class TF_Cgjh_Add : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_Add(QWidget* parent = nullptr);

    // The receipt the basket goes to. For the entry the picker may move it to a free number on
    // copying; the opener reads the number back from `handOff.djh`.
    HandOff handOff;
    // Lines copied by the last "确定(F5)".
    int copiedLines = 0;

    // How the picker shows the line editor; tests replace it.
    std::function<int(QDialog&)> runModal;

    void FormActivate();
    // Rebuilds both goods lists from the boxes, the class and the search text.
    void buildLists();
    // The goods of the current row of the shown list; empty when the list is empty.
    QString currentGoods() const;
    // "加入所选商品": the goods into the basket through the line editor.
    bool addCurrentGoods();
    // Double click: a quick add (csTmzdsc) or the editor.
    bool goodsDoubleClick();
    void editBasketRow();
    void deleteBasketRow();
    void deleteAllBasket();
    // "确定(F5)": copies the basket into the receipt and closes.
    bool btnOKClick();
    int basketCount() const;

    QLineEdit* tkey;
    QCheckBox *chkGhs, *chkCk;
    QTabWidget* pages;
    QTreeWidget* treeClass;
    DataGrid *gridGoods, *gridGoods2, *gridBasket;
    QLabel* lmore;
    QPushButton *btnAdd, *btnModi, *btnDel, *btnOK, *btnExit;

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void openBasket();
    void fillClassTree();
    void sortBy(int column);
    bool canPick(const QString& goods);
    TF_Cgjh_Sele* editor();

    QSqlQueryModel Q_GoodsJh, Q_Goods2, Q_Tempspxf;
    TF_Cgjh_Sele* m_editor = nullptr;
    QString m_mode;
    QString m_sortField;
    bool m_sortDesc = false;
};
