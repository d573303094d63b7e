/*
 * Keeps the cash and bank accounts in jxc_yhzh: a list window and the dialogs it opens to add an
 * account, modify one or set its opening amount. The list puts an account's id into a kept dialog,
 * calls FormActivate to load the fields, then runs it; since the dialogs are reused, that order
 * keeps the last account's values from showing. Saving goes through saveAccount or
 * setOpeningAmount, whose outcome becomes an empty text for success or the message to show.
 */
#include "finance/yhzh.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "finance/financeui.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "platform/asknofirst.h"
#include "platform/prompt.h"

TF_Yhzh_Add::TF_Yhzh_Add(QWidget* parent, bool modify) : KeyedDialog(parent), m_modify(modify)
{
    setObjectName(modify ? QStringLiteral("TF_Yhzh_Modi") : QStringLiteral("TF_Yhzh_Add"));
    setWindowTitle(modify ? QStringLiteral("修改银行账户") : QStringLiteral("增加银行账户"));
    auto* form = new QGridLayout;
    tType = makeEdit(this, "tType", 32);
    tName = makeEdit(this, "tName", 32);
    tJe = new CurrencyEdit(this);
    tJe->setObjectName(QStringLiteral("tJe"));
    tNote = makeEdit(this, "tNote", kNoteWidth);
    addField(form, 0, 0, QStringLiteral("账户类型："), tType);
    addField(form, 1, 0, QStringLiteral("账户名称："), tName);
    lJe = addField(form, 2, 0, QStringLiteral("期初余额："), tJe);
    addField(form, 3, 0, QStringLiteral("备        注："), tNote);
    // The opening date is asked only when adding. In modify mode tDate stays null, so code shared
    // by both modes must test it first.
    if (!modify) {
        tDate = makeDateEdit(this, "tDate");
        addField(form, 4, 0, QStringLiteral("期初日期："), tDate);
    }
    btnSave = makeButton(this, "btnSave", QStringLiteral("保存(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnSave, btnExit);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
}

void TF_Yhzh_Add::FormActivate()
{
    if (!m_modify) {
        tType->clear();
        tName->clear();
        tNote->clear();
        tJe->setValue(0);
        tDate->setDate(QDate::currentDate());
        return;
    }
    QSqlQuery& q = openSelect(QStringLiteral("select yh_type, yh_name, yh_note, yh_zje from jxc_yhzh where id=?"), {id});
    QString name;
    if (q.next()) {
        tType->setText(q.value(0).toString());
        name = q.value(1).toString();
        tName->setText(name);
        tNote->setText(q.value(2).toString());
        tJe->setValue(q.value(3).toDouble());
    }
    // The select is finished before accountHasBusiness is called, so its result is not left open
    // during that check.
    q.finish();
    // Once the account has business its opening amount changes only through "期初金额".
    const bool shown = !accountHasBusiness(name);
    // The visibility is also data: btnSaveClick reads it to tell saveAccount whether the amount
    // counts.
    tJe->setVisible(shown);
    lJe->setVisible(shown);
}

bool TF_Yhzh_Add::btnSaveClick()
{
    // Adding passes id 0, a counting amount and the chosen date; modifying passes the real id and
    // an empty date. isVisibleTo asks whether the field was hidden explicitly, so the answer holds
    // even while the dialog itself is not on screen.
    const YhzhAccount a{m_modify ? id : 0,         tType->text(), tName->text(), tNote->text(), tJe->value(), !m_modify || tJe->isVisibleTo(this),
                        tDate ? tDate->date().toString(QStringLiteral("yyyy-MM-dd")) : QString()};
    return acceptSaved([&] {
        const FinanceOutcome o = saveAccount(a);
        return o.ok ? QString() : o.message;
    });
}

TF_Yhzh_Qcjz::TF_Yhzh_Qcjz(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Yhzh_Qcjz"));
    setWindowTitle(QStringLiteral("期初金额"));
    auto* form = new QGridLayout;
    lName = new QLabel(this);
    tJe = new CurrencyEdit(this);
    tJe->setObjectName(QStringLiteral("tJe"));
    addField(form, 0, 0, QStringLiteral("银行账户："), lName);
    addField(form, 1, 0, QStringLiteral("期初金额："), tJe);
    auto* ok = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    auto* exit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, ok, exit);
    connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Yhzh_Qcjz::FormActivate()
{
    lName->setText(getSqlValue(QStringLiteral("select yh_name from jxc_yhzh where id=?"), {id}));
    tJe->setValue(getSqlValue(QStringLiteral("select yh_zje from jxc_yhzh where id=?"), {id}).toDouble());
}

bool TF_Yhzh_Qcjz::btnOKClick()
{
    return acceptSaved([&] {
        const FinanceOutcome o = setOpeningAmount(id, tJe->value());
        return o.ok ? QString() : o.message;
    });
}

namespace {

FinanceListKind yhzhList()
{
    const auto cash = [](const QString& name) { return name.trimmed() == QStringLiteral("现金"); };
    // Column numbers count from 0 in the select, so moneyColumn 3 is yh_zje; moving a column there
    // means changing it too. The id comes last and has no caption. The cast to TF_Yhzh holds
    // because that class alone uses this setup.
    return {
        .objectName = "TF_Yhzh",
        .caption = QStringLiteral("现金银行期初建账"),
        .width = 760,
        .select = QStringLiteral("select yh_sn, yh_type, yh_name, yh_zje, yh_note, id from jxc_yhzh"),
        .orderBy = QStringLiteral("id"),
        .captions = {QStringLiteral("编号"), QStringLiteral("账户类型"), QStringLiteral("账户名称"), QStringLiteral("期初金额"),
                     QStringLiteral("备注")},
        .nameColumn = QStringLiteral("yh_name"),
        .buttons = {{"期初金额", [](FinanceList& list) { static_cast<TF_Yhzh&>(list).btnQcjzClick(); }}},
        .moneyColumn = 3,
        .countCaption = QStringLiteral("合计："),
        .modifyRefusal = [cash](qint64, const QString& name) { return cash(name) ? QStringLiteral("“现金”不能修改！") : QString(); },
        .deleteRefusal =
            [cash](qint64, const QString& name) {
                // The name is tested first, so cash gets its own message without a query for
                // business. Business blocks deletion only; such an account can still be modified,
                // with its amount hidden.
                if (cash(name))
                    return QStringLiteral("“现金”不能删除！");
                if (accountHasBusiness(name))
                    return QStringLiteral("该账户已发生过业务，不能删除！");
                return QString();
            },
        .deleteQuestion = QStringLiteral("您确定要删除该银行账户吗！"),
        .remove = deleteAccount,
        .edit =
            [](FinanceList& list, qint64 id) {
                // An id of 0 means add. The two modes keep separate dialogs because the mode is
                // fixed in the constructor.
                TF_Yhzh_Add* d = id ? list.kept<TF_Yhzh_Modi>("TF_Yhzh_Modi") : list.kept<TF_Yhzh_Add>("TF_Yhzh_Add");
                d->id = id;
                d->FormActivate();
                runFinanceDialog(*d);
            },
    };
}

}  // namespace

TF_Yhzh::TF_Yhzh(QWidget* parent) : FinanceList(yhzhList(), parent) {}

void TF_Yhzh::btnQcjzClick()
{
    if (rowCount() == 0)
        return;
    // The question appears only for an account with business, and declining leaves before the
    // dialog is loaded.
    if (accountHasBusiness(currentName())
        && !Prompt::yesNoNoFirst(QStringLiteral("该银行账户已有业务发生，\r\n\r\n建立期初帐将会改变该账户的余额，\r\n\r\n是否继续？"), Prompt::kInfoTitle, this))
        return;
    auto* d = kept<TF_Yhzh_Qcjz>("TF_Yhzh_Qcjz");
    d->id = currentId();
    d->FormActivate();
    runFinanceDialog(*d);
    // The list is reloaded after the dialog closes, whether or not it was saved.
    FormActivate();
}
