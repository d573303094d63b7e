#pragma once
#include <QString>
#include <QVariantList>
#include <functional>

#include "core/db/pagedquerymodel.h"
#include "core/doc/approval.h"
#include "core/doc/docoutcome.h"
#include "core/doc/documentquery.h"

// The rules of the sales and return query (TF_Xsdjcx): its views over approved sales ("XS") and
// customer returns ("XT") and their ledger rows, the daily chart, and un-approving either kind,
// which takes back everything its posting wrote. The window only calls these.

// The four views of the query window.
enum class XsView { Documents, Totals, Detail, Chart };

// Why the operator cannot un-approve the document here, in this order: the view, an outbound
// document, the kind's right. Empty when he may.
QString xsUnCheckRefusal(XsView view, const QString& djh);

// Un-approves the sale or return through the approval frame after the refusals above, the
// stocktake barrier and, for a return, the batch test (a question when negative stock is allowed,
// csKc); then the confirmation. Questions come back as Question outcomes, answered in `request`.
// One transaction; a refusal or a failure writes nothing. Done carries a message when a till
// member's stored value could not all be taken back.
DocOutcome unCheckXsDocument(XsView view, const QString& djh, const ApprovalRequest& request = {});


// The approved sales and customer returns as the query lists them (documentquery.h). The
// documents' columns: gl_djh, rq, kh_name, ck_name, yfje, sfje, wfje, yhje, hkje, gtype, ls_yf,
// ls_bzf, ls_yffs, checker, chkrq, u_name, a_name, gl_djh2, dnote, ls_th, dsort, kh_sn, ck_sn,
// u_sn, kh_jm, ht_sn. The ledger rows': gl_kdrq, gl_djh, g_sn, g_name, dw_name, gg_name, gl_cbj,
// gl_lsj, gl_dj, gl_dzl, gl_sl, gl_zcb, gl_je, gl_tax, gl_taxdj, gl_taxje, gl_zje, lr, lrl, ck_name,
// ghs_name, t_ph, t_scrq, t_yxq, t_mjph, gl_djh2, u_name, gl_checker, gl_chkrq, color_name,
// gc_name, id.
const DocumentQuery& salesDocumentQuery();

// The daily chart: per day (ls_xsrq, yyyy-MM-dd, ascending) xssl, xsje, xslr. All goods: the
// customer ledger rows of sales and returns in the period whose document, customer code,
// mnemonic or name contains the key; the kind and the advanced criteria do not apply. One goods
// (`gSn`): its sale lines of any status in the period, profit against its purchase price per
// base unit; no returns.
QString xsChartSql(const QString& date1, const QString& date2, const QString& keyword, const QString& gSn, QVariantList* params);
