/*
 * Defines how the destruction document is numbered, saved, listed and posted to stock, by filling
 * in the structures the shared quality register code works from. xhRules describes the register,
 * ypxhdjKind the document built on those rules, and ypxhdjPosting the stock movement built on the
 * document. The remaining functions bind xhRules to the shared helpers or supply SQL.
 */
#include "gsp/ypxhdjrules.h"

#include "core/comm.h"
#include "core/db/dataclear.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/ledger/poststock.h"
#include "core/ledger/stockdocposting.h"
#include "core/ledger/stockrownames.h"
#include "core/sysvars.h"
#include "platform/dberror.h"

// The three descriptions refer to each other, so this one passes ypxhdjPosting as a function and
// xhRules holds ypxhdjKind the same way. Calling them here instead would re-enter a static that is
// still being initialised. The calls that do happen run one way: posting, document, rules.
const DocKind& ypxhdjKind()
{
    static const DocKind kind = qualityDocKind(xhRules(), {.prefix = QStringLiteral("XH"),
                                                           .docWord = QStringLiteral("药品销毁单"),
                                                           .header = QStringLiteral("jxc_xhd"),
                                                           .lines = QStringLiteral("jxc_xhsp"),
                                                           .head = {.handler = QStringLiteral("t_zxr")},
                                                           .rightGroup = QStringLiteral("gspgl"),
                                                           .rightDigit = 8,
                                                           .pendingDigit = 9,
                                                           .unapproveDigit = 9,
                                                           .entryTag = QStringLiteral("ypxhdj"),
                                                           .callTag = QStringLiteral("xh"),
                                                           .print = {.base = QStringLiteral("ypxhd"), .variables = QStringLiteral("ypxh")},
                                                           .posting = stockDocPosting(ypxhdjPosting, false)});
    return kind;
}

const StockPostingKind& ypxhdjPosting()
{
    static const StockPostingKind kind = [] {
        // Stored positive: the flag makes the row a decrease.
        StockPostingKind k = qualityPosting(ypxhdjKind());
        // A single leg, on the warehouse of the document: goods leave it and arrive nowhere else.
        k.legs = {{QStringLiteral("ck_sn"), 1, QStringLiteral("药品销毁单")}};
        k.ledger.price = QStringLiteral("b.t_dj");
        // A stock row the destruction has to create takes the line price as its cost.
        k.movesAverage = false;
        k.createsMissing = true;
        k.movesGoodsTotal = true;
        return k;
    }();
    // The rows name the executor and each line's unqualified reason.
    static const bool named =
        (setStockRowNames(kind, {.handler = QStringLiteral("c.t_zxr"), .note = QStringLiteral("b.t_bhgyy")}), true);
    // The static exists to run setStockRowNames once, on the first call and after kind is
    // complete; the comma expression gives it a value to hold. In the names, c is the document
    // header and b its line.
    Q_UNUSED(named);
    return kind;
}

