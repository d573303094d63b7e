#include "gsp/bhgdjrules.h"

#include "core/comm.h"
#include "core/db/dataclear.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/ledger/poststock.h"
#include "core/ledger/stockdocposting.h"
#include "core/ledger/stockrownames.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/dberror.h"

namespace {

QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }
QString fit(const QString& table, const QString& column, const QString& text) { return fitText(table, column, s(text).trimmed()); }
QString like(const QString& key) { return QStringLiteral("%") + key + QStringLiteral("%"); }

const RegisterLineTables kBhgTables{QStringLiteral("jxc_bhgyp"), QStringLiteral("t_zsl"), QStringLiteral("ts_zsl")};

// The basket's rows as lines of the register, in the order they were picked.
const char* const kBasketInsert =
    "insert into jxc_bhgyp (gl_djh,t_dj,t_sl,t_zje,t_zsl,t_sl2,t_zlbz,t_ccjy,t_bgsh,t_jhrq,t_ysrq,dw_name,g_sptm,g_sn,g_zhxs,"
    "a_name,t_ph,t_mjph,t_scrq,t_yxq) select ?,ts_dj,ts_sl,ts_zje,ts_zsl,ts_tax,t_txt1,t_txt2,t_txt3,t_txt4,t_txt5,dw_name,"
    "g_sptm,g_sn,ts_zhdj,a_name,t_ph,t_mjph,t_scrq,t_yxq from jxc_tempspxf2 where a_name=? order by id";

}  // namespace

const DocKind& bhgdjKind()
{
    static const DocKind kind{
        .prefix = QStringLiteral("BH"),
        .docWord = QStringLiteral("不合格药品登记单"),
        .header = QStringLiteral("jxc_bhgd"),
        .lines = QStringLiteral("jxc_bhgyp"),
        .number = QStringLiteral("gl_djh"),
        .status = QStringLiteral("t_status"),
        .checker = QStringLiteral("t_checker"),
        .checkDate = QStringLiteral("t_chkrq"),
        .lineTotal = QStringLiteral("t_zje"),
        .basket = QStringLiteral("jxc_tempspxf2"),
        .head = {.date = QStringLiteral("t_rq"),
                 .partner = QStringLiteral("ghs_sn"),
                 .warehouse = QStringLiteral("ck_out"),
                 .warehouse2 = QStringLiteral("ck_in"),
                 .handler = QStringLiteral("t_zlr")},
        .partner = DocPartner::Supplier,
        .rightGroup = QStringLiteral("cggl"),
        .rightDigit = 16,
        .pendingDigit = 17,
        .unapproveDigit = 17,
        .entryTag = QStringLiteral("bhgdj"),
        .callTag = QStringLiteral("bh"),
        .print = {.base = QStringLiteral("bhgdjd"), .variables = QStringLiteral("bhgdj")},
        // The register moves goods for quality reasons: no stocktake barrier on any road.
        .posting = stockDocPosting(bhgdjPosting, false),
        .approvedHint = QStringLiteral("保存后如果有问题可以在“不合格药品登记表”功能中取消审核！"),
        .pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的登记单，可以在“待审核登记\r\n\r\n"
                                      "单”面板中，进行修改及审核操作！"),
    };
    return kind;
}

const StockPostingKind& bhgdjPosting()
{
    static const StockPostingKind kind = [] {
        StockPostingKind k;
        k.doc = &bhgdjKind();
        k.flag = QStringLiteral("bh");
        k.tkcKind = QStringLiteral("BH");
        k.legs = {{QStringLiteral("ck_in"), 1, {}}, {QStringLiteral("ck_out"), -1, {}}};
        k.sl = QStringLiteral("t_sl");
        k.zsl = QStringLiteral("t_zsl");
        k.dj = QStringLiteral("t_dj");
        k.zje = QStringLiteral("t_zje");
        k.ledger.price = QStringLiteral("round(case when coalesce(b.g_zhxs,0)=0 then b.t_dj else b.t_dj/b.g_zhxs end,6)");
        k.approvedLog = QStringLiteral("增加已审核不合格药品登记单%1，共%2种商品");
        k.reversedLog = QStringLiteral("取消审核不合格药品登记单");
        return k;
    }();
    // Both rows of a line name the register's supplier, its quality head and its unqualified items.
    static const bool named = (setStockRowNames(kind, {.partyFromPartner = true, .handler = QStringLiteral("c.t_zlr"),
                                                       .note = QStringLiteral("c.t_bhgxm")}),
                               true);
    Q_UNUSED(named);
    return kind;
}

