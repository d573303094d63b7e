#include "gsp/ypxhdjrules.h"

#include "core/comm.h"
#include "core/db/dataclear.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/ledger/poststock.h"
#include "core/ledger/stockdocposting.h"
#include "core/ledger/stockrownames.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "platform/dberror.h"

namespace {

QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }
QString fit(const QString& table, const QString& column, const QString& text) { return fitText(table, column, s(text).trimmed()); }

const RegisterLineTables kXhTables{QStringLiteral("jxc_xhsp"), QStringLiteral("t_sl"), QStringLiteral("ts_sl")};

const char* const kBasketInsert =
    "insert into jxc_xhsp (gl_djh,t_dj,t_sl,t_zje,t_bhgyy,t_bz,g_sn,a_name,t_ph,t_mjph,t_scrq,t_yxq,ghs_sn) "
    "select ?,ts_dj,ts_sl,ts_zje,t_txt1,t_txt2,g_sn,a_name,t_ph,t_mjph,t_scrq,t_yxq,ghs_sn from jxc_tempspxf2 where a_name=? order by id";

XhLine fitted(const XhLine& typed)
{
    XhLine l = typed;
    l.bhgyy = fit(QStringLiteral("jxc_tempspxf2"), QStringLiteral("t_txt1"), filterStr(typed.bhgyy));
    l.bz = fit(QStringLiteral("jxc_tempspxf2"), QStringLiteral("t_txt2"), filterStr(typed.bz));
    return l;
}

}  // namespace

const DocKind& ypxhdjKind()
{
    static const DocKind kind{
        .prefix = QStringLiteral("XH"),
        .docWord = QStringLiteral("药品销毁单"),
        .header = QStringLiteral("jxc_xhd"),
        .lines = QStringLiteral("jxc_xhsp"),
        .number = QStringLiteral("gl_djh"),
        .status = QStringLiteral("t_status"),
        .checker = QStringLiteral("t_checker"),
        .checkDate = QStringLiteral("t_chkrq"),
        .lineTotal = QStringLiteral("t_zje"),
        .basket = QStringLiteral("jxc_tempspxf2"),
        .head = {.date = QStringLiteral("t_rq"), .handler = QStringLiteral("t_zxr")},
        .rightGroup = QStringLiteral("gspgl"),
        .rightDigit = 8,
        .pendingDigit = 9,
        .unapproveDigit = 9,
        .entryTag = QStringLiteral("ypxhdj"),
        .callTag = QStringLiteral("xh"),
        .print = {.base = QStringLiteral("ypxhd"), .variables = QStringLiteral("ypxh")},
        .posting = stockDocPosting(ypxhdjPosting, false),
        .approvedHint = QStringLiteral("保存后如果有问题可以在“药品销毁登记表”功能中取消审核！"),
        .pendingHint = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的销毁单，可以在“待审核销毁\r\n\r\n"
                                      "单”面板中，进行修改及审核操作！"),
    };
    return kind;
}

const StockPostingKind& ypxhdjPosting()
{
    static const StockPostingKind kind = [] {
        StockPostingKind k;
        k.doc = &ypxhdjKind();
        k.flag = QStringLiteral("xh");
        k.tkcKind = QStringLiteral("XH");
        // Stored positive: the flag makes the row a decrease.
        k.legs = {{QStringLiteral("ck_sn"), 1, QStringLiteral("药品销毁单")}};
        k.sl = k.zsl = QStringLiteral("t_sl");
        k.dj = QStringLiteral("t_dj");
        k.zje = QStringLiteral("t_zje");
        k.ledger.price = QStringLiteral("b.t_dj");
        // A stock row the destruction has to create takes the line price as its cost.
        k.movesAverage = false;
        k.createsMissing = true;
        k.movesGoodsTotal = true;
        k.approvedLog = QStringLiteral("增加已审核药品销毁单%1，共%2种商品");
        k.reversedLog = QStringLiteral("取消审核药品销毁单");
        return k;
    }();
    // The rows name the executor and each line's unqualified reason.
    static const bool named =
        (setStockRowNames(kind, {.handler = QStringLiteral("c.t_zxr"), .note = QStringLiteral("b.t_bhgyy")}), true);
    Q_UNUSED(named);
    return kind;
}

RuleCheck xhLineCheck(const RegisterLineProbe& p, const QStringList& agreed)
{
    RegisterLineProbe base = p;
    base.factor = 1;
    return registerLineCheck(kXhTables, base, agreed);
}

