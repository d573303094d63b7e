#pragma once
#include <QDialog>
#include <QFrame>
#include <QList>
#include <QSqlQueryModel>
#include <QStringList>
#include <functional>

#include "core/dockind.h"
#include "core/gridcolumns.h"
#include "platform/report/report.h"

class DataGrid;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

// The document window skeleton every document kind's window is a configuration of: the entry tab
// and the pending tab, the partner lookup panels floating over them, the window's keys, the
// pop-up menus of the entry grid, closing with unsaved lines, export and printing through the
// report layer. The rules behind it are those of dockind.h.

// Which partners a lookup panel lists and how it filters them (suppliers or customers).
struct PartnerLookupSpec {
    QString table;               // jxc_ghsxx
    QString where;               // the partners a document may name: "ghs_forbid=0 and ghs_chk<>0"
    QString columns;             // the select list, in the order of `grid`
    QStringList searchUpper;     // compared upper-case: name, mnemonic
    QStringList searchPlain;     // compared as typed: code, phone, address
    QStringList everyoneTexts;   // texts that mean no filter: "全部供货商", "当前供货商"
    QList<GridColumn> grid;
    QString searchCaption;       // "查找供货商(F2)："
    QString addCaption;          // "添加客户(F8)"; no button when empty
    QString modifyCaption;       // "修改(F9)"; no button when empty
    QString emptyText;           // said under an empty list: why nothing can be chosen
};

// A panel over a tab with a search field, the partner grid and its buttons. The window decides
// what choosing, adding and modifying do.
class PartnerLookupPanel : public QFrame {
    Q_OBJECT
public:
    PartnerLookupPanel(const PartnerLookupSpec& setup, QSqlQueryModel* model, const QString& name, QWidget* parent);

    // Shows the panel below `anchor` within `tab`, filtered by the text.
    void showUnder(QWidget* anchor, QWidget* tab, const QString& text);
    // Reopens the list filtered by the text (name, mnemonic, code, phone or address containing it).
    void filter(const QString& text);
    // The row under the cursor, -1 when the list is empty.
    int currentRow() const;
    QString text(int row, int column) const;

    QLineEdit* search;
    DataGrid* grid;
    QPushButton *ok, *exit, *add = nullptr, *modify = nullptr;
    std::function<void()> onChoose, onAdd, onModify;

private:
    PartnerLookupSpec m_spec;
    QSqlQueryModel* m_model;
    QLabel* m_empty = nullptr;
};

// Captions of the entry grid's pop-up menu: add, modify, delete, the print sub-menu with print
// and preview.
struct EntryMenuCaptions {
    QString add, modify, remove, print, printItem, previewItem;
};

class DocWindow : public QDialog {
    Q_OBJECT
public:
    DocWindow(const DocKind& kind, QWidget* parent = nullptr);

    const DocKind& kind() const { return m_kind; }

    // How the window shows the dialogs it opens; tests replace it.
    std::function<int(QDialog&)> runModal;
    // How a report is printed (`print`) or previewed; true when it was printed. Tests replace it.
    std::function<bool(const Report&, bool print)> runReport;

    // The entry's number and the operator's lines under it.
    virtual QString number() const = 0;
    virtual int lineCount() const = 0;

    QTabWidget* cxTab = nullptr;
    QWidget *cxTab1 = nullptr, *cxTab2 = nullptr;
    Report report;

public Q_SLOTS:
    // Closing asks to save an entry that has lines: Yes saves (the window closes even when the
    // save stops at a check), No deletes the operator's lines, Cancel keeps the window.
    void reject() override;

protected:
    // The window's keys, by what is shown: F2 adds goods on the entry tab and searches on the
    // pending tab, F5 saves, Esc closes; a shown lookup panel takes the keys first.
    virtual void entryAddGoods() = 0;
    virtual void pendingSearch() = 0;
    virtual bool entrySave() = 0;

    // Puts the two tabs into the window; the pending list is refreshed whenever its tab is shown.
    void setUpTabs(QWidget* entry, const QString& entryCaption, QWidget* pending, const QString& pendingCaption);
    // The lookup panel of the entry tab (F9, F8, F5, F2, Esc) and of the pending tab (F5, Esc).
    void setLookupPanels(PartnerLookupPanel* entry, PartnerLookupPanel* pending);
    // The entry grid's pop-up menu; modify, delete and print are enabled only while the grid has
    // rows, the last item hides or shows the barcode panel.
    void setUpEntryMenu(DataGrid* grid, QWidget* barcodePanel, const EntryMenuCaptions& captions,
                        const std::function<void()>& add, const std::function<void()>& modify,
                        const std::function<void()>& remove, const std::function<void()>& print,
                        const std::function<void()>& preview);
    // A pop-up menu on a grid; `prepare` runs before it shows.
    void setUpGridMenu(DataGrid* grid, QMenu* menu, const std::function<void()>& prepare = {});
    // The caption of the barcode panel's menu item for its state.
    static QString barcodePanelCaption(bool shown);

    // Writes the grid to an Excel file the operator names; nothing when it has no rows. The
    // chooser proposes `fileStem` (a document number; the title when empty) with today's date.
    bool exportGrid(DataGrid* grid, const QString& title, const QString& fileStem = {});
    // Runs a button's work, telling the operator when the database refuses.
    void guard(const std::function<void()>& work);

    void keyPressEvent(QKeyEvent* event) override;

    PartnerLookupPanel* m_entryPanel = nullptr;
    PartnerLookupPanel* m_pendingPanel = nullptr;

private:
    DocKind m_kind;
};
