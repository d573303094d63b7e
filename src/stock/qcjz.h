#pragma once
#include <QDialog>
#include <functional>

#include "core/db/pagedquerymodel.h"

class DataGrid;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class TF_Qcjz_Add;

// A list whose rows are drawn in a colour while one of its columns is filled: the goods already
// stocked in the warehouse (red), the stock of goods that have had business there (green).
class MarkedRowsModel : public PagedQueryModel {
    Q_OBJECT
public:
    MarkedRowsModel(QString markColumn, QColor colour, QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool marked(int row) const;

private:
    QString m_column;
    QColor m_colour;
};

// "库存商品期初建帐": every goods above, red where the chosen warehouse already stocks it, the
// warehouse's opening stock below; entries are added, changed while the goods has had no business
// there, and deleted after a warning.
class TF_Qcjz : public QDialog {
    Q_OBJECT
public:
    explicit TF_Qcjz(QWidget* parent = nullptr);

    // How the window shows the dialogs it opens and asks; tests replace it.
    std::function<int(QDialog&)> runModal;

    // Fills the warehouses and both lists; false (and the window should close) without a warehouse.
    bool FormActivate();
    void comCkxxChange();
    // "增加到仓库(F2)", "修改数量或成本价(F3)", "删除该商品(&Y)", "商品查询(F4)", "显示该类别商品(&X)".
    void btnAddClick();
    void btnModiClick();
    void deleteClick();
    void searchClick();
    void showClassClick();
    void loadGoods();
    void loadStock();

    QComboBox* comCkxx;
    QLineEdit *tKey, *tkey2;
    QPushButton *btnAdd, *btnModi, *btnSearch, *btnExit;
    DataGrid *gridGoods, *gridStock;
    MarkedRowsModel Q_Goods, Q_Stock;
    QMenu* stockMenu;
    TF_Qcjz_Add* addDialog = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString ckSn() const;
    QString stockValue(const char* field) const;
    QString m_class;
    bool m_loading = false;
};
