#pragma once
#include <QList>
#include <QString>

#include "core/db/pagedquerymodel.h"

struct DocKind;

// Every approved stock-moving document in one list: dsort, djh, rq, zflx, ghskh, ck_name, yfje,
// sfje, u_name, djh2, dnote, a_name, in kind order. A document whose partner, staff or warehouse
// row is gone is not listed; operators bound to warehouses see their warehouses' documents. The
// search keeps the rows whose number, source number or note holds the text.
PagedSelect documentQuery(const QString& search);

// The goods lines of a document by its number's prefix: g_sn, g_name, dw_name, gg_name,
// color_name, sl in line order; an empty select for a prefix that is none of the list's kinds.
PagedSelect documentLinesQuery(const QString& djh);

// The kinds "查看单据" reprints; the unqualified-drug and destruction records have no reprint.
QList<const DocKind*> reprintedKinds();
