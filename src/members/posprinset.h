#pragma once
#include <QString>
#include <QStringList>

#include "platform/dialogkit.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// The till receipt's settings: one row, titles, footers, what it prints and on which printer.
struct ReceiptSettings {
    bool printAfterPay = false, openDrawer = false, cutPaper = false;
    int mode = 0;  // 0 普通打印机, 1 POS打印机
    QString printer;  // by name, so adding or removing a printer does not move the choice
    QString title1, title2, footer1, footer2;
    QString blankLines, copies;
    bool memberInfo = false, tenders = false, capitals = false, remark = false;
};
ReceiptSettings loadReceiptSettings();
// Updates the row in place (adds it when missing) in one transaction; empty blank lines are
// stored as "5", empty copies as "1". `withPrintAfterPay` false keeps the stored choice.
void saveReceiptSettings(ReceiptSettings s, bool withPrintAfterPay);
// The printer receipts go to: the stored one while it is installed, else empty for the default.
QString receiptPrinterName(const QStringList& installed);

// "打印设置": mode "posxs" from the till, "hygl" from the member registry (printing after payment
// locked there).
class TF_PosPrinSet : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_PosPrinSet(QWidget* parent = nullptr);
    void startOn(const QString& mode, const QStringList& printers);
    bool btnSaveClick();

    QCheckBox* chkAfterPay = nullptr;
    QCheckBox* chkDrawer = nullptr;
    QCheckBox* chkCut = nullptr;
    QComboBox* comMode = nullptr;
    QComboBox* comPrinter = nullptr;
    QLineEdit* tTitle1 = nullptr;
    QLineEdit* tTitle2 = nullptr;
    QLineEdit* tFooter1 = nullptr;
    QLineEdit* tFooter2 = nullptr;
    QLineEdit* tBlank = nullptr;
    QLineEdit* tCopies = nullptr;
    QCheckBox* chkMember = nullptr;
    QCheckBox* chkTenders = nullptr;
    QCheckBox* chkCapitals = nullptr;
    QCheckBox* chkRemark = nullptr;

private:
    bool m_tillMode = true;
};
