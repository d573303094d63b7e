/*
 * Builds a ticket's receipt from the database and sends it to a printer or a PDF file. fillReceipt
 * loads the template, then sets its variables from single-row reads of the shop texts, the ticket
 * header and the member, and last hands the ticket's lines to the report as its data. printReceipt
 * and receiptToPdf both go through it, so paper and PDF get the same content. Each query is read
 * and finished before the next one is opened.
 */
#include "till/posxp.h"

#include <QPrinter>
#include <QSqlQuery>

#include "core/db/dcomm.h"
#include "platform/report/report.h"
#include "platform/report/reportrender.h"

namespace {

// A null column prints as "0", not as a blank.
QString numberText(const QVariant& v) { return v.isNull() ? QStringLiteral("0") : sqlText(v); }

// A code outside 1 to 5 gives an empty text, so a null pos_zffs, which toInt reads as 0, prints no
// tender.
QString tenderName(int zffs)
{
    switch (zffs) {
    case 1: return QStringLiteral("现金结账");
    case 2: return QStringLiteral("储值卡结账");
    case 3: return QStringLiteral("银行卡结账");
    case 4: return QStringLiteral("代金券结账");
    case 5: return QStringLiteral("联合结账");
    default: return {};
    }
}

}  // namespace

bool fillReceipt(Report& report, const QString& djh, QString* error)
{
    // The one place where the fill returns false: a ticket number that finds no header row still
    // ends in true.
    if (!report.load(Report::templatePath(QStringLiteral("posxp")), error))
        return false;
    {
        QSqlQuery& q = openSelect(QStringLiteral("select pp_bt1,pp_bt2,pp_jz1,pp_jz2 from jxc_posprint order by id limit 1"));
        // Without a settings row the four texts are set to empty instead of being left unset.
        const bool has = q.next();
        report.setVariable(QStringLiteral("bt1"), has ? q.value(0).toString() : QString());
        report.setVariable(QStringLiteral("bt2"), has ? q.value(1).toString() : QString());
        report.setVariable(QStringLiteral("jz1"), has ? q.value(2).toString() : QString());
        report.setVariable(QStringLiteral("jz2"), has ? q.value(3).toString() : QString());
        q.finish();
    }
    QString hySn;
    {
        // Left joins: a ticket whose customer or salesperson is gone still prints its header.
        QSqlQuery& q = openSelect(QStringLiteral(
                                      "select a.pos_xsrq,b.kh_name,a.pos_yfje,a.pos_sfje,a.pos_mlje,a.pos_xj,a.pos_czk,a.pos_yhk,a.pos_djq,"
                                      "a.pos_zlje,a.pos_zffs,c.u_name,a.pos_bcjf,a.pos_zjf,a.pos_note,a.hy_sn,a.gl_djh,a.a_name "
                                      "from jxc_posxsd a left join jxc_khxx b on a.kh_sn=b.kh_sn left join jxc_user c on a.u_sn=c.u_sn "
                                      "where a.gl_djh=? order by a.id"),
                                  {djh});
        if (q.next()) {
            auto d = [&](int i) { return q.value(i).isNull() ? 0.0 : q.value(i).toDouble(); };
            hySn = q.value(15).toString();
            report.setVariable(QStringLiteral("jhDate"), q.value(0).toString());
            report.setVariable(QStringLiteral("khName"), q.value(1).toString());
            report.setVariable(QStringLiteral("yfje"), numberText(q.value(2)));
            report.setVariable(QStringLiteral("sfje"), numberText(q.value(3)));
            report.setVariable(QStringLiteral("mlje"), numberText(q.value(4)));
            // Columns 5 to 8 are the cash, card, bank card and voucher parts: 50 in cash and 30
            // from the card, the others null, give 80.
            report.setVariable(QStringLiteral("fkje"), reportNumber(d(5) + d(6) + d(7) + d(8)));
            // Zero, null or negative change leaves the variable empty.
            report.setVariable(QStringLiteral("zlje"), d(9) > 0 ? numberText(q.value(9)) : QString());
            report.setVariable(QStringLiteral("zffs"), tenderName(q.value(10).toInt()));
            report.setVariable(QStringLiteral("uName"), q.value(11).toString());
            // Points concern members: a ticket without hy_sn gets blanks, while a member's ticket
            // with null points shows 0.
            report.setVariable(QStringLiteral("bcjf"), hySn.isEmpty() ? QString() : numberText(q.value(12)));
            report.setVariable(QStringLiteral("zjf"), hySn.isEmpty() ? QString() : numberText(q.value(13)));
            report.setVariable(QStringLiteral("Note"), q.value(14).toString());
            report.setVariable(QStringLiteral("gl_djh"), q.value(16).toString());
            report.setVariable(QStringLiteral("aName"), q.value(17).toString());
        }
        q.finish();
    }
    // Set to empty first, so the three exist for a ticket without a member and for one whose
    // member row is gone; a row found below overwrites them.
    report.setVariable(QStringLiteral("hybh"), {});
    report.setVariable(QStringLiteral("hyye"), {});
    report.setVariable(QStringLiteral("hyjf"), {});
    if (!hySn.isEmpty()) {
        // These figures are read at printing time, bcjf and zjf above from the ticket itself, so a
        // reprint after later sales may show the two apart.
        QSqlQuery& q = openSelect(QStringLiteral("select hy_bh,hy_zhje,hy_jf from jxc_hyxx where hy_sn=? order by id"), {hySn});
        if (q.next()) {
            report.setVariable(QStringLiteral("hybh"), q.value(0).toString());
            report.setVariable(QStringLiteral("hyye"), numberText(q.value(1)));
            report.setVariable(QStringLiteral("hyjf"), numberText(q.value(2)));
        }
        q.finish();
    }
    // The cut is the header's 抹零 on paper; the copy's 优惠商品 line states it for the reports.
    QSqlQuery& lines = openSelect(QStringLiteral("select a.*,b.g_name from jxc_posxssp a left join jxc_goods b on a.g_sn=b.g_sn "
                                                 "where a.gl_djh=? and a.g_sn<>'00000000' order by a.id"),
                                  {djh});
    // The rows have to be taken over before finish, after which the query can no longer supply
    // them.
    report.data = ReportData::fromQuery(lines);
    lines.finish();
    return true;
}

bool printReceipt(const QString& djh, int copies, QPrinter& printer, QString* error)
{
    // Tested before the fill, so neither template nor ticket is read when there is nothing to
    // print; a negative count ends here too.
    if (copies <= 0)
        return true;
    Report report;
    if (!fillReceipt(report, djh, error))
        return false;
    // One fill serves the whole run, so the copies are identical. The first failure ends the loop,
    // and copies sent before it are not taken back.
    for (int i = 0; i < copies; ++i)
        if (!ReportOutput::toPrinter(report, printer, error))
            return false;
    return true;
}

// The second step runs only after a successful fill, so a template that cannot be read leaves no
// PDF attempt behind.
bool receiptToPdf(const QString& djh, const QString& fileName, QString* error)
{
    Report report;
    return fillReceipt(report, djh, error) && ReportOutput::toPdf(report, fileName, error);
}
