#pragma once
#include <QString>
#include <QStringList>

#include "core/db/pagedquerymodel.h"

// Approved drug-loss approval sheets (BP: jxc_bsspd, jxc_bsspsp, kept by the quality records) taken
// into the loss being typed. Nothing marks a sheet as taken: any loss may take its lines, and a
// loss that takes a sheet again replaces the lines it took from it before (found by gl_djh2).

// Approved sheets dated from `from` to `to` (yyyy-MM-dd) whose number holds the key, newest first.
// Columns: gl_djh, t_rq, t_zsl, t_yfje, t_bsyy, ck_name, u_name, t_yjyj, t_yjr, t_zlyj, t_zlr,
// t_glyj, t_glr, t_jlyj, t_jlr, t_checker, t_chkrq, a_name.
PagedSelect lossSheetsQuery(const QString& from, const QString& to, const QString& key);
// A sheet's lines in line order, the supplier's name where it still exists. Columns: g_sn, g_name,
// dw_name, gg_name, g_yjlx, t_dj, t_sl, t_zje, t_bhgyy, ghs_name, id.
PagedSelect lossSheetLinesQuery(const QString& number);

// Copies the sheets' lines into the operator's loss entry `shown` (a fresh number of `date` when
// another operator holds it) in one transaction: what the entry took from a sheet before goes,
// lines picked otherwise stay. Each line keeps the sheet's quantity, price, amount, batch and
// reason (as its note), and the sheet's number. A sheet no longer approved, or holding a quantity
// not above zero, refuses the whole import with DbError naming it. Returns where the lines went.
QString importLossSheets(const QString& shown, const QString& date, const QStringList& sheets);
