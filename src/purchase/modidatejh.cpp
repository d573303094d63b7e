#include "purchase/modidatejh.h"

#include "purchase/purchaserules.h"

namespace {

DocDateSetup receiptDateSetup()
{
    DocDateSetup s;
    s.kind = cgjhKind();
    s.selectSql = QStringLiteral("select a.j_jhrq,c.ck_name,b.ghs_name,a.j_yf,a.j_bzf,a.j_yffs,a.j_fpno,a.j_fpje "
                                 "from jxc_jhd a left join jxc_ghsxx b on a.ghs_sn=b.ghs_sn "
                                 "left join jxc_ckxx c on a.ck_sn=c.ck_sn where a.j_sn=?");
    s.warehouse = QStringLiteral("进货仓库：");
    s.partner = QStringLiteral("供货商名称：");
    s.partnerTable = QStringLiteral("jxc_ghsxx");
    s.partnerName = QStringLiteral("ghs_name");
    s.partnerSn = QStringLiteral("ghs_sn");
    s.partnerWhere = QStringLiteral("where ghs_forbid=0");
    s.invoiceColumn = QStringLiteral("j_fpno");
    s.store = changeHeader;
    return s;
}

}  // namespace

TF_ModiDateJh::TF_ModiDateJh(QWidget* parent) : TF_ModiDateHeader(receiptDateSetup(), parent)
{
    setObjectName(QStringLiteral("TF_ModiDateJh"));
    dateCg = dateDoc;
    comGhs = comPartner;
}
