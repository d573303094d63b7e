/*
 * Lists the expense or income types of jxc_fylx and lets the user add, change or delete them. The
 * list window is described by a table of texts and callbacks, and its edit callback opens the
 * small name and note dialog. The direction set through openFor filters the rows by fy_fx and is
 * passed to the dialog for new types.
 */
#include "finance/fylx.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

#include "finance/deptrules.h"
#include "finance/financeui.h"

TF_Fylx_Sele::TF_Fylx_Sele(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Fylx_Sele"));
    setWindowTitle(QStringLiteral("类型设置"));
    auto* form = new QGridLayout;
    tName = makeEdit(this, "tName", kFylxNameWidth);
    tNote = makeEdit(this, "tNote", kFylxNoteWidth);
    addField(form, 0, 0, QStringLiteral("类型名称："), tName);
    addField(form, 1, 0, QStringLiteral("附加说明："), tNote);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    auto* exit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnOK, exit);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Fylx_Sele::FormActivate(const QString& name, const QString& note)
{
    tName->setText(name);
    tNote->setText(note);
}

bool TF_Fylx_Sele::btnOKClick()
{
    // An empty name does nothing, without a message.
    if (tName->text().trimmed().isEmpty())
        return false;
    // The callback answers with an empty text for success, otherwise with the message to show.
    return acceptSaved([&] {
        const FinanceOutcome o = saveFylx(id, tName->text(), tNote->text(), income);
        return o.ok ? QString() : o.message;
    });
}

namespace {

FinanceListKind fylxList()
{
    return {
        .objectName = "TF_Fylx",
        .caption = QStringLiteral("类型"),
        .select = QStringLiteral("select fy_lx, fy_note, id from jxc_fylx"),
        .orderBy = QStringLiteral("id"),
        .captions = {QStringLiteral("类型名称"), QStringLiteral("附加说明")},
        .nameColumn = QStringLiteral("fy_lx"),
        .deleteRefusal = [](qint64 id, const QString&) { return fylxDeleteRefusal(id); },
        .deleteQuestion = QStringLiteral("您确定要删除该类型信息吗！"),
        .remove = deleteFylx,
        .edit =
            [](FinanceList& list, qint64 id) {
                // The id, the direction and both texts are set at each opening, since the dialog
                // is kept by the list. The cast holds because this description is used by TF_Fylx
                // alone.
                auto* d = list.kept<TF_Fylx_Sele>("TF_Fylx_Sele");
                d->id = id;
                d->income = static_cast<TF_Fylx&>(list).income();
                d->FormActivate(id ? list.currentName() : QString(), id ? list.currentText(QStringLiteral("fy_note")) : QString());
                runFinanceDialog(*d);
                // Back to 0, which means add, so that the id of this edit does not linger in the
                // dialog.
                d->id = 0;
            },
    };
}

}  // namespace

TF_Fylx::TF_Fylx(QWidget* parent) : FinanceList(fylxList(), parent) {}

// fy_fx is 1 for income types and 0 for expense types.
void TF_Fylx::FormActivate() { showFiltered({{QStringLiteral("fy_fx=?")}, {m_income ? 1 : 0}}); }
