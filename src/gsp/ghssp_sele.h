#pragma once
#include <QMap>

#include "gsp/gsprules.h"
#include "gsp/gspui.h"
#include "platform/dialogkit.h"

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The first-business supplier sheet "首营企业审批": the supplier's contact and licence data
// (written back to the supplier), the sheet's own texts and the three approvals, with a panel of
// the suppliers that still wait for a sheet.
class TF_Ghssp_Sele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Ghssp_Sele(QWidget* parent = nullptr);

    void activate(const QString& ghsSn = {});
    void chooseSupplier(const QString& ghsSn);
    void showSupplierPanel();
    // Filters the panel's suppliers by the text as typed.
    void filterSuppliers(const QString& text);
    void btnGhsOKClick();
    bool btnOKClick();
    void dateChanged();

    QString supplierSn() const { return m_ghsSn; }
    SheetValues values() const;

    QLabel* gldjh;
    QLabel* aname;
    QDateEdit* gf_rq;
    QLineEdit* ghs_name;
    QPushButton* btnZone;
    QComboBox* comType;
    QLabel* ghs_jyfw;
    QMap<QString, QLineEdit*> texts;   // ghs_ and gf_ columns
    QMap<QString, QDateEdit*> dates;
    QMap<QString, QComboBox*> people;
    QMap<QString, QCheckBox*> ticks;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    CandidatePanel* RzPanelGhs;
    QLineEdit* tkey;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void showSheet(const SheetValues& sheet, bool isNew);
    void showRecord(const QVariantMap& supplier);

    QString m_ghsSn;
    bool m_onStoredSheet = false;
};
