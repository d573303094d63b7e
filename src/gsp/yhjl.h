#pragma once
#include <QList>

#include "core/doc/basketpicker.h"
#include "core/doc/lineeditor.h"
#include "gsp/gspui.h"
#include "gsp/registerlist.h"
#include "gsp/yhjlrules.h"
#include "platform/dialogkit.h"

class CurrencyEdit;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

// The result boxes of a maintenance member in screen order, the remark where it keeps one.
class MaintenanceBoxes {
public:
    void build(QWidget* parent, const MaintenanceMember& m, QGridLayout* into, int firstRow);
    void clear();
    void show(const MaintenanceEntry& e);
    QStringList results() const;
    QString remark() const;
    QList<QLineEdit*> boxes;
    QLineEdit* tbz = nullptr;
};

// The quantity of one staged batch (TF_Zyyhjl_Sele and its twins): the goods and the batch as the
// warehouse holds it, the quantity typed.
class MaintenanceQuantityDialog : public LineEditor, public GoodsCardLabels {
    Q_OBJECT
public:
    MaintenanceQuantityDialog(const MaintenanceMember& m, QWidget* parent = nullptr);
    void FormActivate() override;
    // "确定(F5)": staged, or refused and the dialog stays.
    bool btnOkClick();

    QLabel *lph, *lyxq, *lscrq, *lmjph;
    CurrencyEdit* tsl;
    QPushButton *btnOK, *btnExit;

private:
    const MaintenanceMember& m_m;
};

// The picker of a maintenance member (TF_Zyyhjl_Add …): batches of one warehouse staged with a
// quantity each, the date, staff and results typed once, "保存(F5)" writing a record per batch.
class MaintenancePicker : public BasketPicker {
    Q_OBJECT
public:
    MaintenancePicker(const MaintenanceMember& m, QWidget* parent = nullptr);

    void FormActivate() override;
    void buildLists() override;
    MaintenanceQuantityDialog* editor();
    QString warehouse() const;
    MaintenanceEntry entry() const;

    QComboBox *comCk, *comStaff;
    QDateEdit* tDate;
    MaintenanceBoxes results;

protected:
    LineEditor* lineEditor() override { return editor(); }
    void describeNewLine(HandOff& h) const override;
    QString pickRefusal(const QString& goods) override;
    bool quickAdd(const QString& goods) override;
    void openBasket() override;
    bool basketMayGo() override;
    int copyToPending(const QString&) override;
    QString copyToEntry(const QString& shown, const QString&, int* copied) override;

private:
    MaintenanceBatch currentBatch() const;
    const MaintenanceMember& m_m;
    MaintenanceQuantityDialog* m_editor = nullptr;
};

// The edit of one stored record (TF_Zyyhjl_Modi …): warehouse shown, date, staff, quantity, texts.
class MaintenanceEditDialog : public KeyedDialog {
    Q_OBJECT
public:
    MaintenanceEditDialog(const MaintenanceMember& m, QWidget* parent = nullptr);
    int id = 0;
    void FormActivate();
    bool btnSaveClick();

    QComboBox *comCk, *comStaff;
    QDateEdit* tDate;
    CurrencyEdit* tsl;
    MaintenanceBoxes results;
    QPushButton *btnSave, *btnExit;

private:
    const MaintenanceMember& m_m;
};

// The list of a maintenance member: TF_Zyyhjl, TF_Kcypyhjl, TF_Clypjcjl, TF_Ylqxyhjl.
class MaintenanceRegisterList : public GspRegisterList {
    Q_OBJECT
public:
    MaintenanceRegisterList(const MaintenanceMember& m, QWidget* parent = nullptr);
    MaintenancePicker* pickerWindow();
    MaintenanceEditDialog* editWindow();
    void btnAddClick() override;
    void btnModiClick() override;

private:
    const MaintenanceMember& m_m;
    MaintenancePicker* m_picker = nullptr;
    MaintenanceEditDialog* m_edit = nullptr;
};

QDialog* makeMaintenanceRegister(const MaintenanceMember& m, QWidget* parent);
