/*
 * Checks that approvals granted or withdrawn on the first-business sheets take effect in
 * purchasing. Each test keeps one receipt window open, changes an approval through the sheet list
 * windows, and then looks again at what the lookup, the goods picker, the scanner and the save
 * accept. The sheet dialogs are driven by a runModal hook that makes the choices and presses OK in
 * place of a user, so the hook must be set before the add or modify click.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "gsp/ghssp.h"
#include "gsp/ghssp_sele.h"
#include "gsp/spxxsp.h"
#include "gsp/spxxsp_sele.h"
#include "masterdata/ghsgl.h"
#include "masterdata/ghsgl_sele.h"
#include "masterdata/partnerrules.h"
#include "purchase/purchaserules.h"
#include "tests/purchase/purchasefixture.h"

// What purchasing may buy, and from whom, as the first-business approvals decide it.

namespace {

class PurchaseGateTest : public PurchaseTest {
protected:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        // A new install: even the built-in supplier has no approval.
        execSql(QStringLiteral("update jxc_ghsxx set ghs_chk=0"));
    }

    // An empty key asks for all suppliers on offer; the names are in column 0 of the panel.
    QStringList lookup(TF_Cgjh& w)
    {
        w.showPartnerLookup({});
        QStringList names;
        for (int r = 0; r < w.panelPartner->rowCount(); ++r)
            names << w.panelPartner->text(r, 0);
        return names;
    }
    // isHidden reports the label's own state, whereas isVisible would also be false whenever a
    // parent window is not shown. A missing label counts as not shown.
    static bool emptyLineShown(TF_Cgjh& w)
    {
        auto* line = w.panelPartner->findChild<QLabel*>(QStringLiteral("lblEmpty"));
        return line && !line->isHidden();
    }
    // Returns the goods numbers the purchase picker offers when no search text is given.
    static QStringList picker()
    {
        const PickerQuery q = pickerGoodsQuery(false, false, {}, {}, QString(), {});
        QSqlQuery& s = openSelect(q.sql, q.params);
        QStringList out;
        while (s.next())
            out << sqlText(s.value(0));
        s.finish();
        return out;
    }
};

TEST_F(PurchaseGateTest, ASupplierIsOfferedChosenAndSavedOnlyAfterItsSheetIsApproved)
{
    TF_Ghsgl suppliers;
    TF_Ghsgl_Sele* add = suppliers.seleDialog();
    add->setAdd();
    add->FormActivate();
    add->tName->setText(QStringLiteral("华东医药"));
    ASSERT_TRUE(add->btnOkClick());
    const QString sn = add->savedSn();

    TF_Cgjh& w = open();
    // The proposed default stays usable; nothing can be chosen, and the panel says why.
    EXPECT_EQ(w.tpartner->text(), QStringLiteral("普通供货商"));
    EXPECT_TRUE(lookup(w).isEmpty());
    EXPECT_TRUE(emptyLineShown(w));
    EXPECT_EQ(w.panelPartner->findChild<QLabel*>(QStringLiteral("lblEmpty"))->text(),
              QStringLiteral("没有可选的供货商：只有通过首营审批（GSP管理→首营企业审批表）且未禁用的供货商才能用于采购。"));
    // Typing the unapproved supplier's name does not name it on the receipt.
    EXPECT_EQ(resolveSupplier(QStringLiteral("华东医药"), {}), QString());
    // The same kind of unapproved supplier does resolve when its number comes along, which keeps
    // the proposed default usable.
    EXPECT_EQ(resolveSupplier(QStringLiteral("普通供货商"), QStringLiteral("100001")), QStringLiteral("100001"));
    // Gives the receipt a line, so that the refusal below is about the supplier and not about an
    // empty receipt.
    scan(QStringLiteral("6901001"));
    w.tpartner->setText(QStringLiteral("华东医药"));
    EXPECT_FALSE(w.btnOKClick());
    EXPECT_EQ(prompt->last()->text, QStringLiteral("请选择供货商！"));

    // Approved on its sheet from the list window.
    TF_Ghssp sheets;
    // The cast relies on this list opening no other dialog than its sheet. HDYY is the mnemonic of
    // the new supplier, and the return value tells the list whether the sheet was saved.
    sheets.runModal = [](QDialog& d) {
        auto& s = static_cast<TF_Ghssp_Sele&>(d);
        s.showSupplierPanel();
        s.tkey->setText(QStringLiteral("HDYY"));
        s.filterSuppliers(s.tkey->text());
        s.btnGhsOKClick();
        return s.btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    sheets.FormActivate();
    sheets.btnAddClick();
    ASSERT_EQ(sheets.rowCount(), 1);
    EXPECT_EQ(sheets.currentText(QStringLiteral("ghs_sn")), sn);

    // The receipt window has been open all along, so the lookup must query afresh each time it is
    // shown.
    EXPECT_EQ(lookup(w), QStringList{QStringLiteral("华东医药")});
    EXPECT_FALSE(emptyLineShown(w));
    ASSERT_TRUE(w.choosePartner());
    ASSERT_TRUE(w.btnOKClick());
    EXPECT_EQ(getSqlValue(QStringLiteral("select ghs_sn from jxc_jhd")), sn);

    // Disabled, it is gone again, and so is its typed name.
    setSupplierForbid(sn, true);
    EXPECT_TRUE(lookup(w).isEmpty());
    // Unlike the unapproved default, a disabled supplier does not resolve even with its own
    // number.
    EXPECT_EQ(resolveSupplier(QStringLiteral("华东医药"), sn), QString());
}

TEST_F(PurchaseGateTest, ControlledGoodsEnterThePickerAndTheScannerOnlyWhileApproved)
{
    // Only this goods becomes controlled; 10000001 is uncontrolled and stays on offer throughout
    // without approval.
    execSql(QStringLiteral("update jxc_goods set g_sykz=1 where g_sn='10000002'"));
    EXPECT_EQ(picker(), QStringList{QStringLiteral("10000001")});
    TF_Cgjh& w = open();
    scan(QStringLiteral("6901002"));
    EXPECT_EQ(prompt->last()->text, QStringLiteral("商品“板蓝根颗粒”是首营品种，尚未通过首营审批，不能采购！\r\n\r\n"
                                                   "请先在“GSP管理→首营品种审批表”中审批该商品。"));
    EXPECT_EQ(w.lineCount(), 0);

    TF_Spxxsp sheets;
    // Captured by reference, so changing it later alters what the hook does on the next opening.
    bool untick = false;
    sheets.runModal = [&](QDialog& d) {
        auto& s = static_cast<TF_Spxxsp_Sele&>(d);
        // No goods number means a new sheet, where the goods must first be picked. On a modify it
        // is already loaded.
        if (s.goodsSn().isEmpty()) {
            s.showGoodsPanel();
            s.btnSpOKClick();
        }
        if (untick)
            s.ticks.value(QStringLiteral("gs_zlchk"))->setChecked(false);
        return s.btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    sheets.FormActivate();
    sheets.btnAddClick();
    ASSERT_EQ(sheets.rowCount(), 1);
    EXPECT_EQ(picker(), (QStringList{QStringLiteral("10000001"), QStringLiteral("10000002")}));
    scan(QStringLiteral("6901002"));
    EXPECT_EQ(w.lineCount(), 1);

    untick = true;
    // Saving without the quality tick withdraws the approval, which takes the goods out of the
    // picker again.
    sheets.btnModiClick();
    EXPECT_EQ(getSqlValue(QStringLiteral("select gs_zlchk from jxc_goodssp")), QStringLiteral("0"));
    EXPECT_EQ(picker(), QStringList{QStringLiteral("10000001")});
    prompt->clear();
    scan(QStringLiteral("6901002"));
    EXPECT_EQ(prompt->texts().size(), 1);
    // The refused scan adds nothing, and the line entered while the goods was approved remains.
    EXPECT_EQ(w.lineCount(), 1);
}

}  // namespace
