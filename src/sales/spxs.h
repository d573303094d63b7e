#pragma once
#include <QDate>
#include <QSqlQueryModel>

#include "core/docwindow.h"

class CurrencyEdit;
class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TF_Djbz;
class TF_Khgl_Add;
class TF_Khgl_Modi;
class TF_ModiDateXs;
class TF_Spxs_Add;
class TF_Spxs_Sele;
class TF_User2;

// The sale window "商品销售". The entry tab takes one new sale to a customer out of one
// warehouse: its lines are stored at once under the number shown and the operator's name, the
// header only on saving. The tab "待审核销售单" lists the saved sales that wait for approval,
// where their lines and header may still change and they are approved one by one or all together.
//
// The window is the document window kit configured for sales; the rules behind each button are
// in salesrules.h.
class TF_Spxs : public DocWindow {
    Q_OBJECT
public:
    explicit TF_Spxs(QWidget* parent = nullptr);

    // ---- Entry tab ----
    void FormActivate();
    QString number() const override;
    int lineCount() const override;
    void openGridViewData(const QString& djh);
    void updateBottomJe();
    // Enter in "条码：".
    void barcodeEnter();
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void dateXsChange();
    // "保存(F5)": true when the sale was saved.
    bool btnOKClick();
    bool printClick();
    bool previewClick();
    // Fills `report` for the sale: "1" from the entry tab, "2" from the stored sale.
    bool setPrinPara(const QString& djh, const QString& flag);
    void btnUserClick();
    void btnNoteClick();
    // The customer lookup panel: shows it filtered by the text; takes, adds or modifies a customer.
    void showCustomerLookup(const QString& text);
    bool chooseCustomer();
    void addCustomerClick();
    void modifyCustomerClick();
    void btnExportEntryClick();

    // ---- Pending tab ----
    void btnSearch2Click();
    void setShspList();
    void updateCheckShdjYfje();
    QString pendingNumber() const;
    void selectPending(const QString& djh);
    void checkPendingClick();
    void checkAllClick();
    void btnDelDjClick();
    void btnModiDateClick();
    void btnViewClick();
    void btnPrintListClick();
    void btnExportClick();
    void btnAddSpClick();
    void btnModiSpClick();
    void btnDelSpClick();
    void showCustomerFilter(const QString& text);
    void chooseFilterCustomer();
    void allCustomersClick();

    QString keepState = QStringLiteral("0");
    bool openEditorAfterScan = false;
    // The prescription buyer accepted last in the line editor.
    QString buyerName, buyerCardNo;

    // entry
    QLineEdit *tkh, *tdjh2, *tnote, *ttm, *tfpno;
    QToolButton *btnSeleKh, *btnUser, *btnNote;
    QComboBox *comCk, *comUser, *comJsfs, *comYhzh;
    QLabel* lsn;
    QDateEdit* dateXs;
    CurrencyEdit *tyfje, *tsfje, *tyf, *tbzf, *tfpje;
    QCheckBox* chkWf;
    DataGrid* gridXssp;
    QFrame *panelTm, *panelYhzh;
    PartnerLookupPanel* panelKh;
    QPushButton *btnAdd, *btnGift, *btnImportDd, *btnExcel, *btnModi, *btnDel, *btnPrin, *btnOK, *btnExit;
    // pending
    QLineEdit *tkh2, *tkey2;
    QCheckBox* chkAllKh;
    QLabel* lShKh;
    DataGrid *gridShdj, *gridShsp;
    PartnerLookupPanel* panelKh2;
    QPushButton *btnSearch2, *btnView, *btnDelDj, *btnModiDate, *btnPrintList, *btnCheckAll, *btnExport, *btnExit2, *btnAddSp,
        *btnModiSp, *btnDelSp, *btnGift2;

    QSqlQueryModel Q_Xssp, Q_Khxx, Q_Shdj, Q_Shsp, Q_Khxx2;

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
    void fillUserCombo();
    void fillWarehouseCombo();
    QString warehouseSn() const;
    HandOff entryHandOff() const;
    HandOff pendingHandOff() const;
    void editLine(const HandOff& h);
    qint64 currentEntryLineId() const;
    qint64 currentPendingLineId() const;
    QString pendingField(int column) const;
    TF_Spxs_Sele* editor();
    TF_Spxs_Add* picker();

    TF_Spxs_Sele* m_editor = nullptr;
    TF_Spxs_Add* m_picker = nullptr;
    TF_ModiDateXs* m_modiDate = nullptr;
    TF_Djbz* m_djbz = nullptr;
    TF_User2* m_user = nullptr;
    TF_Khgl_Add* m_khAdd = nullptr;
    TF_Khgl_Modi* m_khModi = nullptr;
    QList<QWidget*> m_amountWidgets, m_freightWidgets, m_invoiceWidgets, m_djh2Widgets;
    QDate m_shownDate;
};
