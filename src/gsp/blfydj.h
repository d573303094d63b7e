#pragma once
#include <QHash>
#include <QString>

#include "gsp/registerlist.h"
#include "platform/dialogkit.h"

class QPushButton;
class QWidget;

// "药品不良反应登记表": one adverse reaction report typed whole, its boxes laid out from the
// report's fields.
class TF_Blfydj_Sele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Blfydj_Sele(QWidget* parent = nullptr);

    // "add", or "modi" on the report `id`.
    QString mode;
    int id = 0;
    void FormActivate();
    bool btnOKClick();
    // The box of a column: a QLineEdit, QDateEdit, QComboBox or QCheckBox.
    QWidget* box(const QString& column) const { return m_boxes.value(column); }
    QPushButton *btnOK = nullptr, *btnExit = nullptr;

private:
    QHash<QString, QWidget*> m_boxes;
};

// "药品不良反应报告": the reports registered in a period.
class TF_Blfydj : public GspRegisterList {
    Q_OBJECT
public:
    explicit TF_Blfydj(QWidget* parent = nullptr);
    TF_Blfydj_Sele* sele = nullptr;
    void btnAddClick() override;
    void btnModiClick() override;

private:
    void openReport(const QString& mode);
};