RuleCheck registerLineCheck(const RegisterLineTables& t, const RegisterLineProbe& p, const QStringList& agreed)
{
    const double q = p.sl * p.factor;
    // A negative quantity would pass every stock test and move the goods the wrong way.
    if (!(p.sl > 0))
        return RuleCheck::refused(QStringLiteral("数量不能为0，重新输入！"));
    const QVariant batch = getSqlVariant(QStringLiteral("select t_sl from jxc_tkc where g_sn=? and ck_sn=? and t_ph=? and t_yxq=? "
                                                        "and t_mjph=? and t_scrq=? order by id limit 1"),
                                         {p.gSn, p.ckSn, s(p.ph), s(p.yxq), s(p.mjph), s(p.scrq)});
    const double stock = batch.isValid() ? batch.toDouble() : 0;
    const QString overBatch = QStringLiteral("库存数量小于出库数量，出库后将产生负库存，继续出库吗?");
    bool confirmed = false;
    if (q > stock + 1e-9) {
        if (!isTrue(csKc))
            return RuleCheck::refused(QStringLiteral("库存数量小于出库数量，不能出库！"));
        if (!agreed.contains(overBatch))
            return RuleCheck::ask(overBatch);
        confirmed = true;
    }
    if (!s(p.ph).trimmed().isEmpty() && !batch.isValid())
        return RuleCheck::refused(QStringLiteral("批号不存在或批号与有效期不匹配！"));
    if (confirmed)
        return RuleCheck::pass();

    // What other lines of the register, or every operator's basket, take of the same batch.
    const bool inBasket = p.target == LineTarget::NewBasketRow || p.target == LineTarget::BasketRow;
    QString sql = inBasket ? QStringLiteral("select sum(%1) from jxc_tempspxf2 where g_sn=?").arg(t.basketQuantity)
                           : QStringLiteral("select sum(%1) from %2 where g_sn=? and gl_djh=?").arg(t.lineQuantity, t.lines);
    QVariantList params{p.gSn};
    if (!inBasket)
        params << p.number;
    if (p.target != LineTarget::NewBasketRow) {
        sql += QStringLiteral(" and id<>?");
        params << p.rowId;
    }
    if (s(p.ph).isEmpty()) {
        sql += QStringLiteral(" and coalesce(t_ph,'')=''");
    } else {
        sql += QStringLiteral(" and t_ph=? and coalesce(t_yxq,'')=? and coalesce(t_mjph,'')=? and coalesce(t_scrq,'')=?");
        params << p.ph << s(p.yxq) << s(p.mjph) << s(p.scrq);
    }
    const double taken = getSqlVariant(sql, params).toDouble();
    if (q + taken > stock + 1e-9) {
        const QString head = QStringLiteral("当前仓库中商品‘") + p.gSn + QStringLiteral("’库存不足，\r\n\r\n");
        if (!isTrue(csKc))
            return RuleCheck::refused(head + QStringLiteral("不能出库。"));
        const QString question = head + QStringLiteral("出库将会出现负库存，是否继续？");
        if (!agreed.contains(question))
            return RuleCheck::ask(question);
    }
    return RuleCheck::pass();
}

RuleCheck bhgLineCheck(const RegisterLineProbe& p, const QStringList& agreed) { return registerLineCheck(kBhgTables, p, agreed); }

namespace {

// The line's texts and dates as the columns store them; the batch stays verbatim.
BhgLine fitted(const BhgLine& typed)
{
    BhgLine l = typed;
    const QString t = QStringLiteral("jxc_bhgyp");
    l.zlbz = fit(t, QStringLiteral("t_zlbz"), filterStr2(typed.zlbz));
    l.ccjy = fit(t, QStringLiteral("t_ccjy"), filterStr2(typed.ccjy));
    l.bgsh = fit(t, QStringLiteral("t_bgsh"), filterStr2(typed.bgsh));
    if (l.factor <= 0)
        l.factor = 1;
    return l;
}

}  // namespace

