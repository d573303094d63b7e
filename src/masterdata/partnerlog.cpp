/*
 * Edits one dated log entry of a supplier, customer or salesman with a single dialog body.
 * create() picks the class from the kind and the id, the constructor builds the widgets, and
 * FormActivate fills them whenever the dialog is shown, from the database if the id is not 0.
 * btnOKClick hands the values to savePartnerLog. The opener has to set partnerCode before the
 * entry is saved, since the constructor leaves it empty.
 */
#include "masterdata/partnerlog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/ui/combos.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

PartnerLogDialog* PartnerLogDialog::create(AccountKind kind, qint64 id, QWidget* parent)
{
    switch (kind) {
    case AccountKind::Supplier:
        // The cast gives both branches of the conditional a common type; two sibling class
        // pointers would not compile.
        return id ? static_cast<PartnerLogDialog*>(new TF_Ghslx_Modi(id, parent)) : new TF_Ghslx_Add(parent);
    case AccountKind::Customer:
        return id ? static_cast<PartnerLogDialog*>(new TF_Khlx_Modi(id, parent)) : new TF_Khlx_Add(parent);
    case AccountKind::Salesman:
        break;
    }
    return id ? static_cast<PartnerLogDialog*>(new TF_Ywyrz_Modi(id, parent)) : new TF_Ywyrz_Add(parent);
}

PartnerLogDialog::PartnerLogDialog(AccountKind kind, qint64 id, QWidget* parent) : KeyedDialog(parent), m_kind(kind), m_id(id)
{
    const bool salesman = kind == AccountKind::Salesman;
    setWindowTitle(salesman ? QStringLiteral("业务员日志") : kind == AccountKind::Supplier ? QStringLiteral("供货商联系记录")
                                                                                          : QStringLiteral("客户联系记录"));
    auto* layout = new QVBoxLayout;
    auto* form = new QGridLayout;
    int row = 0;
    // A salesman's entry has no contact person, so comUser stays null and the other methods test
    // it before use.
    if (!salesman) {
        comUser = makeCombo(this, "comUser");
        addField(form, row++, 0, QStringLiteral("联系人："), comUser);
    }
    dRq = makeDateEdit(this, "dRq");
    addField(form, row++, 0, salesman ? QStringLiteral("日志日期：") : QStringLiteral("联系时间："), dRq);
    form->setColumnStretch(1, 1);
    layout->addLayout(form);
    auto* group = new QGroupBox(salesman ? QStringLiteral("日志内容") : QStringLiteral("联系内容"), this);
    auto* gl = new QVBoxLayout(group);
    tNote = new QTextEdit(group);
    tNote->setObjectName(QStringLiteral("tNote"));
    // Pasted formatting is dropped, which suits an entry that is loaded and saved as plain text.
    tNote->setAcceptRichText(false);
    gl->addWidget(tNote);
    layout->addWidget(group, 1);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(layout, btnOK, btnExit);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    resize(420, 320);
}

void PartnerLogDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void PartnerLogDialog::FormActivate()
{
    try {
        // Clearing first keeps a second showing of the same dialog from doubling the staff names.
        if (comUser) {
            comUser->clear();
            fillComboSnWhere(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                             QStringLiteral("where u_name<>''"), {});
            comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
        }
        // Today and an empty text are the starting values of a new entry, and they remain if the
        // row of an existing one is no longer found.
        dRq->setDate(QDate::currentDate());
        tNote->clear();
        if (m_id == 0)
            return;
        const bool salesman = m_kind == AccountKind::Salesman;
        const QString table = salesman ? QStringLiteral("jxc_ywyrz") : m_kind == AccountKind::Supplier ? QStringLiteral("jxc_ghslx")
                                                                                                       : QStringLiteral("jxc_khlx");
        QSqlQuery& q = openSelect(salesman ? QStringLiteral("select rz_rq, rz_note, u_sn from ") + table + QStringLiteral(" where id=?")
                                           : QStringLiteral("select lx_rq, lx_note, u_sn from ") + table + QStringLiteral(" where id=?"),
                                  {m_id});
        if (q.next()) {
            const QDate d = QDate::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-dd"));
            // A stored date that does not parse as yyyy-MM-dd leaves today's date in the field.
            if (d.isValid())
                dRq->setDate(d);
            tNote->setPlainText(q.value(1).toString());
            // The staff code is copied out before finish(), after which the query no longer offers
            // its values.
            const QString staff = q.value(2).toString();
            q.finish();
            // A staff code that is not in the list selects the first entry instead of none.
            if (comUser)
                comUser->setCurrentIndex(std::max(0, findComboSn(comUser, staff)));
        }
        q.finish();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

bool PartnerLogDialog::btnOKClick()
{
    // Salesman entries pass an empty staff code.
    const QString staff = comUser ? getComboSn(comUser, comUser->currentIndex()) : QString();
    return acceptSaved([&] {
        return savePartnerLog(m_kind, m_id, partnerCode, dRq->date().toString(QStringLiteral("yyyy-MM-dd")), tNote->toPlainText(), staff);
    });
}
