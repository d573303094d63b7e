/*
 * Edits the mnemonic code of one goods. The caller passes the id, name and present code through
 * setGoods before running the dialog; saving writes the typed text for that id and closes the
 * dialog.
 */
#include "masterdata/spxxgl_jmmodi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/columnedit.h"
#include "masterdata/goodsrules.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

TF_Spxxgl_JmModi::TF_Spxxgl_JmModi(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Spxxgl_JmModi"));
    setWindowTitle(QStringLiteral("简码修改"));

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(10);
    grid->addWidget(new QLabel(QStringLiteral("商品名称："), this), 0, 0);
    lName = new QLabel(this);
    lName->setObjectName(QStringLiteral("lName"));
    grid->addWidget(lName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("简        码："), this), 1, 0);
    tJm = columnEdit(this, "tJm", QStringLiteral("jxc_goods"), QStringLiteral("g_jm"), true);
    grid->addWidget(tJm, 1, 1);
    grid->setColumnStretch(1, 1);

    btnOK = makeButton(this, "btnOK", QStringLiteral("保存(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    auto* body = new QVBoxLayout;
    body->addLayout(grid);
    body->addStretch();
    layOutOkCancel(body, btnOK, btnExit);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    setMinimumWidth(340);
}

// The id is kept only for saving, while the name is shown in a label and cannot be edited. Each
// call replaces all three values, so one dialog can serve several goods in turn.
void TF_Spxxgl_JmModi::setGoods(qint64 id, const QString& name, const QString& jm)
{
    m_id = id;
    lName->setText(name);
    tJm->setText(jm);
}

bool TF_Spxxgl_JmModi::btnOKClick()
{
    try {
        // A database error skips accept, so the dialog stays open with the typed text still in the
        // field.
        setGoodsJm(m_id, tJm->text());
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    accept();
    return true;
}
