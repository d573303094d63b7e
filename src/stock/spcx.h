#pragma once
#include <QDialog>

#include "core/db/pagedquerymodel.h"

class DataGrid;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// "商品查询": the goods catalogue browsed by class or found by code, name or mnemonic; read only.
class TF_Spcx : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spcx(QWidget* parent = nullptr);

    void FormActivate();
    // A click on a class: the goods of the class and its subclasses (the root: every goods).
    void classClicked(QTreeWidgetItem* item);
    // The goods whose code, name or mnemonic holds the text, of every class.
    void searchGoods();
    // Moves the tree to the first class whose mnemonic or name begins with `text`; false, the tree
    // unchanged, when none does.
    bool findClass(const QString& text);
    // "btnSearch": the class of tname, or else the first class under the root.
    void btnSearchClick();

    QTabWidget* pages;
    QLineEdit *tname, *tkey2;
    QPushButton *btnSearch, *btnSearch2, *btn_Exit;
    QTreeWidget* DBTreeView;
    DataGrid* cxGridView;
    PagedQueryModel Q_Goods;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void load(const QString& classSn, const QString& key);
};
