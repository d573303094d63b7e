#include <QDate>
#include <QSqlQuery>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/ledger/postspxs.h"
#include "core/ledger/poststock.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "stock/bsbyrules.h"
#include "stock/cfkbrules.h"
#include "stock/kcdbrules.h"
#include "stock/kcpdrules.h"
#include "stock/spckrules.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

// A line editor still open on a line after another workstation, under the same login, saved the
// document that holds it: the write must not reach the saved document.

namespace {

const QString kMain = QStringLiteral("100001");
const QString kBranch = QStringLiteral("100003");
const QString kGoods = QStringLiteral("10000001");   // 40 in batch B1 of the main warehouse
const QString kResult = QStringLiteral("10000002");  // what one box of kGoods splits into, ten of it

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// One kind's lines as its window's editors write them.
struct LineKind {
    const char* name;
    const DocKind& (*kind)();
    // The quantity the entry's line starts with, and the one the editor then types.
    double saved, typed;
    // Puts one line into the entry under `shown` through the kind's own picker route; returns the
    // number the line went to and sets its id.
    std::function<QString(const QString& shown, qint64* id)> enter;
    // The kind's save of the entry, approved at once or left pending.
    std::function<QString(const QString& number, bool approve)> save;
    // Approval of a pending document from its pending tab.
    std::function<DocOutcome(const QString& number)> approve;
    // The editor's write of the line: of the entry, or of the pending document `pending`.
    std::function<void(qint64 id, const QString& pending, double quantity)> write;
    const char* quantity;  // the line's quantity column
};

TransferLine transferLine(double sl)
{
    TransferLine l;
    l.gSn = kGoods;
    l.sl = sl;
    l.dwName = QStringLiteral("盒");
    l.dj = 10;
    l.sj = 15;
    l.ph = QStringLiteral("B1");
    l.yxq = QStringLiteral("2027-01");
    l.scrq = QStringLiteral("2024-01-01");
    return l;
}

BsbyLine lossLine(double sl) { return {kGoods, sl, QStringLiteral("破损"), QStringLiteral("B1"), {}, QStringLiteral("2024-01-01"), QStringLiteral("2027-01")}; }

CfkbLine splitLine(double sl)
{
    CfkbLine l;
    l.gSn = kResult;
    l.ckSn = kMain;
    l.dj = 1;
    l.sl = sl;
    l.ph = QStringLiteral("R1");
    l.yxq = QStringLiteral("2027-01");
    l.scrq = QStringLiteral("2024-01-01");
    return l;
}

CfkbHeader splitHeader()
{
    CfkbHeader h;
    h.ckSn = kMain;
    h.uSn = QStringLiteral("1001");
    h.uName = QStringLiteral("默认员工");
    h.date = today();
    h.gSn = kGoods;
    h.sl = 1;
    h.cbj = 10;
    h.ph = QStringLiteral("B1");
    h.yxq = QStringLiteral("2027-01");
    h.scrq = QStringLiteral("2024-01-01");
    return h;
}

// Saving approves at once by the direct-approval setting, as the windows do.
QString savedBy(bool approve, const std::function<QString()>& save)
{
    csShdj = approve ? QStringLiteral("1") : QStringLiteral("0");
    return save();
}

qint64 lastLine(const QString& table)
{
    return getSqlValue(QStringLiteral("select max(id) from ") + table).toLongLong();
}

// The approved sale an outbound document ships: 10 of kGoods.
qint64 saleToShip()
{
    const int earlier = getSqlValue(QStringLiteral("select count(*) from jxc_lsxsd")).toInt();
    const QString djh = QStringLiteral("XS") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QString::number(90001 + earlier);
    insertRow(QStringLiteral("jxc_lsxssp"),
              {{"gl_djh", djh}, {"g_sn", kGoods}, {"ls_sl", 10}, {"ls_zsl", 10}, {"ls_dj", 10}, {"ls_je", 100}, {"ls_zje", 100},
               {"ls_cbj", 10}, {"ls_zcb", 100}, {"ls_lsj", 10}, {"g_zhxs", 1}, {"ls_dzl", 1}, {"ls_tax", 0}, {"ls_taxdj", 10},
               {"ls_taxje", 0}, {"ls_cksl", 0}, {"ls_qxsl", 0}, {"dw_name", "盒"}, {"g_sptm", ""}, {"t_ph", "B1"}, {"t_yxq", "2027-01"},
               {"t_scrq", "2024-01-01"}, {"t_mjph", ""}, {"t_zp", ""}, {"a_name", "admin"}});
    const qint64 line = lastLine(QStringLiteral("jxc_lsxssp"));
    insertRow(QStringLiteral("jxc_lsxsd"), {{"gl_djh", djh}, {"kh_sn", "100001"}, {"ck_sn", kMain}, {"u_sn", "1001"}, {"ls_xsrq", today()},
                                            {"ls_yfje", 100}, {"ls_sfje", 0}, {"ls_jsfs", 1}, {"ls_kmmc", "现金"}, {"ls_status", 0},
                                            {"ls_yhje", 0}, {"ls_note", ""}, {"a_name", "admin"}, {"gl_djh2", ""}, {"ls_yf", 0},
                                            {"ls_bzf", 0}, {"ls_yffs", ""}, {"ls_fpje", 0}, {"ls_fpno", ""}});
    EXPECT_EQ(approveSpxs(djh), DocResult::Done);
    return line;
}

const std::vector<LineKind>& lineKinds()
{
    static const std::vector<LineKind> kinds{
        {"transfer", &transferKind, 2, 5,
         [](const QString& shown, qint64* id) {
             addTransferBasketRow(transferLine(2));
             const QString n = confirmTransferBasket(shown, today(), false);
             *id = lastLine(QStringLiteral("jxc_dbsp"));
             return n;
         },
         [](const QString& n, bool approve) {
             return savedBy(approve, [&] {
                 return saveTransfer(n, docEntryFigures(transferKind(), n), {kMain, QStringLiteral("主仓库"), kBranch, QStringLiteral("分仓库"), today(), QStringLiteral("1001"),
                                         QStringLiteral("默认员工"), {}});
             });
         },
         [](const QString& n) { return approveStockDoc(transferPosting(), n); },
         [](qint64 id, const QString& pending, double q) { updateTransferLine(id, transferLine(q), pending); }, "db_sl"},
        {"loss", &lossKind, 5, 1,
         [](const QString& shown, qint64* id) {
             addBsbyBasketRow(lossLine(5));
             const QString n = confirmBsbyBasket(lossKind(), shown, today(), false);
             *id = lastLine(QStringLiteral("jxc_bssp"));
             return n;
         },
         [](const QString& n, bool approve) {
             return savedBy(approve, [&] {
                 return saveBsby(lossKind(), n, docEntryFigures(lossKind(), n), {kMain, QStringLiteral("主仓库"), QStringLiteral("1001"), QStringLiteral("默认员工"), today(), {}});
             });
         },
         [](const QString& n) { return approveStockDoc(lossPosting(), n); },
         [](qint64 id, const QString& pending, double q) { updateBsbyLine(lossKind(), id, lossLine(q), pending); }, "bs_sl"},
        {"split", &cfKind, 10, 30,
         [](const QString& shown, qint64* id) {
             addCfkbBasketRow(cfKind(), splitLine(1));
             // The split's lines take its quantity times the source's factor: 1 × 10.
             const QString n = confirmCfkbBasket(cfKind(), shown, today(), false, 1, splitFactor(kGoods));
             *id = lastLine(QStringLiteral("jxc_cfsp"));
             return n;
         },
         [](const QString& n, bool approve) { return savedBy(approve, [&] { return saveCfkb(cfKind(), n, docEntryFigures(cfKind(), n), splitHeader()); }); },
         [](const QString& n) { return approveStockDoc(cfPosting(), n); },
         [](qint64 id, const QString& pending, double q) { updateCfkbLine(cfKind(), id, splitLine(q), pending); }, "cf_sl"},
        {"stocktake", &stocktakeKind, 15, 25,
         [](const QString& shown, qint64* id) {
             CountedBatch b;
             EXPECT_TRUE(findStocktakeBatch(kGoods, kMain, QStringLiteral("B1"), QStringLiteral("2027-01"), &b));
             b.counted = 15;
             addStocktakeBasketRow(b, kMain);
             const QString n = confirmStocktakeBasket(shown, today(), false);
             *id = lastLine(QStringLiteral("jxc_kcpdsp"));
             return n;
         },
         [](const QString& n, bool approve) {
             return savedBy(approve, [&] { return saveStocktake(n, docEntryFigures(stocktakeKind(), n), {kMain, today(), QStringLiteral("1001"), {}}); });
         },
         [](const QString& n) { return approveStockDoc(stocktakePosting(), n); },
         [](qint64 id, const QString& pending, double q) { updateStocktakeLine(id, q, pending); }, "pd_sl"},
        {"outbound", &spckKind, 8, 2,
         [](const QString& shown, qint64* id) {
             csSpck = QStringLiteral("1");
             writeSpckBasketRow(0, readSaleLine(saleToShip()), 8);
             const QString n = copySpckBasketToEntry(shown, today(), nullptr);
             *id = lastLine(QStringLiteral("jxc_cksp"));
             return n;
         },
         [](const QString& n, bool approve) { return saveSpck(n, docEntryFigures(spckKind(), n), {kMain, QStringLiteral("100001"), QStringLiteral("1001"), today(), {}}, approve); },
         [](const QString& n) { return approveStockDoc(spckPosting(), n); },
         [](qint64 id, const QString& pending, double q) { setSpckLineQuantity(id, q, pending); }, "ck_sl"},
    };
    return kinds;
}

// Two back offices under one login: this test's connection, and another one to the same database.
class LineWritesTest : public AdminDbTest, public ::testing::WithParamInterface<size_t> {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        jeDigits = 2;
        csKc = QStringLiteral("0");
        csSpck = QStringLiteral("0");
        insertRow(QStringLiteral("jxc_ckxx"), {{"ck_sn", kBranch}, {"ck_name", "分仓库"}, {"ck_asn", "100001,"}});
        insertRow(QStringLiteral("jxc_goods"), {{"g_sn", kGoods}, {"g_name", "阿莫西林"}, {"dw_name", "盒"}, {"g_pjjj", 10}, {"g_jj", 10},
                                                {"g_sj", 15}, {"g_kc", 40}, {"g_clxs", 10}, {"gc_sn", "1000"}, {"g_jy", 0}});
        insertRow(QStringLiteral("jxc_goods"), {{"g_sn", kResult}, {"g_name", "阿莫西林散装"}, {"dw_name", "粒"}, {"g_pjjj", 1}, {"g_jj", 1},
                                                {"g_sj", 2}, {"g_kc", 0}, {"g_clxs", 0}, {"gc_sn", "1000"}, {"g_jy", 0}});
        insertRow(QStringLiteral("jxc_kcsp"), {{"g_sn", kGoods}, {"ck_sn", kMain}, {"kc_sl", 40}, {"kc_zsl", 40}, {"kc_cbj", 10}, {"kc_xssl", 0}});
        insertRow(QStringLiteral("jxc_tkc"), {{"g_sn", kGoods}, {"ck_sn", kMain}, {"t_ph", "B1"}, {"t_yxq", "2027-01"}, {"t_scrq", "2024-01-01"},
                                              {"t_mjph", ""}, {"t_sl", 40}, {"t_jhrq", "2024-02-01"}});
        other = std::make_unique<TF_DataModule>(nullptr, QStringLiteral("ADOConnStation2"));
        other->openMain(target());
        if (isPostgres())
            other->keepSessionSetting(QStringLiteral("set search_path to ") + pgSchemaName());
        setDataModule(module.get());
    }
    void TearDown() override
    {
        setDataModule(other.get());
        other.reset();
        setDataModule(module.get());
        AdminDbTest::TearDown();
    }

