#pragma once
#include <QDialog>
#include <QSqlQueryModel>

#include "platform/dialogkit.h"
#include "core/widgetsfwd.h"

// "固定资产期初建账": the opening amount.
class TF_Gdzc_Qc : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Gdzc_Qc(QWidget* parent = nullptr);
    void FormActivate();
    bool btnOKClick();
    CurrencyEdit* tJe = nullptr;
};

// "资产增加" and, with `reduction`, "减少资产".
class TF_Gdzc_Zj : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Gdzc_Zj(QWidget* parent = nullptr, bool reduction = false);
    void FormActivate();
    bool btnOKClick();
    QComboBox* cbUser = nullptr;
    CurrencyEdit* tJe = nullptr;
    QLineEdit* tNote = nullptr;

private:
    bool m_reduction;
};

class TF_Gdzc_Js : public TF_Gdzc_Zj {
public:
    explicit TF_Gdzc_Js(QWidget* parent = nullptr) : TF_Gdzc_Zj(parent, true) {}
};

// "财务报表管理--固定资产": the two totals and the movements of a period.
class TF_Gdzc : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Gdzc(QWidget* parent = nullptr);
    void FormActivate();
    void search();
    void setQczcLabel();
    // "" every kind, else "资产增加" or "资产减少"; stays until another choice or the next activation.
    void showKind(const QString& kind);
    void btnQcClick();
    void btnZjClick();
    void btnJsClick();
    void btnPrintClick();

    QDateEdit* tdate1 = nullptr;
    QDateEdit* tdate2 = nullptr;
    QLabel* lTotal = nullptr;
    QLabel* lOpening = nullptr;
    DataGrid* grid = nullptr;
    QSqlQueryModel Q_Gdzc;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_kind;
    QMenu* m_menu = nullptr;
    TF_Gdzc_Qc* m_qc = nullptr;
    TF_Gdzc_Zj* m_zj = nullptr;
    TF_Gdzc_Js* m_js = nullptr;
};
