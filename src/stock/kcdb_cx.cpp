/*
 * Asks for the two warehouses and the handler that narrow the transfer query and hands them back
 * as codes. The constructor leaves the boxes empty, so FormActivate has to run before each
 * showing; it refills them and drops the previous answer. btnOkClick then marks the dialog
 * confirmed, and the choices are read through ckOut, ckIn and uSn.
 */
#include "stock/kcdb_cx.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>

#include "core/ui/combos.h"

namespace {

QString chosen(const QComboBox* box)
{
    const QString code = getComboSn(box, box->currentIndex());
    // The "all" item has a code of its own; it becomes an empty string because approvedWhere skips
    // empty values and would turn any other into a condition.
    return code == kComboAllSn ? QString() : code;
}

}  // namespace

TF_Kcdb_Cx::TF_Kcdb_Cx(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kcdb_Cx"));
    setWindowTitle(QStringLiteral("库存调拨高级查询"));
    comCk = makeCombo(this, "comCk");
    comCk2 = makeCombo(this, "comCk2");
    comUser = makeCombo(this, "comUser");
    auto* form = new QGridLayout;
    addField(form, 0, 0, QStringLiteral("调出仓库："), comCk);
    addField(form, 1, 0, QStringLiteral("调入仓库："), comCk2);
    addField(form, 2, 0, QStringLiteral("经 办 人："), comUser);
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnOk, btnExit);
    connect(btnOk, &QPushButton::clicked, this, &TF_Kcdb_Cx::btnOkClick);
}

void TF_Kcdb_Cx::FormActivate()
{
    // Reset here so that leaving without 确定 after an earlier confirmed showing doesn't count as
    // confirmed.
    confirmed = false;
    fillOperatorWarehouses(comCk, QStringLiteral("所有仓库"));
    fillOperatorWarehouses(comCk2, QStringLiteral("所有仓库"));
    fillComboSnAll(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                   QStringLiteral("where u_kc<>0 and u_name<>'' and u_name is not null"), QStringLiteral("所有经办人"));
    for (QComboBox* c : {comCk, comCk2, comUser})
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
}

void TF_Kcdb_Cx::btnOkClick()
{
    confirmed = true;
    accept();
}

QString TF_Kcdb_Cx::ckOut() const { return chosen(comCk); }
QString TF_Kcdb_Cx::ckIn() const { return chosen(comCk2); }
QString TF_Kcdb_Cx::uSn() const { return chosen(comUser); }