    // Runs `step` as the other workstation.
    template <typename F>
    auto atOther(F step)
    {
        setDataModule(other.get());
        struct Back {
            TF_DataModule* m;
            ~Back() { setDataModule(m); }
        } back{module.get()};
        return step();
    }

    double quantityOf(const LineKind& k, qint64 id)
    {
        return getSqlValue(QStringLiteral("select ") + QLatin1String(k.quantity) + QStringLiteral(" from ") + k.kind().lines
                               + QStringLiteral(" where id=?"),
                           {id})
            .toDouble();
    }

    // What the postings moved: stock, batches, ledger rows, and the sale's shipped quantity.
    static TableRows books()
    {
        return tableRows({"select g_sn,ck_sn,kc_sl,kc_zsl from jxc_kcsp order by g_sn,ck_sn",
                          "select g_sn,ck_sn,t_ph,t_sl from jxc_tkc order by g_sn,ck_sn,t_ph",
                          "select gl_djh,g_sn,ck_sn,gl_sl from jxc_goodslist order by id",
                          "select gl_djh,ls_sl,ls_cksl from jxc_lsxssp order by id"});
    }

    // The write refused with `text`; the line and the books as they were.
    void expectRefused(const LineKind& k, qint64 id, const QString& pending, const QString& text)
    {
        const TableRows before = books();
        try {
            k.write(id, pending, k.typed);
            ADD_FAILURE() << "the write went through";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), text);
        }
        EXPECT_DOUBLE_EQ(quantityOf(k, id), k.saved);
        EXPECT_EQ(books(), before);
    }

    std::unique_ptr<TF_DataModule> other;
};

