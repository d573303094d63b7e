#pragma once
#include <QList>
#include <functional>

#include "core/doc/gridcolumns.h"
#include "core/doc/pendingtab.h"

class DataGrid;
class KeyedDialog;
class QLayout;
class QPushButton;
class QSqlQueryModel;

// What the stock documents' windows and line editors share.

// The pending tab of a stock document with no partner: no partner filter, "更改日期", and the
// list's menu holding only "审核单据(&Y)" and "删除单据(&Z)".
PendingTabSetup stockPendingTab();

// The lower half the stock line editors share: the tab "商品批次信息" listing the goods' batches
// under the editor's info and input rows, then "确定(F5)" and "退出(Esc)". A click on a batch goes
// to `choose`; the editor connects its OK button itself.
struct BatchTab {
    DataGrid* grid = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* exit = nullptr;
};

// `countColumn`: where the list's footer counts its batches.
BatchTab layOutBatchTab(KeyedDialog* dialog, QLayout* info, QLayout* input, QSqlQueryModel* batches, const QList<GridColumn>& columns,
                        int countColumn, const std::function<void(int row)>& choose);
