/*
 * Collects up to four search texts and turns them into a ListFilter that the warehouse list
 * applies. The list reads the result only after exec returns Accepted, so closing the dialog any
 * other way leaves its rows alone.
 */
#include "masterdata/ckgl_search.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/comm.h"


TF_Ckgl_Search::TF_Ckgl_Search(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Ckgl_Search"));
    setWindowTitle(QStringLiteral("仓库查找"));
    tName = makeEdit(this, "tName", 0, isSwallowedKey);
    tFzr = makeEdit(this, "tFzr", 0, isSwallowedKey);
    tTele = makeEdit(this, "tTele", 0, isSwallowedKey);
    tAddress = makeEdit(this, "tAddress", 0, isSwallowedKey);
    btnQuery = makeButton(this, "btnQuery", QStringLiteral("查询(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));

    auto* form = new QGridLayout;
    addField(form, 0, 0, QStringLiteral("仓库名称："), tName);
    addField(form, 1, 0, QStringLiteral("负  责  人："), tFzr);
    addField(form, 2, 0, QStringLiteral("联系电话："), tTele);
    addField(form, 3, 0, QStringLiteral("仓库地址："), tAddress);
    tName->setMinimumWidth(220);
    layOutOkCancel(form, btnQuery, btnExit);
    connect(btnQuery, &QPushButton::clicked, this, [this] { btnQueryClick(); });
}

void TF_Ckgl_Search::btnQueryClick()
{
    ListFilter f;
    // A name text may match either ck_name or ck_jm, while the other boxes search one column each.
    // Outer blanks are dropped, so " ab " is searched as "ab".
    f.addContainsAny({QStringLiteral("ck_name"), QStringLiteral("ck_jm")}, tName->text().trimmed());
    f.addContainsAny({QStringLiteral("ck_fzr")}, tFzr->text().trimmed());
    f.addContainsAny({QStringLiteral("ck_tele")}, tTele->text().trimmed());
    f.addContainsAny({QStringLiteral("ck_address")}, tAddress->text().trimmed());
    // The filter is stored before accept, so it is complete when the caller's exec returns.
    m_result = f;
    accept();
}
