#pragma once
#include "core/doc/batcheditor.h"
#include "core/doc/gridcolumns.h"
#include "core/doc/pendingtab.h"

// What the stock documents' windows and line editors share.

// The pending tab of a stock document with no partner: no partner filter, "更改日期", and the
// list's menu holding only "审核单据(&Y)" and "删除单据(&Z)".
PendingTabSetup stockPendingTab();

