#pragma once
#include <QSqlQueryModel>
#include <functional>

#include "platform/dialogkit.h"

class DataGrid;
class QLineEdit;
class QPushButton;

struct BranchInput {
    QString name, fzr, tele, address;
};
// Saves a new branch (empty `fdSn`, the next code) or changes one; the refusal, empty when saved.
QString saveBranch(const QString& fdSn, const BranchInput& in);
// Why the branch may not go: the built-in head office, or staff records that name it.
QString branchDeleteRefusal(const QString& fdSn);
void deleteBranch(const QString& fdSn);

// "分店设置" (fdgl_sele): one branch's name, person in charge, telephone and address.
class TF_Fdgl_Sele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Fdgl_Sele(QWidget* parent = nullptr);
    // Empty for a new branch, else the branch whose values the boxes show.
    void setBranch(const QString& fdSn);
    bool btnOkClick();
    QString savedSn() const { return m_sn; }

    QLineEdit *tName, *tFzr, *tTele, *tAddress;
    QPushButton *btnOk, *btnExit;

private:
    QString m_sn;
};

// "分店管理" (fdgl): the branches staff records are assigned to.
class TF_Fdgl : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Fdgl(QWidget* parent = nullptr);
    void FormActivate();
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    QString currentSn() const;

    DataGrid* grid;
    QSqlQueryModel Q_Fd;
    QPushButton *btnAdd, *btnModi, *btnDel, *btnExit;
    std::function<void(QDialog&)> runModal;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh(const QString& keepSn = {});
    TF_Fdgl_Sele* m_sele = nullptr;
};
