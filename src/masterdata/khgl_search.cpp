/*
 * Supplies the shared partner search with the customer captions and their columns. Both lists hold
 * six entries in the same order, 联系人 beside a.kh_lxr for instance, so a change to one needs the
 * other.
 */
#include "masterdata/khgl_search.h"

TF_Khgl_Search::TF_Khgl_Search(QWidget* parent)
    : PartnerSearch(QStringLiteral("TF_Khgl_Search"), QStringLiteral("客户查找"),
                    {QStringLiteral("客户名称："), QStringLiteral("联系人："), QStringLiteral("联系电话："), QStringLiteral("联系地址："),
                     QStringLiteral("客户类型："), QStringLiteral("所属地区：")},
                    {QStringLiteral("a.kh_name"), QStringLiteral("a.kh_lxr"), QStringLiteral("a.kh_tele"), QStringLiteral("a.kh_address"),
                     QStringLiteral("a.kt_name"), QStringLiteral("a.z_name")},
                    QStringLiteral("jxc_khtype"), QStringLiteral("kt_name"), parent)
{
}
