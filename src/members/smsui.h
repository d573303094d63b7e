#pragma once
#include <QSqlQueryModel>
#include <QSortFilterProxyModel>
#include <functional>
#include <memory>

#include "members/sms.h"
#include "platform/dialogkit.h"

class DataGrid;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

// "短信参数定义": the gateway, its account and the two templates.
class TF_Sms_Cs : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Sms_Cs(QWidget* parent = nullptr);
    void FormActivate();
    bool btnOkClick();

    QLineEdit* tSign = nullptr;
    QLineEdit* tUser = nullptr;
    QLineEdit* tPwd = nullptr;
    QLineEdit* tGateway = nullptr;
    QPlainTextEdit* tTopUp = nullptr;
    QPlainTextEdit* tPurchase = nullptr;
};

// "发送短信": the operator's open batch with its recipients and text, and the sent messages.
class TF_Sms : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Sms(QWidget* parent = nullptr);
    ~TF_Sms() override;
    void FormActivate();

    // The picker: shown by "添加会员(F2)", its "确定(F5)" adds the selected members.
    void openPicker();
    void filterPicker(const QString& text);
    bool pickSelected();
    void removeRecipient();
    void sendDateChanged();
    // "发送(F5)": sends the open batch; a stopped batch keeps its unsent recipients.
    BatchSend sendClick();
    void searchSent();
    void deleteSent();
    void deleteAllSent();
    void exportSent();
    void resendClick();
    void settingsClick();
    QString batch() const { return m_batch; }

    QTabWidget* tabs = nullptr;
    QDateEdit* tDate = nullptr;
    QLabel* lblBatch = nullptr;
    DataGrid* gridRecipients = nullptr;
    QPlainTextEdit* tText = nullptr;
    QWidget* picker = nullptr;
    QLineEdit* tPickKey = nullptr;
    DataGrid* gridPicker = nullptr;
    QDateEdit* date1 = nullptr;
    QDateEdit* date2 = nullptr;
    QLineEdit* tKey = nullptr;
    DataGrid* gridSent = nullptr;
    QSqlQueryModel Q_Recipients;
    QSqlQueryModel Q_Members;
    QSortFilterProxyModel membersFilter;
    PagedQueryModel Q_Sent;
    // How the window shows the settings dialog; tests answer it without a loop.
    std::function<int(QDialog&)> runModal;

protected:
    // Each opening starts a new batch.
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void refreshRecipients();
    TF_Sms_Cs& settingsDialog();

    QString m_batch;
    bool m_dating = false;
    std::unique_ptr<TF_Sms_Cs> m_settings;
};
