#pragma once
#include "core/doc/documentquery.h"
#include <QString>
#include <QVariantList>
#include <functional>

#include "core/db/pagedquerymodel.h"
#include "core/doc/approval.h"
#include "core/doc/docoutcome.h"

// The rules of the purchase and return query (TF_Jthcx): un-approving an approved receipt ("CJ")
// or return ("CT"), which reverses everything its posting wrote, and preparing a whole-receipt
// return for the return window. The window only calls these.

// The three views of the query window.
enum class JthView { Documents, Totals, Detail };

// Why the operator cannot un-approve the document here: the view, the right. Empty when he may.
QString unCheckRefusal(JthView view, const QString& djh);

// Un-approves the receipt or return through the approval frame (unapproveDocument): the
// confirmation and the batch question of a receipt whose batches no longer hold its quantities
// (negative stock allowed, csKc) come back as Question outcomes, answered in `request`. A refusal
// or failure writes nothing.
DocOutcome unCheckDocument(JthView view, const QString& djh, const ApprovalRequest& request = {});

// ---- Whole-receipt return ----

// Why the receipt cannot be returned whole: a return number, not approved, or returned before
// (receiptWholeReturnRefusal). Empty when it can.
QString zdthRefusal(const QString& djh);

// What the return window takes over from the receipt.
struct ZdthPrepared {
    bool found = false;      // false: the receipt (with its supplier, warehouse, staff) is missing, or refused
    QString refusal;         // why the receipt cannot be returned, read under the posting lock
    QString number;          // the return's number T
    QString ghsSn, ghsName, ckName, uName;
    double yfje = 0, sfje = 0, fpje = 0;
    QString note, fpno;
    QString source;          // the receipt returned whole, marked by the return's saving
};

// Copies every line of the receipt (the difference line too) into jxc_thsp with discount rate 1
// and the operator's name, each naming its receipt line (gl_djh2, id2) so the return's saving
// knows its receipt whatever the window remembers, only while the receipt may be returned whole
// (else `refusal`: zdthRefusal read under the posting lock), in place of the lines the entry held
// (docEnterWholeReturn), under the window's number `shown` of `date` as docAddLines
// gives it: a number another workstation saved meanwhile is passed over for the next free one,
// which the window shows from then on. The return's payable is what the receipt booked to its
// supplier (receiptRefundLeft), its lines brought to it (setReturnYhsp). Throws DbError; nothing
// is written then.
ZdthPrepared prepareZdth(const QString& djh, const QString& shown, const QString& date);

// ---- The query's three views ----

// The approved receipts and purchase returns as the query lists them (documentquery.h). The
// documents' columns: djh, rq, ghs_name, ck_name, yfje, sfje, wfje, hkje, yhje, gtype, j_yf, j_bzf,
// j_yffs, checker, chkrq, u_name, a_name, j_sn2, dnote, j_th, dsort, ghs_sn, ck_sn, u_sn, ghs_jm.
// The ledger rows': gl_kdrq, gl_djh, g_sn, g_name, dw_name, gg_name, gl_dj, gl_sl, gl_je, gl_tax,
// gl_taxdj, gl_taxje, gl_zje, ck_name, ghs_name, t_ph, t_scrq, t_yxq, t_mjph, gl_djh2, u_name,
// gl_checker, gl_chkrq, color_name, id.
const DocumentQuery& purchaseDocumentQuery();
