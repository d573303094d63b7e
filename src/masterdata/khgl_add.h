#pragma once
#include <QDialog>

#include "platform/dialogkit.h"

class BoundTree;
class CurrencyEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TF_Khgl_Type;
class ZonePanel;

// Add customer (khgl_add): the fields of the customer add and modify dialogs, and their save.
class KhglEditor : public KeyedDialog {
    Q_OBJECT
public:
    QLineEdit* tName;
    QComboBox* comType;
    QPushButton* btnType;
    QLineEdit* tZone;
    QLineEdit* tLxr;
    QLineEdit* tTele;
    QLineEdit* tAddress;
    QLineEdit* tXkzh;
    QLineEdit* tZczh;
    QLineEdit* tNote;
    CurrencyEdit* tLwje;
    QCheckBox* chkDefault;
    QCheckBox* chkForbid;
    QTreeWidget* treeUser;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    ZonePanel* zonePanel;

    virtual void FormActivate() = 0;
    // "确定(F5)": true when saved (the dialog then closes).
    virtual bool btnOkClick();
    // The type list; its chosen type is selected in the combo.
    void btnTypeClick();
    // Refills the type combo and selects the type.
    void selectType(const QString& ktSn);
    void tickSalesman(const QString& name, bool ticked);
    QString savedSn() const { return m_savedSn; }

protected:
    KhglEditor(const QString& objectName, const QString& caption, const QString& zoneTag, QWidget* parent);
    ~KhglEditor() override;
    // Every box emptied, nothing ticked, the type combo and the salesman tree refilled.
    void resetFields();

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    BoundTree* m_tree;
    QString m_sn;  // the customer being modified; empty when adding
    QString m_savedSn;
    TF_Khgl_Type* m_types = nullptr;
};

// "增加客户". After each save it sets dlgResult to "xs9" for the sales window that opened it.
class TF_Khgl_Add : public KhglEditor {
    Q_OBJECT
public:
    explicit TF_Khgl_Add(QWidget* parent = nullptr);
    void FormActivate() override;
    bool btnOkClick() override;
};
