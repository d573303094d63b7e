#pragma once
#include <QString>

struct StockPostingKind;

// Who and what the ledger rows of a stock document kind name besides its legs' party texts, as
// SQL over the header c and the line b: the header's partner code with its supplier's name, the
// handler's name and the note. A kind without names of its own books the transfer's way: no
// partner, the staff name of the header's u_sn, the kind's header note.
struct StockRowNames {
    bool partyFromPartner = false;  // ghs_sn and ghs_name from the header's partner column
    QString handler;                // u_name: "c.t_zlr"
    QString note;                   // gl_note: "c.t_bhgxm", "b.t_bhgyy"
};

// Given once, where the kind is described; the kind is known by its address.
void setStockRowNames(const StockPostingKind& kind, const StockRowNames& names);
const StockRowNames* stockRowNamesOf(const StockPostingKind& kind);
