#pragma once
#include "core/doc/dockind.h"

// The header columns of a trade kind that names its money columns by one prefix ("th": th_yfje,
// th_sfje, th_jsfs, th_kmmc, th_hkje, th_note, th_fpno, th_fpje); `freight` adds th_yf, th_bzf and
// th_yffs.
DocColumns tradeColumns(const QString& prefix, const QString& date, const QString& partner, const QString& source = {},
                        bool freight = false);
