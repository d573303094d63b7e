#pragma once
#include <QSet>
#include <QSqlQueryModel>
#include <functional>

#include "core/db/pagedquerymodel.h"
#include "members/memberrules.h"
#include "platform/dialogkit.h"

class CurrencyEdit;
class DataGrid;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QStandardItemModel;

// "收费窗口": takes the payment of a top-up in one tender or split over cash, card and voucher.
// It books nothing itself: the caller books the top-up with the payment it confirmed.
class TF_Hygl_Sf : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Sf(QWidget* parent = nullptr);

    // Opens on the amount due; the member only names the window.
    void startOn(const QString& memberName, double due);
    Payment payment() const;
    void chooseTender(Tender tender);
    // "确定(F5)": refused while the payment falls short.
    bool btnOkClick();

    QRadioButton* rbCash = nullptr;
    QRadioButton* rbCzk = nullptr;
    QRadioButton* rbCard = nullptr;
    QRadioButton* rbVoucher = nullptr;
    QRadioButton* rbSplit = nullptr;
    QStackedWidget* panels = nullptr;
    QLabel* lblDue = nullptr;
    QLabel* lblDue2 = nullptr;
    QLabel* lblTender = nullptr;
    QLabel* lblChange = nullptr;
    QLabel* lblChange2 = nullptr;
    CurrencyEdit* tfkje = nullptr;
    CurrencyEdit* tfkje2 = nullptr;
    CurrencyEdit* tyhk = nullptr;
    CurrencyEdit* tdjq = nullptr;
    CurrencyEdit* tczk = nullptr;
    QLineEdit* tNote = nullptr;
    QLineEdit* tNote2 = nullptr;
    QCheckBox* chkPrint = nullptr;
    QSpinBox* spCopies = nullptr;

private:
    void recompute();
    double m_due = 0;
    Tender m_tender = Tender::Cash;
};

// How the top-up windows take a payment: opens the charging window on the amount and gives what
// it confirmed; false when it was cancelled. Tests put a scripted one in its place.
using ChargeFn = std::function<bool(QWidget* parent, const QString& name, double due, Payment& payment)>;
ChargeFn defaultCharge();

// "储值续费": one member's top-up through the charging window.
class TF_Hyxf : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Hyxf(QWidget* parent = nullptr);

    // The member the registry selected; false when it is gone.
    bool startOn(const QString& sn);
    // "保存(F5)": refusals told, the charging window asked, the top-up booked.
    bool btnSaveClick();
    const TopUpResult& lastResult() const { return m_result; }

    ChargeFn charge;
    QLabel* lblCard = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblBalance = nullptr;
    QLabel* lblScheme = nullptr;
    CurrencyEdit* tje = nullptr;
    CurrencyEdit* tsjje = nullptr;
    QLineEdit* tNote = nullptr;
    QCheckBox* chkPrint = nullptr;

private:
    QString m_sn;
    double m_factor = 0;
    TopUpResult m_result;
};

// "批量续费": ticked members topped up with one amount. The ticks are this window's own, so two
// operators' batches never book each other's picks; the list is paged, and "全选" ticks every
// member it lists, read or not.
class TF_Hyxf_pl : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Hyxf_pl(QWidget* parent = nullptr);

    void FormActivate();
    void setTicked(const QString& sn, bool ticked);
    void setAllTicked(bool ticked);
    QStringList tickedMembers() const;
    // "确定": the summary told; returns what was booked.
    BatchResult btnOkClick();

    DataGrid* grid = nullptr;
    PagedQueryModel model;
    QCheckBox* chkAll = nullptr;
    CurrencyEdit* tje = nullptr;
    CurrencyEdit* tsjje = nullptr;
    QLineEdit* tNote = nullptr;

private:
    void fill();
};