void addBhgBasketRow(const BhgLine& typed)
{
    const BhgLine l = fitted(typed);
    insertRow(QStringLiteral("jxc_tempspxf2"),
              {{"g_sn", l.gSn}, {"ts_dj", l.dj}, {"ts_sl", l.sl}, {"ts_zje", l.sl * l.dj}, {"ts_zsl", l.sl * l.factor},
               {"ts_tax", l.sl2}, {"ts_zhdj", l.factor}, {"t_txt1", l.zlbz}, {"t_txt2", l.ccjy}, {"t_txt3", l.bgsh},
               {"t_txt4", s(l.jhrq)}, {"t_txt5", s(l.ysrq)}, {"dw_name", s(l.dwName)}, {"g_sptm", s(getSptm(l.gSn, l.dwName))},
               {"t_ph", s(l.ph)}, {"t_mjph", s(l.mjph)}, {"t_scrq", s(l.scrq)}, {"t_yxq", s(l.yxq)}, {"a_name", s(adminName)},
               {"t_zp", ""}});
}

void updateBhgBasketRow(qint64 id, const BhgLine& typed)
{
    const BhgLine l = fitted(typed);
    execSql(QStringLiteral("update jxc_tempspxf2 set ts_dj=?, ts_sl=?, ts_zje=?, ts_zsl=?, ts_tax=?, ts_zhdj=?, t_txt1=?, t_txt2=?, "
                           "t_txt3=?, t_txt4=?, t_txt5=?, dw_name=?, g_sptm=?, t_ph=?, t_mjph=?, t_scrq=?, t_yxq=? "
                           "where id=? and a_name=?"),
            {l.dj, l.sl, l.sl * l.dj, l.sl * l.factor, l.sl2, l.factor, l.zlbz, l.ccjy, l.bgsh, s(l.jhrq), s(l.ysrq), s(l.dwName),
             s(getSptm(l.gSn, l.dwName)), s(l.ph), s(l.mjph), s(l.scrq), s(l.yxq), id, s(adminName)});
}

void updateBhgLine(qint64 id, const BhgLine& typed, const QString& pendingNumber)
{
    const BhgLine l = fitted(typed);
    runInTransaction([&] {
        // A register approved meanwhile keeps the lines it was approved with.
        if (!pendingNumber.isEmpty())
            docEnsurePending(bhgdjKind(), pendingNumber);
        execSql(QStringLiteral("update jxc_bhgyp set t_dj=?, t_sl=?, t_zje=?, t_sl2=?, t_ph=?, t_mjph=?, t_scrq=?, t_yxq=?, t_zsl=?, "
                               "dw_name=?, g_sptm=?, g_zhxs=?, t_zlbz=?, t_ccjy=?, t_bgsh=?, t_jhrq=?, t_ysrq=? where id=?"),
                {l.dj, l.sl, l.sl * l.dj, l.sl2, s(l.ph), s(l.mjph), s(l.scrq), s(l.yxq), l.sl * l.factor, s(l.dwName),
                 s(getSptm(l.gSn, l.dwName)), l.factor, l.zlbz, l.ccjy, l.bgsh, s(l.jhrq), s(l.ysrq), id});
        if (!pendingNumber.isEmpty())
            updateBhgTotals(pendingNumber);
    });
}

QString confirmBhgBasket(const QString& shown, const QString& date, bool pending)
{
    const auto insert = [](const QString& djh) {
        execSql(QString::fromUtf8(kBasketInsert), {djh, s(adminName)});
        clearTempSpxf();
    };
    if (!pending)
        return docAddLines(bhgdjKind(), shown, date, insert);
    runInTransaction([&] {
        docEnsurePending(bhgdjKind(), shown);
        insert(shown);
        updateBhgTotals(shown);
    });
    return shown;
}

QString bhgGoodsSql(const QString& ckSn, const QString& classSn, const QString& key, QVariantList* params)
{
    QString sql = QStringLiteral("select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.g_pjjj,b.kc_sl,a.g_sccs from jxc_goods a "
                                 "join jxc_kcsp b on b.g_sn=a.g_sn where a.g_jy=0 and a.g_sn<>'00000000' and b.ck_sn=?");
    *params << ckSn;
    if (!isTrue(csKc))
        sql += QStringLiteral(" and b.kc_sl>0");
    if (!classSn.isEmpty()) {
        sql += QStringLiteral(" and a.gc_sn=?");
        *params << classSn;
    }
    if (const QString k = key.trimmed().toUpper(); !k.isEmpty()) {
        sql += QStringLiteral(" and (upper(a.g_name) like ? or upper(a.g_jm) like ? or upper(a.g_sn) like ? or upper(a.gg_name) like ?)");
        for (int i = 0; i < 4; ++i)
            *params << like(filterStr(k));
    }
    return sql + QStringLiteral(" order by a.g_cgpl desc, a.g_sn");
}

