#pragma once
#include <QDate>
#include <QLineEdit>
#include <functional>
#include <QSqlQuery>

#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/db/stationhold.h"
#include "core/doc/tilllines.h"
#include "core/ui/password.h"
#include "core/sysvars.h"
#include "platform/sqldialect_runtime.h"
#include "platform/station.h"
#include "tests/support/testdb.h"
#include "till/posmainform.h"
#include "till/pospay.h"
#include "till/posxs_selehy.h"

// A till database: two goods in the main warehouse, one with two batches (3 of the earlier
// production date, expiring later; 4 of the later, expiring first), a member card with stored value.
class TillTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createAllTablesFromTemplate();
        adminName = QStringLiteral("admin");
        adminSn = QStringLiteral("100001");
        roleSn = QStringLiteral("100001");
        execSql(QStringLiteral("update jxc_xtcs set cs_posdj=1, cs_xsws=2, cs_cbjs=2"));
        loadSysPara();
        goods("10000001", "阿莫西林胶囊", "6901001", "AMXLJN", 12.5, 1);
        goods("10000002", "维生素C片", "6901002", "WSSCP", 8.8, 0.8);
        batch("10000001", "A1", "2025-01-01", "2027-06", 3);
        batch("10000001", "A2", "2025-03-01", "2026-12", 4);
        batch("10000002", "C1", "2025-02-01", "2028-01", 50);
        execSql(QStringLiteral("insert into jxc_hyfl (hl_sn,hl_name,hl_zk,hl_jfxx,hl_jfsx) values ('100002','金卡会员',0.9,200,9999)"));
        member("200001", "HY100001", "100002", 50, {});
        tillMark = drawTillMark();
        // The tills the tests play run: each holds its station's mark, as a running till does. They
        // never beat, so their holds stay fresh for as long as a slow test runs.
        StationHold::setTiming(0, 0, 600);
        holdTill(1);
        holdTill(2);
    }
    void TearDown() override
    {
        form.reset();
        clearSysVars();
        StationHold::setTiming(0, 0, 0);
        DbTest::TearDown();
    }

    static void goods(const char* sn, const char* name, const char* barcode, const char* jm, double sj, double dzll)
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_sptm,g_jm,dw_name,g_sj,g_lsj,g_jy,g_dzll,g_pjjj,g_kc,g_cgpl,g_xspl) "
                               "values (?,?,?,?,'盒',?,?,0,?,5,0,0,0)"),
                {QLatin1String(sn), QString::fromUtf8(name), QLatin1String(barcode), QLatin1String(jm), sj, sj + 2, dzll});
    }
    static void batch(const char* sn, const char* ph, const char* scrq, const char* yxq, double sl, const char* ck = "100001")
    {
        execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_scrq,t_yxq,t_mjph,t_sl,t_jhrq) values (?,?,?,?,?,'',?,'2025-01-01')"),
                {QLatin1String(sn), QLatin1String(ck), QLatin1String(ph), QLatin1String(scrq), QLatin1String(yxq), sl});
        const QString g = QLatin1String(sn);
        if (getSqlValue(QStringLiteral("select count(*) from jxc_kcsp where g_sn=? and ck_sn=?"), {g, QLatin1String(ck)}).toInt() == 0)
            execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values (?,?,0,0,5,0)"),
                    {g, QLatin1String(ck)});
        execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+?, kc_zsl=kc_zsl+? where g_sn=? and ck_sn=?"), {sl, sl, g, QLatin1String(ck)});
        execSql(QStringLiteral("update jxc_goods set g_kc=g_kc+? where g_sn=?"), {sl, g});
    }
    static void member(const char* sn, const char* card, const char* level, double balance, const QVariantMap& extra)
    {
        QVariantMap row{{"hy_sn", sn},     {"hy_bh", card},   {"hy_name", "李四"}, {"hl_sn", level},  {"hh_sn", ""},
                        {"hy_jf", 100},    {"hy_zje", 0},     {"hy_cs", 0},        {"hy_zhje", balance}, {"hy_ye", 0},
                        {"hy_sj", 0},      {"hy_status", 1},  {"hy_mm", ""},       {"hy_tele", "010-1234"},
                        {"hy_mobile", ""}, {"hy_dqrq", ""}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            row.insert(it.key(), it.value());
        insertRow(QStringLiteral("jxc_hyxx"), row);
    }

    // The till program of the station holds its mark afresh.
    void holdTill(int station)
    {
        execSql(QStringLiteral("delete from jxc_station where st_program='tillvel' and st_mark=?"), {station});
        execSql(QStringLiteral("insert into jxc_station (st_mark,st_program,st_token,st_machine,st_boot,st_host,st_pid,st_seen) "
                               "values (?,'tillvel',?,'test','test','test',0,")
                    + SqlDialect::nowSecondsSql(module->engine()) + QLatin1Char(')'),
                {station, QStringLiteral("till-%1").arg(station)});
    }

    // The sale screen after start-up, without login.
    TF_PosMainForm& screen()
    {
        form = std::make_unique<TF_PosMainForm>();
        form->runModal = [](QDialog&) {};
        form->FormActivate();
        return *form;
    }

    struct LineRow {
        QString gSn, ph;
        double dj, dzl, sl, zje, zsl;
    };
    static std::vector<LineRow> lines(const QString& djh)
    {
        std::vector<LineRow> v;
        QSqlQuery& q = openSelect(QStringLiteral("select g_sn,t_ph,ls_dj,ls_dzl,ls_sl,ls_zje,ls_zsl from jxc_lsxssp where gl_djh=? order by id"),
                                  {djh});
        while (q.next())
            v.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble(),
                         q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toDouble()});
        q.finish();
        return v;
    }
    static int count(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toInt(); }

    // Rings up `qty` of each goods on the sale screen, with the member when given, and books it
    // paid as `tender` sets the payment (the due in cash when it sets nothing). Returns the ticket.
    QString sell(const QStringList& barcodes, double qty, const std::function<void(PosPayment&)>& tender = {}, const QString& card = {})
    {
        QList<std::pair<QString, double>> items;
        for (const QString& b : barcodes)
            items.append({b, qty});
        return sell(items, tender, card);
    }
    // The same with a quantity of each goods.
    QString sell(const QList<std::pair<QString, double>>& items, const std::function<void(PosPayment&)>& tender = {}, const QString& card = {})
    {
        TF_PosMainForm& s = form ? *form : screen();
        s.setInitValue({});
        if (!card.isEmpty()) {
            s.runSeleHy = [&](TF_Posxs_SeleHy& d) {
                d.tbh->setText(card);
                return d.btnOKClick();
            };
            s.posHy();
        }
        for (const auto& [b, qty] : items) {
            s.setFilterGoods(b);
            const int id = s.currentLineId();
            const double dj = getSqlValue(QStringLiteral("select ls_dj from jxc_lsxssp where id=?"), {id}).toDouble();
            const double dzl = getSqlValue(QStringLiteral("select ls_dzl from jxc_lsxssp where id=?"), {id}).toDouble();
            EXPECT_EQ(changePosLine(s.sale(), id, dj, dzl, qty), QString());
        }
        s.openGridViewData(s.gldjh->text());
        PosPayment p;
        p.djh = s.gldjh->text();
        p.mark = s.sale().mark;
        p.ckSn = QStringLiteral("100001");
        p.uSn = QStringLiteral("1001");
        p.hyBh = s.hy_bh->text();
        p.due = posTotal(s.sale()).toDouble();
        p.amount = p.due;
        if (tender)
            tender(p);
        const PosPostResult r = postPosSale(p);
        EXPECT_TRUE(r.posted) << r.refusal.toStdString();
        s.setInitValue({});
        return r.djh;
    }
    QString sell(const QString& barcode, double qty, const std::function<void(PosPayment&)>& tender = {}, const QString& card = {})
    {
        return sell(QStringList{barcode}, qty, tender, card);
    }

    // The tender as the cashier takes it: the due cut to the payment decimals, less what the
    // cashier takes off (抹零), paid exactly.
    static std::function<void(PosPayment&)> paidCut(double ml = 0)
    {
        return [ml](PosPayment& p) {
            p.due = cutDue(QString::number(p.due, 'f', 2), csPosfkws).toDouble();
            p.ml = ml;
            p.amount = p.due - ml;
        };
    }

    std::unique_ptr<TF_PosMainForm> form;
    // A till session of the test's own, for the rule routines called without a screen.
    int tillMark = 0;
};