// The window's entry line, then the other workstation saves the number the window shows, approved
// at once or left pending: the editor's write is refused, and the saved document, its stock and
// its ledger keep the quantity it was saved with.
TEST_P(LineWritesTest, EntryLineOfADocumentTheOtherStationSavedIsRefused)
{
    const LineKind& k = lineKinds()[GetParam()];
    for (const bool approve : {true, false}) {
        SCOPED_TRACE(approve ? "approved" : "pending");
        qint64 id = 0;
        const QString n = k.enter(docOpeningNumber(k.kind()), &id);
        ASSERT_EQ(atOther([&] { return k.save(n, approve); }), n);
        ASSERT_EQ(getSqlValue(QStringLiteral("select ") + k.kind().status + QStringLiteral(" from ") + k.kind().header
                                  + QStringLiteral(" where ") + k.kind().number + QStringLiteral("=?"),
                              {n})
                      .toInt(),
                  approve ? 1 : 0);
        expectRefused(k, id, {},
                      QStringLiteral("单据“") + n + (approve ? QStringLiteral("”已经审核，不能再修改！") : QStringLiteral("”已经保存，请刷新后再操作！")));
        if (!approve) {
            // The pending document's own tab still changes it.
            k.write(id, n, k.typed);
            EXPECT_DOUBLE_EQ(quantityOf(k, id), k.typed);
        }
    }
}