QString bhgDraftListSql(const QString& ghsSn, const QString& ckSn, const QString& from, const QString& to, const QString& key,
                        QVariantList* params)
{
    *params << ckSn << ghsSn << from << to << like(filterStr(key.trimmed()));
    return QStringLiteral("select a.gl_djh,a.t_rq,b.ghs_name,d.ck_name,a.t_zsl,a.t_yfje,a.t_checker,a.t_chkrq,a.a_name,a.ghs_sn "
                          "from jxc_bhgdtmp a left join jxc_ghsxx b on b.ghs_sn=a.ghs_sn left join jxc_ckxx d on d.ck_sn=a.ck_out "
                          "where a.t_status=0 and a.ck_out=? and a.ghs_sn=? and a.t_rq>=? and a.t_rq<=? and a.gl_djh like ? "
                          "order by a.gl_djh desc");
}

QString importBhgDrafts(const QString& shown, const QString& date, const QStringList& drafts)
{
    if (drafts.isEmpty())
        return shown;
    QStringList marks;
    QVariantList list;
    for (const QString& d : drafts) {
        marks << QStringLiteral("?");
        list << d;
    }
    const QString in = marks.join(QLatin1Char(','));
    return docAddLines(bhgdjKind(), shown, date, [&](const QString& djh) {
        // A draft taken again replaces the lines it gave before instead of doubling them.
        execSql(QStringLiteral("delete from jxc_bhgyp where gl_djh=? and gl_djh2 in (%1)").arg(in), QVariantList{djh} + list);
        execSql(QStringLiteral("insert into jxc_bhgyp (gl_djh,t_dj,t_sl,t_zje,t_zsl,t_sl2,t_zlbz,t_ccjy,t_bgsh,t_jhrq,t_ysrq,dw_name,"
                               "g_sptm,g_sn,g_zhxs,a_name,t_ph,t_mjph,t_scrq,t_yxq,gl_djh2) "
                               "select ?,t_dj,t_sl,t_zje,t_zsl,t_sl2,t_zlbz,t_ccjy,t_bgsh,t_jhrq,t_ysrq,dw_name,g_sptm,g_sn,g_zhxs,?,"
                               "t_ph,t_mjph,t_scrq,t_yxq,gl_djh from jxc_bhgyptmp where t_sl>0 and gl_djh in (%1) order by gl_djh,id")
                    .arg(in),
                QVariantList{djh, s(adminName)} + list);
    });
}

QString bhgSaveRefusal(int lineCount, const BhgHeader& h)
{
    if (lineCount <= 0)
        return QStringLiteral("单据中没有业务发生！");
    if (h.ghsName.trimmed().isEmpty() || h.ghsSn.isEmpty())
        return QStringLiteral("请选择供货商！");
    if (h.tjr.trimmed().isEmpty())
        return QStringLiteral("请选择提交人！");
    return {};
}

void updateBhgTotals(const QString& number)
{
    execSql(QStringLiteral("update jxc_bhgd set t_zsl=coalesce((select sum(t_sl) from jxc_bhgyp where gl_djh=? and g_sn<>'00000000'),0), "
                           "t_yfje=coalesce((select sum(t_zje) from jxc_bhgyp where gl_djh=? and g_sn<>'00000000'),0) where gl_djh=?"),
            {number, number, number});
}

