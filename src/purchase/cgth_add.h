#pragma once
#include <QSqlQueryModel>
#include <functional>

#include "core/dockind.h"
#include "platform/dialogkit.h"

class DataGrid;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TF_Cgth_Sele;

// "增加商品(采购退货)": the goods picker of purchase returns, the twin of the receipt's picker. It
// lists the goods of the return's warehouse that may go back to the supplier, gathers the chosen
// ones with their batch in the operator's basket (jxc_tempspxf2) through the return line editor,
// and "确定(F5)" copies the basket into the return's lines. The opener's hand-off tells the return
// (`djFlag`: the entry or a pending one) with its number, supplier, warehouse and date.
class TF_Cgth_Add : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Cgth_Add(QWidget* parent = nullptr);

    // For the entry the picker may move the lines to a free number; the opener reads it back here.
    HandOff handOff;
    int copiedLines = 0;
    // How the line editor is shown; tests replace it.
    std::function<int(QDialog&)> runModal;

    void FormActivate();
    void buildLists();
    // A click on a column header of a goods list: sorted by it, descending on a second click.
    void sortBy(int column);
    QString currentGoods() const;
    // "加入所选商品" (F8): the goods into the basket through the line editor.
    bool addCurrentGoods();
    // Double click: a quick add with csTmzdsc, else the editor.
    bool goodsDoubleClick();
    // "修改(F9)", "删除(Del)" of the basket.
    void editBasketRow();
    void deleteBasketRow();
    // "确定(F5)": copies the basket into the return and closes.
    bool btnOKClick();
    int basketCount() const;
    TF_Cgth_Sele* editor();

    QLineEdit* tkey;
    QTabWidget* pages;
    QTreeWidget* treeClass;
    DataGrid *gridGoods, *gridGoods2, *gridBasket;
    QPushButton *btnAdd, *btnModi, *btnDel, *btnOK, *btnExit;
    QSqlQueryModel Q_GoodsTh, Q_Goods2, Q_Tempspxf;

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void openBasket();
    bool canPick(const QString& goods);
    bool quickAdd(const QString& goods);
    void guarded(const std::function<void()>& work);

    TF_Cgth_Sele* m_editor = nullptr;
    QString m_sortField;
    bool m_sortDesc = false;
};
