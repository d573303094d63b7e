#pragma once
#include <QDialog>
#include <functional>

#include "till/pospay.h"
#include "till/possale.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class TF_Posxs_Ml;

// The payment of the open sale: one tender or a split over cash, bank card, voucher and stored
// value, rounding-off within the operator's limit, the change, and the receipt.
class TF_Posxs_Fk : public QDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Fk(QWidget* parent = nullptr);

    // The open sale to pay, with the stock questions the cashier said yes to at the pay key;
    // FormActivate shows it.
    void setSale(const PosSale& sale, const QStringList& answered = {})
    {
        m_sale = sale;
        m_answered = answered;
        m_paid = {};
    }

    void FormActivate();
    void chooseTender(int zffs);
    void tfkjeChange();
    void splitChange();
    // Opens the rounding-off dialog; true when an amount was taken over.
    bool btnMlClick();
    void applyRoundingOff(const QString& amount);
    // True when the sale is booked (the window closes); otherwise the reason is shown.
    bool btnSaveClick();

    int tender() const { return m_tender; }
    double due() const;
    // The last confirmed payment: the number the sale was booked under (empty until the payment
    // of the sale shown is confirmed) and the change as shown.
    struct Paid {
        QString djh, change;
    };
    const Paid& paid() const { return m_paid; }

    // How the rounding-off dialog and the receipt run; tests replace them. The receipt's print
    // answers false with the reason when it failed.
    std::function<bool(TF_Posxs_Ml&)> runMl;
    std::function<bool(const QString& djh, int copies, QString* error)> printXp;
    // The member's purchase message goes out after the posting without holding the till; a
    // failure is handed here (the sale screen's status pane).
    std::function<void(const QString& text)> smsFailed;
    void sendPurchaseMessage(const QString& ticket);

    QLabel* yfje;
    QRadioButton *rXj, *rCzk, *rYhk, *rDjq, *rLhjz;
    QStackedWidget* panels;
    QLineEdit *tfkje, *tmlje, *tzlje, *tnote;
    QLabel* zffs;
    QLabel* yfje2;
    QLineEdit *tfkje2, *tyhk, *tdjq, *tczk, *tmlje2, *tnote2;
    QLabel *zlje, *zhje;
    QCheckBox* chkXp;
    QSpinBox* txp;
    QPushButton *btnMl, *btnSave, *btnExit;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double balance() const;
    QString cardText() const;
    void showSingle();

    bool m_activating = false;
    PosSale m_sale;
    QStringList m_answered;
    Paid m_paid;
    // 打印小票 as the cashier last set it, kept while the till runs; unset: the print settings'.
    int m_printChoice = -1;
    int m_tender = kTenderCash;
    TF_Posxs_Ml* m_ml = nullptr;
};
