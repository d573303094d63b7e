#pragma once
#include <QSqlQueryModel>
#include <QString>
#include <functional>

#include "core/db/pagedquerymodel.h"
#include "finance/htglrules.h"
#include "platform/dialogkit.h"

class DataGrid;
class PartnerLookupPanel;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// "FTP参数": the server the contract attachments are uploaded to.
class TF_Htgl_Ftp : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Htgl_Ftp(QWidget* parent = nullptr);
    void FormActivate();
    bool btnOKClick();

    QLineEdit *tIp = nullptr, *tUser = nullptr, *tPwd = nullptr, *tPort = nullptr, *tFolder = nullptr;
    QPushButton *btnOK = nullptr, *btnExit = nullptr;
};

// "合同设置": adds a contract of a kind, or modifies one.
class TF_Htgl_Sele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Htgl_Sele(QWidget* parent = nullptr);
    QString mode;  // "add" or "modi"
    QString kind;  // "0" supplier, "1" customer
    QString htSn;  // modi: the contract
    void FormActivate();
    bool btnOKClick();
    void choosePartner();

    QLineEdit* tPartner = nullptr;
    QToolButton* btnPartner = nullptr;
    QComboBox* cbUser = nullptr;
    QDateEdit* tDate = nullptr;
    QLineEdit* tName = nullptr;
    QLineEdit* tPath = nullptr;
    QToolButton* btnPath = nullptr;
    QLabel* lAttachment = nullptr;
    QPlainTextEdit* tNote = nullptr;
    QPushButton *btnOK = nullptr, *btnExit = nullptr;
    PartnerLookupPanel* panelPartner = nullptr;

private:
    QString type() const { return kind == QLatin1String("1") ? QStringLiteral("kh") : QStringLiteral("ghs"); }
    QString m_partner;
    PartnerLookupPanel* m_panels[2] = {nullptr, nullptr};
};

// "合同管理": the contracts of one kind signed in a period.
class TF_Htgl : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Htgl(QWidget* parent = nullptr);
    void FormActivate();
    void search();
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnViewClick();
    void btnFtpClick();
    void btnExportClick();
    QString currentHtSn() const;

    QComboBox* cbType = nullptr;
    QDateEdit *tDate1 = nullptr, *tDate2 = nullptr;
    QLineEdit* tKey = nullptr;
    QPushButton *btnAdd = nullptr, *btnModi = nullptr, *btnDele = nullptr, *btnView = nullptr, *btnFtp = nullptr;
    DataGrid* grid = nullptr;
    PagedQueryModel Q_GCXshh;

protected:
    void showEvent(QShowEvent* event) override;
};

// How the list shows the viewer; the sales subsystem owns it and puts it here at start.
inline std::function<void(const QString& htSn, QWidget* parent)> showContractViewer;
