#pragma once
#include <QDialog>
#include <QFrame>
#include <QList>
#include <QSqlQueryModel>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/doc/doccheck.h"
#include "core/doc/dockind.h"
#include "core/doc/rulecheck.h"
#include "core/doc/partnerlookup.h"
#include "core/doc/pendingtab.h"
#include "core/doc/docquery.h"
#include "core/ledger/poststock.h"
#include "core/doc/gridcolumns.h"
#include "platform/dialogkit.h"
#include "platform/report/listreport.h"
#include "platform/report/report.h"
#include "core/ledger/postcgjh.h"

class DataGrid;
class LineEditor;
class CurrencyEdit;
class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QBoxLayout;
class QGridLayout;
class QLayout;
class QVBoxLayout;
class QToolButton;
class TF_Djbz;
class TF_ModiDateHeader;
class TF_User2;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

// The document window skeleton every document kind's window is a configuration of: the entry tab
// built from the parts the kind has, the pending tab (pendingtab.h), the query tab (docquery.h),
// the window's keys, the pop-up menus of the entry grid, closing with unsaved lines, export and
// printing through the report layer. The rules behind it are those of dockind.h.

// Captions of the entry grid's pop-up menu: add, modify, delete, the print sub-menu with print
// and preview. No menu when `add` is empty.
struct EntryMenuCaptions {
    QString add, modify, remove, print, printItem, previewItem;
};

// What differs between the kinds on the entry tab: captions, the header columns the boxes take
// their widths from, the partner lookup and the grid.
struct EntryTabSetup {
    QString partner, warehouse, date, note;  // "供货商：", "仓库：", "开单日期：", "备注："
    QString payable, paid, account;          // "应付金额：", "实付金额：", "同时选择付款账户："
    QString freight, packing, invoiceNo;     // "运费：", "包装费：", "发票号码："
    QString sourceColumn, noteColumn, invoiceColumn;  // j_sn2, j_note, j_fpno of the header
    int partnerLength = 0;                   // the partner box's width, 0 unlimited
    PartnerLookupSetup lookup;                // the partner lookup under the partner box
    int lookupSnColumn = 0;                  // where the lookup's grid keeps the partner code
    QList<GridColumn> grid;
    QString linesSql;                        // the grid's lines: by number, operator and station (docStationLine)
    int lineIdColumn = 0;                    // where the grid keeps the line's id
    bool lockWarehouse = false;              // the warehouse stays while the entry has lines (its batches)
    EntryMenuCaptions menu;
    QList<QPushButton*> afterAdd, beforeSave;  // the kind's own buttons in the button row
    bool partnerIsCustomer = false;          // hand-offs name the customer, else the supplier
    const QString* typedPaid = nullptr;      // the parameter whose "0" makes the paid amount follow
    QString addCaption = QStringLiteral("商品添加(F2)");
    // The print button's drop-down.
    QString printButtonItem = QStringLiteral("打印单据(&W)"), previewButtonItem = QStringLiteral("预览单据(&X)");
    // What adding goods needs: a warehouse of the operator's, and a named partner (this is said
    // without one: "请选择供货商！").
    bool addNeedsWarehouse = false;
    QString addNeedsPartner;
    // The parts the kind has; the widgets of a part it has not stay null. Kinds between two
    // warehouses have no partner, settlement or source number in the head, no money and no
    // barcode panel; the second warehouse (comCk2) takes the partner's place.
    bool partnerPanel = true;
    bool money = true;
    bool barcodePanel = true;
    // The handler combo and the note box; a kind whose documents name neither leaves them out.
    bool handler = true;
    bool notePart = true;
    QString secondWarehouse;                 // "调入仓库："; no second warehouse when empty
    // Kinds that always settle one way have no settlement combo; without `sourceColumn` there is
    // no source number box either.
    bool settlement = true;
    bool freightBoxes = true;                // freight, packing and who pays them (with money; the invoice comes with money)
    QString paidNote;                        // said after the paid amount: "余款记入应付帐款"
    bool paidFollowsPayable = false;         // the paid amount always follows the payable
    QList<QWidget*> footWidgets;             // the kind's own fields under the grid, at the right
    // A window of several kinds (the first is the one it opens with): the head's combo chooses the
    // kind of the entry; the pending and query tabs find a document's kind by its number.
    QList<const DocKind*> kinds;
    QString kindCaption = QStringLiteral("单据类型：");
    // With `kinds`: each kind has its own entry, pending and query tab (setUpKindTabs) in place of
    // the combo. The one entry form moves to the entry tab chosen and takes its kind.
    bool tabPerKind = false;
    // Closing with Yes to the save question when the save stops (a check refuses, the operator
    // says no): the window closes with the lines left behind, or stays open as on Cancel.
    bool closeWhenSaveStops = true;
};

