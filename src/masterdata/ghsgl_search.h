#pragma once
#include <QDialog>

#include "core/ui/masterlist.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// Partner search (ghsgl_search): the search dialog of the supplier and customer lists: four boxes and two combos, each
// non-empty one a condition, all of them together.
class PartnerSearch : public KeyedDialog {
    Q_OBJECT
public:
    QLineEdit* tName;
    QLineEdit* tLxr;
    QLineEdit* tTele;
    QLineEdit* tAddress;
    QComboBox* comType;
    QComboBox* comZone;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void FormActivate();
    // "确定(F5)": builds the filter and closes with Accepted.
    void btnOkClick();
    const ListFilter& result() const { return m_result; }

protected:
    // `columns`: name, contact, telephone, address, type and region columns of the list's select.
    PartnerSearch(const QString& objectName, const QString& caption, const QStringList& labels, const QStringList& columns,
                  const QString& typeTable, const QString& typeField, QWidget* parent);

    void showEvent(QShowEvent* event) override;

private:
    QStringList m_columns;
    QString m_typeTable, m_typeField;
    ListFilter m_result;
};

// "供货商查找".
class TF_Ghsgl_Search : public PartnerSearch {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Search(QWidget* parent = nullptr);
};
