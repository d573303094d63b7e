/*
 * Checks the master data of warehouses, suppliers, customers, customer types, salesmen and
 * regions, driving both the plain save and delete functions and the dialogs and list windows over
 * them. A typical test saves through one of these routes, then reads the tables back with raw SQL,
 * so the stored form is compared rather than what a dialog shows. Expected codes and counts rest
 * on the starting rows: two warehouses, three regions, and one supplier, customer and salesman
 * each. Prompts go to a shared recorder: a test sets its answers before the click and reads its
 * entries afterwards.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <iostream>

#include "apps/pharvel/mainform.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "core/ui/windowregistry.h"
#include "masterdata/ckgl.h"
#include "masterdata/ckgl_modi.h"
#include "masterdata/ckgl_search.h"
#include "masterdata/ghsgl.h"
#include "masterdata/ghsgl_jyfw.h"
#include "masterdata/ghsgl_search.h"
#include "masterdata/ghsgl_sele.h"
#include "masterdata/khgl.h"
#include "masterdata/khgl_modi.h"
#include "masterdata/khtype.h"
#include "masterdata/masterdata.h"
#include "masterdata/partnerrules.h"
#include "masterdata/user.h"
#include "masterdata/user_search.h"
#include "masterdata/user_sele.h"
#include "masterdata/zone.h"
#include "platform/report/report.h"
#include "tests/support/testdb.h"

namespace {

// Queries are written as narrow literals holding Chinese text, hence fromUtf8. Qt treats a null
// and an empty QString as equal, so comparing the result with QString() means "no text" and does
// not tell the two apart.
QString value(const char* sql, const QVariantList& params = {})
{
    return getSqlValue(QString::fromUtf8(sql), params);
}

// The query has to yield one number in its first column: toInt turns empty or non-numeric text
// into 0.
int count(const char* sql, const QVariantList& params = {})
{
    return getSqlValue(QString::fromUtf8(sql), params).toInt();
}

// The add helpers save through the real functions and return the code that was assigned. They
// check with EXPECT because the ASSERT macros of GoogleTest return without a value and cannot be
// used in a function that returns one. The two row helpers insert directly, so a test can place
// history under a chosen partner without creating documents.
class PartnersTest : public AdminDbTest {
protected:
    // Binds the admin user as operator, because saveWarehouse refuses a warehouse with no
    // operator. Names and codes are parallel lists, so an operator added to one needs its entry in
    // the other.
    QString addWarehouse(const QString& name, bool isDefault = false, bool isPos = false)
    {
        WarehouseInput in;
        in.name = name;
        in.isDefault = isDefault;
        in.isPos = isPos;
        in.operatorNames = {QStringLiteral("admin")};
        in.operatorSns = {QStringLiteral("100001")};
        QString sn;
        EXPECT_EQ(saveWarehouse(in, {}, &sn), QString());
        return sn;
    }
    // The supplier belongs to salesman 1001, the one present from the start, so it never depends
    // on a salesman the test must add first.
    QString addSupplier(const QString& name)
    {
        SupplierInput in;
        in.name = name;
        in.uSn = QStringLiteral("1001");
        QString sn;
        EXPECT_EQ(saveSupplier(in, {}, &sn), QString());
        return sn;
    }
    // An empty ktSn is passed on as it is, and the save then picks type 1000; pass a code such as
    // 1002 to get another type.
    QString addCustomer(const QString& name, const QString& ktSn = {})
    {
        CustomerInput in;
        in.name = name;
        in.ktSn = ktSn;
        QString sn;
        EXPECT_EQ(saveCustomer(in, {}, &sn), QString());
        return sn;
    }
    // Department and the second code both take 1001. Salesman codes have four digits and start
    // from 1001, so the first salesman added in a test gets 1002.
    QString addSalesman(const QString& name)
    {
        SalesmanInput in;
        in.name = name;
        in.sex = QStringLiteral("男");
        in.deSn = in.fdSn = QStringLiteral("1001");
        QString sn;
        EXPECT_EQ(saveSalesman(in, {}, &sn), QString());
        return sn;
    }
    // Suppliers and customers share the ghs_sn and ghs_name columns here, and only gl_flag tells
    // whose row it is: the tests use "cj" for a supplier and "xs" for a customer. The flag must be
    // plain ASCII because it is read as Latin-1.
    void ledgerRow(const char* flag, const QString& partnerSn, const QString& partnerName, const QString& ckSn = QStringLiteral("100001"),
                   const QString& ckName = QStringLiteral("主仓库"), const QString& djh = QStringLiteral("CJ24010110001"))
    {
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, ck_name, ghs_sn, ghs_name) "
                               "values (?, ?, '2024-01-01', '00000000', ?, ?, ?, ?)"),
                {QLatin1String(flag), djh, ckSn, ckName, partnerSn, partnerName});
    }
    // The cash journal row carries the warehouse by name only, with no code column filled. The
    // document number is therefore the one link back to a goods ledger row, and kind (xj_dlx) is
    // what separates supplier rows from customer rows. The kind is Chinese text, so it is decoded
    // as UTF-8, unlike the flag above.
    void journalRow(const char* kind, const QString& partnerSn, const QString& partnerName, const QString& ckName = QString(),
                    const QString& djh = QString())
    {
        execSql(QStringLiteral("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_chk, ghs_sn, ghs_name, ck_name, xj_kmmc) "
                               "values ('2024-01-01', ?, ?, 0, '1', ?, ?, ?, '现金')"),
                {djh, QString::fromUtf8(kind), partnerSn, partnerName, ckName});
    }
};

// ---- Codes and first rows ----

TEST_F(PartnersTest, NewRecordsTakeTheNextCodes)
{
    // The dialog comes from the list window, and FormActivate has to run on each before its fields
    // are used, as nothing here is shown on screen to trigger it.
    TF_Ckgl list;
    list.FormActivate();
    TF_Ckgl_Add* add = list.addDialog();
    add->FormActivate();
    // The blanks around the name are there to prove trimming: the stored name is the bare two
    // characters and the mnemonic FK is built from them.
    add->tName->setText(QStringLiteral("  分库  "));
    add->tickOperator(QStringLiteral("admin"), true);
    ASSERT_TRUE(add->btnSaveClick()) << prompt->texts().join(QLatin1Char('|')).toStdString();
    // Codes 100001 and 100002 are taken by the two starting warehouses, so the next one is 100003.
    EXPECT_EQ(add->savedSn(), QStringLiteral("100003"));
    EXPECT_EQ(value("select ck_name from jxc_ckxx where ck_sn='100003'"), QStringLiteral("分库"));
    EXPECT_EQ(value("select ck_jm from jxc_ckxx where ck_sn='100003'"), QStringLiteral("FK"));
    // Operator names and codes are stored as lists in which each entry is followed by a comma, the
    // last one included; a single operator therefore reads "admin," and "100001,".
    EXPECT_EQ(value("select ck_aname from jxc_ckxx where ck_sn='100003'"), QStringLiteral("admin,"));
    EXPECT_EQ(value("select ck_asn from jxc_ckxx where ck_sn='100003'"), QStringLiteral("100001,"));
    // The month row of the new warehouse, with zeros, and only that one.
    const QString month = QDate::currentDate().toString(QStringLiteral("yyyy-MM"));
    EXPECT_EQ(count("select count(*) from jxc_kcjs where ck_sn='100003' and js_rq=? and js_sl=0 and js_zje=0 and js_xsje=0", {month}), 1);
    // The table starts empty in this test, so a total of one proves that the save wrote no month
    // rows for the two older warehouses.
    EXPECT_EQ(count("select count(*) from jxc_kcjs"), 1);

    // Each kind of record counts in its own table: salesmen go on from 1001, while supplier and
    // customer both reach 100002 independently. Other tests rely on that shared number.
    EXPECT_EQ(addSalesman(QStringLiteral("王五")), QStringLiteral("1002"));
    EXPECT_EQ(addSalesman(QStringLiteral("赵六")), QStringLiteral("1003"));
    EXPECT_EQ(addSupplier(QStringLiteral("华东医药")), QStringLiteral("100002"));
    EXPECT_EQ(addCustomer(QStringLiteral("仁和药房")), QStringLiteral("100002"));
    // Without a chosen type a customer is retail, under the type's current name.
    EXPECT_EQ(value("select kt_sn from jxc_khxx where kh_sn='100002'"), QStringLiteral("1000"));
    EXPECT_EQ(value("select kt_name from jxc_khxx where kh_sn='100002'"), QStringLiteral("零售客户"));
}

// The save functions return the refusal text, or an empty string on success. Each input lacks just
// the field under test where more than one is required, so the text shows which check answered.
TEST_F(PartnersTest, RefusedSavesWriteNothing)
{
    WarehouseInput noName;
    noName.operatorNames = {QStringLiteral("admin")};
    EXPECT_EQ(saveWarehouse(noName), QStringLiteral("仓库名称必须填写！"));
    WarehouseInput noOperator;
    noOperator.name = QStringLiteral("分库");
    EXPECT_EQ(saveWarehouse(noOperator), QStringLiteral("必须选择操作员！"));
    EXPECT_EQ(count("select count(*) from jxc_ckxx"), 2);

    EXPECT_EQ(saveSupplier({}), QStringLiteral("供货商名称必须填写！"));
    EXPECT_EQ(saveCustomer({}), QStringLiteral("客户名称必须填写！"));
    EXPECT_EQ(saveSalesman({}), QStringLiteral("员工姓名必须填写！"));
    // Three blanks count as no name, so the check works on the trimmed text.
    EXPECT_EQ(saveZone(QStringLiteral("   "), false), QStringLiteral("地区名称必须填写！"));
    EXPECT_EQ(renameCustomerType(QStringLiteral("1001"), QString()), QStringLiteral("级别名称必须填写！"));
    // These totals equal the starting rows, which shows that a refusal comes before any insert and
    // leaves no half-written record.
    EXPECT_EQ(count("select count(*) from jxc_ghsxx"), 1);
    EXPECT_EQ(count("select count(*) from jxc_khxx"), 1);
    EXPECT_EQ(count("select count(*) from jxc_user"), 1);
    EXPECT_EQ(count("select count(*) from jxc_zone"), 3);

    // The window shows the refusal and stays open with its input.
    TF_Ckgl_Add add;
    // No operator is ticked after opening, so filling in the name alone is enough to reach the
    // operator check.
    add.FormActivate();
    add.tName->setText(QStringLiteral("分库"));
    EXPECT_FALSE(add.btnSaveClick());
    ASSERT_NE(prompt->last(), nullptr);
    EXPECT_EQ(prompt->last()->title, QStringLiteral("系统提示"));
    EXPECT_EQ(prompt->last()->text, QStringLiteral("必须选择操作员！"));
    EXPECT_EQ(add.tName->text(), QStringLiteral("分库"));
}

// ---- Names: duplicates compare the stored forms ----

TEST_F(PartnersTest, DuplicateChecksCompareTheSanitisedNames)
{
    // The ASCII comma and apostrophe are replaced by their full-width comma and curly quote before
    // storing. A duplicate check on the typed text would compare "康泰,医药's" with "康泰，医药‘s" and find
    // nothing, so the input must be converted first.
    const QString sn = addSupplier(QStringLiteral("康泰,医药's"));
    EXPECT_EQ(value("select ghs_name from jxc_ghsxx where ghs_sn=?", {sn}), QStringLiteral("康泰，医药‘s"));

    SupplierInput again;
    again.name = QStringLiteral(" 康泰,医药's ");
    EXPECT_EQ(saveSupplier(again), QStringLiteral("供货商已经存在！"));
    SupplierInput other;
    // With a code as second argument the save is a modification, and a clash with another row
    // gives a different text from the one for a new record. The name used here is that of the
    // starting supplier.
    other.name = QStringLiteral("普通供货商");
    EXPECT_EQ(saveSupplier(other, sn), QStringLiteral("供货商名称不能重复！"));
    // Saving a supplier under its own name is no duplicate.
    SupplierInput same;
    same.name = QStringLiteral("康泰,医药's");
    EXPECT_EQ(saveSupplier(same, sn), QString());

    addCustomer(QStringLiteral("A.B药店"));
    CustomerInput customer;
    customer.name = QStringLiteral("A.B药店");
    EXPECT_EQ(saveCustomer(customer), QStringLiteral("客户已经存在！"));

    // The comma makes the stored name differ from the typed one, so the second save is refused
    // only if the check compares converted names. For salesmen too, adding and modifying have
    // separate texts.
    const QString wang = addSalesman(QStringLiteral("王,五"));
    SalesmanInput salesman;
    salesman.name = QStringLiteral("王,五");
    EXPECT_EQ(saveSalesman(salesman), QStringLiteral("员工姓名不能重复！"));
    salesman.name = QStringLiteral("默认员工");
    EXPECT_EQ(saveSalesman(salesman, wang), QStringLiteral("员工姓名已存在，请重新输入！"));
}

// ---- Default flags ----

TEST_F(PartnersTest, DefaultFlagsStayUnique)
{
    // Both flags are requested on a new warehouse. One flagged row each, and both on this
    // warehouse, means the save cleared the flag on any other row before or after setting it here.
    const QString ck = addWarehouse(QStringLiteral("分库"), true, true);
    EXPECT_EQ(count("select count(*) from jxc_ckxx where ck_default<>0"), 1);
    EXPECT_EQ(count("select count(*) from jxc_ckxx where ck_pos<>0"), 1);
    EXPECT_EQ(value("select ck_sn from jxc_ckxx where ck_default<>0 and ck_pos<>0"), ck);
    addWarehouse(QStringLiteral("二库"));  // unticked: the others keep their flags
    EXPECT_EQ(value("select ck_sn from jxc_ckxx where ck_default<>0"), ck);

    // The supplier is first saved without the flag and then modified with it, so this covers the
    // default moving on an update; the customer below covers it on an insert.
    const QString ghs = addSupplier(QStringLiteral("甲供货商"));
    SupplierInput in;
    in.name = QStringLiteral("甲供货商");
    in.isDefault = true;
    ASSERT_EQ(saveSupplier(in, ghs), QString());
    EXPECT_EQ(value("select ghs_sn from jxc_ghsxx where ghs_default<>0"), ghs);
    EXPECT_EQ(count("select count(*) from jxc_ghsxx where ghs_default<>0"), 1);
    // A save refused by the name check moves no default.
    in.name = QStringLiteral("甲供货商");
    // The input still carries isDefault and has no code, so this is an add that would take the
    // default if the flags were changed ahead of the name check.
    EXPECT_EQ(saveSupplier(in), QStringLiteral("供货商已经存在！"));
    EXPECT_EQ(value("select ghs_sn from jxc_ghsxx where ghs_default<>0"), ghs);

    CustomerInput kh;
    kh.name = QStringLiteral("乙客户");
    kh.isDefault = true;
    QString khSn;
    ASSERT_EQ(saveCustomer(kh, {}, &khSn), QString());
    EXPECT_EQ(value("select kh_sn from jxc_khxx where kh_default<>0"), khSn);
    EXPECT_EQ(count("select count(*) from jxc_khxx where kh_default<>0"), 1);

    // Both regions ask to be the default in turn; the later save wins and the earlier one loses
    // its flag.
    ASSERT_EQ(saveZone(QStringLiteral("华北"), true), QString());
    ASSERT_EQ(saveZone(QStringLiteral("华南"), true), QString());
    EXPECT_EQ(value("select z_name from jxc_zone where z_default<>0"), QStringLiteral("华南"));
    EXPECT_EQ(count("select count(*) from jxc_zone where z_default<>0"), 1);
}

// ---- Delete guards ----

TEST_F(PartnersTest, BuiltInRowsCannotBeDeleted)
{
    // Pairs the question "may this be deleted" with the delete itself. Both must give the same
    // text, because a delete called directly, without asking first, has to be guarded as well.
    struct Case {
        QString (*refusal)(const QString&);
        QString (*remove)(const QString&);
        const char* sn;
        const char* text;
    };
    const Case cases[] = {
        {warehouseDeleteRefusal, deleteWarehouse, "100001", "该该仓库为系统内置仓库，不能删除！"},
        {warehouseDeleteRefusal, deleteWarehouse, "100002", "该该仓库为系统内置仓库，不能删除！"},
        {supplierDeleteRefusal, deleteSupplier, "100001", "系统内置供货商，不能删除！"},
        {customerDeleteRefusal, deleteCustomer, "100001", "该客户为系统内置客户，不能删除！"},
        {salesmanDeleteRefusal, deleteSalesman, "1001", "系统内置员工，不能删除！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.refusal(QLatin1String(c.sn)), QString::fromUtf8(c.text));
        EXPECT_EQ(c.remove(QLatin1String(c.sn)), QString::fromUtf8(c.text));
    }
    // The totals are read after all the delete calls, so a delete that returned the text but still
    // removed its row would show up here.
    EXPECT_EQ(count("select count(*) from jxc_ckxx"), 2);
    EXPECT_EQ(count("select count(*) from jxc_ghsxx"), 1);
    EXPECT_EQ(count("select count(*) from jxc_khxx"), 1);
    EXPECT_EQ(count("select count(*) from jxc_user"), 1);
}

// Runs one scenario per row: reset, add one partner of each kind, insert a single business row,
// try the delete, and check both the answer and whether the partner is still there. Keeping one
// business row at a time proves that each table is enough to block the delete on its own.
TEST_F(PartnersTest, EachDeleteGuardRefusesWithTheBusinessText)
{
    const QString supplier = QStringLiteral("该供货商已发生过业务，不能删除！");
    const QString customer = QStringLiteral("该客户已发生过业务，不能删除！");
    const QString salesman = QStringLiteral("该员工已发生过业务，不能删除！");
    const QString warehouse = QStringLiteral("该仓库中有商品，或已发生过业务，不能删除！");
    struct Case {
        char kind;  // g supplier, k customer, u salesman, c warehouse
        const char* row;
        // False marks rows that must not block the delete. Supplier 100002 and customer 100002
        // share a number, so a balance row of type 'kh' blocks only the customer and a payment row
        // of type 'ghs' only the supplier. A purchase plan does not hold a supplier, nor a stock
        // row of quantity 0 a warehouse.
        bool refused;
    };
    // Each statement names partner "100002" (salesman "1002" 王五, warehouse "100003").
    const Case cases[] = {
        {'g', "insert into jxc_jhd (j_sn, ghs_sn, j_status) values ('CJ1', '100002', 0)", true},
        {'g', "insert into jxc_thd (gl_djh, ghs_sn, th_status) values ('CT1', '100002', 0)", true},
        {'g', "insert into jxc_cgd (gl_djh, ghs_sn, cg_status) values ('CD1', '100002', 0)", true},
        {'g', "insert into jxc_ysyfk (k_ghskh, k_type, k_yfje) values ('100002', 'ghs', 10)", true},
        {'g', "insert into jxc_ysyfk_dj (gl_djh, k_ghskh, k_type, k_check) values ('FK1', '100002', 'ghs', 0)", true},
        {'g', "insert into jxc_fpdjb (fp_ghskh, fp_type, fp_check) values ('100002', 'ghs', 0)", true},
        {'g', "insert into jxc_ysyfk (k_ghskh, k_type, k_yfje) values ('100002', 'kh', 10)", false},  // a customer's balance
        {'g', "insert into jxc_cgplan (gl_djh, ghs_sn, cp_status) values ('CP1', '100002', 0)", false},
        {'k', "insert into jxc_lsxsd (gl_djh, kh_sn, ls_status) values ('XS1', '100002', 0)", true},
        {'k', "insert into jxc_posxsd (gl_djh, kh_sn) values ('XS2', '100002')", true},
        {'k', "insert into jxc_xsthd (gl_djh, kh_sn, th_status) values ('XT1', '100002', 0)", true},
        {'k', "insert into jxc_posthd (gl_djh, kh_sn) values ('XT2', '100002')", true},
        {'k', "insert into jxc_xsd (gl_djh, kh_sn, ls_status) values ('XD1', '100002', 0)", true},
        {'k', "insert into jxc_ysyfk (k_ghskh, k_type, k_yfje) values ('100002', 'kh', 10)", true},
        {'k', "insert into jxc_ysyfk_dj (gl_djh, k_ghskh, k_type, k_check) values ('SK1', '100002', 'kh', 0)", true},
        {'k', "insert into jxc_ysyfk_dj (gl_djh, k_ghskh, k_type, k_check) values ('FK1', '100002', 'ghs', 0)", false},
        {'u', "insert into jxc_jhd (j_sn, u_sn, j_status) values ('CJ1', '1002', 0)", true},
        {'u', "insert into jxc_lsxsd (gl_djh, u_sn, ls_status) values ('XS1', '1002', 0)", true},
        {'u', "insert into jxc_zcmx (zc_rq, u_name) values ('2024-01-01', '王五')", true},
        {'u', "insert into jxc_yyfy (gl_djh, u_sn) values ('FY1', '1002')", true},
        {'u', "insert into jxc_xjyh (xj_rq, u_name, xj_je) values ('2024-01-01', '王五', 0)", true},
        {'u', "insert into jxc_thd (gl_djh, u_sn, th_status) values ('CT1', '1002', 0)", true},
        {'u', "insert into jxc_ysyfk_dj (gl_djh, u_sn, k_type, k_check) values ('SK1', '1002', 'kh', 0)", true},
        {'c', "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn) values ('pd', 'PD1', '2024-01-01', 'G1', '100003')", true},
        {'c', "insert into jxc_jhd (j_sn, ck_sn, j_status) values ('CJ1', '100003', 0)", true},
        {'c', "insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_status) values ('DB1', '100001', '100003', 0)", true},
        {'c', "insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values ('00000000', '100003', 0)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // This list has to contain every table the cases insert into. A table left out would carry
        // its row into later cases and could refuse a delete that should pass.
        for (const char* table : {"jxc_jhd", "jxc_thd", "jxc_cgd", "jxc_cgplan", "jxc_ysyfk", "jxc_ysyfk_dj", "jxc_fpdjb", "jxc_lsxsd",
                                  "jxc_posxsd", "jxc_xsthd", "jxc_posthd", "jxc_xsd", "jxc_zcmx", "jxc_yyfy", "jxc_xjyh",
                                  "jxc_goodslist", "jxc_kcdbd", "jxc_kcsp"})
            execSql(QStringLiteral("delete from ") + QLatin1String(table));
        // Partners go back to the starting rows so that the next codes are 100002, 1002 and 100003
        // again; the statements in the cases have those codes written in.
        execSql(QStringLiteral("delete from jxc_ghsxx where ghs_sn<>'100001'"));
        execSql(QStringLiteral("delete from jxc_khxx where kh_sn<>'100001'"));
        execSql(QStringLiteral("delete from jxc_user where u_sn<>'1001'"));
        execSql(QStringLiteral("delete from jxc_ckxx where ck_sn not in ('100001', '100002')"));
        // Adding a warehouse writes a month row here, so the rows of the previous round have to go
        // as well.
        execSql(QStringLiteral("delete from jxc_kcjs"));
        // These are assertions because a different code would leave the inserted row pointing at
        // nobody, and the deletes below would then test nothing.
        ASSERT_EQ(addSupplier(QStringLiteral("甲")), QStringLiteral("100002"));
        ASSERT_EQ(addCustomer(QStringLiteral("乙")), QStringLiteral("100002"));
        ASSERT_EQ(addSalesman(QStringLiteral("王五")), QStringLiteral("1002"));
        ASSERT_EQ(addWarehouse(QStringLiteral("分库")), QStringLiteral("100003"));
        execSql(QString::fromUtf8(c.row));

        QString refusal, expected;
        switch (c.kind) {
        case 'g': refusal = deleteSupplier(QStringLiteral("100002")); expected = supplier; break;
        case 'k': refusal = deleteCustomer(QStringLiteral("100002")); expected = customer; break;
        case 'u': refusal = deleteSalesman(QStringLiteral("1002")); expected = salesman; break;
        default: refusal = deleteWarehouse(QStringLiteral("100003")); expected = warehouse; break;
        }
        // An empty answer means the delete was carried out, so an allowed case expects QString().
        EXPECT_EQ(refusal, c.refused ? expected : QString());
        // The row itself is counted besides the text: a refusal must leave 1, and a permitted
        // delete must leave 0.
        const int left = c.kind == 'g'   ? count("select count(*) from jxc_ghsxx where ghs_sn='100002'")
                         : c.kind == 'k' ? count("select count(*) from jxc_khxx where kh_sn='100002'")
                         : c.kind == 'u' ? count("select count(*) from jxc_user where u_sn='1002'")
                                         : count("select count(*) from jxc_ckxx where ck_sn='100003'");
        EXPECT_EQ(left, c.refused ? 1 : 0);
    }
}

// Walks through the three outcomes of the delete button: answered No, answered Yes, and refused.
// With the starting supplier and the one added here the grid holds two rows, and falls to one only
// after Yes.
TEST_F(PartnersTest, ListDeleteAsksFirstAndKeepsTheRowOnNo)
{
    addSupplier(QStringLiteral("甲"));
    TF_Ghsgl list;
    list.FormActivate();
    ASSERT_TRUE(list.selectRow(QStringLiteral("ghs_sn"), QStringLiteral("100002")));
    prompt->answers = {Prompt::Answer::No};
    list.btnDelClick();
    ASSERT_EQ(prompt->entries.size(), 1);
    EXPECT_EQ(prompt->entries[0].title, QStringLiteral("信息提醒"));
    EXPECT_EQ(prompt->entries[0].text, QStringLiteral("您确定要删除当前供货商吗！"));
    EXPECT_EQ(list.rowCount(), 2);

    prompt->answers = {Prompt::Answer::Yes};
    list.btnDelClick();
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_EQ(count("select count(*) from jxc_ghsxx where ghs_sn='100002'"), 0);

    // A refusal comes without the question.
    prompt->clear();
    // Only the built-in supplier is left and has become the current row, so no selection is needed
    // before this click. The one entry is an information box, not a question.
    list.btnDelClick();
    ASSERT_EQ(prompt->entries.size(), 1);
    EXPECT_EQ(prompt->entries[0].kind, Prompt::Kind::Information);
    EXPECT_EQ(prompt->entries[0].text, QStringLiteral("系统内置供货商，不能删除！"));
}

// ---- Renames carried into the ledgers ----

TEST_F(PartnersTest, SupplierAndCustomerRenamesReachOnlyTheirOwnLedgerRows)
{
    // Supplier, customer and member share the code 100002 and the name 甲.
    const QString ghs = addSupplier(QStringLiteral("甲"));
    // The equal codes and names are the point of the test: neither can tell the owners apart, so
    // the renames must go by the flag in the goods ledger and by the kind in the cash journal. The
    // ASSERT guards that setup.
    const QString kh = addCustomer(QStringLiteral("甲"));
    ASSERT_EQ(ghs, kh);
    ledgerRow("cj", ghs, QStringLiteral("甲"));
    ledgerRow("xs", kh, QStringLiteral("甲"));
    ledgerRow("cj", QStringLiteral("100009"), QStringLiteral("甲"));  // another supplier's old rows under that name
    journalRow("采购进货", ghs, QStringLiteral("甲"));
    journalRow("商品销售", kh, QStringLiteral("甲"));
    journalRow("储值卡续费", QStringLiteral("100002"), QStringLiteral("甲"));

    SupplierInput in;
    in.name = QStringLiteral("甲医药");
    ASSERT_EQ(saveSupplier(in, ghs), QString());
    // Of the two "cj" rows under the old name only the one with this supplier's code changes; the
    // row of 100009 keeps its name. So in the goods ledger flag and code must both match.
    EXPECT_EQ(value("select ghs_name from jxc_goodslist where gl_flag='cj' and ghs_sn=?", {ghs}), QStringLiteral("甲医药"));
    EXPECT_EQ(value("select ghs_name from jxc_goodslist where gl_flag='cj' and ghs_sn='100009'"), QStringLiteral("甲"));
    EXPECT_EQ(value("select ghs_name from jxc_goodslist where gl_flag='xs'"), QStringLiteral("甲"));
    EXPECT_EQ(value("select ghs_name from jxc_xjyh where xj_dlx='采购进货'"), QStringLiteral("甲医药"));
    EXPECT_EQ(value("select ghs_name from jxc_xjyh where xj_dlx='商品销售'"), QStringLiteral("甲"));
    EXPECT_EQ(value("select ghs_name from jxc_xjyh where xj_dlx='储值卡续费'"), QStringLiteral("甲"));

    // The customer is renamed through the dialog instead of the save function. setCustomer has to
    // come before FormActivate, which loads the record it names.
    TF_Khgl_Modi modi;
    modi.setCustomer(kh);
    modi.FormActivate();
    modi.tName->setText(QStringLiteral("甲药房"));
    ASSERT_TRUE(modi.btnOkClick());
    EXPECT_EQ(value("select ghs_name from jxc_goodslist where gl_flag='xs'"), QStringLiteral("甲药房"));
    EXPECT_EQ(value("select ghs_name from jxc_xjyh where xj_dlx='商品销售'"), QStringLiteral("甲药房"));
    EXPECT_EQ(value("select ghs_name from jxc_goodslist where gl_flag='cj' and ghs_sn=?", {ghs}), QStringLiteral("甲医药"));
    EXPECT_EQ(value("select ghs_name from jxc_xjyh where xj_dlx='采购进货'"), QStringLiteral("甲医药"));
    // The stored-value card row belongs to a member, so it must survive both renames although its
    // code and name equal those of the supplier and the customer.
    EXPECT_EQ(value("select ghs_name from jxc_xjyh where xj_dlx='储值卡续费'"), QStringLiteral("甲"));
}

// Two warehouses may have the same name, unlike suppliers. The goods ledger has the warehouse code
// to go by, but a journal row has only the name, so its owner is found through the document number
// it shares with a ledger row: CJ-A leads to the first warehouse, CJ-B to the second.
TEST_F(PartnersTest, WarehouseRenameReachesItsOwnRowsEvenBesideANamesake)
{
    const QString a = addWarehouse(QStringLiteral("分库"));
    const QString b = addWarehouse(QStringLiteral("分库"));
    ledgerRow("cj", QStringLiteral("100001"), QStringLiteral("普通供货商"), a, QStringLiteral("分库"), QStringLiteral("CJ-A"));
    ledgerRow("cj", QStringLiteral("100001"), QStringLiteral("普通供货商"), b, QStringLiteral("分库"), QStringLiteral("CJ-B"));
    journalRow("采购进货", QStringLiteral("100001"), QStringLiteral("普通供货商"), QStringLiteral("分库"), QStringLiteral("CJ-A"));
    journalRow("采购进货", QStringLiteral("100001"), QStringLiteral("普通供货商"), QStringLiteral("分库"), QStringLiteral("CJ-B"));

    TF_Ckgl_Modi modi;
    modi.setWarehouse(a);
    modi.FormActivate();
    EXPECT_EQ(modi.tName->text(), QStringLiteral("分库"));
    modi.tName->setText(QStringLiteral("东区分库"));
    ASSERT_TRUE(modi.btnSaveClick());  // admin stays ticked from the stored binding
    EXPECT_EQ(value("select ck_asn from jxc_ckxx where ck_sn=?", {a}), QStringLiteral("100001,"));
    EXPECT_EQ(value("select ck_name from jxc_goodslist where gl_djh='CJ-A'"), QStringLiteral("东区分库"));
    EXPECT_EQ(value("select ck_name from jxc_goodslist where gl_djh='CJ-B'"), QStringLiteral("分库"));
    EXPECT_EQ(value("select ck_name from jxc_xjyh where gl_djh='CJ-A'"), QStringLiteral("东区分库"));
    EXPECT_EQ(value("select ck_name from jxc_xjyh where gl_djh='CJ-B'"), QStringLiteral("分库"));

    // With no namesake left, every journal row of the old name follows.
    journalRow("费用付款", QStringLiteral("100001"), QStringLiteral("普通供货商"), QStringLiteral("东区分库"), QStringLiteral("FY-1"));
    // The dialog still points at the same warehouse, and opening it again loads the name saved a
    // moment ago, which becomes the old name for this rename. FY-1 has no goods ledger row, so
    // only the name can connect it to the warehouse.
    modi.FormActivate();
    modi.tName->setText(QStringLiteral("东库"));
    ASSERT_TRUE(modi.btnSaveClick());
    EXPECT_EQ(value("select ck_name from jxc_xjyh where gl_djh='FY-1'"), QStringLiteral("东库"));
}

// ---- Suppliers ----

TEST_F(PartnersTest, SupplierDialogFillsDatesScopeAndRegion)
{
    TF_Ghsgl_Sele dlg;
    dlg.setAdd();
    // The date is taken before the dialog opens, since opening is what fills in the defaults. 120
    // months is ten years, so a dialog opened on 2024-05-10 proposes 2034-05-10.
    const QDate expiry = QDateTime::currentDateTime().addMonths(120).date();
    dlg.FormActivate();
    EXPECT_EQ(dlg.comType->currentText(), QStringLiteral("经营企业"));
    EXPECT_EQ(dlg.comUser->currentText(), QStringLiteral("默认员工"));
    dlg.tName->setText(QStringLiteral("同仁堂(北京)"));
    dlg.tZone->setText(QStringLiteral("华中地区"));
    // The plain text boxes are kept in a map under their column names, so a box is reached by the
    // column it is saved to.
    dlg.texts.value(QStringLiteral("ghs_tele"))->setText(QStringLiteral("010-1234"));
    TF_Ghsgl_Jyfw picker;
    picker.FormActivate();
    picker.setTicked(QStringLiteral("1001"), true);
    picker.setTicked(QStringLiteral("1003"), true);
    picker.btnOkClick();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    // The picker only collects ticks; nothing reaches the supplier until its codes and names are
    // handed over here. The names are stored joined by a full-width comma, the codes by an ASCII
    // one.
    dlg.takeScope(picker.codes(), picker.names());
    ASSERT_TRUE(dlg.btnOkClick());
    const QString sn = dlg.savedSn();
    // Parentheses stay as typed in a supplier name, whereas a customer type name has them turned
    // full-width. The mnemonic skips them and gives TRTBJ.
    EXPECT_EQ(value("select ghs_name from jxc_ghsxx where ghs_sn=?", {sn}), QStringLiteral("同仁堂(北京)"));
    EXPECT_EQ(value("select ghs_jm from jxc_ghsxx where ghs_sn=?", {sn}), QStringLiteral("TRTBJ"));
    EXPECT_EQ(value("select ghs_tele from jxc_ghsxx where ghs_sn=?", {sn}), QStringLiteral("010-1234"));
    EXPECT_EQ(value("select u_sn from jxc_ghsxx where ghs_sn=?", {sn}), QStringLiteral("1001"));
    EXPECT_EQ(value("select ghs_jyfwsn from jxc_ghsxx where ghs_sn=?", {sn}), QStringLiteral("1001,1003"));
    EXPECT_EQ(value("select ghs_jyfw from jxc_ghsxx where ghs_sn=?", {sn}), QStringLiteral("中药材，中成药"));
    // A column name cannot be a bound parameter, so the query is put together per column. The
    // temporary string lives to the end of the full expression, which keeps c_str() valid during
    // the call.
    for (const QString& c : supplierDateColumns())
        EXPECT_EQ(value(("select " + c.toStdString() + " from jxc_ghsxx where ghs_sn=?").c_str(), {sn}),
                  expiry.toString(QStringLiteral("yyyy-MM-dd")))
            << c.toStdString();
    EXPECT_EQ(count("select count(*) from jxc_ghsxx where ghs_sn=? and ghs_chk=0 and ghs_lwje=0 and ghs_pl=0", {sn}), 1);
    // The new region is added once, with a code and its mnemonic.
    EXPECT_EQ(value("select z_sn from jxc_zone where z_name='华中地区'"), QStringLiteral("100004"));
    EXPECT_EQ(value("select z_jm from jxc_zone where z_name='华中地区'"), QStringLiteral("HZDQ"));

    // Modifying without the picker keeps the codes; answering it with nothing ticked empties both.
    dlg.setModi(sn);
    // setModi switches the same dialog from adding to editing, and FormActivate then loads the
    // stored record. The second save must also find the region already there and not add it again.
    dlg.FormActivate();
    EXPECT_EQ(dlg.tJyfw->text(), QStringLiteral("中药材，中成药"));
    ASSERT_TRUE(dlg.btnOkClick());
    EXPECT_EQ(value("select ghs_jyfwsn from jxc_ghsxx where ghs_sn=?", {sn}), QStringLiteral("1001,1003"));
    EXPECT_EQ(count("select count(*) from jxc_zone where z_name='华中地区'"), 1);
    dlg.FormActivate();
    // Opening the picker again drops the earlier ticks, so confirming it now gives an empty
    // choice. That counts as an answer and clears the scope, unlike not using the picker at all.
    picker.FormActivate();
    picker.btnOkClick();
    dlg.takeScope(picker.codes(), picker.names());
    ASSERT_TRUE(dlg.btnOkClick());
    EXPECT_EQ(value("select ghs_jyfwsn from jxc_ghsxx where ghs_sn=?", {sn}), QString());
    EXPECT_EQ(value("select ghs_jyfw from jxc_ghsxx where ghs_sn=?", {sn}), QString());
}

// Supplier 康泰 refers to salesman 1099, who does not exist, and still has to be listed; an inner
// join to the salesmen would lose it. The expected four rows are the starting supplier and the
// three added here.
TEST_F(PartnersTest, SupplierListSearchesDisablesAndKeepsOrphans)
{
    const QString a = addSupplier(QStringLiteral("华东医药"));
    const QString b = addSupplier(QStringLiteral("华西药业"));
    SupplierInput c;
    c.name = QStringLiteral("康泰");
    c.uSn = QStringLiteral("1099");  // a salesman that no longer exists
    c.gtName = QStringLiteral("生产企业");
    c.texts.insert(QStringLiteral("ghs_lxr"), QStringLiteral("李四"));
    QString cSn;
    ASSERT_EQ(saveSupplier(c, {}, &cSn), QString());

    TF_Ghsgl list;
    list.FormActivate();
    EXPECT_EQ(list.rowCount(), 4);
    EXPECT_TRUE(list.selectRow(QStringLiteral("ghs_sn"), cSn));
    // The mnemonic of 华东医药 begins with HD and that of 华西药业 with HX, so only the first one matches.
    list.tKey->setText(QStringLiteral("hd"));  // mnemonic typed in lower case
    list.quickSearch();
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.currentText(QStringLiteral("ghs_sn")), a);
    list.showAll();
    EXPECT_EQ(list.rowCount(), 4);

    TF_Ghsgl_Search* search = list.searchDialog();
    search->FormActivate();
    search->tName->setText(QStringLiteral("华"));
    search->comType->setCurrentIndex(search->comType->findText(QStringLiteral("生产企业")));
    search->btnOkClick();
    list.setFilter(search->result());
    // The two 华 suppliers are not of the chosen type, and the one supplier of that type has no 华
    // in its name, so joining the conditions with "and" leaves nothing.
    EXPECT_EQ(list.rowCount(), 0);  // all conditions together
    // Reopening the search has to empty the name box: if 华 stayed in it, the next search could not
    // find 康泰.
    search->FormActivate();
    search->comType->setCurrentIndex(search->comType->findText(QStringLiteral("生产企业")));
    search->tLxr->setText(QStringLiteral("李"));
    search->btnOkClick();
    list.setFilter(search->result());
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.currentText(QStringLiteral("ghs_sn")), cSn);

    // Acts on the current row, the one the search just found. The grid is read as well as the
    // table, since the list has to show the new state without being opened again.
    list.setForbid(true);
    EXPECT_EQ(value("select ghs_forbid from jxc_ghsxx where ghs_sn=?", {cSn}), QStringLiteral("1"));
    EXPECT_EQ(list.currentText(QStringLiteral("ghs_forbid")), QStringLiteral("1"));
    // A mnemonic set by hand is trimmed, put in upper case and has its comma made full-width, so "
    // hx,yy " becomes "HX，YY".
    setSupplierJm(b, QStringLiteral(" hx,yy "));
    EXPECT_EQ(value("select ghs_jm from jxc_ghsxx where ghs_sn=?", {b}), QStringLiteral("HX，YY"));

    // The printed list holds the rows the grid shows.
    Report report;
    ASSERT_TRUE(list.prepareListReport(report, QStringLiteral("ghsgl")));
    ASSERT_EQ(report.data.rows.size(), 1);
    EXPECT_EQ(report.data.value(0, QStringLiteral("ghs_name")).toString(), QStringLiteral("康泰"));
}

// ---- Salesmen ----

TEST_F(PartnersTest, SalesmanDialogListAndRosterCopy)
{
    TF_User list;
    list.FormActivate();
    TF_User_Sele* dlg = list.seleDialog();
    dlg->setAdd();
    dlg->FormActivate();
    EXPECT_TRUE(dlg->chkCg->isChecked() && dlg->chkXs->isChecked() && dlg->chkKc->isChecked());
    dlg->tName->setText(QStringLiteral("张三"));
    dlg->tDuty->setText(QStringLiteral("采购员"));
    // The rate is kept to two decimals: 5.126 is stored as 5.13. It is compared below as a number
    // with a tolerance, because the text form of a floating value may differ.
    dlg->tTc->setValue(5.126);
    dlg->chkKc->setChecked(false);
    // Index 1 is the second department in the box, which has code 1002; the checks below and the
    // deleted department both depend on that.
    dlg->comDept->setCurrentIndex(1);
    ASSERT_TRUE(dlg->btnOkClick());
    const QString sn = dlg->savedSn();
    EXPECT_EQ(sn, QStringLiteral("1002"));
    EXPECT_NEAR(getSqlVariant(QStringLiteral("select u_tc from jxc_user where u_sn=?"), {sn}).toDouble(), 5.13, 1e-9);
    EXPECT_EQ(value("select u_jm from jxc_user where u_sn=?", {sn}), QStringLiteral("ZS"));
    EXPECT_EQ(value("select de_sn from jxc_user where u_sn=?", {sn}), QStringLiteral("1002"));
    EXPECT_EQ(count("select count(*) from jxc_user where u_sn=? and u_cg=1 and u_xs=1 and u_kc=0 and u_pwd=''", {sn}), 1);

    // The search dialog matches any filled-in box.
    list.reload();
    TF_User_Search* search = list.searchDialog();
    search->FormActivate();
    // These conditions are joined with "or", unlike in the supplier search. The mnemonic mryg fits
    // only the default salesman and the duty only 张三, so two rows prove it; joined with "and"
    // there would be none.
    search->tName->setText(QStringLiteral("mryg"));
    search->tDuty->setText(QStringLiteral("采购"));
    search->btnOkClick();
    list.setFilter(search->result());
    EXPECT_EQ(list.rowCount(), 2);
    // A salesman whose department is gone stays listed.
    execSql(QStringLiteral("delete from jxc_dept where de_sn='1002'"));
    list.showAll();
    EXPECT_EQ(list.rowCount(), 2);
    // Printing a search prints the rows found and leaves the list showing everyone.
    list.tKey->setText(QStringLiteral("张"));
    list.quickSearch();
    ASSERT_EQ(list.rowCount(), 1);
    Report report;
    // Takes the found rows into the report first and only then empties the search box and lists
    // everyone again, so the report must not be filled from the grid afterwards.
    ASSERT_TRUE(list.preparePrint(report));
    ASSERT_EQ(report.data.rows.size(), 1);
    EXPECT_EQ(report.data.value(0, QStringLiteral("u_name")).toString(), QStringLiteral("张三"));
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_TRUE(list.tKey->text().isEmpty());

    // Printing reloaded the list, so the salesman has to be selected again before the copy button
    // acts on him.
    ASSERT_TRUE(list.selectRow(QStringLiteral("u_sn"), sn));
    prompt->answers = {Prompt::Answer::Yes};
    list.btnCopyClick();
    ASSERT_EQ(prompt->entries.size(), 2);
    EXPECT_EQ(prompt->entries[0].title, QStringLiteral("信息提醒"));
    EXPECT_EQ(prompt->entries[0].text, rosterCopyQuestion(QStringLiteral("张三")));
    EXPECT_EQ(prompt->entries[1].text, QStringLiteral("业务员信息已复制到员工信息中！"));
    const QDateTime now = QDateTime::currentDateTime();
    // The staff roster has its own numbering, so its first row gets 100001 whatever the salesman's
    // code is.
    EXPECT_EQ(value("select u_sn from jxc_yghmc where u_name='张三'"), QStringLiteral("100001"));
    // Days are subtracted before the months are added. For a copy made on 2024-03-15 that gives
    // 2024-02-14 and then 2025-02-14; the second date goes back one day only and gives 2025-03-14.
    // The order matters near month ends and leap days.
    EXPECT_EQ(value("select u_csrq from jxc_yghmc where u_name='张三'"),
              now.addDays(-30).addMonths(12).date().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(value("select u_gsny from jxc_yghmc where u_name='张三'"),
              now.addDays(-1).addMonths(12).date().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(count("select count(*) from jxc_yghmc where u_name='张三' and u_duty='采购员' and de_sn='1002' and u_islz=0"), 1);

    // A second copy is refused before any question.
    prompt->clear();
    list.btnCopyClick();
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("员工信息中已存在该业务员姓名，不能复制！")});
    EXPECT_EQ(count("select count(*) from jxc_yghmc"), 1);
}

// A hundred thousand customers or suppliers: the list reads a count and the pages in sight; the
// footer, locating a row and searching are the database's.
TEST_F(PartnersTest, AHundredThousandPartnersOpenAtOnce)
{
    // The seeds count i from 1 to this number, giving codes 200001 to 300000 with names 客户1 to
    // 客户100000. The expected rows further down are worked out from that.
    constexpr int kRows = 100000;
    struct Case {
        const char* seed;
        std::function<MasterList*()> make;
        QString code, name, footer;
    };
    const Case cases[] = {
        {"insert into jxc_khxx (kh_sn, kh_name, kh_jm, kt_sn, kh_lwje, kh_forbid, kh_default) "
         "with recursive n(i) as (select 1 union all select i+1 from n where i<?) "
         "select cast(200000+i as varchar(8)), '客户' || cast(i as varchar(8)), 'KH', '1000', 1.5, 0, 0 from n",
         [] { return new TF_Khgl; }, QStringLiteral("kh_sn"), QStringLiteral("kh_name"), QStringLiteral("合计：")},
        {"insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_lwje, ghs_forbid, ghs_default) "
         "with recursive n(i) as (select 1 union all select i+1 from n where i<?) "
         "select cast(200000+i as varchar(8)), '客户' || cast(i as varchar(8)), 'GHS', 1.5, 0, 0 from n",
         [] { return new TF_Ghsgl; }, QStringLiteral("ghs_sn"), QStringLiteral("ghs_name"), QStringLiteral("合计：  ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        execSql(QString::fromUtf8(c.seed), {kRows});
        std::unique_ptr<MasterList> list(c.make());
        // The count includes the partner present from the start, so it is one above the inserted
        // number and the footer must show that total.
        const int before = count(c.code == QLatin1String("kh_sn") ? "select count(*) from jxc_khxx" : "select count(*) from jxc_ghsxx");
        ASSERT_GE(before, kRows);
        QElapsedTimer timer;
        timer.start();
        list->resize(980, 600);
        list->show();  // showing runs the opening
        QCoreApplication::processEvents();
        const qint64 shown = timer.elapsed();
        // The opening time is printed for information and not checked, as it depends on the
        // machine. What the test enforces is the number of rows loaded.
        std::cout << "[ figure ] " << c.code.toStdString() << " list with " << before << " rows shown in " << shown << " ms\n";
        EXPECT_EQ(list->rowCount(), before);
        EXPECT_EQ(list->grid->footerText(0), c.footer + QString::number(before));
        // This bound is what keeps opening quick: reading the whole table would break it however
        // fast the machine is.
        EXPECT_LE(list->pages.loadedRowCount(), 3 * PagedQueryModel::kPageSize);
        // Sums come from SQL: the balance column over every row, not the pages read.
        const int balance = list->pages.record().indexOf(c.code == QLatin1String("kh_sn") ? QStringLiteral("kh_lwje") : QStringLiteral("ghs_lwje"));
        // Each inserted row has a balance of 1.5, so the sum is 150000. Adding up only the loaded
        // pages would give far less.
        EXPECT_NEAR(list->pages.columnSum(balance), 1.5 * kRows, 1e-6);

        // A row far down is found and made current without reading the pages before it.
        ASSERT_TRUE(list->selectRow(c.code, QStringLiteral("299990")));
        // Code 299990 is 200000 plus 99990, hence the name. The allowance below grows by one page,
        // for the page around the row that was jumped to.
        EXPECT_EQ(list->currentText(c.name), QStringLiteral("客户99990"));
        EXPECT_FALSE(list->selectRow(c.code, QStringLiteral("999999")));
        EXPECT_LE(list->pages.loadedRowCount(), 4 * PagedQueryModel::kPageSize);

        ListFilter byName;
        byName.addContainsAny({QStringLiteral("a.") + c.name}, QStringLiteral("客户9999"));
        list->setFilter(byName);
        // The names containing 客户9999 are 客户9999 itself and 客户99990 to 客户99999, eleven in all. The
        // current row is the one with the lowest code, 200000 plus 9999.
        EXPECT_EQ(list->rowCount(), 11);
        EXPECT_EQ(list->currentText(c.code), QStringLiteral("209999"));
        list->hide();
    }
}

// ---- Customers and types ----

TEST_F(PartnersTest, CustomerDialogsTypesAndSalesmen)
{
    // These two get codes 1002 and 1003. 王五 is never ticked, so the stored lists must skip from
    // 1001 to 1003.
    addSalesman(QStringLiteral("王五"));
    addSalesman(QStringLiteral("赵六"));
    TF_Khgl list;
    list.FormActivate();
    TF_Khgl_Add* add = list.addDialog();
    add->FormActivate();
    EXPECT_EQ(add->comType->currentText(), QStringLiteral("零售客户"));
    add->tName->setText(QStringLiteral("仁和药房"));
    add->selectType(QStringLiteral("1001"));
    add->tickSalesman(QStringLiteral("默认员工"), true);
    add->tickSalesman(QStringLiteral("赵六"), true);
    // dlgResult lives outside the dialog. The opener leaves "xs" in it before the click and finds
    // "xs9" after a successful save, so it has to be set before btnOkClick.
    dlgResult = QStringLiteral("xs");
    ASSERT_TRUE(add->btnOkClick());
    EXPECT_EQ(dlgResult, QStringLiteral("xs9"));
    const QString sn = add->savedSn();
    EXPECT_EQ(value("select kt_name from jxc_khxx where kh_sn=?", {sn}), QStringLiteral("一级"));
    EXPECT_EQ(value("select kh_uname from jxc_khxx where kh_sn=?", {sn}), QStringLiteral("默认员工,赵六,"));
    EXPECT_EQ(value("select kh_usn from jxc_khxx where kh_sn=?", {sn}), QStringLiteral("1001,1003,"));

    // Renaming a salesman keeps the later ones ticked and the renamed one too.
    SalesmanInput renamed;
    // The salesman keeps code 1001 and changes only his name, so the customer's stored codes stay
    // valid while the stored name list is out of date unless it is rebuilt.
    renamed.name = QStringLiteral("默认员工甲");
    renamed.deSn = renamed.fdSn = QStringLiteral("1001");
    ASSERT_EQ(saveSalesman(renamed, QStringLiteral("1001")), QString());
    TF_Khgl_Modi* modi = list.modiDialog();
    modi->setCustomer(sn);
    modi->FormActivate();
    ASSERT_TRUE(modi->btnOkClick());
    EXPECT_EQ(value("select kh_uname from jxc_khxx where kh_sn=?", {sn}), QStringLiteral("默认员工甲,赵六,"));
    // Unticking every salesman empties both lists.
    modi->FormActivate();
    modi->tickSalesman(QStringLiteral("默认员工甲"), false);
    modi->tickSalesman(QStringLiteral("赵六"), false);
    ASSERT_TRUE(modi->btnOkClick());
    // Joining both columns checks them in one query. A NULL in either would make the whole result
    // NULL and not "|", so both must hold empty text.
    EXPECT_EQ(value("select kh_uname || '|' || kh_usn from jxc_khxx where kh_sn=?", {sn}), QStringLiteral("|"));

    // The built-in customer keeps its type.
    modi->setCustomer(QStringLiteral("100001"));
    modi->FormActivate();
    EXPECT_FALSE(modi->comType->isEnabled());
    // The dialog only disables the type box, so the save function is called directly with type
    // 1003 to show that it keeps type 1000 for the built-in customer by itself.
    CustomerInput builtIn;
    builtIn.name = QStringLiteral("普通客户");
    builtIn.ktSn = QStringLiteral("1003");
    ASSERT_EQ(saveCustomer(builtIn, QStringLiteral("100001")), QString());
    EXPECT_EQ(value("select kt_sn || kt_name from jxc_khxx where kh_sn='100001'"), QStringLiteral("1000零售客户"));

    // A type's new name reaches the customers of that type only.
    const QString other = addCustomer(QStringLiteral("百姓药店"), QStringLiteral("1002"));
    TF_Khgl_Type types;
    types.FormActivate();
    ASSERT_TRUE(types.selectType(QStringLiteral("1001")));
    TF_Khgl_Type_Sele* rename = types.renameDialog();
    rename->setType(QStringLiteral("1001"));
    EXPECT_EQ(rename->tName->text(), QStringLiteral("一级"));
    rename->tName->setText(QStringLiteral("批发(甲)"));
    ASSERT_TRUE(rename->btnSaveClick());
    // A type name has its parentheses made full-width, and customers hold a copy of that name, so
    // the rename must write the converted form to both tables. The customer of type 1002 is the
    // control and keeps 二级.
    EXPECT_EQ(value("select kt_name from jxc_khtype where kt_sn='1001'"), QStringLiteral("批发（甲）"));
    EXPECT_EQ(value("select kt_name from jxc_khxx where kh_sn=?", {sn}), QStringLiteral("批发（甲）"));
    EXPECT_EQ(value("select kt_sn from jxc_khxx where kh_sn=?", {sn}), QStringLiteral("1001"));
    EXPECT_EQ(value("select kt_name from jxc_khxx where kh_sn=?", {other}), QStringLiteral("二级"));

    list.reload();
    ASSERT_TRUE(list.selectRow(QStringLiteral("kh_sn"), sn));
    EXPECT_EQ(list.currentText(QStringLiteral("ktname")), QStringLiteral("批发（甲）"));
    list.tKey->setText(QStringLiteral("bxyd"));
    list.quickSearch();
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.currentText(QStringLiteral("kh_sn")), other);
}

// ---- Regions ----

TEST_F(PartnersTest, RegionWindowAddsRenamesAndGuardsItsRegions)
{
    TF_Zone zone;
    zone.FormActivate();
    EXPECT_EQ(zone.rowCount(), 3);
    // Adding locks the add button until the entry is confirmed, so a second round is possible only
    // if btnOkClick unlocked it.
    for (int i = 0; i < 2; ++i) {  // two regions of one name are allowed
        zone.btnAddClick();
        EXPECT_FALSE(zone.btnAdd->isEnabled());
        zone.tName->setText(QStringLiteral(" 江南,水乡 "));
        ASSERT_TRUE(zone.btnOkClick());
        EXPECT_TRUE(zone.btnAdd->isEnabled());
    }
    EXPECT_EQ(count("select count(*) from jxc_zone where z_name='江南，水乡' and z_jm='JNSX'"), 2);
    // Two regions on top of the starting three make 100005. The codes have equal length, so the
    // greatest text is also the greatest number.
    EXPECT_EQ(value("select max(z_sn) from jxc_zone"), QStringLiteral("100005"));

    // Setting the text is enough to filter the grid; no search call follows. The single row left
    // is the current one, which the modify button then loads.
    zone.tSearch->setText(QStringLiteral("qtdq"));
    ASSERT_EQ(zone.rowCount(), 1);
    zone.btnModiClick();
    EXPECT_EQ(zone.tName->text(), QStringLiteral("其他区域"));
    zone.tName->setText(QStringLiteral("边远区域"));
    ASSERT_TRUE(zone.btnOkClick());
    EXPECT_EQ(value("select z_name from jxc_zone where z_sn='100003'"), QStringLiteral("边远区域"));

    CustomerInput kh;
    kh.name = QStringLiteral("远方药店");
    kh.zName = QStringLiteral("边远区域");
    ASSERT_EQ(saveCustomer(kh), QString());
    // The filter has to be emptied first, otherwise selectZone looks only among the rows it lets
    // through.
    zone.tSearch->clear();
    ASSERT_TRUE(zone.selectZone(QStringLiteral("边远区域")));
    zone.btnDelClick();
    // A customer record refers to the region by name, and that is enough to block the delete. The
    // list has exactly one text, so no question was asked before the refusal.
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("该地区供货商在使用，不能删除！")});
    ASSERT_TRUE(zone.selectZone(QStringLiteral("省会地区")));
    prompt->clear();
    prompt->answers = {Prompt::Answer::Yes};
    zone.btnDelClick();
    ASSERT_EQ(prompt->entries.size(), 1);
    EXPECT_EQ(prompt->entries[0].title, QStringLiteral("系统提示"));
    EXPECT_EQ(prompt->entries[0].text, QStringLiteral("您确定要删除当前地区吗！"));
    EXPECT_EQ(count("select count(*) from jxc_zone where z_name='省会地区'"), 0);
}

// ---- Warehouse list ----

TEST_F(PartnersTest, WarehouseListSearchesAndDeletes)
{
    WarehouseInput in;
    in.name = QStringLiteral("东区分库");
    in.fzr = QStringLiteral("李四");
    in.address = QStringLiteral("东大街1号");
    in.operatorNames = {QStringLiteral("admin")};
    in.operatorSns = {QStringLiteral("100001")};
    QString sn;
    ASSERT_EQ(saveWarehouse(in, {}, &sn), QString());

    TF_Ckgl list;
    list.FormActivate();
    // The two starting warehouses and the new one.
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.currentText(QStringLiteral("ck_sn")), sn);  // newest first
    list.tKey->setText(QStringLiteral("dqfk"));
    list.quickSearch();
    EXPECT_EQ(list.rowCount(), 1);

    TF_Ckgl_Search* search = list.searchDialog();
    // Person and address must both match: 李 fits but 西 is not in the address, so nothing is found.
    search->tFzr->setText(QStringLiteral("李"));
    search->tAddress->setText(QStringLiteral("西"));
    search->btnQueryClick();
    list.setFilter(search->result());
    EXPECT_EQ(list.rowCount(), 0);
    // Only the address changes here; the person typed before is still in its box and keeps taking
    // part in the search.
    search->tAddress->setText(QStringLiteral("东大街"));
    search->btnQueryClick();
    list.setFilter(search->result());
    ASSERT_EQ(list.rowCount(), 1);

    prompt->answers = {Prompt::Answer::Yes};
    // The search left the new warehouse as the only row, so it is the current one that the button
    // deletes.
    list.btnDelClick();
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("您确定要删除该仓库信息吗！")});
    EXPECT_EQ(count("select count(*) from jxc_ckxx where ck_sn=?", {sn}), 0);
}

// ---- Main window ----

TEST_F(PartnersTest, MainWindowOpensTheListsUnderTheirCaptions)
{
    // Registration has to come first: the main form opens windows through the registry, and the
    // buttons would find nothing to open without it.
    registerMasterdataWindows();
    TF_MainForm form;
    QStringList shown;
    // Replaces the modal run with a recorder of captions. A real modal loop would wait for a user
    // and block the test.
    form.runModal = [&](QDialog& w) { shown << w.windowTitle(); };
    for (const char* button : {"btn_Menu1_Right3", "btn_Menu1_Right2", "btn_Menu1_Right4", "btn_Menu2_Right2"})
        EXPECT_TRUE(form.openFunction(QLatin1String(button))) << button;
    EXPECT_EQ(shown, (QStringList{QStringLiteral("仓库管理"), QStringLiteral("供货商信息"), QStringLiteral("业务员信息"),
                                  QStringLiteral("客户信息")}));
    // The instance is looked up by class name after its window has been run, so the form must
    // still hold it; the cast also confirms that the registered name creates the right class.
    EXPECT_NE(qobject_cast<TF_Ckgl*>(form.windowInstance(QStringLiteral("TF_Ckgl"))), nullptr);
    EXPECT_NE(qobject_cast<TF_Khgl*>(form.windowInstance(QStringLiteral("TF_Khgl"))), nullptr);
}

}  // namespace
