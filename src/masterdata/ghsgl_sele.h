#pragma once
#include <QDialog>
#include <QMap>
#include <optional>

#include "platform/dialogkit.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TF_Ghsgl_Jyfw;
class ZonePanel;

// Supplier dialog "添加供货商" (ghsgl_sele), one dialog for adding and modifying a supplier.
class TF_Ghsgl_Sele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Sele(QWidget* parent = nullptr);

    // What the next showing does: add a supplier, or modify supplier sn.
    void setAdd();
    void setModi(const QString& sn);
    bool isAdd() const { return m_sn.isEmpty() && m_add; }

    void FormActivate();
    // "确定(F5)": true when saved (the dialog then closes).
    bool btnOkClick();
    // The scope picker; after it answered "确定" its names fill the scope box.
    void btnJyfwClick();
    // Takes the scope picker's answer (codes and names), as when it closes with "确定".
    void takeScope(const QString& codes, const QString& names);
    QString savedSn() const { return m_savedSn; }

    QLineEdit* tName;
    QComboBox* comType;
    QLineEdit* tZone;
    QComboBox* comUser;
    QLineEdit* tJyfw;
    QLineEdit* tNote;
    QCheckBox* chkDefault;
    QCheckBox* chkForbid;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnJyfw;
    ZonePanel* zonePanel;
    // The other text boxes and the date pickers by column.
    QMap<QString, QLineEdit*> texts;
    QMap<QString, QDateEdit*> dates;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_add = true;
    QString m_sn;
    QString m_savedSn;
    std::optional<QString> m_jyfwsn;
    TF_Ghsgl_Jyfw* m_jyfw = nullptr;
};