const QualityRules& xhRules()
{
    using C = QualityLineColumn::Kind;
    // In the lines select the header is c and the supplier e, whereas the selects for a single
    // document use c for the supplier; lineKeys depends on these aliases. The select ends in two
    // date placeholders, start before end. A line needs its header row, but goods, supplier and
    // warehouse may be missing.
    static const QualityRules rules{
        .kind = ypxhdjKind,
        .noun = QStringLiteral("销毁单"),
        .registerTitle = QStringLiteral("药品销毁登记表"),
        .supplierPerLine = true,
        .own = {{C::Text, "t_bhgyy", "t_txt1"}, {C::Text, "t_bz", "t_txt2"}},
        .clean = filterStr,
        .warehouse = "ck_sn",
        .signer = "t_zxr",
        .noSigner = QStringLiteral("请选择执行人！"),
        .registers = QStringLiteral("select a.*,coalesce(c.ck_name,'') as ck_name from jxc_xhd a left join jxc_ckxx c on c.ck_sn=a.ck_sn"),
        .registerKeys = {QStringLiteral("a.gl_djh")},
        // Each line with its own supplier, the header's texts and the warehouse's name.
        .lines = QStringLiteral(
            "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_yjlx,coalesce(e.ghs_name,'') as ghs_name,c.t_rq,c.t_xhyy,c.t_xhfs,"
            "c.t_xhdd,c.t_ysgj,c.t_ysr,c.t_xhxcqk,c.t_zxryj,c.t_zxr,c.t_xhjdyj,c.t_jdr,c.t_yjyj,c.t_zxrq,c.t_jdrq,"
            "coalesce(f.ck_name,'') as ck_name from jxc_xhsp a join jxc_xhd c on c.gl_djh=a.gl_djh left join jxc_goods b on b.g_sn=a.g_sn "
            "left join jxc_ghsxx e on e.ghs_sn=a.ghs_sn left join jxc_ckxx f on f.ck_sn=c.ck_sn where c.t_status=1 and c.t_rq>=? and c.t_rq<=?"),
        .lineKeys = {QStringLiteral("a.gl_djh"), QStringLiteral("e.ghs_name"), QStringLiteral("e.ghs_jm"), QStringLiteral("e.ghs_sn")},
    };
    return rules;
}

RuleCheck xhLineCheck(const RegisterLineProbe& p, const QStringList& agreed) { return qualityLineCheck(xhRules(), p, agreed); }

QString saveYpxhdj(const QString& shown, const EntryFigures& seen, const XhHeader& h)
{
    using V = RegisterValue::Kind;
    // The same thirteen columns as the form boxes of xhRegister other than the totals: nine texts,
    // two signers as names and their two dates.
    const QList<RegisterValue> values{
        {V::Text, QStringLiteral("t_xhyy"), h.xhyy},     {V::Text, QStringLiteral("t_xhfs"), h.xhfs},   {V::Text, QStringLiteral("t_xhdd"), h.xhdd},
        {V::Text, QStringLiteral("t_ysgj"), h.ysgj},     {V::Text, QStringLiteral("t_ysr"), h.ysr},     {V::Text, QStringLiteral("t_xhxcqk"), h.xhxcqk},
        {V::Text, QStringLiteral("t_zxryj"), h.zxryj},   {V::Text, QStringLiteral("t_xhjdyj"), h.xhjdyj}, {V::Text, QStringLiteral("t_yjyj"), h.yjyj},
        {V::Name, QStringLiteral("t_zxr"), h.zxr},       {V::Name, QStringLiteral("t_jdr"), h.jdr},
        {V::Date, QStringLiteral("t_zxrq"), h.zxrq},     {V::Date, QStringLiteral("t_jdrq"), h.jdrq}};
    // The braces are positional: date and warehouse are the third and fourth members, the values
    // the last, and the empty ones keep their defaults.
    return saveQualityRegister(xhRules(), shown, seen, {{}, {}, h.date, h.ckSn, {}, values});
}

void updateXhTotals(const QString& number) { updateQualityTotals(xhRules(), number); }

QString xhPendingListSql(const QString& key, QVariantList* params) { return qualityPendingSql(xhRules(), key, params); }

// Appends the number to params, so values already there must belong to placeholders that come
// earlier; params must not be null. The goods are joined inner, the supplier left, so a line
// without a supplier still prints with an empty name.
QString xhRegisterLinesSql(const QString& number, QVariantList* params)
{
    *params << number;
    return QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz,b.g_yjlx,b.g_bzq,b.g_jc,b.g_tym,"
                          "coalesce(c.ghs_name,'') as ghs_name from jxc_xhsp a join jxc_goods b on b.g_sn=a.g_sn "
                          "left join jxc_ghsxx c on c.ghs_sn=a.ghs_sn where a.gl_djh=? order by a.id");
}
