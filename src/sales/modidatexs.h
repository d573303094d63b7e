#pragma once
#include "core/doc/modidate.h"

// "修改开单日期" of a pending sale: the kit's header change configured for sales (customer,
// then warehouse), refusing a warehouse that lacks a goods of the sale.
class TF_ModiDateXs : public TF_ModiDateHeader {
    Q_OBJECT
public:
    explicit TF_ModiDateXs(QWidget* parent = nullptr);

    void setSale(const QString& djh) { setDocument(djh); }

    QDateEdit* dateXs;
    QComboBox* comKh;
};
