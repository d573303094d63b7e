/*
 * Loads an existing customer into the shared form. setCustomer must supply the code before the
 * dialog is shown, since FormActivate reads the row by m_sn; saving then goes through the base
 * class with that same code.
 */
#include "masterdata/khgl_modi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include "core/ui/combos.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "masterdata/partnerui.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

TF_Khgl_Modi::TF_Khgl_Modi(QWidget* parent)
    : KhglEditor(QStringLiteral("TF_Khgl_Modi"), QStringLiteral("修改客户"), QStringLiteral("khgl_modi"), parent)
{
}

void TF_Khgl_Modi::FormActivate()
{
    try {
        // This has to come first: it fills the type combo that findComboSn searches and the
        // salesman tree that tickStored ticks. If no row has the code, the boxes simply stay
        // empty.
        resetFields();
        QString uname, usn;
        QSqlQuery& q = openSelect(QStringLiteral("select kh_name, kt_sn, z_name, kh_lxr, kh_tele, kh_address, kh_xkzh, kh_zczh, kh_note, "
                                                 "kh_lwje, kh_default, kh_forbid, kh_uname, kh_usn from jxc_khxx where kh_sn=?"),
                                  {m_sn});
        if (q.next()) {
            tName->setText(sqlText(q.value(0)));
            comType->setCurrentIndex(findComboSn(comType, sqlText(q.value(1))));
            tZone->setText(sqlText(q.value(2)));
            tLxr->setText(sqlText(q.value(3)));
            tTele->setText(sqlText(q.value(4)));
            tAddress->setText(sqlText(q.value(5)));
            tXkzh->setText(sqlText(q.value(6)));
            tZczh->setText(sqlText(q.value(7)));
            tNote->setText(sqlText(q.value(8)));
            tLwje->setValue(q.value(9).toDouble());
            chkDefault->setChecked(q.value(10).toInt() != 0);
            chkForbid->setChecked(q.value(11).toInt() != 0);
            uname = sqlText(q.value(12));
            usn = sqlText(q.value(13));
        }
        q.finish();
        // The built-in customer keeps its type; the type list still renames types.
        const bool builtIn = m_sn == QLatin1String("100001");
        // For code 100001 the combo is disabled, for 100002 it is enabled; btnTypeClick checks
        // this state before it takes over a chosen type.
        comType->setEnabled(!builtIn);
        m_tree->tickStored(uname, usn);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    tName->setFocus();
}
