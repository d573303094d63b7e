/*
 * Edits one row of jxc_user, either new or existing. m_sn decides which: empty means add,
 * otherwise it is the u_sn of the row to load. The show event runs FormActivate, which resets the
 * fields, fills the two lookup boxes and then loads the row or sets the defaults. On OK the fields
 * are gathered into a SalesmanInput and handed to saveSalesman with m_sn and a pointer to
 * m_savedSn.
 */
#include "masterdata/user_sele.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/ui/columnedit.h"
#include "core/ui/combos.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "masterdata/partnerrules.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

TF_User_Sele::TF_User_Sele(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_User_Sele"));
    setWindowTitle(QStringLiteral("业务员设置"));

    // The text boxes are tied to their table and column by name, so a renamed column in jxc_user
    // has to be changed here as well as in the select of FormActivate.
    tName = columnEdit(this, "tName", QStringLiteral("jxc_user"), QStringLiteral("u_name"), true);
    comSex = new QComboBox(this);
    comSex->setObjectName(QStringLiteral("comSex"));
    comSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    tDuty = columnEdit(this, "tDuty", QStringLiteral("jxc_user"), QStringLiteral("u_duty"), true);
    tTc = new CurrencyEdit(this);
    tTc->setObjectName(QStringLiteral("tTc"));
    tTc->setDecimalPlaces(2);
    tTc->setDisplayFormat(QStringLiteral("0.00;-,0.00"));
    tTele = columnEdit(this, "tTele", QStringLiteral("jxc_user"), QStringLiteral("u_tele"), true);
    tAddress = columnEdit(this, "tAddress", QStringLiteral("jxc_user"), QStringLiteral("u_address"), true);
    tNote = columnEdit(this, "tNote", QStringLiteral("jxc_user"), QStringLiteral("u_note"), true);
    comDept = new QComboBox(this);
    comDept->setObjectName(QStringLiteral("comDept"));
    comFd = new QComboBox(this);
    comFd->setObjectName(QStringLiteral("comFd"));
    chkCg = new QCheckBox(QStringLiteral("进货管理"), this);
    chkCg->setObjectName(QStringLiteral("chkCg"));
    chkXs = new QCheckBox(QStringLiteral("销售管理"), this);
    chkXs->setObjectName(QStringLiteral("chkXs"));
    chkKc = new QCheckBox(QStringLiteral("库存管理"), this);
    chkKc->setObjectName(QStringLiteral("chkKc"));
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));

    auto* form = new QGridLayout;
    addField(form, 0, 0, QStringLiteral("业务员姓名："), tName);
    addField(form, 0, 1, QStringLiteral("性        别："), comSex);
    addField(form, 1, 0, QStringLiteral("所任职务："), tDuty);
    // The rate box and its hint share one grid cell through this wrapper widget. The rate is a
    // percentage and goes on as typed: 5 means 5% and reaches saveSalesman as 5, not as 0.05.
    auto* tcBox = new QWidget(this);
    auto* tcRow = new QHBoxLayout(tcBox);
    tcRow->setContentsMargins(0, 0, 0, 0);
    tcRow->addWidget(tTc, 1);
    tcRow->addWidget(new QLabel(QStringLiteral("（例如,输入5表示提成5%）"), tcBox));
    addField(form, 1, 1, QStringLiteral("提成比例："), tcBox);
    addField(form, 2, 0, QStringLiteral("联系电话："), tTele);
    addField(form, 2, 1, QStringLiteral("所属部门："), comDept);
    addField(form, 3, 0, QStringLiteral("联系地址："), tAddress);
    addField(form, 3, 1, QStringLiteral("所属分店："), comFd);
    addField(form, 4, 0, QStringLiteral("备        注："), tNote, 2);
    auto* rights = new QWidget(this);
    auto* rightsRow = new QHBoxLayout(rights);
    rightsRow->setContentsMargins(0, 0, 0, 0);
    rightsRow->addWidget(chkCg);
    rightsRow->addWidget(chkXs);
    rightsRow->addWidget(chkKc);
    rightsRow->addStretch();
    addField(form, 5, 0, QStringLiteral("业务权限："), rights, 2);
    tName->setMinimumWidth(180);

    layOutOkCancel(form, btnOk, btnCancel);
    setEnterMovesFocus(true);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
}

