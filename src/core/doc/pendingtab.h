#pragma once
#include <QList>
#include <QSqlQueryModel>
#include <QString>
#include <QVariantList>
#include <QWidget>
#include <functional>

#include "core/doc/dockind.h"
#include "core/doc/gridcolumns.h"
#include "core/doc/partnerlookup.h"
#include "platform/report/listreport.h"

class DataGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Report;

// The pending tab of the document windows: the saved documents that wait for approval, filtered
// by partner and a typed key, with the lines of the current one. The list, its partner filter,
// printing and export are the tab's own; what its buttons do to a document (approving, deleting,
// re-dating, viewing, its lines) the window decides through the hooks.

// Captions of the pending list's pop-up menu; an empty caption leaves its item out.
struct PendingMenuCaptions {
    QString approve = QStringLiteral("单据审核(&W)");
    QString view = QStringLiteral("查看单据(&X)");
    QString remove = QStringLiteral("删除单据(&Y)");
    QString redate = QStringLiteral("更改日期(&Z)");
    QString exportExcel = QStringLiteral("导出Excel表(&E)");
};

// What differs between the kinds on the pending tab.
struct PendingTabSetup {
    QString partner, allPartners, linesPartner;  // "供货商名称：", "查询全部供货商", "供货商："
    QString note;                                // what pending means, over the list
    QList<GridColumn> columns, lineColumns;
    int partnerColumn = 2, partnerSnColumn = 0, warehouseSnColumn = 0;  // number 0 and date 1 lead
    int lineIdColumn = 0, lineGoodsColumn = 0;
    PartnerLookupSetup filter;                    // the partner filter; its grid's second column is the name
    QString linesSql;                            // every operator's lines of a saved document, by number
    std::function<QString(const QString& partnerText, const QString& keyText, QVariantList* params)> listSql;
    ListReport list;                             // title and columns of the printed list
    bool listCount = false;                      // the printed list says how many documents it holds
    QString exportTitle;
    QList<QPushButton*> lineButtons;             // the kind's own buttons beside the line buttons
    bool partnerFilter = true;                   // false: the search row has no partner filter
    int dateColumn = 1;                          // where the list keeps the document date
    QString redateCaption = QStringLiteral("修改");
    QString searchCaption = QStringLiteral("请输入单据相关信息进行查询：");
    // Asked before approving the selected document where the kind has no approval dialog.
    QString approveQuestion = QStringLiteral("您确定要审核当前选中的单据吗！");
    QString approveAllQuestion = QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
    PendingMenuCaptions menu;
    // The list columns csKddy shows (freight, packing, who pays) and the one csYsdh shows (the
    // source number, -1 none); the rights show the others by their columns' classes.
    QList<int> freightColumns;
    int sourceNumberColumn = -1;
    // The kind's rules for its pending documents where the kit's own do not fit; each empty: the
    // kit's. `recompute` rewrites a document's amounts after a line change (none: nothing to do).
    // `redate` stores a new date through the plain date dialog, in place of the header change.
    std::function<void(const QString& number)> recompute;
    std::function<void(const QString& number)> remove;
    std::function<bool(qint64 id, const QString& number)> removeLine;
    std::function<QString(const QString& oldNumber, const QString& shown, const QString& date)> redate;

    // The lists' columns, with the positions the tab reads found in them by field where a list
    // has it: the kind's date (or `dateField`), warehouse, partner name and code, and each
    // line's "id" and "g_sn".
    void useColumns(const DocKind& kind, const QList<GridColumn>& documents, const QList<GridColumn>& lines,
                    const QString& dateField = {});
};

class DocPendingTab : public QWidget {
    Q_OBJECT
public:
    // `partnerIsCustomer`: hand-offs name the customer, else the supplier.
    DocPendingTab(const DocKind& kind, const PendingTabSetup& setup, bool partnerIsCustomer, QWidget* parent);

    // What the buttons, menus and double-clicks do; set once by the window.
    std::function<void()> approve, approveAll, view, remove, redate, addLine, modifyLine, removeLine, exit;
    std::function<void(const Report&)> runReport;
    std::function<bool(DataGrid*, const QString& title)> exportGrid;
    std::function<void(const std::function<void()>&)> guard;  // tells the operator when the database refuses

    const PendingTabSetup& setup() const { return m_setup; }

    // "查询(F2)": the list by the partner filter and the key, its first document selected.
    void search();
    // The lines of the selected document, and the line buttons that need one.
    void showLines();
    // The selected document; empty when the list is empty.
    QString currentNumber() const;
    // A field of the selected document's row; empty when the list is empty.
    QString field(int column) const;
    void select(const QString& number);
    // Every document listed, in the list's order.
    QStringList numbers();
    // The selected line: its row (-1 none), id and goods.
    int currentLineRow() const;
    qint64 currentLineId() const;
    QString lineGoods(int row) const;
    // What dialogs opened for the selected document are handed.
    HandOff handOff() const;
    // After a picker or an editor closed on the document: its amounts again where it `wrote` lines,
    // the list refreshed on it. One closed with 取消 writes nothing.
    void refreshAfterLineChange(bool wrote);
    // The kind's rules for its pending documents, or the kit's.
    void deleteDocument(const QString& number);
    bool deleteLine(qint64 id, const QString& number);
    void recompute(const QString& number);

    // "打印" (the list) and "导出".
    void printList();
    void exportList();
    // The partner filter.
    void showPartnerFilter(const QString& text);
    void choosePartnerFilter();
    void allPartnersClick();

    // The columns the parameters and the rights show.
    void showOptionalColumns(bool freight, bool sourceNumber);
    void showColumnsFor(const GridRights& rights);

    QLineEdit *tpartner2, *tkey2;
    QCheckBox* chkAllPartners;
    QLabel* lShPartner;
    DataGrid *gridShdj, *gridShsp;
    PartnerLookupPanel* panelPartner2;
    QPushButton *btnSearch2, *btnView, *btnDelDj, *btnModiDate, *btnPrintList, *btnCheckAll, *btnExport, *btnExit2, *btnAddSp,
        *btnModiSp, *btnDelSp;
    QSqlQueryModel Q_Shdj, Q_Shsp;

private:
    void run(const std::function<void()>& work);
    static int currentRow(const DataGrid* grid);

    DocKind m_kind;
    PendingTabSetup m_setup;
    bool m_customer;
};
