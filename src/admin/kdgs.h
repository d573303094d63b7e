#pragma once
#include <QSqlQueryModel>
#include <functional>

#include "platform/dialogkit.h"

class DataGrid;
class QLineEdit;
class QPushButton;

// "快递公司设置" (kdgs_add): adds a company or renames the chosen one.
class TF_Kdgs_Add : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Kdgs_Add(QWidget* parent = nullptr);
    // Mode "add" (empty name) or "modi" of the company `kgSn`.
    void setMode(const QString& mode, const QString& kgSn = {}, const QString& name = {});
    bool btnSaveClick();

    QLineEdit* tName;
    QPushButton* btnSave;
    QPushButton* btnExit;

private:
    QString m_mode, m_kgSn;
};

// "快递公司管理" (kdgs): the express companies, each with its waybill template.
class TF_Kdgs : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Kdgs(QWidget* parent = nullptr);
    void FormActivate();
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnDesignClick();
    void btnOkClick();

    QString currentSn() const;
    // The company "确定" chose last; empty when the list was left otherwise.
    QString chosenSn() const { return m_chosen; }

    DataGrid* grid;
    QSqlQueryModel Q_Kdgs;
    QPushButton *btnAdd, *btnModi, *btnDel, *btnDesign, *btnOk, *btnExit;
    std::function<void(QDialog&)> runModal;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh(const QString& keepSn = {});
    TF_Kdgs_Add* m_add = nullptr;
    QString m_chosen;
};