// One kind's tabs in a window of several kinds with a tab triple each, in `EntryTabSetup::kinds`'s order.
struct KindTabs {
    QString entryCaption, pendingCaption, queryCaption;
    class DocPendingTab* pending = nullptr;
    class DocQueryTab* query = nullptr;
};

struct StockNotice;

// Shows a stock test's refusal on `parent` (false), or asks its question (the answer); true when
// there is nothing to say.
bool askStockNotice(const StockNotice& notice, QWidget* parent);

struct SourceTaken;

class DocWindow : public QDialog {
    Q_OBJECT
public:
    DocWindow(const DocKind& kind, QWidget* parent = nullptr);

    const DocKind& kind() const { return m_kind; }
    // The kind of a stored document: by its prefix among the window's kinds, else the window's.
    const DocKind& kindOf(const QString& number) const;
    // The entry becomes one of the kind at `index` of `setup.kinds`: a new number of its own, its
    // lines shown; lines staged under the old number stay there.
    void switchKind(int index);

    // How the window shows the dialogs it opens; tests replace it.
    std::function<int(QDialog&)> runModal;
    // How a report is printed (`print`) or previewed; true when it was printed. Tests replace it.
    std::function<bool(const Report&, bool print)> runReport;

    // ---- Entry tab ----
    // Each time the window is shown and after each save: a new number and an empty entry, unless
    // printing asked to keep it.
    virtual void FormActivate() = 0;
    // The entry's number and the operator's lines under it.
    QString number() const;
    int lineCount() const;
    // What the entry showed of its lines when they were last shown; the save hands it on, so a
    // line the window did not show is never saved.
    const EntryFigures& entryFigures() const { return m_seen; }
    virtual void openGridViewData(const QString& number);
    // The entry's lines shown again, and the buttons that need lines.
    void showEntryLines();
    // The payable or receivable of the entry's goods lines; the amount paid follows it unless
    // the kind's parameter lets the operator type it.
    void updateBottomJe();
    virtual void barcodeEnter() = 0;
    // "商品添加(F2)" and "修改" of the entry: the picker, and the line editor on the selected line.
    virtual void btnAddClick();
    void btnModiClick();
    // "删除": the selected line of the entry after a question.
    void btnDelClick();
    // "保存(F5)": the kind's checks, then the header saved; true when the document was saved.
    bool btnOKClick();
    // "打印单据(&W)" / "预览单据(&X)".
    bool printClick();
    bool previewClick();
    // Fills `report` for the document: "1" from the entry tab, "2" from the stored document.
    virtual bool setPrinPara(const QString& number, const QString& flag) = 0;
    // The "…" buttons beside the handler and the note.
    void btnUserClick();
    void btnNoteClick();
    // The operator picked another date: the lines move to the next number of that day.
    void dateChange();
    // The partner lookup panel: shows it filtered by the text, and takes its current row.
    void showPartnerLookup(const QString& text);
    bool choosePartner();
    // Another window chose the partner (an import): its name in the box, its code for the entry.
    void showPartner(const QString& sn, const QString& name);
    // The header of a document copied from a source (a plan or a notice): its number, the source's
    // handler (offered even when not among the kind's staff; none when gone), warehouse, the first
    // bank account, note and partner, the invoice cleared. The lines and amounts are the caller's.
    void showSourceHeader(const SourceTaken& h);

    // The code of the entry's supplier or customer: each window holds its own.
    QString partnerSn() const { return m_partnerSn; }
    void setPartnerSn(const QString& sn) { m_partnerSn = sn; }
    // The next activation shows the pending tab (when the operator may see it) in place of the entry.
    void startOnPendingTab() { m_startOnPending = true; }

