/*
 * Turns one sale header record into one inserted row of jxc_lsxsd, taking the operator's name from
 * the global adminName and adding one of two column sets, depending on whether the record carries
 * tenders.
 */
#include "core/doc/saleheader.h"

#include <QVariantMap>

#include "core/db/dcomm.h"
#include "core/sysvars.h"

void writeSaleHeader(const SaleHeaderRow& r)
{
    // ls_hkje, ls_th and ls_qk have no field in the record, so a new header starts with 0 in them.
    QVariantMap v{{QStringLiteral("gl_djh"), r.djh},       {QStringLiteral("kh_sn"), r.khSn},      {QStringLiteral("ck_sn"), r.ckSn},
                  {QStringLiteral("u_sn"), r.uSn},         {QStringLiteral("a_name"), adminName},  {QStringLiteral("ls_xsrq"), r.date},
                  {QStringLiteral("ls_yfje"), r.yfje},     {QStringLiteral("ls_sfje"), r.sfje},    {QStringLiteral("ls_note"), r.note},
                  {QStringLiteral("ls_yhje"), r.yhje},     {QStringLiteral("ls_hkje"), 0},         {QStringLiteral("ls_th"), 0},
                  {QStringLiteral("ls_qk"), 0},            {QStringLiteral("ls_jsfs"), r.jsfs},    {QStringLiteral("ls_kmmc"), r.kmmc},
                  {QStringLiteral("ls_status"), r.status}, {QStringLiteral("ls_checker"), r.checker},
                  {QStringLiteral("ls_chkrq"), r.chkrq},   {QStringLiteral("ls_dhbz"), r.dhbz},    {QStringLiteral("ls_fpno"), r.fpno},
                  {QStringLiteral("ls_fpje"), r.fpje},     {QStringLiteral("ls_yf"), r.yf},        {QStringLiteral("ls_bzf"), r.bzf}};
    // Only the chosen branch's columns are named in the insert; those of the other branch are left
    // out of the statement, so djh2 and yffs are not read when tenders are set.
    if (const auto& t = r.tenders) {
        v.insert(QVariantMap{{QStringLiteral("pos_zffs"), t->zffs}, {QStringLiteral("pos_xj"), t->xj},   {QStringLiteral("pos_czk"), t->czk},
                  {QStringLiteral("pos_yhk"), t->yhk},   {QStringLiteral("pos_djq"), t->djq}, {QStringLiteral("pos_rjid"), t->rjid},
                  {QStringLiteral("hy_sn"), t->hySn},    {QStringLiteral("ls_lr"), t->profit}});
    } else {
        v.insert(QVariantMap{{QStringLiteral("gl_djh2"), r.djh2}, {QStringLiteral("ls_yffs"), r.yffs}});
    }
    insertRow(QStringLiteral("jxc_lsxsd"), v);
}
