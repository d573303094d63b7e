#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "masterdata/ckgl_search.h"
#include "masterdata/ghsgl_jyfw.h"
#include "masterdata/ghsgl_search.h"
#include "masterdata/user_search.h"
#include "masterdata/user_sele.h"
#include "tests/support/testdb.h"

namespace {

class PartnerKeysTest : public AdminDbTest {};

int press(QDialog* dialog, Qt::Key key)
{
    dialog->setResult(-1);
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &event);
    return dialog->result();
}

}  // namespace

// F5 is the dialog's OK (the search is built from the typed name) and Esc its cancel.
TEST_F(PartnerKeysTest, SearchDialogsTakeF5AsOkAndEscAsCancel)
{
    TF_Ghsgl_Search supplier;
    TF_User_Search salesman;
    TF_Ckgl_Search warehouse;
    struct Case {
        QDialog* dialog;
        QLineEdit* name;
        std::function<const ListFilter&()> result;
    };
    const QList<Case> cases{
        {&supplier, supplier.tName, [&]() -> const ListFilter& { return supplier.result(); }},
        {&salesman, salesman.tName, [&]() -> const ListFilter& { return salesman.result(); }},
        {&warehouse, warehouse.tName, [&]() -> const ListFilter& { return warehouse.result(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog->objectName().toStdString());
        c.name->setText(QStringLiteral("华"));
        EXPECT_EQ(press(c.dialog, Qt::Key_F5), QDialog::Accepted);
        EXPECT_FALSE(c.result().isEmpty());
        EXPECT_EQ(press(c.dialog, Qt::Key_Escape), QDialog::Rejected);
        EXPECT_EQ(press(c.dialog, Qt::Key_A), -1);
    }
}

// A refused save from the F5 key tells why and leaves the dialog open with nothing written.
TEST_F(PartnerKeysTest, RefusedSaveByKeyKeepsTheDialogOpen)
{
    TF_User_Sele dlg;
    dlg.setAdd();
    dlg.FormActivate();
    const int before = getSqlValue(QStringLiteral("select count(*) from jxc_user"), {}).toInt();
    EXPECT_EQ(press(&dlg, Qt::Key_F5), -1);
    EXPECT_FALSE(prompt->texts().isEmpty());
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_user"), {}).toInt(), before);
}

// The business-scope picker has a grid and no other field: F5 and Enter on the list take the ticks.
TEST_F(PartnerKeysTest, ScopePickerConfirmsWithF5AndEnter)
{
    TF_Ghsgl_Jyfw picker;
    picker.FormActivate();
    EXPECT_EQ(picker.btnOk->text(), QStringLiteral("确定(F5)"));
    for (Qt::Key key : {Qt::Key_F5, Qt::Key_Return}) {
        picker.setTicked(QStringLiteral("1002"), true);
        picker.setResult(-1);
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(key == Qt::Key_F5 ? static_cast<QWidget*>(&picker) : picker.grid, &event);
        EXPECT_EQ(picker.result(), int(QDialog::Accepted)) << key;
        EXPECT_EQ(picker.codes(), QStringLiteral("1002")) << key;
    }
}
