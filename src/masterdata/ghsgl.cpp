/*
 * Shows the supplier list by giving the general partner list its supplier wording, rule functions
 * and query. Adding and modifying share one dialog that is switched to the right mode before each
 * opening, and searching uses a second one; both are created on first request and reused.
 * Suppliers are identified by ghs_sn, which is also where the list is reloaded after an accepted
 * change.
 */
#include "masterdata/ghsgl.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/comm.h"
#include "core/ui/windowregistry.h"
#include "masterdata/ghsgl_search.h"
#include "masterdata/ghsgl_sele.h"
#include "masterdata/partnerrules.h"
#include "masterdata/partnerui.h"
#include "platform/grid.h"

// The named initializers must keep the order in which the options type declares its fields, as C++
// requires. In the query, the 30 captions cover the columns from ghs_name to ghs_frno by position;
// ghs_sn, the raw ghs_forbid and id follow without captions. The raw flag stands beside
// ghs_forbidtext, which holds only a tick or an empty text.
TF_Ghsgl::TF_Ghsgl(QWidget* parent)
    : PartnerList({.objectName = QStringLiteral("TF_Ghsgl"),
                   .caption = QStringLiteral("供货商信息"),
                   .prefix = QStringLiteral("ghs"),
                   .searchPrompt = QStringLiteral("请输入供货商的相关信息进行查询："),
                   .searchHint = QStringLiteral("(被“禁用”的供货商，做采购操作时将不再显示)"),
                   .deleteQuestion = QStringLiteral("您确定要删除当前供货商吗！"),
                   .deleteRefusal = supplierDeleteRefusal,
                   .remove = deleteSupplier,
                   .setForbid = setSupplierForbid,
                   .setJm = setSupplierJm,
                   .printTemplate = QStringLiteral("ghsgl"),
                   .exportTitle = QStringLiteral("供货商信息"),
                   .importWindow = QStringLiteral("TF_Ghsgl_Import")},
                  parent)
{
    // A supplier whose salesman was deleted stays listed, with an empty salesman.
    setListQuery(QStringLiteral("select a.ghs_name, a.ghs_lxr, a.ghs_tele, a.gt_name, a.z_name, a.ghs_lwje, a.ghs_address, "
                                "case when a.ghs_default<>0 then '√' else '' end as ghs_defaulttext, "
                                "case when a.ghs_forbid<>0 then '√' else '' end as ghs_forbidtext, a.ghs_jm, a.ghs_note, a.ghs_jyfw, "
                                "b.u_name, a.ghs_fr, a.ghs_zczj, a.ghs_qyrs, a.ghs_zgrs, a.ghs_http, a.ghs_khh, a.ghs_yhzh, a.ghs_yyzzh, "
                                "a.ghs_swdjh, a.ghs_zzdmz, a.ghs_xkzh, a.ghs_gsp, a.ghs_gmp, a.ghs_wtsh, a.ghs_zlbzxy, a.ghs_zlrzqk, "
                                "a.ghs_frno, a.ghs_sn, a.ghs_forbid, a.id "
                                "from jxc_ghsxx a left join jxc_user b on a.u_sn=b.u_sn"),
                 QStringLiteral("a.id"),
                 {QStringLiteral("供货商名称"), QStringLiteral("联系人"), QStringLiteral("联系电话"), QStringLiteral("供货商类型"),
                  QStringLiteral("所属地区"), QStringLiteral("我方应付金额"), QStringLiteral("联系地址"), QStringLiteral("默认供货商"),
                  QStringLiteral("禁用"), QStringLiteral("简码"), QStringLiteral("备注"), QStringLiteral("经营范围"),
                  QStringLiteral("所属业务员"), QStringLiteral("法人"), QStringLiteral("注册资金"), QStringLiteral("企业人数"),
                  QStringLiteral("质管部人数"), QStringLiteral("企业网址"), QStringLiteral("开户行"), QStringLiteral("银行账号"),
                  QStringLiteral("营业执照"), QStringLiteral("税务登记号"), QStringLiteral("组织代码证"), QStringLiteral("许可证号"),
                  QStringLiteral("GSP证号"), QStringLiteral("GMP证号"), QStringLiteral("委托书号"), QStringLiteral("质量保证协议号"),
                  QStringLiteral("质量认证情况"), QStringLiteral("法人身份证")});
    usePaging();
    // Columns count from 0: name, contact, phone, type and area take 0 to 4, so 5 is ghs_lwje, the
    // amount payable. A column inserted before it shifts this number.
    setMoneyColumn(5);
    grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("合计：  "));
}

TF_Ghsgl_Sele* TF_Ghsgl::seleDialog()
{
    // Created with the list as parent, so Qt deletes the dialog together with the list.
    if (!m_sele)
        m_sele = new TF_Ghsgl_Sele(this);
    return m_sele;
}

TF_Ghsgl_Search* TF_Ghsgl::searchDialog()
{
    if (!m_search)
        m_search = new TF_Ghsgl_Search(this);
    return m_search;
}

void TF_Ghsgl::btnAddClick()
{
    // The mode is set each time because the same dialog also serves modifying and would otherwise
    // keep its last mode.
    seleDialog()->setAdd();
    // A cancelled dialog skips the reload, so the list stays as it was.
    if (m_sele->exec() == QDialog::Accepted)
        reloadAt(QStringLiteral("ghs_sn"), m_sele->savedSn());
}

void TF_Ghsgl::btnModiClick()
{
    // The code is read before the dialog opens and used again for the reload, which brings the
    // list back to the supplier that was edited.
    const QString sn = currentText(QStringLiteral("ghs_sn"));
    if (sn.isEmpty())
        return;
    seleDialog()->setModi(sn);
    if (m_sele->exec() == QDialog::Accepted)
        reloadAt(QStringLiteral("ghs_sn"), sn);
}

void TF_Ghsgl::btnSearchClick()
{
    // The filter is taken only from an accepted search; a cancel keeps the rows shown.
    if (searchDialog()->exec() == QDialog::Accepted)
        showSearchResult(m_search->result());
}
