#pragma once
#include "core/doc/modidate.h"

// Changes the header of a pending purchase receipt: the kit's header change configured for
// receipts (warehouse, then supplier).
class TF_ModiDateJh : public TF_ModiDateHeader {
    Q_OBJECT
public:
    explicit TF_ModiDateJh(QWidget* parent = nullptr);

    void setReceipt(const QString& jSn) { setDocument(jSn); }

    QDateEdit* dateCg;
    QComboBox* comGhs;
};
