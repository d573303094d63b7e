#pragma once
#include "platform/dialogkit.h"

class CurrencyEdit;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "修改开单日期" of a pending sale: its date and with it its number, the customer, the
// warehouse, freight, packing and invoice. Prices and lines stay as they are.
class TF_ModiDateXs : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_ModiDateXs(QWidget* parent = nullptr);

    void setSale(const QString& djh);
    // Another date: a number beginning with "XS" becomes the next of that day.
    void dateChange();
    // Stores the change after the warehouse and batch tests; true when stored (the dialog closes).
    bool btnSaveClick();

    QString oldNumber;
    QLabel* gldjh;
    QDateEdit* dateXs;
    QComboBox *comKh, *comCk;
    CurrencyEdit *tyf, *tbzf, *tfpje;
    QCheckBox* chkWf;
    QLineEdit* tfpno;
    QPushButton *btnSave, *btnExit;

private:
    QList<QWidget*> m_freight, m_invoice;
};
