/*
 * Loads the warehouse whose code is in m_sn into the shared editor each time the dialog is shown,
 * so setWarehouse has to come before exec. The inherited save then passes the same code on.
 */
#include "masterdata/ckgl_modi.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSqlQuery>

#include "core/db/dcomm.h"
#include "masterdata/partnerui.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

TF_Ckgl_Modi::TF_Ckgl_Modi(QWidget* parent) : CkglEditor(QStringLiteral("TF_Ckgl_Modi"), QStringLiteral("修改仓库"), parent) {}

void TF_Ckgl_Modi::FormActivate()
{
    m_savedSn.clear();
    try {
        // The tree is rebuilt first because tickStored below needs the current operators in place;
        // ticks set earlier would be lost in the rebuild.
        fillOperators(QStringLiteral("选择负责人"));
        QString aname, asn;
        QSqlQuery& q = openSelect(QStringLiteral("select ck_name, ck_fzr, ck_tele, ck_address, ck_note, ck_default, ck_pos, ck_aname, ck_asn "
                                                 "from jxc_ckxx where ck_sn=?"),
                                  {m_sn});
        if (q.next()) {
            tName->setText(sqlText(q.value(0)));
            tFzr->setText(sqlText(q.value(1)));
            tTele->setText(sqlText(q.value(2)));
            tAddress->setText(sqlText(q.value(3)));
            tNote->setText(sqlText(q.value(4)));
            chkDefault->setChecked(q.value(5).toInt() != 0);
            chkPos->setChecked(q.value(6).toInt() != 0);
            aname = sqlText(q.value(7));
            asn = sqlText(q.value(8));
        }
        // The operator names and codes are already copied, so the query can be released before the
        // ticking.
        q.finish();
        m_tree->tickStored(aname, asn);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    tName->setFocus();
}
