#include "core/db/sysupdate.h"
#include "core/rounding.h"
#include "tests/laws/counterkit.h"

namespace laws {

namespace {

double linesOf(const QString& number) { return value(QStringLiteral("select coalesce(sum(th_zje),0) from jxc_xsthsp where gl_djh=?"), {number}); }

// 整单退货 of the sale into `number` as the version before the return headers kept their cent
// copied it (every line with its link, the difference line too), one goods line priced at `price`
// by the line editor, stated by that version's rule to `stated` (the last goods took the sale's
// whole rest, whatever the clerk priced them at) and saved pending as it saved what it showed.
void earlierWholeReturn(const QString& number, const QString& sale, qint64 line, double price, double stated, const QString& partner,
                        const QString& today)
{
    execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_dzl,th_zje,a_name,t_ph,t_scrq,t_yxq,th_je,th_tax,th_taxdj,"
                           "th_taxje,th_zsl,dw_name,g_sptm,t_mjph,th_lsj,th_cbj,th_zcb,g_zhxs,th_zhje,id2,gl_djh2,t_cfsm,a_station) "
                           "select ?,g_sn,ls_dj,ls_sl,ls_dzl,ls_zje,?,t_ph,t_scrq,t_yxq,ls_je,ls_tax,ls_taxdj,ls_taxje,ls_zsl,dw_name,"
                           "g_sptm,t_mjph,ls_lsj,ls_cbj,ls_zcb,coalesce(g_zhxs,1),0,id,gl_djh,'',? from jxc_lsxssp where gl_djh=? order by id"),
            {number, adminName, stationMark(), sale});
    execSql(QStringLiteral("update jxc_xsthsp set th_dj=?, th_taxdj=?, th_zje=th_sl*?*th_dzl, th_je=th_sl*?*th_dzl where gl_djh=? and id2=?"),
            {price, price, price, price, number, line});
    const double d = roundStored(stated - linesOf(number));
    const QVariant diff = getSqlVariant(QStringLiteral("select min(id) from jxc_xsthsp where gl_djh=? and g_sn='00000000'"), {number});
    if (!diff.isNull())
        execSql(QStringLiteral("update jxc_xsthsp set th_zje=th_zje+?, th_je=th_je+? where id=?"), {d, d, diff});
    else
        execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,th_je,th_dzl,th_tax,th_taxdj,th_taxje,th_zsl,g_zhxs,"
                               "dw_name,g_sptm,t_yxq,t_ph,t_scrq,t_mjph,id2,gl_djh2,a_name,th_zhje,th_lsj,th_cbj,th_zcb,t_cfsm) "
                               "select gl_djh,'00000000',0,0,?,?,1,0,0,0,0,1,'','','','','','',0,'',a_name,0,0,0,0,'' "
                               "from jxc_xsthsp where id=(select min(id) from jxc_xsthsp where gl_djh=?)"),
                {d, d, number});
    const DocKind& k = xsthKind();
    const double refund = roundStored(linesOf(number));
    insertRow(k.header, {{k.number, number},         {k.head.partner, partner},  {k.head.warehouse, kWarehouse},
                         {k.head.date, today},        {k.head.payable, -refund},  {k.head.paid, -refund},
                         {k.head.paidSince, 0},       {k.head.handler, kHandler}, {k.head.note, ""},
                         {k.status, 0},               {k.checker, ""},            {k.checkDate, ""},
                         {k.head.settlement, 1},      {k.head.account, kCash},    {k.head.invoiceNo, ""},
                         {k.head.invoiceAmount, -refund}, {"a_name", adminName},  {"th_qk", 0},
                         {k.head.paidSet, -refund},   {k.head.paidWhole, refund != 0 ? 1 : 0}});
    execSql(QStringLiteral("update jxc_lsxsd set ls_th=1, ls_fdmc=? where gl_djh=?"), {number, sale});
}

}  // namespace

// The rows of the version before this one as the sequence starts: a sale both versions approve
// alike, approved; its whole return saved pending as that version stated it, a line priced lower by
// the clerk; the tables as that version shaped them. The upgrade runs, and the sequence goes on.
void Counter::earlier(const Step& s)
{
    // That version's rule wrote its restatement into a difference line: the rows of 差额商品.
    if (m_model.spread) {
        note("   (the earlier version's rows are those of 差额商品)");
        return;
    }
    Step sale = s;
    sale.kind = StepKind::Sale;
    sale.order = false;
    sale.pay = Pay::Whole;
    this->sale(sale);
    const int si = int(m_model.docs.size()) - 1;
    Step approval;
    approval.kind = StepKind::Approve;
    const std::vector<int> pending = docsWhere([](const Doc& d) { return !d.approved; });
    approval.target = int(std::find(pending.begin(), pending.end(), si) - pending.begin());
    approve(approval);
    const Doc& src = m_model.docs[si];
    if (!src.approved)
        throw Stuck("the earlier version's sale " + src.number.toStdString() + " is not approved");
    const int li = s.line % int(src.lines.size());
    // The clerk types the price; the line keeps the sale's rate on it.
    const double soldPrice = value(QStringLiteral("select ls_dj from jxc_lsxssp where id=?"), {src.lines[li].id});
    const double rate = value(QStringLiteral("select ls_dzl from jxc_lsxssp where id=?"), {src.lines[li].id});
    const double price = cents(soldPrice * s.percent / 100);
    const QString number = docOpeningNumber(xsthKind());
    earlierWholeReturn(number, src.number, src.lines[li].id, price, src.due, src.partner, m_today);
    for (const auto& [table, column] : {std::pair{"jxc_lsxsd", "ls_wcje"}, std::pair{"jxc_jhd", "j_wcje"}, std::pair{"jxc_xsthd", "th_wcje"},
                                        std::pair{"jxc_thd", "th_wcje"}})
        execSql(QStringLiteral("alter table %1 drop column %2").arg(QLatin1String(table), QLatin1String(column)));
    note("   the earlier version's return " + number.toStdString() + " of " + src.number.toStdString() + ", line " + std::to_string(li)
         + " at " + money(price) + ", stated " + money(-value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {number})));
    // The upgrade reads the parameters from the database, as the login does after it.
    execSql(QStringLiteral("update jxc_xtcs set cs_posfkws=?, cs_xsjgts=?, cs_spck=?, cs_xsje='1', cs_kc='0', cs_shdj='0'"),
            {csPosfkws, csXsjgts, csSpck});
    upgradeDatabase();
    loadSysPara();
    csKc = QStringLiteral("0");
    csShdj = QStringLiteral("0");

    Doc d;
    d.type = DocType::Return;
    d.partner = src.partner;
    d.source = si;
    d.number = number;
    d.whole = true;
    const std::vector<Row> rows = goodsRows(d);
    for (const Row& r : rows) {
        const auto it = std::find_if(src.lines.begin(), src.lines.end(), [&](const Line& l) { return l.id == r.id2; });
        if (it == src.lines.end())
            throw Stuck("the earlier return's line " + std::to_string(r.id) + " names no line of its sale");
        Line l;
        l.id = r.id;
        l.goods = it->goods;
        l.qty = r.qty;
        l.source = int(it - src.lines.begin());
        l.soldUnit = it->unit;
        l.unit = l.source == li ? price * rate : it->unit;
        d.lines.push_back(l);
    }
    const double refund = -value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {number});
    upgradeStatesTheReturnByItsLines(number.toStdString(), d.linesTotal(), 0.01, refund, linesOf(number));
    note("   upgraded: 应退 " + money(refund) + " for lines " + money(d.linesTotal()));
    m_model.docs.push_back(d);
}

}  // namespace laws
