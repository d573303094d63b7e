/*
 * Configures the shared partner list for customers and opens the customer add, modify and search
 * dialogs. The constructor supplies the texts, the customer rule functions and the list query;
 * each click handler then runs a modal dialog and refreshes the list from its outcome. The dialogs
 * are created on first use and kept, so what they hold survives closing and can be read after exec
 * returns.
 */
#include "masterdata/khgl.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/comm.h"
#include "core/ui/windowregistry.h"
#include "core/sysvars.h"
#include "masterdata/khgl_modi.h"
#include "masterdata/khgl_search.h"
#include "masterdata/partnerrules.h"
#include "masterdata/partnerui.h"
#include "platform/grid.h"

TF_Khgl::TF_Khgl(QWidget* parent)
    : PartnerList({.objectName = QStringLiteral("TF_Khgl"),
                   .caption = QStringLiteral("客户信息"),
                   .prefix = QStringLiteral("kh"),
                   .searchPrompt = QStringLiteral("请输入客户的相关信息进行查询："),
                   .searchHint = QStringLiteral("(被“禁用”的客户，做销售操作时将不再显示)"),
                   .deleteQuestion = QStringLiteral("您确定要删除当前客户吗！"),
                   .deleteRefusal = customerDeleteRefusal,
                   .remove = deleteCustomer,
                   .setForbid = setCustomerForbid,
                   .setJm = setCustomerJm,
                   .printTemplate = QStringLiteral("khgl"),
                   .exportTitle = QStringLiteral("客户信息"),
                   .importWindow = QStringLiteral("TF_Khgl_Import")},
                  parent)
{
    // A customer whose type code names no type stays listed.
    setListQuery(QStringLiteral("select a.kh_name, a.kh_lxr, a.kh_tele, b.kt_name as ktname, a.z_name, a.kh_zczh, a.kh_xkzh, a.kh_lwje, "
                                "a.kh_address, case when a.kh_default<>0 then '√' else '' end as kh_defaulttext, "
                                "case when a.kh_forbid<>0 then '√' else '' end as kh_forbidtext, a.kh_jm, a.kh_note, a.kh_uname, "
                                "a.kh_sn, a.kh_forbid, a.kt_sn, a.id "
                                "from jxc_khxx a left join jxc_khtype b on a.kt_sn=b.kt_sn"),
                 QStringLiteral("a.id"),
                 {QStringLiteral("客户名称"), QStringLiteral("联系人"), QStringLiteral("联系电话"), QStringLiteral("客户类型"),
                  QStringLiteral("所属地区"), QStringLiteral("注册证号"), QStringLiteral("经营许可证号"), QStringLiteral("我方应收金额"),
                  QStringLiteral("联系地址"), QStringLiteral("默认客户"), QStringLiteral("禁用"), QStringLiteral("简码"),
                  QStringLiteral("备注"), QStringLiteral("业务员")});
    usePaging();
    // Column 7, counted from 0, is kh_lwje (kh_name is 0). The 14 captions cover the first 14
    // selected columns; kh_sn, kh_forbid, kt_sn and id follow without one, so a reordered query
    // needs its captions and this index changed too.
    setMoneyColumn(7);
    grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("合计："));
}

TF_Khgl_Add* TF_Khgl::addDialog()
{
    if (!m_add)
        m_add = new TF_Khgl_Add(this);
    return m_add;
}

TF_Khgl_Modi* TF_Khgl::modiDialog()
{
    if (!m_modi)
        m_modi = new TF_Khgl_Modi(this);
    return m_modi;
}

TF_Khgl_Search* TF_Khgl::searchDialog()
{
    if (!m_search)
        m_search = new TF_Khgl_Search(this);
    return m_search;
}

void TF_Khgl::btnAddClick()
{
    const bool saved = addDialog()->exec() == QDialog::Accepted;
    // addDialog has set m_add by now, and savedSn still holds the code from the closed dialog,
    // because resetFields clears it only on the next show.
    if (saved)
        reloadAt(QStringLiteral("kh_sn"), m_add->savedSn());
}

void TF_Khgl::btnModiClick()
{
    const QString sn = currentText(QStringLiteral("kh_sn"));
    if (sn.isEmpty())
        return;
    // The code must be set before exec: showing the dialog runs FormActivate, which loads the
    // customer by it.
    modiDialog()->setCustomer(sn);
    m_modi->exec();
    // Types renamed from the dialog show here too, saved or not.
    reloadAt(QStringLiteral("kh_sn"), sn);
}

void TF_Khgl::btnSearchClick()
{
    if (searchDialog()->exec() == QDialog::Accepted)
        showSearchResult(m_search->result());
}