// Two tills on one database, each on a connection of its own: the first on the test's connection,
// the second on one opened beside it. `on` makes a till's connection and cashier the current ones
// and gives its sale screen, started on first use.
class TwoTillsTest : public TillTest {
protected:
    struct Till {
        TF_DataModule* db = nullptr;
        QString cashier;
        std::unique_ptr<TF_PosMainForm> form;
    };
    void SetUp() override
    {
        TillTest::SetUp();
        other = std::make_unique<TF_DataModule>(nullptr, QStringLiteral("ADOConnTill2"));
        other->openMain(target());
        if (isPostgres())
            other->keepSessionSetting(QStringLiteral("set search_path to ") + pgSchemaName());
        setDataModule(module.get());
    }
    void TearDown() override
    {
        one.form.reset();
        two.form.reset();
        setDataModule(other.get());
        other.reset();
        setDataModule(module.get());
        adminName = QStringLiteral("admin");
        setStationMark(1);
        TillTest::TearDown();
    }
    // The tills' cashiers: two names, or one login on both.
    void cashiers(const QString& first, const QString& second)
    {
        one.db = module.get();
        one.cashier = first;
        two.db = other.get();
        two.cashier = second;
    }
    // A till is a station of its own too, as two tills are.
    void use(Till& t)
    {
        setDataModule(t.db);
        adminName = t.cashier;
        setStationMark(&t == &two ? 2 : 1);
    }
    TF_PosMainForm& on(Till& t)
    {
        use(t);
        if (!t.form) {
            t.form = std::make_unique<TF_PosMainForm>();
            t.form->runModal = [](QDialog&) {};
            t.form->FormActivate();
        }
        return *t.form;
    }
    // Scans the barcode on the till's screen; returns the number it shows then.
    QString scan(Till& t, const QString& barcode)
    {
        TF_PosMainForm& s = on(t);
        s.setFilterGoods(barcode);
        return s.gldjh->text();
    }
    // Pays the till's open sale in cash at what its lines come to.
    PosPostResult pay(Till& t)
    {
        TF_PosMainForm& s = on(t);
        PosPayment p;
        p.djh = s.gldjh->text();
        p.mark = s.sale().mark;
        p.ckSn = QStringLiteral("100001");
        p.uSn = QStringLiteral("1001");
        p.due = posTotal(s.sale()).toDouble();
        p.amount = p.due;
        const PosPostResult r = postPosSale(p);
        if (r.posted)
            s.setInitValue({});
        return r;
    }
    // The goods of a posted ticket, of its ledger rows and of its back-office copy's lines, each sorted.
    static QStringList ticketGoods(const QString& djh, const char* table)
    {
        QStringList g;
        const QString flag = QLatin1String(table) == QLatin1String("jxc_goodslist") ? QStringLiteral(" and gl_flag='xs'") : QString();
        QSqlQuery& q = openSelect(QStringLiteral("select g_sn from ") + QLatin1String(table) + QStringLiteral(" where gl_djh=?") + flag
                                      + QStringLiteral(" order by g_sn"),
                                  {djh});
        while (q.next())
            g << q.value(0).toString();
        q.finish();
        return g;
    }

    std::unique_ptr<TF_DataModule> other;
    Till one, two;
};
