#include "sales/modidatexs.h"

#include "platform/prompt.h"
#include "sales/salesrules.h"
#include "sales/spxs_check.h"

namespace {

// The sale moves only to a warehouse that holds each of its goods, and past the batch test there.
bool saleMoveAllowed(const QString& oldNumber, const DocHeaderChange& c, QWidget* parent)
{
    const QString refusal = saleWarehouseRefusal(oldNumber, c.ckSn);
    if (!refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, parent);
        return false;
    }
    return askStockNotice(saleApprovalStockNotice(oldNumber, c.ckSn), parent);
}

DocDateSetup saleDateSetup()
{
    DocDateSetup s;
    s.kind = spxsKind();
    s.selectSql = QStringLiteral("select a.ls_xsrq,c.ck_name,b.kh_name,a.ls_yf,a.ls_bzf,a.ls_yffs,a.ls_fpno,a.ls_fpje "
                                 "from jxc_lsxsd a left join jxc_khxx b on a.kh_sn=b.kh_sn "
                                 "left join jxc_ckxx c on a.ck_sn=c.ck_sn where a.gl_djh=?");
    s.warehouse = QStringLiteral("出货仓库：");
    s.partner = QStringLiteral("客户名称：");
    s.partnerTable = QStringLiteral("jxc_khxx");
    s.partnerName = QStringLiteral("kh_name");
    s.partnerSn = QStringLiteral("kh_sn");
    s.partnerWhere = QStringLiteral("where kh_forbid=0");
    s.partnerFirst = true;
    s.invoiceColumn = QStringLiteral("ls_fpno");
    s.precheck = saleMoveAllowed;
    s.store = changeSaleHeader;
    return s;
}

}  // namespace

TF_ModiDateXs::TF_ModiDateXs(QWidget* parent) : TF_ModiDateHeader(saleDateSetup(), parent)
{
    setObjectName(QStringLiteral("TF_ModiDateXs"));
    dateXs = dateDoc;
    comKh = comPartner;
}