    // ---- Pending tab ----
    // The document actions of the pending tab, on its selected document.
    // "单据审核(&W)": the stocktake barrier, then the approval dialog.
    void checkPendingClick();
    // "审核全部".
    void checkAllClick();
    // "删除单据", "修改" (header change), "查看单据".
    void btnDelDjClick();
    void btnModiDateClick();
    void btnViewClick();
    // "新增商品", "修改商品", "删除商品" of the selected document.
    void btnAddSpClick();
    void btnModiSpClick();
    void btnDelSpClick();

    // ---- Query tab (kinds that have one) ----
    // "取消审核": only in the first view, on its current document, through unapproveOne.
    virtual void btnUnChkClick();

    QString keepState = QStringLiteral("0");
    bool openEditorAfterScan = false;

    QTabWidget* cxTab = nullptr;
    QWidget* cxTab1 = nullptr;
    // The pending and query tab acted on: the one shown last (a window of one kind has one each).
    DocPendingTab* pendingTab = nullptr;
    DocQueryTab* queryTab = nullptr;
    const QList<DocPendingTab*>& pendingTabs() const { return m_pendingTabs; }
    const QList<DocQueryTab*>& queryTabs() const { return m_queryTabs; }
    // The entry tab of the kind at `index` of `kinds` in a window with a tab per kind; else the entry tab.
    QWidget* entryPage(int index = 0) const;
    // Whether the entry is the tab shown.
    bool onEntryTab() const;
    Report report;

    // entry; a part the kind does not have leaves its widgets null (EntryTabSetup)
    QLineEdit *tpartner = nullptr, *tdjh2 = nullptr, *tnote = nullptr, *ttm = nullptr, *tfpno = nullptr;
    QToolButton *btnSelePartner = nullptr, *btnUser = nullptr, *btnNote = nullptr;
    QComboBox *comCk = nullptr, *comCk2 = nullptr, *comUser = nullptr, *comJsfs = nullptr, *comYhzh = nullptr;
    QComboBox* comKind = nullptr;  // only in a window of several kinds
    QLabel* lsn = nullptr;
    QDateEdit* dateDoc = nullptr;
    CurrencyEdit *tyfje = nullptr, *tsfje = nullptr, *tyf = nullptr, *tbzf = nullptr, *tfpje = nullptr;
    QCheckBox* chkWf = nullptr;
    DataGrid* gridLines = nullptr;
    QFrame *panelTm = nullptr, *panelYhzh = nullptr;
    PartnerLookupPanel* panelPartner = nullptr;
    QPushButton *btnAdd = nullptr, *btnModi = nullptr, *btnDel = nullptr, *btnPrin = nullptr, *btnOK = nullptr, *btnExit = nullptr;
    QSqlQueryModel Q_Lines;

public Q_SLOTS:
    // Closing asks to save an entry that has lines: Yes saves (when the save stops, the window
    // closes or stays as `closeWhenSaveStops` says), No deletes the operator's lines, Cancel keeps it.
    void reject() override;

protected:
    // ---- What each kind does its own way ----
    // The lines of the entry: deleting one of the operator's.
    virtual void entryDeleteLine(qint64 id);
    // The checks and questions before saving, which may settle the partner of `h` and whether
    // it is approved at once; false stops. Then the save itself, in one transaction.
    virtual bool saveChecks(DocEntryHeader& h, bool& approveNow) = 0;
    virtual void saveDocument(const DocEntryHeader& h, bool approveNow) = 0;
    // A scanned line went to `number`: shows it selected, and opens the editor when asked.
    void scannedLineAdded(const QString& number, bool openEditor);
    // After a partner was chosen on the entry tab.
    virtual void partnerChosen() {}
    // After the entry's kind changed (switchKind): the kind's captions.
    virtual void kindSwitched() {}
    // Modify, delete and print show only while the entry has lines.
    virtual void setEntryButtons(bool hasLines);
    // The approval dialog of one pending document; none where the kind approves after a question.
    virtual std::unique_ptr<TF_DocCheck> newCheckDialog() { return nullptr; }
    // Checks before the entry is printed or previewed, telling the operator; false stops.
    virtual bool entryPrintable() { return true; }
    // "审核全部" over the numbers; by default each through the approval frame, its questions asked.
    virtual ApproveAllOutcome approveAll(const QStringList& numbers);
    // After the pending tab approved one document without a dialog: what the approval left to say.
    virtual void approvedOne(const QString& number) {}
    // The header change dialog, made once; none where the pending tab's redate re-dates.
    virtual TF_ModiDateHeader* newDateDialog() { return nullptr; }
    // The picker for the entry or a pending document; returns where the entry's lines went.
    virtual QString addGoods(const HandOff& h) = 0;
    // The line editor on the line the hand-off names; true when the line was written.
    virtual bool editLine(const HandOff& h) = 0;