// A pending document's line, approved by the other workstation while the editor was open.
TEST_P(LineWritesTest, PendingLineApprovedMeanwhileIsRefused)
{
    const LineKind& k = lineKinds()[GetParam()];
    qint64 id = 0;
    const QString n = k.save(k.enter(docOpeningNumber(k.kind()), &id), false);
    const DocOutcome approved = atOther([&] { return k.approve(n); });
    ASSERT_EQ(approved.result, DocResult::Done) << approved.message.toStdString();
    expectRefused(k, id, n, QStringLiteral("单据“") + n + QStringLiteral("”已经审核，不能再修改！"));
}

// The entry nobody saved still changes, and saving it posts what was typed.
TEST_P(LineWritesTest, UnsavedEntryLineStillEdits)
{
    const LineKind& k = lineKinds()[GetParam()];
    qint64 id = 0;
    const QString n = k.enter(docOpeningNumber(k.kind()), &id);
    k.write(id, {}, k.typed);
    EXPECT_DOUBLE_EQ(quantityOf(k, id), k.typed);
    ASSERT_EQ(atOther([&] { return k.save(n, true); }), n);
    EXPECT_DOUBLE_EQ(quantityOf(k, id), k.typed);
}

// A quantity no clerk means is refused by the writer itself, whichever way the line is reached,
// in the entry and in a pending document, and the line keeps its quantity.
TEST_P(LineWritesTest, AQuantityNoClerkMeansIsNeverWritten)
{
    const LineKind& k = lineKinds()[GetParam()];
    qint64 id = 0;
    const QString entry = k.enter(docOpeningNumber(k.kind()), &id);
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    const auto refused = [&](const QString& pending) {
        for (const double q : {-2.0, nan, inf, 1e12}) {
            const TableRows before = books();
            EXPECT_THROW(k.write(id, pending, q), DbError) << q << (pending.isEmpty() ? " in the entry" : " pending");
            EXPECT_DOUBLE_EQ(quantityOf(k, id), k.saved) << q;
            EXPECT_EQ(books(), before) << q;
        }
    };
    refused({});
    const QString n = k.save(entry, false);
    refused(n);
    // The same writer takes a quantity the clerk means.
    k.write(id, n, k.typed);
    EXPECT_DOUBLE_EQ(quantityOf(k, id), k.typed);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LineWritesTest, ::testing::Range<size_t>(0, 5),
                         [](const ::testing::TestParamInfo<size_t>& i) { return std::string(lineKinds()[i.param].name); });

}  // namespace
