#pragma once
#include <QDate>
#include <memory>

#include "core/db/pagedquerymodel.h"
#include "core/ui/ledgerregister.h"
#include "members/memberrules.h"
#include "platform/dialogkit.h"

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QSpinBox;
class QTabWidget;
class TF_Hygl_Add;
class TF_Hygl_Modi;
class TF_Hyxf;
class TF_Hyxf_pl;
class TF_Hyksz;
class TF_Dhzp;
class TF_Sms;
class TF_Hygl_Zz;
class TF_Hygl_Zz2;
class TF_Zpgl2;
class TF_PosPrinSet;
class FieldDialog;
class Report;

// "高级查询": criteria ticked one by one, all cleared at each opening.
class TF_Hygl_Gjcx : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Gjcx(QWidget* parent = nullptr);
    void FormActivate();
    // The ticked criteria over `base` (key, level and status of the list).
    MemberCriteria criteria(const MemberCriteria& base) const;

    QCheckBox* chkScheme = nullptr;
    QComboBox* comHyyh = nullptr;
    QCheckBox* chkPoints = nullptr;
    QComboBox* opPoints = nullptr;
    QLineEdit* tPoints = nullptr;
    QCheckBox* chkSpent = nullptr;
    QComboBox* opSpent = nullptr;
    QLineEdit* tSpent = nullptr;
    QCheckBox* chkBalance = nullptr;
    QComboBox* opBalance = nullptr;
    QLineEdit* tBalance = nullptr;
    QCheckBox* chkBirthday = nullptr;
    QDateEdit* birthday1 = nullptr;
    QDateEdit* birthday2 = nullptr;
    QCheckBox* chkJoined = nullptr;
    QDateEdit* joined1 = nullptr;
    QDateEdit* joined2 = nullptr;
    QCheckBox* chkExpiry = nullptr;
    QDateEdit* expiry1 = nullptr;
    QDateEdit* expiry2 = nullptr;
    QCheckBox* chkIdNumber = nullptr;
    QLineEdit* tIdNumber = nullptr;
    QCheckBox* chkAddress = nullptr;
    QLineEdit* tAddress = nullptr;
};

// The purchases and top-ups tabs: a period, a key over card, name and mnemonic.
LedgerRegisterSetup memberPurchasesRegister();
LedgerRegisterSetup memberTopUpsRegister();

// "会员管理": members, their till purchases, top-ups and coming birthdays; every member window
// opens from here with the selected member handed over.
class TF_Hygl : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Hygl(QWidget* parent = nullptr);
    ~TF_Hygl() override;

    void FormActivate();
    // F2 and "查询(F2)": the list under the filter row, the advanced criteria dropped.
    void searchMembers();
    // The list under the filter row and the advanced dialog's criteria.
    void searchAdvanced(const MemberCriteria& criteria);
    const MemberCriteria& criteria() const { return m_criteria; }
    // The selected member's code; empty when the list is empty.
    QString currentSn() const;
    bool selectMember(const QString& sn);

    void statusClick();
    void clearCurrentPoints();
    void clearAllPoints();
    void deleteClick();
    void addClick();
    void modifyClick();
    void topUpClick();
    void batchClick();
    void replaceCardClick();
    void passwordClick();
    void mobileClick();
    void settingsClick();
    void importClick();
    void advancedClick();
    void printClick();
    // "兑换赠品" for the selected member, "发送短信", and "会员转账(&T)" behind the card's password.
    void giftClick();
    void smsClick();
    void transferClick();
    // "赠品管理": the giveaway stock.
    void giftStockClick();
    // The purchases tab: "补打小票" prints the current line's ticket in the registry's receipt,
    // "按单号补打" reprints a till sale, return or gift redemption by its number, "打印设置" edits
    // the receipt settings with printing after payment locked.
    void receiptClick();
    void reprintClick();
    void printSettingsClick();
    void searchPurchases();
    void searchTopUps();
    void searchBirthdays();

    QTabWidget* tabs = nullptr;
    QComboBox* comStatus = nullptr;
    QComboBox* comHyfl = nullptr;
    QLineEdit* tKey = nullptr;
    DataGrid* cxGrid1 = nullptr;
    PagedQueryModel Q_Hyxx;
    PagedQueryModel Q_Hyxs;
    PagedQueryModel Q_Hyxf;
    PagedQueryModel Q_Hysr;
    LedgerRegister* purchases = nullptr;
    LedgerRegister* topUps = nullptr;
    QSpinBox* tts = nullptr;
    DataGrid* cxGrid5 = nullptr;
    QMenu* popup = nullptr;
    QAction* actStatus = nullptr;
    QPushButton* btnGift = nullptr;
    QPushButton* btnGiftStock = nullptr;
    QPushButton* btnSms = nullptr;
    QPushButton* btnReceipt = nullptr;
    QPushButton* btnReprint = nullptr;
    QPushButton* btnPrintSettings = nullptr;
    QAction* actTransfer = nullptr;

    // The member windows, made on first use.
    TF_Hygl_Add& addDialog();
    TF_Hygl_Modi& modiDialog();
    TF_Hyxf& topUpDialog();
    TF_Hyxf_pl& batchDialog();
    TF_Hyksz& settingsDialog();
    TF_Dhzp& giftDialog();
    TF_Sms& smsDialog();
    TF_Hygl_Zz& passwordPrompt();
    TF_Hygl_Zz2& transferDialog();
    TF_Zpgl2& giftStockDialog();
    FieldDialog& reprintDialog();
    TF_PosPrinSet& printSettingsDialog();
    // How the registry shows a member window; tests answer it without a loop.
    std::function<int(QDialog&)> runModal;
    // How it shows a print; tests look at the report instead of the preview.
    std::function<void(const Report&)> runReport;

protected:
    // Each opening starts afresh: first tab, filters reset, the members searched.
    void showEvent(QShowEvent* event) override;

private:
    void run(const MemberCriteria& criteria);
    MemberCriteria filterRow() const;
    QString currentCard() const;
    void guarded(const std::function<void()>& step);

    MemberCriteria m_criteria;
    std::unique_ptr<TF_Hygl_Add> m_add;
    std::unique_ptr<TF_Hygl_Modi> m_modi;
    std::unique_ptr<TF_Hyxf> m_topUp;
    std::unique_ptr<TF_Hyxf_pl> m_batch;
    std::unique_ptr<TF_Hyksz> m_settings;
    std::unique_ptr<TF_Hygl_Gjcx> m_advanced;
    std::unique_ptr<TF_Dhzp> m_gift;
    std::unique_ptr<TF_Sms> m_sms;
    std::unique_ptr<TF_Hygl_Zz> m_password;
    std::unique_ptr<TF_Hygl_Zz2> m_transfer;
    std::unique_ptr<TF_Zpgl2> m_giftStock;
    std::unique_ptr<FieldDialog> m_reprint;
    std::unique_ptr<TF_PosPrinSet> m_printSettings;
};
