#pragma once
#include <QDialog>
#include <functional>

#include "masterdata/goodsrules.h"
#include "platform/dialogkit.h"

class GoodsClassTree;
class GoodsListModel;
class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class Report;
class TF_Spxxgl_Add;
class TF_Spxxgl_JmModi;
class TF_Spxxgl_Modi;
class TF_Spxxgl_Pfj;

// Goods (spxxgl, 商品信息管理): the goods class tree on the left, the goods list on the right. Goods are added,
// modified, deleted, disabled, priced by level, labelled, printed and exported from here; the
// class tree is edited in place.
class TF_Spxxgl : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl(QWidget* parent = nullptr);
    ~TF_Spxxgl() override;

    // What showing the window does: search cleared, classes read with the root current, the list
    // opened on the goods not disabled, price columns shown by the rights and parameters.
    void FormActivate();

    // The search box's text changed: the list shows the goods that contain it (every class).
    void searchChanged();
    // A class was clicked: the search is emptied and the list shows the class with its sub-classes.
    void classActivated(int node);
    // "显示禁用商品".
    void setShowDisabled(bool show);

    void addClick();
    void modifyClick();
    void deleteClick();
    // "禁用(&S)" and "禁用该类别商品(&V)": toggle the flag of the current goods, or of every goods
    // of exactly its class, and list the disabled goods too.
    void toggleGoodsDisabled();
    void toggleClassDisabled();
    void jmClick();
    void showClassGoodsClick();
    void pfjClick();
    // Price labels of the current goods, or of every listed goods, in report/goodsprice.xml.
    bool prepareLabelReport(Report& report, bool allListed);
    void printLabelClick(bool allListed);
    // "打印商品信息": the listed goods in the window's own report.
    void prepareGoodsReport(Report& report);
    void printGoodsClick();
    // "导出": asks for a file and writes the list with its footer.
    void exportClick();
    bool exportTo(const QString& fileName, QString* error = nullptr);
    // The class name box: each typed text looks for a class by mnemonic or name; the button beside
    // it goes back to the root when nothing is found.
    void findClass(const QString& text, bool rootWhenNone);
    // Sets the popup's check items from the current goods.
    void preparePopup();

    int currentRow() const;
    void setCurrentRow(int row);
    qint64 currentId() const;
    QString currentText(const QString& field) const;
    // The footer: the number of listed goods and their stock, disabled goods left out.
    int goodsCount() const;
    double stockTotal() const;

    GoodsClassTree* TreeGoodsClass = nullptr;
    QLineEdit* tClassName = nullptr;
    QPushButton* btnClassSearch = nullptr;
    QLineEdit* tKey = nullptr;
    QPushButton* btnSearch = nullptr;
    QCheckBox* chkJy = nullptr;
    QTableView* gridGoods = nullptr;
    GoodsListModel* Q_Goods = nullptr;
    QPushButton *btnAdd = nullptr, *btnModify = nullptr, *btnDelete = nullptr, *btnPrint = nullptr, *btnExport = nullptr,
                *btnImport = nullptr, *btnExit = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction *actAdd = nullptr, *actModify = nullptr, *actDelete = nullptr, *actJy = nullptr, *actJm = nullptr,
            *actShowClass = nullptr, *actClassJy = nullptr, *actPfj = nullptr, *actLabel = nullptr,
            *actLabelAll = nullptr, *actPrintInfo = nullptr;

    // How the window runs the dialogs it opens; tests answer them without an event loop.
    std::function<int(QDialog&)> runModal = [](QDialog& d) { return d.exec(); };

    TF_Spxxgl_Add* addDialog();
    TF_Spxxgl_Modi* modiDialog();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyFilter(const GoodsListFilter& filter);
    // Reads the list again and makes the goods current again where it is still listed.
    void reloadKeeping(qint64 id);
    // Makes the goods current where it is listed, else the first row.
    void locate(qint64 id);
    void refreshFooter();
    void showError(const QString& text);
    bool hasCurrent() const;

    TF_Spxxgl_Add* m_add = nullptr;
    TF_Spxxgl_Modi* m_modi = nullptr;
    TF_Spxxgl_Pfj* m_pfj = nullptr;
    TF_Spxxgl_JmModi* m_jm = nullptr;
    QWidget* m_footer = nullptr;
    QString m_search;  // the trimmed, upper-cased search text
};
