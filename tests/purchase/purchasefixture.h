/*
 * Gives the purchase tests a seeded database and a receipt window whose modal dialogs and reports
 * are answered by the test. SetUp() adds the goods and supplier on top of the base fixture, open()
 * builds the window and routes its dialogs to `answer` and its reports to `printed`, and scan(),
 * number() and count() then drive it and read the tables back. open() has to come before scan(),
 * which uses the window without a null check.
 */
#pragma once
#include <QDate>
#include <QCheckBox>
#include <QDialog>
#include <QTableView>
#include <QSqlQuery>
#include <functional>
#include <memory>

#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "purchase/cgjh.h"
#include "tests/support/testdb.h"

// A logged-in administrator, two goods with barcodes and an approved default supplier, and the
// receipt window with its dialogs answered by the test instead of the operator.
class PurchaseTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        execSql(QStringLiteral("update jxc_ghsxx set ghs_chk=1, ghs_lxr='李四', ghs_tele='0571-8888' where ghs_sn='100001'"));
        goods(QStringLiteral("10000001"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("6901001"), 24, 5.5);
        goods(QStringLiteral("10000002"), QStringLiteral("板蓝根颗粒"), QStringLiteral("6901002"), 12, 7);
        loadSysPara();
        today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    }
    void TearDown() override
    {
        // The window goes before the base class tears down, so its destructor does not run after
        // the base's own clean-up.
        window.reset();
        AdminDbTest::TearDown();
    }

    static void goods(const QString& sn, const QString& name, const QString& barcode, int shelfLife, double price)
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,g_sptm,g_bzq,g_pjjj,g_scjj,g_jj,g_kc,g_cgpl,"
                               "gc_sn,gc_cid,g_sccs,color_name) values (?,?,'',?,?,?,?,?,?,?,0,0,'1000',2,'华北制药','国药准字H1')"),
                {sn, name, QStringLiteral("盒"), QStringLiteral("0.25g*24粒"), barcode, shelfLife, price, price, price});
    }

    // The window as the main window opens it, its dialogs handled by `answer`.
    TF_Cgjh& open()
    {
        // A second call destroys the earlier window, so a reference returned before it must no
        // longer be used.
        window = std::make_unique<TF_Cgjh>();
        // `answer` is looked up when a dialog runs, so a test may set it after open(); while it is
        // empty, dialogs count as rejected.
        window->runModal = [this](QDialog& d) { return answer ? answer(d) : int(QDialog::Rejected); };
        window->runReport = [this](const Report& r, bool print) {
            printed.push_back(r);
            return print && printerConfirms;
        };
        window->FormActivate();
        return *window;
    }

    void scan(const QString& code)
    {
        window->ttm->setText(code);
        window->barcodeEnter();
    }

    double number(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    int count(const QString& table, const QString& where = QStringLiteral("1=1"), const QVariantList& params = {})
    {
        // Table and condition are spliced into the statement; only `params` are bound.
        return getSqlValue(QStringLiteral("select count(*) from %1 where %2").arg(table, where), params).toInt();
    }

    std::unique_ptr<TF_Cgjh> window;
    std::function<int(QDialog&)> answer;
    std::vector<Report> printed;
    bool printerConfirms = true;
    QString today;
};
