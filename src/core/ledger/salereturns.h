#pragma once
#include <QString>

// What customer returns took of a sale ("XS", lines jxc_lsxssp), whichever side took it: the
// till's return lines name the sale line (gl_djh2, id2), the back office's whole return marks the
// sale (ls_th, with its number in ls_fdmc) and leaves nothing of it, and the return of a rest that
// will not ship cancels it on the line (ls_qxsl). A return counts from its saving, pending or
// approved, until it is deleted. Writers read these inside their transaction after lockPostings(),
// under which every return of a sale is written, so two stations never both return one line.

// What is left to return of the sale line `alias` (a jxc_lsxssp row, "l"), in the line's unit.
QString saleLineReturnRest(const QString& alias);

// True when no return took anything of the sale line `alias`: the condition of the difference
// line, which only the first return takes along.
QString saleLineUntouched(const QString& alias);

// Every goods line of the sale came back: nothing of it is left to return.
bool saleFullyReturned(const QString& saleDjh);

// Why the sale cannot be returned whole because returns took of it already; empty when none did.
QString saleWholeReturnRefusal(const QString& saleDjh);

// The first return that names the sale (by number), empty when none does.
QString returnNamingSale(const QString& saleDjh);

// The note of the return that cancels a sale's rest, by which that return names the sale.
QString cancelledRestNote(const QString& saleDjh);