    // ---- Telling and asking on the window ----
    void tell(const QString& text);
    bool ask(const QString& question);
    // Tells a refusal; true when there is none.
    bool passes(const QString& refusal);
    // Runs a rule to its end here: its questions asked, its refusal told; true when it passed.
    bool settle(const std::function<RuleCheck(const QStringList& agreed)>& rule);
    // Whether the operator holds right `digit` of the kind's group; when not, the usual refusal
    // naming `function` is told. Handlers test it themselves: a disabled button is no guard.
    bool holdsRight(int digit, const QString& function);
    // The kind's question before saving.
    bool confirmSave();
    // Settled at the amount paid or received, saving writes what is short off at once: asked
    // first, 否 by default; true when nothing is short or the operator agreed.
    bool shortfallAgreed();

    // A dialog the window keeps, made on first use; one that opens dialogs of its own (a
    // picker's line editor) shows them the way this window does.
    template <class D>
    D* kept(D*& slot)
    {
        if (!slot) {
            slot = new D(this);
            if constexpr (requires { slot->runModal; })
                slot->runModal = [this](QDialog& d) { return runModal(d); };
        }
        return slot;
    }
    // Opens a picker on the hand-off; returns where the entry's lines went.
    template <class D>
    QString openOn(D* picker, const HandOff& h)
    {
        if constexpr (requires { picker->copiedLines; })
            picker->copiedLines = 0;
        picker->openFor(h, [this, tab = h.tab](QDialog& d) {
            runForTab(d, tab);
            return 0;
        });
        // A picker that does not count what it copied may have written.
        if constexpr (requires { picker->copiedLines; })
            m_pickerWrote = picker->copiedLines > 0;
        else
            m_pickerWrote = true;
        return picker->handOff.djh;
    }
    // Whether the last picker opened by openOn copied lines.
    bool m_pickerWrote = false;
    // Opens a line editor on the line the hand-off names; true when the line was written.
    bool editOn(LineEditor& editor, const HandOff& h);
    // Shows a dialog opened for a tab.
    void runForTab(QDialog& dialog, DocTab tab);

    // The query tab's hooks: the advanced search (true when confirmed; the query runs again),
    // forgetting its criteria (each activation and each view chosen), and un-approving one
    // approved document, asking on the window.
    virtual bool advancedQuery() { return false; }
    virtual void clearQueryCriteria() {}
    virtual DocOutcome unapproveOne(const QString& number);
    // The approval frame for one document of the kind, its questions asked on the window.
    DocOutcome approveAsking(const QString& number, const DocApproval* confirmed = nullptr);
    // Tells a refusal, shows a failure; true when the document was approved (or un-approved).
    bool showOutcome(const DocOutcome& outcome);

    // ---- Building the tabs ----
    // The entry tab from the parts the kind has: head (number, date, note, handler), partner,
    // one or two warehouses, grid, barcode panel, money, freight and invoice, buttons, lookup.
    QWidget* buildEntryTab(const EntryTabSetup& setup);
    // In a window of several kinds with a tab per kind, `kind` binds the tab to its own kind.
    DocPendingTab* buildPendingTab(const PendingTabSetup& setup, const DocKind* kind = nullptr);
    // The query tab of approved documents, its hooks wired to this window.
    DocQueryTab* buildQueryTab(const QueryTabSetup& setup);
    // Puts the tabs into the window; the pending list is refreshed whenever its tab is shown, the
    // query tab (when given) runs its first view.
    void setUpTabs(QWidget* entry, const QString& entryCaption, DocPendingTab* pending, const QString& pendingCaption,
                   DocQueryTab* query = nullptr, const QString& queryCaption = {});
    // The tabs of a window with a tab per kind: every kind's entry tab, then their pending tabs,
    // then their query tabs. Choosing an entry tab moves `entry` there and switches the kind.
    void setUpKindTabs(QWidget* entry, const QList<KindTabs>& tabs);
    // A pop-up menu on a grid; `prepare` runs before it shows.
    void setUpGridMenu(DataGrid* grid, QMenu* menu, const std::function<void()>& prepare = {});
    // The caption of the barcode panel's menu item for its state.
    static QString barcodePanelCaption(bool shown);

