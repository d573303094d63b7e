/*
 * Reuses the operator form for an existing operator: setOperator must name it before the dialog is
 * shown, FormActivate loads its row, and saveValue writes the boxes back under the same number.
 */
#include "admin/admin_modi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>

#include "core/ui/combos.h"
#include "core/db/dcomm.h"
#include "core/formats.h"

TF_Admin_Modi::TF_Admin_Modi(QWidget* parent) : OperatorDialog("TF_Admin_Modi", QStringLiteral("修改操作员"), parent) {}

void TF_Admin_Modi::FormActivate()
{
    resetFields();
    QSqlQuery& q = openSelect(QStringLiteral("select a_name, r_sn, a_zreoje from jxc_admin where a_sn = ?"), {m_aSn});
    if (q.next()) {
        tname->setText(sqlText(q.value(0)));
        const int role = findComboSn(comRole, sqlText(q.value(1)));
        // A role missing from the list falls back to the first one, or to none when the list is
        // empty.
        comRole->setCurrentIndex(role >= 0 ? role : (comRole->count() > 0 ? 0 : -1));
        tzreoje->setValue(q.value(2).toDouble());
    }
    q.finish();
}

QString TF_Admin_Modi::saveValue()
{
    const QString refusal = modifyOperator(m_aSn, input());
    if (refusal.isEmpty())
        m_savedSn = m_aSn;
    return refusal;
}
