/*
 * Builds the program's dialogs one at a time and checks how they answer keys, which widgets they
 * hold and what their lists show. A table of named factories feeds a parameterised test, in which
 * F5 and Esc are sent to a dialog with the matching button first disabled and then enabled.
 * Further tests activate document windows with a stub in place of nested modal dialogs, compare
 * the widgets built with a table of expected parts, and page through a customer lookup filled with
 * test rows. The last one reads button captions in list windows. The dialogs are created inside
 * the test bodies, after the database fixture they rely on has been set up.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

#include "core/doc/docwindow.h"
#include "core/db/preparedsql.h"
#include "platform/dialogkit.h"
#include "purchase/cgjh.h"
#include "purchase/cgjh_add.h"
#include "purchase/cgjh_check.h"
#include "purchase/cgjh_sele.h"
#include "purchase/cgplan.h"
#include "purchase/cgplan_add.h"
#include "purchase/cgplan_sele.h"
#include "purchase/cgth.h"
#include "purchase/cgth_add.h"
#include "purchase/cgth_check.h"
#include "purchase/cgth_sele.h"
#include "sales/spxs.h"
#include "sales/spxs_add.h"
#include "sales/spxs_check.h"
#include "sales/spxs_sele.h"
#include "sales/xsth.h"
#include "sales/xsth_add.h"
#include "sales/xsth_check.h"
#include "sales/xsth_sele.h"
#include "stock/kcdb.h"
#include "stock/kcdb_add.h"
#include "stock/kcdb_sele.h"
#include "purchase/cgjs.h"
#include "gsp/bssp.h"
#include "gsp/bssp_add.h"
#include "gsp/bssp_sele.h"
#include "purchase/cgjs_add.h"
#include "purchase/cgjs_sele.h"
#include "purchase/thtzd.h"
#include "purchase/thtzd_add.h"
#include "purchase/thtzd_sele.h"
#include "purchase/jhys.h"
#include "purchase/jhys_add.h"
#include "purchase/jhys_sele.h"

#include "stock/bsby.h"
#include "stock/bsby_add.h"
#include "stock/bsby_cx.h"
#include "stock/bsby_sele.h"
#include "stock/cfkb_add.h"
#include "stock/cfkb_sele.h"
#include "stock/kcpd.h"
#include "stock/kcpd_add.h"
#include "stock/kcpd_sele.h"
#include "gsp/batchregister.h"
#include "gsp/blfydj.h"
#include "gsp/staffregister.h"
#include "gsp/yghmc.h"
#include "gsp/yhjl.h"

#include "stock/spck.h"
#include "stock/spck_add.h"
#include "stock/spck_sele.h"
#include "stock/kcbj.h"
#include "stock/kccx_hd.h"
#include "stock/kccx_jj.h"
#include "stock/spjjxg.h"
#include "tests/support/testdb.h"
#include "sales/spdd.h"
#include "sales/spdd_add.h"
#include "sales/spdd_sele.h"
#include "sales/spxs_add2.h"
#include "sales/spxs_sele2.h"
#include "gsp/bhgdj.h"
#include "gsp/bhgdj_add.h"
#include "gsp/bhgdj_sele.h"
#include "gsp/ypxhdj.h"
#include "gsp/ypxhdj_add.h"
#include "gsp/ypxhdj_sele.h"
#include "members/posxs_crk.h"
#include "admin/ztgl.h"
#include "finance/gdzc.h"
#include "masterdata/spxxgl.h"
#include "members/hygl.h"

// The keys of the kit's dialogs press their buttons: F5 the confirming one, Esc the one that
// leaves. A disabled button's key does nothing, as a click on it would.

namespace {

// Pairs a label with a factory instead of a finished dialog. GoogleTest collects the parameters
// before any fixture is set up, so a dialog made at that point would have neither the database nor
// the prompt of the fixture behind it.
struct KeyRow {
    // Kept as a bare pointer and not copied, so it has to point at a string literal or something
    // else that lives as long as the row.
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. Without
// it a failure would show the raw bytes of the struct instead of the dialog's label.
void PrintTo(const KeyRow& row, std::ostream* os) { *os << row.name; }

// Covers classes that derive from QDialog and can be built without arguments. A dialog that needs
// a register, a kind or another argument gets its lambda written out in the table.
template <class D>
KeyRow row(const char* name)
{
    return {name, [] { return std::unique_ptr<QDialog>(new D); }};
}

const std::vector<KeyRow>& keyRows()
{
    // Built on the first call and kept for the whole run. The labels become part of the test
    // names, so each must be unique and hold only letters, digits or underscores; a duplicate
    // stops the run when the tests are registered.
    static const std::vector<KeyRow> rows{
        row<TF_Cgjh>("Cgjh"),           row<TF_Cgth>("Cgth"),           row<TF_Spxs>("Spxs"),
        row<TF_Xsth>("Xsth"),           row<TF_Kcdb>("Kcdb"),           row<TF_Kcpd>("Kcpd"),
        row<TF_Cgjh_Check>("CgjhCheck"), row<TF_Cgth_Check>("CgthCheck"), row<TF_Spxs_Check>("SpxsCheck"),
        row<TF_Xsth_Check>("XsthCheck"), row<TF_Cgjh_Add>("CgjhAdd"),     row<TF_Cgth_Add>("CgthAdd"),
        row<TF_Spxs_Add>("SpxsAdd"),     row<TF_Xsth_Add>("XsthAdd"),     row<TF_Kcdb_Add>("KcdbAdd"),
        row<TF_Kcpd_Add>("KcpdAdd"),     row<TF_Cgjh_Sele>("CgjhSele"),   row<TF_Cgth_Sele>("CgthSele"),
        row<TF_Spxs_Sele>("SpxsSele"),   row<TF_Xsth_Sele>("XsthSele"),   row<TF_Kcdb_Sele>("KcdbSele"),
        row<TF_Kcpd_Sele>("KcpdSele"),
        row<TF_Jhys>("Jhys"),           row<TF_Jhys_Add>("JhysAdd"),    row<TF_Jhys_Sele>("JhysSele"),
        row<TF_Cgjs>("Cgjs"),           row<TF_Cgjs_Add>("CgjsAdd"),    row<TF_Cgjs_Sele>("CgjsSele"),

        row<TF_Bsby>("Bsby"),           row<TF_Bsby_Add>("BsbyAdd"),     row<TF_Bsby_Sele>("BsbySele"),

        row<TF_Cgplan>("Cgplan"),       row<TF_Cgd>("Cgd"),             row<TF_Cgplan_Add>("CgplanAdd"),
        row<TF_Cgd_Add>("CgdAdd"),       row<TF_Cgplan_Sele>("CgplanSele"), row<TF_Cgd_Sele>("CgdSele"),
        row<TF_Bsby_Cx>("BsbyCx"),

        row<TF_Yghmc_Sele>("YghmcSele"), row<TF_Blfydj_Sele>("BlfydjSele"),
        {"YgtjjlAdd", [] { return std::unique_ptr<QDialog>(new StaffEntryDialog(healthCheckRegister())); }},
        {"YgpxjlModi", [] { return std::unique_ptr<QDialog>(new StaffEditDialog(trainingRecordRegister())); }},
        {"YpzhjlAdd", [] { return std::unique_ptr<QDialog>(new BatchPicker(recallRegister())); }},
        {"ZyzdjlSele", [] { return std::unique_ptr<QDialog>(new BatchLineEditor(loadingRegister())); }},
        {"KcypyhjlAdd", [] { return std::unique_ptr<QDialog>(new MaintenancePicker(kcypyhjlMember())); }},
        {"KcypyhjlSele", [] { return std::unique_ptr<QDialog>(new MaintenanceQuantityDialog(kcypyhjlMember())); }},
        {"YlqxyhjlModi", [] { return std::unique_ptr<QDialog>(new MaintenanceEditDialog(ylqxyhjlMember())); }},

        {"Cgthtzd", [] { return std::unique_ptr<QDialog>(new TF_Thtzd(cgthtzdKind())); }},
        {"Xsthtzd", [] { return std::unique_ptr<QDialog>(new TF_Thtzd(xsthtzdKind())); }},
        {"CgthtzdAdd", [] { return std::unique_ptr<QDialog>(new TF_Thtzd_Add(cgthtzdKind())); }},
        {"XsthtzdAdd", [] { return std::unique_ptr<QDialog>(new TF_Thtzd_Add(xsthtzdKind())); }},
        {"CgthtzdSele", [] { return std::unique_ptr<QDialog>(new TF_Thtzd_Sele(cgthtzdKind())); }},
        {"XsthtzdSele", [] { return std::unique_ptr<QDialog>(new TF_Thtzd_Sele(xsthtzdKind())); }},

        row<TF_Cfkb_Add>("CfkbAdd"),     row<TF_Cfkb_Add2>("CfkbAdd2"),   row<TF_Cfkb_Sele>("CfkbSele"),
        row<TF_Cfkb_Sele2>("CfkbSele2"),

        row<TF_Spck>("Spck"),           row<TF_Spck_Add>("SpckAdd"),     row<TF_Spck_Sele>("SpckSele"),

        row<TF_Spdd>("Spdd"),           row<TF_Spdd_Add>("SpddAdd"),     row<TF_Spdd_Sele>("SpddSele"),
        row<TF_Spxs_Add2>("SpxsAdd2"),   row<TF_Spxs_Sele2>("SpxsSele2"),
        row<TF_Bhgdj>("Bhgdj"),         row<TF_Bhgdj_Add>("BhgdjAdd"),   row<TF_Bhgdj_Sele>("BhgdjSele"),
        row<TF_Ypxhdj>("Ypxhdj"),       row<TF_Ypxhdj_Add>("YpxhdjAdd"), row<TF_Ypxhdj_Sele>("YpxhdjSele"),

        row<TF_Bssp>("Bssp"),           row<TF_Bssp_Add>("BsspAdd"),     row<TF_Bssp_Sele>("BsspSele"),


        row<TF_Kccx_Js>("KccxJs"),       row<TF_Kccx_Tb>("KccxTb"),       row<TF_Kccx_Jj>("KccxJj"),
        row<TF_Kccx_Dphd>("KccxDphd"),   row<TF_Kcbj_Modi>("KcbjModi"),   row<TF_Spjjxg_Modi>("SpjjxgModi"),
        {"PosxsCrkAdd", [] { return std::unique_ptr<QDialog>(new members::TF_Posxs_Crk_Add(nullptr, QStringLiteral("r"))); }},
    };
    return rows;
}

class DialogKeysTest : public AdminDbTest, public ::testing::WithParamInterface<KeyRow> {};

// Finds the confirming and the leaving button by one of two routes, then runs the same key check
// on both. Document windows expose the buttons as members, while the other dialogs must be a
// KeyedDialog and hand them out through accessors. A new row in the table has to fit one of these
// two shapes.
TEST_P(DialogKeysTest, F5AndEscOnDisabledButtons)
{
    std::unique_ptr<QDialog> dialog = GetParam().make();
    QPushButton *ok = nullptr, *leave = nullptr;
    if (auto* w = dynamic_cast<DocWindow*>(dialog.get())) {
        // Answers any dialog the window would run through this hook with Rejected at once. A real
        // modal loop would wait for an operator and hang the test, so the stub goes in before
        // activation and before the first key.
        w->runModal = [](QDialog&) { return int(QDialog::Rejected); };
        // The test does not show the window, so it calls the activation step itself.
        w->FormActivate();
        ok = w->btnOK;
        leave = w->btnExit;
    } else {
        auto* keyed = dynamic_cast<KeyedDialog*>(dialog.get());
        // An ASSERT leaves the test body on failure, which keeps the two calls below from going
        // through a null pointer.
        ASSERT_NE(keyed, nullptr);
        ok = keyed->okButton();
        leave = keyed->cancelButton();
    }
    // Both routes meet here. The loop dereferences the two pointers, so a missing button has to
    // end the test now.
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(leave, nullptr);

    for (auto [key, button] : {std::pair{Qt::Key_F5, ok}, std::pair{Qt::Key_Escape, leave}}) {
        SCOPED_TRACE(key == Qt::Key_F5 ? "F5" : "Esc");
        // The spies are created anew for each key, so the click counted for F5 does not carry over
        // into the round for Esc.
        QSignalSpy pressed(button, &QPushButton::clicked);
        QSignalSpy closed(dialog.get(), &QDialog::finished);
        // Drops messages left by activation or by the previous key, so that the empty list
        // expected below speaks for this key press alone.
        prompt->clear();
        button->setEnabled(false);
        // The key goes to the dialog and not to the button, so the click can come only from the
        // dialog's own handling of keys.
        QTest::keyClick(dialog.get(), key);
        EXPECT_EQ(pressed.count(), 0);
        EXPECT_EQ(closed.count(), 0);
        EXPECT_EQ(prompt->texts(), QStringList());

        button->setEnabled(true);
        QTest::keyClick(dialog.get(), key);
        // The spy has been counting since before the disabled press, so 1 means none from that
        // press and exactly one from this. A key handled twice would give 2. Whether the dialog
        // then closes or shows a message is left open, as that differs between dialogs.
        EXPECT_EQ(pressed.count(), 1);
    }
}

// Uses the row's label as the last part of the test name, as in
// Dialogs/DialogKeysTest.F5AndEscOnDisabledButtons/Cgjh. Without the name function the tests would
// be numbered by position, and inserting a row would rename those after it.
INSTANTIATE_TEST_SUITE_P(Dialogs, DialogKeysTest, ::testing::ValuesIn(keyRows()),
                         [](const ::testing::TestParamInfo<KeyRow>& info) { return std::string(info.param.name); });

class DocPartsTest : public AdminDbTest {};

// The entry tab builds the parts a kind has and no others: what it lacks stays null.
TEST_F(DocPartsTest, EntryTabBuildsOnlyTheKindsParts)
{
    // One row of expectations, filled by position. The order of the flags is therefore part of
    // every row below, and a new flag belongs at the end with a default, or all rows shift.
    struct Parts {
        const char* name;
        std::function<std::unique_ptr<DocWindow>()> make;
        bool partner, settlement, source, money, freight, barcode, secondWarehouse;
        // These defaults let a row stop early. Cgjs, for example, gives eight flags: partner and
        // barcode are true, the eighth sets handler to false, and note and pendingFilter stay
        // true.
        bool handler = true, note = true, pendingFilter = true;
    };
    const Parts rows[] = {
        {"Cgjh", [] { return std::unique_ptr<DocWindow>(new TF_Cgjh); }, true, true, true, true, true, true, false},
        {"Cgth", [] { return std::unique_ptr<DocWindow>(new TF_Cgth); }, true, false, false, true, false, false, false},
        {"Spxs", [] { return std::unique_ptr<DocWindow>(new TF_Spxs); }, true, true, true, true, true, true, false},
        {"Xsth", [] { return std::unique_ptr<DocWindow>(new TF_Xsth); }, true, false, false, true, false, false, false},
        {"Kcdb", [] { return std::unique_ptr<DocWindow>(new TF_Kcdb); }, false, false, false, false, false, false, true},
        {"Kcpd", [] { return std::unique_ptr<DocWindow>(new TF_Kcpd); }, false, false, false, false, false, false, false},
        {"Jhys", [] { return std::unique_ptr<DocWindow>(new TF_Jhys); }, true, false, false, false, false, false, false, false, false, false},
        {"Cgjs", [] { return std::unique_ptr<DocWindow>(new TF_Cgjs); }, true, false, false, false, false, true, false, false},

        {"Bsby", [] { return std::unique_ptr<DocWindow>(new TF_Bsby); }, false, false, false, false, false, false, false},
        {"Cgthtzd", [] { return std::unique_ptr<DocWindow>(new TF_Thtzd(cgthtzdKind())); }, true, false, false, false, false, false, false,
         false, false},

        {"Spck", [] { return std::unique_ptr<DocWindow>(new TF_Spck); }, true, false, false, false, false, true, false, true, true, false},
        {"Bhgdj", [] { return std::unique_ptr<DocWindow>(new TF_Bhgdj); }, true, false, false, false, false, false, true, false, false,
         false},
        {"Ypxhdj", [] { return std::unique_ptr<DocWindow>(new TF_Ypxhdj); }, false, false, false, false, false, false, false, false,
         false},
    };
    for (const Parts& p : rows) {
        SCOPED_TRACE(p.name);
        std::unique_ptr<DocWindow> w = p.make();
        // Set before activation and the save attempt, either of which could otherwise stop in a
        // modal dialog.
        w->runModal = [](QDialog&) { return int(QDialog::Rejected); };
        // Activation and a refused save run over the parts there are.
        w->FormActivate();
        EXPECT_FALSE(w->btnOKClick());
        // Takes const void* so that one lambda serves pointers to widgets of different classes.
        const auto built = [](const void* widget) { return widget != nullptr; };
        // A group counts as built only when all its widgets exist, so a kind that has the part
        // must have the complete set.
        EXPECT_EQ(built(w->tpartner) && built(w->btnSelePartner) && built(w->panelPartner), p.partner);
        EXPECT_EQ(built(w->comJsfs), p.settlement);
        EXPECT_EQ(built(w->tdjh2), p.source);
        EXPECT_EQ(built(w->tyfje) && built(w->tsfje) && built(w->comYhzh) && built(w->tfpno) && built(w->tfpje), p.money);
        EXPECT_EQ(built(w->tyf) && built(w->tbzf) && built(w->chkWf), p.freight);
        EXPECT_EQ(built(w->ttm) && built(w->panelTm), p.barcode);
        EXPECT_EQ(built(w->comCk2), p.secondWarehouse);
        // The filter on the pending tab needs both flags. Kcdb leaves pendingFilter at true but
        // has no partner, so null is expected; Spck has a partner but turns the filter off, so
        // null is expected there too.
        EXPECT_EQ(w->pendingTab->panelPartner2 != nullptr, p.partner && p.pendingFilter);
        EXPECT_EQ(built(w->comUser) && built(w->btnUser), p.handler);
        EXPECT_EQ(built(w->tnote) && built(w->btnNote), p.note);
        // These widgets are expected in every kind and have no flag. The casts give the braced
        // list a single element type, which the range loop needs.
        for (const void* always : {(const void*)w->lsn, (const void*)w->dateDoc, (const void*)w->comCk, (const void*)w->gridLines,
                                   (const void*)w->btnOK})
            EXPECT_NE(always, nullptr);
    }
}

// The customer lookup holds a page of a long list, narrows as the operator types, and its rows
// are read where the list stands.
TEST_F(DocPartsTest, PartnerLookupReadsOnlyThePagesInSight)
{
    PreparedSql customer(QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_tele, kt_sn, kh_lwje, kh_forbid, kh_default, kh_pl) "
                                        "values (?, ?, ?, '', '1000', 0, ?, 0, 0)"));
    // Runs from 300001 at i = 0 to 300350 at i = 349. Only the last is marked forbidden, which
    // leaves 349 customers to offer.
    for (int i = 0; i < 350; ++i) {
        const QString sn = QString::number(300001 + i);
        customer.exec({sn, QStringLiteral("客户") + sn, QStringLiteral("KH") + sn, i == 349 ? 1 : 0});
    }
    TF_Spxs w;
    w.runModal = [](QDialog&) { return int(QDialog::Rejected); };
    w.FormActivate();
    w.showPartnerLookup({});
    PartnerLookupPanel* panel = w.panelPartner;
    // 349 usable and the built-in one; the forbidden one is not offered.
    EXPECT_EQ(panel->rowCount(), 350);
    // Checked before any row text is read, since reading a distant row may load further pages. The
    // full count of 350 must be known without fetching that many rows.
    EXPECT_LE(panel->model().loadedRowCount(), PagedQueryModel::kPageSize);
    EXPECT_EQ(panel->text(0, 0), QStringLiteral("普通客户"));
    // The built-in customer takes row 0, so row n holds customer 300000 + n, and row 300 is
    // 300300. That row lies well down the list, so this also shows that a jump far ahead gives the
    // right text.
    EXPECT_EQ(panel->text(300, 0), QStringLiteral("客户300300"));

    panel->search->setText(QStringLiteral("kh30012"));
    // Called directly, so the result does not depend on whether or when a change of the search
    // field triggers the filter.
    panel->filter(panel->search->text());
    EXPECT_EQ(panel->rowCount(), 10);  // 300120 .. 300129, by mnemonic in any case
    EXPECT_EQ(panel->text(9, 0), QStringLiteral("客户300129"));
    panel->filter(QStringLiteral("客户300350"));  // the forbidden one
    EXPECT_EQ(panel->rowCount(), 0);
}

// The list windows answer the document windows' keys: F8 adds, as the caption of their add
// button says, and Esc leaves.
class ListKeysTest : public AdminDbTest {};

// Looks at captions only and sends no key. In each list window exactly one button must both
// contain the word for adding and end in (F8).
TEST_F(ListKeysTest, ListWindowsAddWithF8)
{
    const std::vector<KeyRow> lists{
        row<TF_Spxxgl>("Spxxgl"), row<TF_Hygl>("Hygl"), row<TF_Blfydj>("Blfydj"), row<TF_Yghmc>("Yghmc"),
        {"Kcypyhjl", [] { return std::unique_ptr<QDialog>(new MaintenanceRegisterList(kcypyhjlMember())); }},
        row<TF_Ztgl>("Ztgl"), row<TF_Gdzc>("Gdzc"),
    };
    for (const KeyRow& r : lists) {
        SCOPED_TRACE(r.name);
        std::unique_ptr<QDialog> list = r.make();
        int adds = 0;
        // The search goes through all levels of children, so a button inside a nested panel or
        // toolbar is found as well.
        for (QPushButton* b : list->findChildren<QPushButton*>())
            if (b->text().contains(QStringLiteral("增加")))
                adds += b->text().endsWith(QStringLiteral("(F8)")) ? 1 : 0;
        // Zero means that no add button names the key, and two would leave it unclear which one F8
        // belongs to. Add buttons without the suffix are not counted.
        EXPECT_EQ(adds, 1);
    }
}

}  // namespace