    // ---- Activation ----
    // The first part of each activation; false when printing asked to keep the entry as it is.
    // `keepHeader` leaves the header as another window filled it (amounts, note, invoice).
    bool beginActivate(bool keepHeader = false);
    // The footer of the lines shown (unless the header was kept), the combos of the entry, the date
    // and the pending tab; the last part of an activation, after the entry's lines are shown.
    void endActivate(const QString& jsfsTag);
    // A whole activation of a purchase kind: the default supplier, a new number, the operator's
    // unsaved lines, the handler and warehouse combos; false as beginActivate.
    bool activateNewEntry(const QString& jsfsTag);
    void fillWarehouseCombo();
    QString warehouseSn() const;
    // The default supplier or customer in the partner box.
    void showDefaultPartner();
    // The handler combo over the kind's staff, keeping the name shown; the first when none was shown.
    void fillHandlerCombo();
    // Amount editors, freight and invoice as the parameters say; `weSetPay` ticks "我方付费".
    void applyCommonVisibility(bool amounts, bool weSetPay);
    // The entry's and the pending tab's grids show the columns the rights let the operator see.
    void showColumnsFor(const GridRights& rights);
    // The printed variables of the entry tab: company, partner (prefix "ghs" or "kh" from
    // `table` by `column`), warehouse, date, note and amounts.
    void setEntryPrintVariables(const QString& prefix, const QString& table, const QString& column, const QString& sn);

    // What the dialogs opened from the entry tab, or for the selected pending document, are handed.
    HandOff entryHandOff() const;
    qint64 currentEntryLineId() const;
    static int currentRow(const DataGrid* grid);

    // Writes the grid to an Excel file the operator names; nothing when it has no rows.
    // The chooser proposes `fileStem` (a document number; the title when empty) with today's date.
    bool exportGrid(DataGrid* grid, const QString& title, const QString& fileStem = {});
    // Runs a button's work, telling the operator when the database refuses.
    void guard(const std::function<void()>& work);

    void keyPressEvent(QKeyEvent* event) override;
    // Whether a key may press the button: it is enabled and shown on the current tab.
    bool pressable(const QAbstractButton* button) const;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The widgets the parameters show or hide.
    QList<QWidget*> m_amountWidgets, m_freightWidgets, m_invoiceWidgets, m_djh2Widgets;
    // Focus on these shows the handler's "…" button.
    QList<QWidget*> m_userButtonFocus;
    QDate m_shownDate;

private:
    // The parts of the entry tab; a part the kind does not have is not built, its widgets stay null.
    void buildHead(QWidget* tab, QGridLayout* head);
    QFrame* buildBarcodePanel(QWidget* tab);
    void buildMoney(QWidget* tab, QBoxLayout* foot);
    QLayout* buildFreightAndInvoice(QWidget* tab);
    QLayout* buildButtonRow(QWidget* tab);
    void buildPartnerLookup(QWidget* tab);
    void setUpEntryMenu(const EntryMenuCaptions& captions);
    // Approves one pending document: the stocktake barrier and the approval dialog, or the
    // question and approveAsked. False when nothing was tried, so the list stays as it is.
    bool approvePending(const QString& number);
    // Changes the date (and so the number) of a pending document; returns the number to select.
    QString redatePending(const QString& number);
    QString redateByDate(const QString& number);

    // Hooks of a pending or query tab act on that tab.
    void actOn(DocPendingTab* tab) { pendingTab = tab; }
    void actOn(DocQueryTab* tab) { queryTab = tab; }
    // Puts the entry form into the entry tab of kind `index` (a window with a tab per kind).
    void placeEntry(int index);

    DocKind m_kind;
    int m_kindIndex = 0;
    EntryFigures m_seen;
    EntryTabSetup m_entry;
    QList<DocPendingTab*> m_pendingTabs;
    QList<DocQueryTab*> m_queryTabs;
    QList<QWidget*> m_entryPages;
    QString m_partnerSn;
    bool m_startOnPending = false;
    // The activation keeps the header another window filled (beginActivate's `keepHeader`).
    bool m_headerKept = false;
    TF_ModiDateHeader* m_dateDialog = nullptr;
    class TF_ModiDate* m_plainDateDialog = nullptr;
    TF_Djbz* m_djbz = nullptr;
    TF_User2* m_user = nullptr;
};
