#pragma once
#include <QDialog>
#include <functional>

#include "core/db/pagedquerymodel.h"
#include "stock/kccxrules.h"

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class Report;
struct ListReport;
class TF_Kccx_Mx;

// The stock list, its footer from the rules' aggregate.
class StockListModel : public PagedQueryModel {
    Q_OBJECT
public:
    using PagedQueryModel::PagedQueryModel;
    // Draws rows red whose goods total is below its minimum stock.
    bool markBelowMinimum = false;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

// The stock list's print when report/kccx.xml is missing; the shipped template starts from it.
ListReport kccxBuiltInLayout(int amountDecimals);

// "当前库存查询" / "库存商品变动查询" (the caller sets the caption): stock per goods now, its
// batches, and the stock at the end of a past day.
class TF_Kccx : public QDialog {
    Q_OBJECT
public:
    explicit TF_Kccx(QWidget* parent = nullptr);

    // How dialogs and reports are shown; tests replace them.
    std::function<int(QDialog&)> runModal;
    std::function<void(const Report&)> runReport;

    void FormActivate();
    // The stock list by the first tab's filter bar.
    void btnCx1Click();
    void btnAllClick();
    void btnSearch1Click();
    void btnDele0Click();
    void btnSearch3Click();
    void btnPcClick();
    void btnFindClick();
    // The tools on the current row: its movement card, the stock check (role '100001' only), a
    // new average cost, and a batch's quantity on the batch tab.
    void btnMxClick();
    void btnHdClick();
    void btnJjClick();
    void btnDphdClick();
    // The movement card, once opened.
    TF_Kccx_Mx* card() const { return m_card; }
    void btnPrintClick();
    void btnPrint2Click();
    // Exports the grid of the shown tab.
    void exportShown();
    // The class tree's choice for the shown tab: "确定" writes its name into the tab's class edit
    // and queries; moving in the tree changes the choice at once.
    void showClassPanel();
    void classOk();
    void copyCurrent(const QString& field);
    // Sorts the stock list by a list column, re-querying it.
    void sortStock(int column, bool descending);

    // The choice the stock list was last queried with.
    KccxFilter filter() const;
    QString currentGoods() const;

    QTabWidget* cxTab;
    QWidget *cxTab1, *cxTab2, *cxTab3;
    QComboBox *comCk, *comCk2, *comCk3;
    QLineEdit *tsplb, *tsplb2, *tsplb3, *tkey, *tName, *tName3;
    QCheckBox *chk0, *chkJy;
    QDateEdit* tdate1;
    QPushButton *btnCx1, *btnAll, *btnJj, *btnPrint, *btnFind, *btnExport, *btnMx, *btnPc, *btnHd, *btnExit;
    QPushButton *btnSearch1, *btnDele0, *btnDphd, *btnExport2, *btnPrint2, *btnExit2;
    QPushButton *btnSearch3, *btnExport3, *btnExit3;
    DataGrid *cxGrid1, *cxGrid2, *cxGrid3;
    StockListModel Q_Kccx1, Q_Tkc, Q_Kccx2;
    QFrame* RzPanel_GClass;
    QTreeWidget* classTree;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyVisibility();
    void setUpFooters();
    // The search dialog's list, footed by the filter bar.
    void loadStock(const StockListQuery& q);
    // The filter's own list.
    void loadOwnStock();
    void showStock();
    void guard(const std::function<void()>& work);

    bool m_settingUp = false;  // changes of the combos and check boxes run no query meanwhile
    QString m_classSn;  // one class choice filters every tab
    KccxFilter m_filter;
    QString m_orderBy = QStringLiteral("g_sn");
    bool m_descending = false;
    QMenu* m_menu = nullptr;
    TF_Kccx_Mx* m_card = nullptr;
};
