#pragma once
#include <QSqlQueryModel>
#include <functional>

#include "core/docwindow.h"

class CurrencyEdit;
class DataGrid;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TF_Cgd_Import;
class TF_Cgjh_Add;
class TF_Cgjh_Import;
struct ImportedHeader;
class TF_Cgjh_Sele;
class TF_Djbz;
class TF_ModiDateJh;
class TF_User2;

// The purchase receipt window "采购进货". The entry tab takes one new receipt: its lines are
// stored at once under the number shown and the operator's name, the header only on saving.
// The tab "待审核采购单" lists the saved receipts that wait for approval, where their lines and
// header may still change and they are approved one by one or all together.
//
// The window is the document window skeleton configured for receipts: the keys, the lookup
// panels, closing and the rules of entry and pending documents come from there. What each button
// does is a public method here; the rules behind them are in purchaserules.h.
class TF_Cgjh : public DocWindow {
    Q_OBJECT
public:
    explicit TF_Cgjh(QWidget* parent = nullptr);

    // ---- Entry tab ----
    // Each time the window is shown and after each save: a new number and an empty entry, unless
    // printing asked to keep it.
    void FormActivate();
    QString number() const override;
    void openGridViewData(const QString& jSn);
    void updateBottomJe();
    // Enter in "条码：".
    void barcodeEnter();
    // "商品添加(F2)", "修改", "删除" of the entry.
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    // The operator picked another receipt date.
    void dateCgChange();
    // "保存(F5)": true when the receipt was saved.
    bool btnOKClick();
    // "打印单据(&W)" / "预览单据(&X)".
    bool printClick();
    bool previewClick();
    // Fills `report` for the receipt: "1" from the entry tab, "2" from the stored receipt.
    bool setPrinPara(const QString& jSn, const QString& flag);
    // The "…" buttons beside the handler and the note.
    void btnUserClick();
    void btnNoteClick();
    // The supplier lookup panel: shows it filtered by the text, and takes its current row.
    void showSupplierLookup(const QString& text);
    bool chooseSupplier();
    int lineCount() const override;
    // "导入订单、计划单": "导入采购订单数据(&Y)" and "导入采购计划单数据(&Z)" replace the entry's
    // lines with the open lines of an approved order or plan and take its header values.
    void importOrderClick();
    void importPlanClick();
    void applyImport(const ImportedHeader& h);

    // ---- Pending tab ----
    void btnSearch2Click();
    void setShspList();
    void updateCheckShdjYfje();
    // The selected pending receipt; empty when the list is empty.
    QString pendingNumber() const;
    void selectPending(const QString& jSn);
    // "单据审核(&W)": barrier, then the approval dialog.
    void checkPendingClick();
    // "审核全部".
    void checkAllClick();
    // "删除单据", "修改" (header change), "查看单据", "打印" (list), "导出".
    void btnDelDjClick();
    void btnModiDateClick();
    void btnViewClick();
    void btnPrintListClick();
    void btnExportClick();
    // "新增商品", "修改商品", "删除商品" of the selected receipt.
    void btnAddSpClick();
    void btnModiSpClick();
    void btnDelSpClick();
    // The supplier filter of the pending tab.
    void showSupplierFilter(const QString& text);
    void chooseFilterSupplier();
    void allSuppliersClick();

    QString keepState = QStringLiteral("0");
    bool openEditorAfterScan = false;

    // entry
    QLineEdit *tghs, *tsn2, *tnote, *ttm, *tfpno, *tGhsKey;
    QToolButton *btnSeleGhs, *btnUser, *btnNote;
    QComboBox *comCk, *comUser, *comJsfs, *comYhzh;
    QLabel* jsn;
    QDateEdit* dateCg;
    CurrencyEdit *tyfje, *tsfje, *tyf, *tbzf, *tfpje;
    QCheckBox* chkWf;
    DataGrid *gridJhsp, *gridGhs;
    QFrame *panelTm, *panelYhzh;
    PartnerLookupPanel* panelGhs;
    QPushButton *btnAdd, *btnModi, *btnDel, *btnPrin, *btnImport, *btnOK, *btnExit;
    // pending
    QLineEdit *tghs2, *tkey2, *tGhsKey2;
    QCheckBox* chkAllGhs;
    QLabel* lShGhs;
    DataGrid *gridShdj, *gridShsp, *gridGhs2;
    PartnerLookupPanel* panelGhs2;
    QPushButton *btnSearch2, *btnView, *btnDelDj, *btnModiDate, *btnPrintList, *btnCheckAll, *btnExport, *btnExit2, *btnAddSp,
        *btnModiSp, *btnDelSp;

    QSqlQueryModel Q_Jhsp, Q_Ghsxx, Q_Shdj, Q_Shsp, Q_Ghsxx2;

protected:
    void entryAddGoods() override { btnAddClick(); }
    void pendingSearch() override { btnSearch2Click(); }
    bool entrySave() override { return btnOKClick(); }
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildEntryTab();
    QWidget* buildPendingTab();
    void setEntryButtons(bool hasLines);
    void applyVisibility();
    void fillHandlerCombo();
    void fillWarehouseCombo();
    QString warehouseSn() const;
    // What the dialogs opened from the entry tab, or for the selected pending receipt, are handed.
    HandOff entryHandOff() const;
    HandOff pendingHandOff() const;
    QString resolvedSupplier() const;
    void editEntryLine();
    qint64 currentEntryLineId() const;
    qint64 currentPendingLineId() const;
    QString pendingField(int column) const;

    TF_Cgjh_Sele* editor();
    TF_Cgjh_Add* picker();

    TF_Cgjh_Sele* m_editor = nullptr;
    TF_Cgjh_Add* m_picker = nullptr;
    TF_ModiDateJh* m_modiDate = nullptr;
    TF_Cgjh_Import* m_orderImport = nullptr;
    TF_Cgd_Import* m_planImport = nullptr;
    TF_Djbz* m_djbz = nullptr;
    TF_User2* m_user = nullptr;
    QList<QWidget*> m_costWidgets, m_freightWidgets, m_invoiceWidgets, m_sn2Widgets;
    QAction* m_editAfterScan = nullptr;
    QDate m_shownDate;
};
