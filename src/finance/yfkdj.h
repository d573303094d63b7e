#pragma once
#include <QSqlQueryModel>
#include <QString>

#include "core/ui/period.h"
#include "finance/financerules.h"
#include "core/ui/masterlist.h"
#include "platform/dialogkit.h"

class CurrencyEdit;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class PartnerLookupPanel;
class Report;

// Add and modify dialog of a registration; the four kinds differ in captions only.
class TF_Yfkdj_Sele : public KeyedDialog {
    Q_OBJECT
public:
    TF_Yfkdj_Sele(RegKind kind, QWidget* parent = nullptr);

    // "add" with the partner's code, or "modi" on the registration's number. After a saved add
    // `mode` holds the new number.
    QString mode;
    QString partner;
    void FormActivate();
    bool btnOKClick();

    QLabel* lName = nullptr;
    QLabel* lBalance = nullptr;
    QLabel* lDjh = nullptr;
    QDateEdit* tDate = nullptr;
    CurrencyEdit* tJe = nullptr;
    QComboBox* cbUser = nullptr;
    QComboBox* cbAccount = nullptr;  // FK/SK only
    QLineEdit* tNote = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

private:
    RegKind m_kind;
};
using TF_Yfkfk_Sele = TF_Yfkdj_Sele;
using TF_Yskdj_Sele = TF_Yfkdj_Sele;
using TF_Ysksk_Sele = TF_Yfkdj_Sele;

// The registration list of one kind: YF "应付款登记", FK "付款登记", YS "应收款登记", SK "收款登记".
class TF_Yfkdj : public MasterList {
    Q_OBJECT
public:
    explicit TF_Yfkdj(QWidget* parent = nullptr, RegKind kind = RegKind::YF);

    QDateEdit* tDate1 = nullptr;
    QDateEdit* tDate2 = nullptr;
    QLineEdit* tPartner = nullptr;        // the picked partner's name, or the text being looked up
    QToolButton* btnPartner = nullptr;    // shows the lookup panel unfiltered
    PartnerLookupPanel* panelPartner = nullptr;
    QPushButton* btn_Check = nullptr;
    TF_Yfkdj_Sele* sele = nullptr;

    void btnSearch1Click();
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_CheckClick();
    void btnRCheckClick();
    // Approves by number, without a question or rights test (approve-on-save).
    void checkDJ(const QString& djh);
    void unCheck();
    void btn_PrinClick();
    // The printed list of the rows shown; false (after telling the user) without its template.
    bool fillListReport(Report& report);
    void btn_ExportClick();

    RegKind kind() const { return m_kind; }
    // The code of the partner chosen in the lookup panel; empty when none is.
    QString pickedPartner() const { return m_partner; }
    // Shows the lookup panel under the partner box, filtered by the text.
    void showPartnerPanel(const QString& text);
    // The panel's current partner becomes the picked one and the list is searched again.
    void choosePartner();

protected:
    void FormActivate() override;
    void quickSearch() override { btnSearch1Click(); }
    void preparePopup() override;

private:
    void told(const FinanceOutcome& o);
    RegKind m_kind;
    QString m_partner;
    QAction* m_modiItem = nullptr;
    QAction* m_deleItem = nullptr;
    QAction* m_checkItem = nullptr;
};

class TF_Yfkfk : public TF_Yfkdj {
public:
    explicit TF_Yfkfk(QWidget* parent = nullptr) : TF_Yfkdj(parent, RegKind::FK) {}
};
class TF_Yskdj : public TF_Yfkdj {
public:
    explicit TF_Yskdj(QWidget* parent = nullptr) : TF_Yfkdj(parent, RegKind::YS) {}
};
class TF_Ysksk : public TF_Yfkdj {
public:
    explicit TF_Ysksk(QWidget* parent = nullptr) : TF_Yfkdj(parent, RegKind::SK) {}
};