void addXhBasketRow(const XhLine& typed)
{
    const XhLine l = fitted(typed);
    insertRow(QStringLiteral("jxc_tempspxf2"),
              {{"g_sn", l.gSn}, {"ts_dj", l.dj}, {"ts_sl", l.sl}, {"ts_zje", l.sl * l.dj}, {"ts_zsl", l.sl}, {"t_txt1", l.bhgyy},
               {"t_txt2", l.bz}, {"ghs_sn", s(l.ghsSn)}, {"t_ph", s(l.ph)}, {"t_mjph", s(l.mjph)}, {"t_scrq", s(l.scrq)},
               {"t_yxq", s(l.yxq)}, {"a_name", s(adminName)}, {"t_zp", ""}});
}

void updateXhBasketRow(qint64 id, const XhLine& typed)
{
    const XhLine l = fitted(typed);
    execSql(QStringLiteral("update jxc_tempspxf2 set ts_dj=?, ts_sl=?, ts_zje=?, ts_zsl=?, t_txt1=?, t_txt2=?, t_ph=?, t_mjph=?, "
                           "t_scrq=?, t_yxq=? where id=? and a_name=?"),
            {l.dj, l.sl, l.sl * l.dj, l.sl, l.bhgyy, l.bz, s(l.ph), s(l.mjph), s(l.scrq), s(l.yxq), id, s(adminName)});
}

void updateXhLine(qint64 id, const XhLine& typed, const QString& pendingNumber)
{
    const XhLine l = fitted(typed);
    runInTransaction([&] {
        if (!pendingNumber.isEmpty())
            docEnsurePending(ypxhdjKind(), pendingNumber);
        execSql(QStringLiteral("update jxc_xhsp set t_dj=?, t_sl=?, t_zje=?, t_ph=?, t_mjph=?, t_scrq=?, t_yxq=?, t_bhgyy=?, t_bz=? "
                               "where id=?"),
                {l.dj, l.sl, l.sl * l.dj, s(l.ph), s(l.mjph), s(l.scrq), s(l.yxq), l.bhgyy, l.bz, id});
        if (!pendingNumber.isEmpty())
            updateXhTotals(pendingNumber);
    });
}

QString confirmXhBasket(const QString& shown, const QString& date, bool pending)
{
    const auto insert = [](const QString& djh) {
        execSql(QString::fromUtf8(kBasketInsert), {djh, s(adminName)});
        clearTempSpxf();
    };
    if (!pending)
        return docAddLines(ypxhdjKind(), shown, date, insert);
    runInTransaction([&] {
        docEnsurePending(ypxhdjKind(), shown);
        insert(shown);
        updateXhTotals(shown);
    });
    return shown;
}

QString xhGoodsSql(const QString& ghsSn, const QString& ckSn, const QString& classSn, QVariantList* params, const QString& key)
{
    QString sql = QStringLiteral(
        "select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.g_pjjj,b.kc_sl,a.g_sccs from jxc_goods a join jxc_kcsp b on b.g_sn=a.g_sn where a.g_jy=0 and a.g_sn<>'00000000' and b.ck_sn=? "
        "and exists (select 1 from jxc_jhsp m join jxc_jhd n on n.j_sn=m.j_sn where n.j_status=1 and n.ghs_sn=? and m.g_sn=a.g_sn)");
    *params << ckSn << ghsSn;
    if (!isTrue(csKc))
        sql += QStringLiteral(" and b.kc_sl>0");
    if (!classSn.isEmpty()) {
        sql += QStringLiteral(" and a.gc_sn=?");
        *params << classSn;
    }
    if (const QString k = key.trimmed().toUpper(); !k.isEmpty()) {
        sql += QStringLiteral(" and (upper(a.g_name) like ? or upper(a.g_jm) like ? or upper(a.g_sn) like ? or upper(a.gg_name) like ?)");
        for (int i = 0; i < 4; ++i)
            *params << QStringLiteral("%") + filterStr(k) + QStringLiteral("%");
    }
    return sql + QStringLiteral(" order by a.g_cgpl desc, a.g_sn");
}

QString xhSaveRefusal(int lineCount, const XhHeader& h)
{
    if (lineCount <= 0)
        return QStringLiteral("单据中没有业务发生！");
    if (h.zxr.trimmed().isEmpty())
        return QStringLiteral("请选择执行人！");
    return {};
}

void updateXhTotals(const QString& number)
{
    execSql(QStringLiteral("update jxc_xhd set t_zsl=coalesce((select sum(t_sl) from jxc_xhsp where gl_djh=? and g_sn<>'00000000'),0), "
                           "t_yfje=coalesce((select sum(t_zje) from jxc_xhsp where gl_djh=? and g_sn<>'00000000'),0) where gl_djh=?"),
            {number, number, number});
}

