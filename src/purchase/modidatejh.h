#pragma once
#include <QDialog>

#include "platform/dialogkit.h"

class CurrencyEdit;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// Changes the header of a pending purchase receipt: its date and with it its number, the
// warehouse, the supplier, freight, packing fee and invoice. Amounts and lines stay as they are.
class TF_ModiDateJh : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_ModiDateJh(QWidget* parent = nullptr);

    // Fills the dialog from the pending receipt and remembers its number.
    void setReceipt(const QString& jSn);
    // The operator picked another date: the number becomes the next of that day.
    void dateCgChange();
    // Stores the change; true when stored (the dialog then closes).
    bool btnSaveClick();

    QString oldNumber;
    QLabel* gldjh;
    QDateEdit* dateCg;
    QComboBox *comCk, *comGhs;
    CurrencyEdit *tyf, *tbzf, *tfpje;
    QCheckBox* chkWf;
    QLineEdit* tfpno;
    QPushButton *btnSave, *btnExit;

protected:

private:
    QList<QWidget*> m_freight, m_invoice;
};
