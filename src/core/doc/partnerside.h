#pragma once
#include <functional>

#include "core/doc/docwindow.h"
#include "core/doc/modidate.h"

// The partner a kind's documents name, a supplier or a customer, as the document windows and
// their dialogs show it: what every kind of one side shows alike. The kit's setups of such a kind
// start from these; the partner's table and columns are those of the kind's shape.
struct PartnerSide {
    bool customer = false;
    // The entry tab's partner box and the lookup under it, which keeps the code in lookupSnColumn.
    QString entryCaption;  // "供货商："
    int entryLength = 0;
    PartnerLookupSetup lookup;
    int lookupSnColumn = 0;
    // The pending tab's partner filter (its caption also heads the header change's partner box),
    // its "all" box and the caption over the lines.
    QString filterCaption, allCaption, linesCaption;  // "供货商名称：", "查询全部供货商", "供货商："
    PartnerLookupSetup filter;
    // The partners the header change offers: "where ghs_forbid=0".
    QString choosable;
    // The approval dialog: the partner row's caption, the amounts' captions, the settlement
    // combo's side and whether the partner row comes first (also in the header change).
    QString checkCaption, payable, paid;  // "供  货  商：", "应付金额：", "实付金额："
    QString jsfsTag;                      // "cg" or "xs"
    bool partnerFirst = false;
    std::function<bool()> amountsVisible;  // the approval dialog's amounts; always shown when empty
};

// Suppliers: those not disabled and past first-business approval.
PartnerSide supplierSide();
// Customers: those not disabled; the entry's lookup offers "添加客户(F8)" and "修改(F9)" when asked.
PartnerSide customerSide(bool canAdd = false, bool canModify = false);

// The entry and pending tabs of a kind naming a partner of `side`, its partner fields filled.
EntryTabSetup entryTabFor(const PartnerSide& side);
PendingTabSetup pendingTabFor(const PartnerSide& side);
// The tabs of a stock kind, which names no partner and carries no money: no partner box, amounts
// or barcode panel, the warehouse kept while there are lines; no partner filter on the pending
// tab, the number shown over the lines.
EntryTabSetup entryTabWithoutPartner();
PendingTabSetup pendingTabWithoutPartner();

// The approval dialog of a kind naming a partner of `side`. Its select reads the header by the
// kind's columns with the partner, the warehouse and the handler; a kind without a column reads
// a constant there, and a kind storing its amounts negated shows them turned round.
DocCheckSetup checkSetupFor(const DocKind& kind, const PartnerSide& side);

// The header change of such a kind: date, partner, warehouse, freight, packing, who pays and the
// invoice, read the same way.
DocDateSetup dateSetupFor(const DocKind& kind, const PartnerSide& side);
