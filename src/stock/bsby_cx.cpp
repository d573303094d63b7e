/*
 * Asks for the warehouse, the handler and the stocktake choice that narrow the loss or overflow
 * query. FormActivate resets the confirmed flag, rewrites the captions for the kind and refills
 * both combos, so it has to run before each showing. btnOkClick sets the flag, and criteria()
 * reads the widgets as they stand when it is called.
 */
#include "stock/bsby_cx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "core/ui/combos.h"

namespace {

QString chosen(const QComboBox* box)
{
    // The "all" item becomes an empty code, because approvedWhere adds a condition for a non-empty
    // code and would otherwise look for a warehouse or handler numbered "-1".
    const QString code = getComboSn(box, box->currentIndex());
    return code == kComboAllSn ? QString() : code;
}

}  // namespace

TF_Bsby_Cx::TF_Bsby_Cx(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Bsby_Cx"));
    setWindowTitle(QStringLiteral("库存报损查询"));
    comCk = makeCombo(this, "comCk");
    comUser = makeCombo(this, "comUser");
    chkPd = makeCheckBox(this, "chkPd", QStringLiteral("只查询盘点报损商品"));
    auto* form = new QGridLayout;
    lblCk = addField(form, 0, 0, QStringLiteral("报损仓库："), comCk);
    addField(form, 1, 0, QStringLiteral("经 办 人："), comUser);
    form->addWidget(chkPd, 2, 1);
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnOk, btnExit);
    connect(btnOk, &QPushButton::clicked, this, &TF_Bsby_Cx::btnOkClick);
}

void TF_Bsby_Cx::FormActivate(const DocKind& kind)
{
    // Cleared here so that an earlier showing's confirmation does not count when this one is
    // closed without btnOkClick.
    confirmed = false;
    const bool loss = isLoss(kind);
    setWindowTitle(loss ? QStringLiteral("库存报损查询") : QStringLiteral("库存报溢查询"));
    lblCk->setText(loss ? QStringLiteral("报损仓库：") : QStringLiteral("报溢仓库："));
    chkPd->setText(loss ? QStringLiteral("只查询盘点报损商品") : QStringLiteral("只查询盘点报溢商品"));
    fillOperatorWarehouses(comCk, QStringLiteral("所有仓库"));
    fillComboSnAll(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                   QStringLiteral("where u_kc<>0 and u_name<>'' and u_name is not null"), QStringLiteral("所有经办人"));
    // Refilling drops the earlier choice: both combos start at their first item, or at -1 when
    // nothing was filled in.
    for (QComboBox* c : {comCk, comUser})
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
}

void TF_Bsby_Cx::btnOkClick()
{
    confirmed = true;
    accept();
}

BsbyQueryCriteria TF_Bsby_Cx::criteria() const
{
    BsbyQueryCriteria c;
    c.ckSn = chosen(comCk);
    c.uSn = chosen(comUser);
    c.stocktakeOnly = chkPd->isChecked();
    return c;
}
