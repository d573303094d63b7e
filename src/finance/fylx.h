#pragma once
#include "finance/financelist.h"
#include "platform/dialogkit.h"

class QLineEdit;
class QPushButton;

// "类型设置": name and note of a new type or of the list's current one.
class TF_Fylx_Sele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Fylx_Sele(QWidget* parent = nullptr);
    qint64 id = 0;        // 0: add
    bool income = false;  // the direction a new type gets
    void FormActivate(const QString& name, const QString& note);
    bool btnOKClick();
    QLineEdit* tName = nullptr;
    QLineEdit* tNote = nullptr;
    QPushButton* btnOK = nullptr;
};

// "类型": the expense types, or the income types when opened from the income dialog.
class TF_Fylx : public FinanceList {
    Q_OBJECT
public:
    explicit TF_Fylx(QWidget* parent = nullptr);
    // Which dialog opened the list: its direction is listed and given to new types.
    void openFor(bool incomeDialog) { m_income = incomeDialog; }
    bool income() const { return m_income; }
    void FormActivate() override;

private:
    bool m_income = false;
};