void TF_User_Sele::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Runs at every show, because the same dialog object can serve one salesman after another. The
// mode must therefore be set with setAdd or setModi before the dialog is shown.
void TF_User_Sele::FormActivate()
{
    // Forgets the code of an earlier save, so savedSn() cannot report it for this round.
    m_savedSn.clear();
    for (QLineEdit* e : {tName, tDuty, tTele, tAddress, tNote})
        e->clear();
    tTc->setValue(0);
    try {
        // Both lists are loaded before anything is selected, since findComboSn below looks for the
        // stored code among their entries.
        fillComboSn(comFd, QStringLiteral("jxc_fd"), QStringLiteral("fd_name"), QStringLiteral("fd_sn"), QStringLiteral("id"), {});
        fillComboSn(comDept, QStringLiteral("jxc_dept"), QStringLiteral("de_name"), QStringLiteral("de_sn"), QStringLiteral("id"), {});
        if (m_sn.isEmpty()) {
            comSex->setCurrentIndex(0);
            // An empty list gets index -1, meaning no selection; otherwise a new salesman starts
            // on the first branch and the first department.
            comFd->setCurrentIndex(comFd->count() > 0 ? 0 : -1);
            comDept->setCurrentIndex(comDept->count() > 0 ? 0 : -1);
            // A new salesman starts with the three business rights ticked.
            for (QCheckBox* c : {chkCg, chkXs, chkKc})
                c->setChecked(true);
        } else {
            // The values are read by position below, so the order of the columns here and the
            // indexes 0 to 11 have to change together.
            QSqlQuery& q = openSelect(QStringLiteral("select u_name, u_sex, u_duty, u_tc, u_tele, u_address, u_note, de_sn, fd_sn, "
                                                     "u_cg, u_xs, u_kc from jxc_user where u_sn=?"),
                                      {m_sn});
            if (q.next()) {
                tName->setText(sqlText(q.value(0)));
                // findText gives -1 for a stored text other than the two entries. The box then
                // shows nothing, and btnOkClick passes an empty sex.
                comSex->setCurrentIndex(comSex->findText(sqlText(q.value(1))));
                tDuty->setText(sqlText(q.value(2)));
                tTc->setValue(q.value(3).toDouble());
                tTele->setText(sqlText(q.value(4)));
                tAddress->setText(sqlText(q.value(5)));
                tNote->setText(sqlText(q.value(6)));
                comDept->setCurrentIndex(findComboSn(comDept, sqlText(q.value(7))));
                comFd->setCurrentIndex(findComboSn(comFd, sqlText(q.value(8))));
                chkCg->setChecked(q.value(9).toInt() != 0);
                chkXs->setChecked(q.value(10).toInt() != 0);
                chkKc->setChecked(q.value(11).toInt() != 0);
            }
            q.finish();
        }
    } catch (const DbError& e) {
        // A failed read is reported and the dialog stays open with whatever was filled in up to
        // that point.
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    tName->setFocus();
}

// Passes the texts as typed, without trimming or checking them here. The result is that of
// acceptSaved, which is given the save as a callback.
bool TF_User_Sele::btnOkClick()
{
    SalesmanInput in;
    in.name = tName->text();
    in.sex = comSex->currentText();
    in.duty = tDuty->text();
    in.tc = tTc->value();
    in.tele = tTele->text();
    in.address = tAddress->text();
    in.note = tNote->text();
    // The boxes show names, but the code behind the selected entry is what gets saved.
    in.deSn = getComboSn(comDept, comDept->currentIndex());
    in.fdSn = getComboSn(comFd, comFd->currentIndex());
    in.cg = chkCg->isChecked();
    in.xs = chkXs->isChecked();
    in.kc = chkKc->isChecked();
    return acceptSaved([&] { return saveSalesman(in, m_sn, &m_savedSn); });
}