QString saveBhgdj(const QString& shown, const BhgHeader& h)
{
    const DocKind& kind = bhgdjKind();
    const QString t = kind.header;
    const auto text = [&](const char* column, const QString& typed) { return fit(t, QLatin1String(column), filterStr(typed.trimmed())); };
    const auto name = [&](const char* column, const QString& typed) { return fit(t, QLatin1String(column), typed); };
    const auto writeHeader = [&](const QString& djh) {
        insertRow(t, {{"gl_djh", djh}, {"ghs_sn", s(h.ghsSn)}, {"t_rq", h.date}, {"ck_out", s(h.ckOut)}, {"ck_in", s(h.ckIn)},
                      {"t_zsl", 0}, {"t_yfje", 0}, {"t_bhgxm", text("t_bhgxm", h.bhgxm)}, {"t_zlyj", text("t_zlyj", h.zlyj)},
                      {"t_glyj", text("t_glyj", h.glyj)}, {"t_jlyj", text("t_jlyj", h.jlyj)}, {"t_yjyj", text("t_yjyj", h.yjyj)},
                      {"t_tjr", name("t_tjr", h.tjr)}, {"t_zlr", name("t_zlr", h.zlr)}, {"t_glr", name("t_glr", h.glr)},
                      {"t_jlr", name("t_jlr", h.jlr)}, {"t_yjr", name("t_yjr", h.yjr)}, {"t_tjrq", s(h.tjrq)}, {"t_zlrq", s(h.zlrq)},
                      {"t_glrq", s(h.glrq)}, {"t_jlrq", s(h.jlrq)}, {"t_yjrq", s(h.yjrq)}, {"a_name", s(adminName)},
                      {"t_status", 0}, {"t_checker", ""}, {"t_chkrq", ""}});
        updateBhgTotals(djh);
    };
    std::function<void(const QString&)> approve;
    if (isTrue(csShdj))
        approve = [&kind](const QString& djh) { approveOnSaving(kind, djh); };
    return docSave(kind, shown, h.date, writeHeader, approve);
}

namespace {

// Registers with their supplier and both warehouses; a row that is gone leaves its name empty.
const char* const kRegisterSelect =
    "select a.*,coalesce(b.ghs_name,'') as ghs_name,coalesce(c.ck_name,'') as drck,coalesce(d.ck_name,'') as dcck from jxc_bhgd a "
    "left join jxc_ghsxx b on b.ghs_sn=a.ghs_sn left join jxc_ckxx c on c.ck_sn=a.ck_in left join jxc_ckxx d on d.ck_sn=a.ck_out ";

QString keyCondition(const QString& key, QVariantList* params)
{
    const QString k = like(filterStr(key.trimmed()));
    *params << k << k << k << k;
    return QStringLiteral(" and (a.gl_djh like ? or b.ghs_name like ? or b.ghs_jm like ? or b.ghs_sn like ?)");
}

}  // namespace

QString bhgPendingListSql(const QString& key, QVariantList* params)
{
    return QString::fromUtf8(kRegisterSelect) + QStringLiteral("where a.t_status=0") + keyCondition(key, params)
           + QStringLiteral(" order by a.id desc");
}

QString bhgDocumentsSql(const QString& from, const QString& to, const QString& key, QVariantList* params)
{
    QString sql = QString::fromUtf8(kRegisterSelect) + QStringLiteral("where a.t_status=1");
    if (!key.trimmed().isEmpty())
        sql += keyCondition(key, params);
    *params << from << to + QStringLiteral(" 23:59:59");
    return sql + QStringLiteral(" and a.t_rq>=? and a.t_rq<=? order by a.id desc");
}

QString bhgLinesSql(const QString& from, const QString& to, const QString& key, QVariantList* params)
{
    QString sql = QStringLiteral(
        "select a.*,e.g_name,e.gg_name,e.color_name,e.g_yjlx,coalesce(b.ghs_name,'') as ghs_name,c.t_rq,c.t_bhgxm,c.t_zlyj,c.t_tjr,"
        "c.t_zlr,c.t_tjrq,c.t_zlrq,c.t_glyj,c.t_jlyj,c.t_yjyj,coalesce(f.ck_name,'') as drck,coalesce(h.ck_name,'') as dcck "
        "from jxc_bhgyp a join jxc_bhgd c on c.gl_djh=a.gl_djh left join jxc_goods e on e.g_sn=a.g_sn "
        "left join jxc_ghsxx b on b.ghs_sn=c.ghs_sn left join jxc_ckxx f on f.ck_sn=c.ck_in left join jxc_ckxx h on h.ck_sn=c.ck_out "
        "where c.t_status=1 and c.t_rq>=? and c.t_rq<=?");
    *params << from << to + QStringLiteral(" 23:59:59");
    if (!key.trimmed().isEmpty())
        sql += keyCondition(key, params);
    return sql + QStringLiteral(" order by a.id desc");
}
