#pragma once
#include "core/db/pagedquerymodel.h"
#include "platform/dialogkit.h"

class DataGrid;
class QLabel;

// "商品批次信息": the batches of one goods in the warehouse of the opener, newest first.
class TF_Kccx_Pc : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Pc(QWidget* parent = nullptr);

    // The goods and the opener's warehouse (its name shown, its code "-1" for all).
    void open(const QString& gSn, const QString& ckName, const QString& ckSn);

    QLabel *lblSn, *lblDw, *lblName, *lblGg, *lblCk;
    DataGrid* grid;
    PagedQueryModel Q_Tkcpc;
};