QString saveYpxhdj(const QString& shown, const XhHeader& h)
{
    const DocKind& kind = ypxhdjKind();
    const QString t = kind.header;
    const auto text = [&](const char* column, const QString& typed) { return fit(t, QLatin1String(column), filterStr(typed.trimmed())); };
    const auto writeHeader = [&](const QString& djh) {
        insertRow(t, {{"gl_djh", djh}, {"ghs_sn", ""}, {"t_rq", h.date}, {"ck_sn", s(h.ckSn)}, {"t_zsl", 0}, {"t_yfje", 0},
                      {"t_xhyy", text("t_xhyy", h.xhyy)}, {"t_xhfs", text("t_xhfs", h.xhfs)}, {"t_xhdd", text("t_xhdd", h.xhdd)},
                      {"t_ysgj", text("t_ysgj", h.ysgj)}, {"t_ysr", text("t_ysr", h.ysr)}, {"t_xhxcqk", text("t_xhxcqk", h.xhxcqk)},
                      {"t_zxryj", text("t_zxryj", h.zxryj)}, {"t_xhjdyj", text("t_xhjdyj", h.xhjdyj)}, {"t_yjyj", text("t_yjyj", h.yjyj)},
                      {"t_zxr", fit(t, QStringLiteral("t_zxr"), h.zxr)}, {"t_jdr", fit(t, QStringLiteral("t_jdr"), h.jdr)},
                      {"t_zxrq", s(h.zxrq)}, {"t_jdrq", s(h.jdrq)}, {"a_name", s(adminName)}, {"t_status", 0}, {"t_checker", ""},
                      {"t_chkrq", ""}});
        updateXhTotals(djh);
    };
    std::function<void(const QString&)> approve;
    if (isTrue(csShdj))
        approve = [&kind](const QString& djh) { approveOnSaving(kind, djh); };
    return docSave(kind, shown, h.date, writeHeader, approve);
}

namespace {

const char* const kRegisterSelect =
    "select a.*,coalesce(c.ck_name,'') as ck_name from jxc_xhd a left join jxc_ckxx c on c.ck_sn=a.ck_sn ";

}  // namespace

QString xhPendingListSql(const QString& key, QVariantList* params)
{
    *params << QStringLiteral("%") + filterStr(key.trimmed()) + QStringLiteral("%");
    return QString::fromUtf8(kRegisterSelect) + QStringLiteral("where a.t_status=0 and a.gl_djh like ? order by a.id desc");
}

QString xhDocumentsSql(const QString& from, const QString& to, const QString& key, QVariantList* params)
{
    QString sql = QString::fromUtf8(kRegisterSelect) + QStringLiteral("where a.t_status=1");
    if (!key.trimmed().isEmpty()) {
        sql += QStringLiteral(" and a.gl_djh like ?");
        *params << QStringLiteral("%") + filterStr(key.trimmed()) + QStringLiteral("%");
    }
    *params << from << to + QStringLiteral(" 23:59:59");
    return sql + QStringLiteral(" and a.t_rq>=? and a.t_rq<=? order by a.id desc");
}

QString xhLinesSql(const QString& from, const QString& to, const QString& key, QVariantList* params)
{
    QString sql = QStringLiteral(
        "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_yjlx,coalesce(e.ghs_name,'') as ghs_name,c.t_rq,c.t_xhyy,c.t_xhfs,"
        "c.t_xhdd,c.t_ysgj,c.t_ysr,c.t_xhxcqk,c.t_zxryj,c.t_zxr,c.t_xhjdyj,c.t_jdr,c.t_yjyj,c.t_zxrq,c.t_jdrq,"
        "coalesce(f.ck_name,'') as ck_name from jxc_xhsp a join jxc_xhd c on c.gl_djh=a.gl_djh left join jxc_goods b on b.g_sn=a.g_sn "
        "left join jxc_ghsxx e on e.ghs_sn=a.ghs_sn left join jxc_ckxx f on f.ck_sn=c.ck_sn where c.t_status=1 and c.t_rq>=? and c.t_rq<=?");
    *params << from << to + QStringLiteral(" 23:59:59");
    if (!key.trimmed().isEmpty()) {
        const QString k = QStringLiteral("%") + filterStr(key.trimmed()) + QStringLiteral("%");
        sql += QStringLiteral(" and (a.gl_djh like ? or e.ghs_name like ? or e.ghs_jm like ? or e.ghs_sn like ?)");
        *params << k << k << k << k;
    }
    return sql + QStringLiteral(" order by a.id desc");
}

QString xhRegisterLinesSql(const QString& number, QVariantList* params)
{
    *params << number;
    return QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz,b.g_yjlx,b.g_bzq,b.g_jc,b.g_tym,"
                          "coalesce(c.ghs_name,'') as ghs_name from jxc_xhsp a join jxc_goods b on b.g_sn=a.g_sn "
                          "left join jxc_ghsxx c on c.ghs_sn=a.ghs_sn where a.gl_djh=? order by a.id");
}
