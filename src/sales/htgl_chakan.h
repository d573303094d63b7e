#pragma once
#include <QString>

#include "platform/dialogkit.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// "合同查看": one contract, read only; a click on the attachment opens it, fetched from the FTP
// server first when one is set.
class TF_Htgl_Chakan : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Htgl_Chakan(QWidget* parent = nullptr);
    // Shows the contract; every field empty when there is no such contract.
    void showContract(const QString& htSn);
    // Opens the attachment; false when there is none or it could not be fetched (after saying so).
    bool openAttachment();

    QLabel *lPartner = nullptr, *lUser = nullptr, *lDate = nullptr, *lName = nullptr, *lAttachment = nullptr;
    QPlainTextEdit* tNote = nullptr;
    QPushButton* btnExit = nullptr;

private:
    QString m_htSn;
};

// Shows the viewer of the contract modally (the contract list and the sales query call it).
void showHtglChakan(const QString& htSn, QWidget* parent);
