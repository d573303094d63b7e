#pragma once
#include "core/doc/docwindow.h"

struct PartnerSide;

// The entry grid of the sale and the sales order; the sale also shows the price after discount
// and keeps each line's gift mark.
QList<GridColumn> saleEntryColumns(bool sale);
// The pending list of the one or the other, each document's own money from `kind`'s header; the
// sale adds its freight and its invoice.
QList<GridColumn> salePendingColumns(const DocKind& kind, bool sale);
// Their pending lines; the sale adds the cost and the gift mark.
QList<GridColumn> salePendingLineColumns(bool sale);

// The windows of goods going to a customer out of one warehouse, the sale and the sales order:
// what both do alike. The activation opens a new entry for the default customer with its
// salesmen, a scan adds the goods (a prescription one opens the editor for its buyer), the
// prescription buyer accepted last is handed to the picker and the line editor, and choosing the
// customer refills the handlers when they follow the customer. A member gives its kind, its
// columns and its own visibility (`applyVisibility`).
class SaleWindow : public DocWindow {
    Q_OBJECT
public:
    void FormActivate() override;
    // Enter in "条码：".
    void barcodeEnter() override;

    // The prescription buyer accepted last in the line editor.
    QString buyerName, buyerCardNo;

protected:
    using DocWindow::DocWindow;

    // The tabs both begin with: the captions, the source and note columns, the warehouse locked
    // by the lines, the paid amount typed by the parameter; the pending list's and lines' columns
    // found by their fields.
    static EntryTabSetup saleEntryTab(const PartnerSide& customers);
    PendingTabSetup salePendingTab(const PartnerSide& customers, const QList<GridColumn>& columns,
                                   const QList<GridColumn>& lineColumns) const;

    void partnerChosen() override;
    virtual void applyVisibility() = 0;
    // The retail price and the prescription columns of the entry and pending lines, which follow
    // the parameters alone.
    void showSaleColumns(const QList<GridColumn>& entryColumns, const QList<GridColumn>& pendingLineColumns);

    // The picker or line editor of the window, made once with the buyer handed to it.
    template <class D>
    D* withBuyer(D*& slot)
    {
        if (!slot) {
            kept(slot)->buyerName = &buyerName;
            slot->buyerCardNo = &buyerCardNo;
        }
        return slot;
    }
};
