#pragma once
#include <QSqlQueryModel>
#include <functional>
#include <memory>

#include "members/dhzprules.h"
#include "platform/dialogkit.h"

class DataGrid;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabWidget;
class Report;
class TF_Dhzp;

// "赠品设置": the points one unit of a goods costs as a gift; mode add offers the goods as a gift.
class TF_Zpgl_Sele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Zpgl_Sele(QWidget* parent = nullptr);
    bool startOn(const QString& gSn, bool add);
    bool btnOkClick();

    QLabel* lblSn = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblModel = nullptr;
    QLabel* lblUnit = nullptr;
    QLabel* lblMaker = nullptr;
    QLabel* lblColour = nullptr;
    QLabel* lblStock = nullptr;
    QLabel* lblNote = nullptr;
    QLineEdit* tPoints = nullptr;

private:
    QString m_sn;
    bool m_add = false;
};

// "赠品管理": the redeemed gift lines (print, export, reversal of one line) and which goods are
// gifts at how many points.
class TF_Zpgl : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Zpgl(QWidget* parent = nullptr);
    ~TF_Zpgl() override;
    void FormActivate();
    void searchLines();
    // "删除": takes the focused redeemed line back.
    GiftOutcome reverseClick();
    void redeemClick();
    // The printed list of what the search shows.
    Report linesReport() const;
    void printClick();
    void exportClick();
    void searchGifts();
    void addGiftClick();
    void modifyGiftClick();
    void revokeGiftClick();
    TF_Zpgl_Sele& setUpDialog();
    TF_Dhzp& redemption();

    QTabWidget* tabs = nullptr;
    QDateEdit* date1 = nullptr;
    QDateEdit* date2 = nullptr;
    QLineEdit* tMember = nullptr;
    QLineEdit* tGift = nullptr;
    DataGrid* grid = nullptr;
    QLineEdit* tCandidate = nullptr;
    DataGrid* gridCandidates = nullptr;
    DataGrid* gridGifts = nullptr;
    QSqlQueryModel Q_Lines;
    QSqlQueryModel Q_Candidates;
    QSqlQueryModel Q_Gifts;
    // How the window shows its dialogs; tests answer it without a loop.
    std::function<int(QDialog&)> runModal;

protected:
    // Each opening starts afresh on the first page with this month listed.
    void showEvent(QShowEvent* event) override;

private:
    QString focusedSn(DataGrid* g, QSqlQueryModel& model) const;

    std::unique_ptr<TF_Zpgl_Sele> m_setUp;
    std::unique_ptr<TF_Dhzp> m_redemption;
};
