/*
 * Describes the unqualified-goods register to the shared quality, document and stock-posting code,
 * and copies acceptance drafts into it. Three function-local statics carry the description:
 * bhgRules() holds columns and queries, bhgdjKind() builds on it, and bhgdjPosting() builds on the
 * kind. The saving and basket functions turn BhgHeader and BhgLine into the shared forms and pass
 * them on with bhgRules(). The draft functions bring their own SQL.
 */
#include "gsp/bhgdjrules.h"

#include "core/comm.h"
#include "core/doc/batcheditor.h"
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

// Qt binds a null QString as SQL NULL; this gives an empty text instead, for an adminName that was
// never set.
QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }
QString like(const QString& key) { return QStringLiteral("%") + key + QStringLiteral("%"); }

}  // namespace

const DocKind& bhgdjKind()
{
    // bhgdjPosting is handed over as a function and must not be called here: it calls bhgdjKind()
    // itself, and re-entering this initialiser while it runs is undefined in C++. The same goes
    // for .kind in bhgRules().
    static const DocKind kind = qualityDocKind(
        bhgRules(), {.prefix = QStringLiteral("BH"),
                     .docWord = QStringLiteral("不合格药品登记单"),
                     .header = QStringLiteral("jxc_bhgd"),
                     .lines = QStringLiteral("jxc_bhgyp"),
                     .head = {.partner = QStringLiteral("ghs_sn"), .warehouse = QStringLiteral("ck_out"), .warehouse2 = QStringLiteral("ck_in"),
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
                     .posting = stockDocPosting(bhgdjPosting, false)});
    return kind;
}

const StockPostingKind& bhgdjPosting()
{
    static const StockPostingKind kind = [] {
        StockPostingKind k = qualityPosting(bhgdjKind());
        // The receiving leg comes first. A line of 5 adds 5 to ck_in and takes 5 from ck_out, so
        // the two cancel out.
        k.legs = {{QStringLiteral("ck_in"), 1, {}}, {QStringLiteral("ck_out"), -1, {}}};
        k.zsl = QStringLiteral("t_zsl");
        // Turns the price per chosen unit into one per base unit: t_dj 120 with g_zhxs 10 gives
        // 12, and 10 with 3 gives 3.333333. A factor of 0 or NULL leaves t_dj as it is, which
        // avoids dividing by zero.
        k.ledger.price = QStringLiteral("round(case when coalesce(b.g_zhxs,0)=0 then b.t_dj else b.t_dj/b.g_zhxs end,6)");
        return k;
    }();
    // Both rows of a line name the register's supplier, its quality head and its unqualified items.
    static const bool named = (setStockRowNames(kind, {.partyFromPartner = true, .handler = QStringLiteral("c.t_zlr"),
                                                       .note = QStringLiteral("c.t_bhgxm")}),
                               true);
    // The variable exists for its initialiser: setStockRowNames() runs once, after kind is built,
    // and the comma expression supplies the true.
    Q_UNUSED(named);
    return kind;
}

const QualityRules& bhgRules()
{
    using C = QualityLineColumn::Kind;
    // The order of own is shared with addBhgBasketRow() and the boxes of TF_Bhgdj_Sele. In .lines
    // the inner join drops a line without its register, while goods, supplier and warehouses are
    // left joins, so a missing one does not hide the line. The receiving warehouse is c in
    // .registers but f in .lines.
    static const QualityRules rules{
        .kind = bhgdjKind,
        .noun = QStringLiteral("登记单"),
        .registerTitle = QStringLiteral("不合格药品登记表"),
        .units = true,
        .own = {{C::Number, "t_sl2", "ts_tax"}, {C::Text, "t_zlbz", "t_txt1"}, {C::Text, "t_ccjy", "t_txt2"}, {C::Text, "t_bgsh", "t_txt3"},
                {C::Date, "t_jhrq", "t_txt4"}, {C::Date, "t_ysrq", "t_txt5"}},
        .clean = filterStr2,
        .warehouse = "ck_out",
        .warehouse2 = "ck_in",
        .signer = "t_tjr",
        .noSigner = QStringLiteral("请选择提交人！"),
        // Registers with their supplier and both warehouses; a row that is gone leaves its name empty.
        .registers = QStringLiteral("select a.*,coalesce(b.ghs_name,'') as ghs_name,coalesce(c.ck_name,'') as drck,coalesce(d.ck_name,'') as dcck "
                                    "from jxc_bhgd a left join jxc_ghsxx b on b.ghs_sn=a.ghs_sn left join jxc_ckxx c on c.ck_sn=a.ck_in "
                                    "left join jxc_ckxx d on d.ck_sn=a.ck_out"),
        .registerKeys = {QStringLiteral("a.gl_djh"), QStringLiteral("b.ghs_name"), QStringLiteral("b.ghs_jm"), QStringLiteral("b.ghs_sn")},
        .lines = QStringLiteral(
            "select a.*,e.g_name,e.gg_name,e.color_name,e.g_yjlx,coalesce(b.ghs_name,'') as ghs_name,c.t_rq,c.t_bhgxm,c.t_zlyj,c.t_tjr,"
            "c.t_zlr,c.t_tjrq,c.t_zlrq,c.t_glyj,c.t_jlyj,c.t_yjyj,coalesce(f.ck_name,'') as drck,coalesce(h.ck_name,'') as dcck "
            "from jxc_bhgyp a join jxc_bhgd c on c.gl_djh=a.gl_djh left join jxc_goods e on e.g_sn=a.g_sn "
            "left join jxc_ghsxx b on b.ghs_sn=c.ghs_sn left join jxc_ckxx f on f.ck_sn=c.ck_in left join jxc_ckxx h on h.ck_sn=c.ck_out "
            "where c.t_status=1 and c.t_rq>=? and c.t_rq<=?"),
        .lineKeys = {QStringLiteral("a.gl_djh"), QStringLiteral("b.ghs_name"), QStringLiteral("b.ghs_jm"), QStringLiteral("b.ghs_sn")},
    };
    return rules;
}

RuleCheck bhgLineCheck(const RegisterLineProbe& p, const QStringList& agreed) { return qualityLineCheck(bhgRules(), p, agreed); }

void addBhgBasketRow(const BhgLine& l)
{
    // Filled by position: quantity comes before price, and as both are double a swap would
    // compile. sl2 travels as text with 17 significant digits, enough to read the same double
    // back; the default of 6 would turn 1234567.5 into 1.23457e+06.
    BatchEditorLine b{l.gSn, l.sl, l.dj, l.dwName, l.factor, l.ph, l.mjph, l.scrq, l.yxq,
                      {QString::number(l.sl2, 'g', 17), l.zlbz, l.ccjy, l.bgsh, l.jhrq, l.ysrq}};
    addQualityBasketRow(bhgRules(), b);
}

QString bhgDraftListSql(const QString& ghsSn, const QString& ckSn, const QString& from, const QString& to, const QString& key,
                        QVariantList* params)
{
    *params << ckSn << ghsSn << from << to << like(filterStr(key.trimmed()));
    // The placeholders take warehouse, supplier, from, to and key; the warehouse is first although
    // the arguments start with the supplier. Values are appended, so params has to come in empty.
    return QStringLiteral("select a.gl_djh,a.t_rq,b.ghs_name,d.ck_name,a.t_zsl,a.t_yfje,a.t_checker,a.t_chkrq,a.a_name,a.ghs_sn "
                          "from jxc_bhgdtmp a left join jxc_ghsxx b on b.ghs_sn=a.ghs_sn left join jxc_ckxx d on d.ck_sn=a.ck_out "
                          "where a.t_status=0 and a.ck_out=? and a.ghs_sn=? and a.t_rq>=? and a.t_rq<=? and a.gl_djh like ? "
                          "order by a.gl_djh desc");
}

QString importBhgDrafts(const QString& shown, const QString& date, const QStringList& drafts)
{
    // An empty list would produce "in ()", which is not valid SQL; the shown number goes back
    // unchanged.
    if (drafts.isEmpty())
        return shown;
    QStringList marks;
    QVariantList list;
    for (const QString& d : drafts) {
        marks << QStringLiteral("?");
        list << d;
    }
    // Three drafts give "?,?,?", used in both statements below, with the numbers bound separately.
    const QString in = marks.join(QLatin1Char(','));
    return docAddLines(bhgdjKind(), shown, date, [&](const QString& djh) {
        // A draft taken again replaces the lines it gave before instead of doubling them.
        execSql(QStringLiteral("delete from jxc_bhgyp where gl_djh=? and gl_djh2 in (%1)").arg(in), QVariantList{djh} + list);
        // Values are bound in textual order: entry number, operator, then drafts. The draft's
        // gl_djh goes into gl_djh2, which the delete above matches when that draft is taken again.
        // The draft table is only read.
        execSql(QStringLiteral("insert into jxc_bhgyp (gl_djh,t_dj,t_sl,t_zje,t_zsl,t_sl2,t_zlbz,t_ccjy,t_bgsh,t_jhrq,t_ysrq,dw_name,"
                               "g_sptm,g_sn,g_zhxs,a_name,t_ph,t_mjph,t_scrq,t_yxq,gl_djh2) "
                               "select ?,t_dj,t_sl,t_zje,t_zsl,t_sl2,t_zlbz,t_ccjy,t_bgsh,t_jhrq,t_ysrq,dw_name,g_sptm,g_sn,g_zhxs,?,"
                               "t_ph,t_mjph,t_scrq,t_yxq,gl_djh from jxc_bhgyptmp where t_sl>0 and gl_djh in (%1) order by gl_djh,id")
                    .arg(in),
                QVariantList{djh, s(adminName)} + list);
    });
}

namespace {

RegisterHeader registerHeader(const BhgHeader& h)
{
    using V = RegisterValue::Kind;
    // The refusal check and the save both convert through here, so they see the same values. The
    // first five go by position, source warehouse before receiving one; swapping those would
    // compile and reverse the move.
    return {h.ghsSn, h.ghsName, h.date, h.ckOut, h.ckIn,
            {{V::Text, QStringLiteral("t_bhgxm"), h.bhgxm}, {V::Text, QStringLiteral("t_zlyj"), h.zlyj}, {V::Text, QStringLiteral("t_glyj"), h.glyj},
             {V::Text, QStringLiteral("t_jlyj"), h.jlyj}, {V::Text, QStringLiteral("t_yjyj"), h.yjyj}, {V::Name, QStringLiteral("t_tjr"), h.tjr},
             {V::Name, QStringLiteral("t_zlr"), h.zlr}, {V::Name, QStringLiteral("t_glr"), h.glr}, {V::Name, QStringLiteral("t_jlr"), h.jlr},
             {V::Name, QStringLiteral("t_yjr"), h.yjr}, {V::Date, QStringLiteral("t_tjrq"), h.tjrq}, {V::Date, QStringLiteral("t_zlrq"), h.zlrq},
             {V::Date, QStringLiteral("t_glrq"), h.glrq}, {V::Date, QStringLiteral("t_jlrq"), h.jlrq}, {V::Date, QStringLiteral("t_yjrq"), h.yjrq}}};
}

}  // namespace

QString bhgSaveRefusal(int lineCount, const BhgHeader& h) { return qualitySaveRefusal(bhgRules(), lineCount, registerHeader(h)); }

QString saveBhgdj(const QString& shown, const EntryFigures& seen, const BhgHeader& h) { return saveQualityRegister(bhgRules(), shown, seen, registerHeader(h)); }

void updateBhgTotals(const QString& number) { updateQualityTotals(bhgRules(), number); }

QString bhgPendingListSql(const QString& key, QVariantList* params) { return qualityPendingSql(bhgRules(), key, params); }

QString bhgDocumentsSql(const QString& from, const QString& to, const QString& key, QVariantList* params)
{
    return qualityDocumentsSql(bhgRules(), from, to, key, params);
}
