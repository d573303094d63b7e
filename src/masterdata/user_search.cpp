/*
 * Collects up to four search texts and turns them into one ListFilter over the staff columns of
 * alias a. Showing the dialog empties the boxes, so each search starts fresh; OK stores the filter
 * and accepts. The filter of the last OK stays in m_result after a cancel, so result() belongs to
 * the current search only when the dialog closed with Accepted.
 */
#include "masterdata/user_search.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/comm.h"

TF_User_Search::TF_User_Search(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_User_Search"));
    setWindowTitle(QStringLiteral("员工查询"));
    tName = makeEdit(this, "tName", 0, isSwallowedKey);
    tDuty = makeEdit(this, "tDuty", 0, isSwallowedKey);
    tTele = makeEdit(this, "tTele", 0, isSwallowedKey);
    tAddress = makeEdit(this, "tAddress", 0, isSwallowedKey);
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
    auto* form = new QGridLayout;
    addField(form, 0, 0, QStringLiteral("员工姓名："), tName);
    addField(form, 1, 0, QStringLiteral("所任职务："), tDuty);
    addField(form, 2, 0, QStringLiteral("联系电话："), tTele);
    addField(form, 3, 0, QStringLiteral("联系地址："), tAddress);
    tName->setMinimumWidth(220);
    layOutOkCancel(form, btnOk, btnCancel);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
}

void TF_User_Search::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_User_Search::FormActivate()
{
    for (QLineEdit* e : {tName, tDuty, tTele, tAddress})
        e->clear();
    tName->setFocus();
}

// The conditions are joined as alternatives, and the name text is tried against both u_name and
// u_jm, so one box finds a salesman by either column.
void TF_User_Search::btnOkClick()
{
    const QString name = tName->text().trimmed();
    ListFilter f;
    f.addAnyContains({{QStringLiteral("a.u_name"), name},
                      {QStringLiteral("a.u_jm"), name},
                      {QStringLiteral("a.u_duty"), tDuty->text().trimmed()},
                      {QStringLiteral("a.u_tele"), tTele->text().trimmed()},
                      {QStringLiteral("a.u_address"), tAddress->text().trimmed()}});
    m_result = f;
    accept();
}
