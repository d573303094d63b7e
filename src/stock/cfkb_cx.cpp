/*
 * Asks for the warehouse and handler that narrow the split or bundle query. FormActivate refills
 * both combos and must run before the dialog is shown; ckSn and uSn then give the chosen codes,
 * empty when nothing is restricted.
 */
#include "stock/cfkb_cx.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "core/ui/combos.h"

namespace {

QString chosen(const QComboBox* box)
{
    // The "all" code must not reach the query as a value: cfkbDocumentsQuery leaves a condition
    // out only when its code is empty.
    const QString code = getComboSn(box, box->currentIndex());
    return code == kComboAllSn ? QString() : code;
}

}  // namespace

TF_Cfkb_Cx::TF_Cfkb_Cx(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Cfkb_Cx"));
    setWindowTitle(QStringLiteral("拆分/捆绑查询"));
    comCk = makeCombo(this, "comCk");
    comUser = makeCombo(this, "comUser");
    auto* form = new QGridLayout;
    lblCk = addField(form, 0, 0, QStringLiteral("拆分仓库："), comCk);
    addField(form, 1, 0, QStringLiteral("经 办 人："), comUser);
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnOk, btnExit);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TF_Cfkb_Cx::FormActivate(bool split)
{
    lblCk->setText(split ? QStringLiteral("拆分仓库：") : QStringLiteral("捆绑仓库："));
    fillOperatorWarehouses(comCk, QStringLiteral("所有仓库"));
    fillComboSnAll(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                   QStringLiteral("where u_kc<>0 and u_name<>'' and u_name is not null"), QStringLiteral("所有经办人"));
    // Starts each opening at the first item, so an earlier choice does not linger; an empty combo
    // gets -1, no selection.
    for (QComboBox* c : {comCk, comUser})
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
}

QString TF_Cfkb_Cx::ckSn() const { return chosen(comCk); }
QString TF_Cfkb_Cx::uSn() const { return chosen(comUser); }
