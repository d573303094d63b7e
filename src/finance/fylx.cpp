#include "finance/fylx.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "finance/deptrules.h"
#include "finance/financeui.h"
#include "finance/fyjsrkit.h"
#include "finance/fyjsrrules.h"
#include "platform/grid.h"
#include "platform/prompt.h"

using namespace fyjsrkit;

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
    return acceptSaved([&] {
        const FinanceOutcome o = saveFylx(id, tName->text(), tNote->text(), income);
        return o.ok ? QString() : o.message;
    });
}

TF_Fylx::TF_Fylx(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Fylx"));
    setWindowTitle(QStringLiteral("类型"));
    resize(520, 420);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    const std::pair<const char*, std::function<void()>> items[] = {
        {"增加", [this] { btnAddClick(); }}, {"修改", [this] { btnModiClick(); }}, {"删除", [this] { btnDeleClick(); }},
        {"退出", [this] { close(); }},
    };
    for (const auto& [text, action] : items) {
        auto* b = makeButton(this, text, QString::fromUtf8(text));
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    grid = makeGrid(this, "grid", &Q_Fylx);
    layout->addWidget(grid, 1);
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { btnModiClick(); });
}

void TF_Fylx::openFor(bool incomeDialog) { m_income = incomeDialog; }

void TF_Fylx::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Fylx::FormActivate()
{
    run(Q_Fylx, {QStringLiteral("select fy_lx, fy_note, id from jxc_fylx where fy_fx=? order by id"), {m_income ? 1 : 0}}, this);
    setCaptions(Q_Fylx, grid, {QStringLiteral("类型名称"), QStringLiteral("附加说明")});
}

void TF_Fylx::btnAddClick()
{
    if (!m_sele)
        m_sele = new TF_Fylx_Sele(this);
    m_sele->id = 0;
    m_sele->income = m_income;
    m_sele->FormActivate({}, {});
    runFinanceDialog(*m_sele);
    FormActivate();
}

void TF_Fylx::btnModiClick()
{
    if (Q_Fylx.rowCount() == 0)
        return;
    if (!m_sele)
        m_sele = new TF_Fylx_Sele(this);
    m_sele->id = cellText(Q_Fylx, grid, 2).toLongLong();
    m_sele->income = m_income;
    m_sele->FormActivate(cellText(Q_Fylx, grid, 0), cellText(Q_Fylx, grid, 1));
    runFinanceDialog(*m_sele);
    m_sele->id = 0;
    FormActivate();
}

void TF_Fylx::btnDeleClick()
{
    if (Q_Fylx.rowCount() == 0)
        return;
    const QString why = fylxDeleteRefusal(cellText(Q_Fylx, grid, 2).toLongLong());
    if (!why.isEmpty()) {
        Prompt::info(why, Prompt::kSystemTitle, this);
        return;
    }
    if (!Prompt::yesNo(QStringLiteral("您确定要删除该类型信息吗！"), Prompt::kInfoTitle, this))
        return;
    const FinanceOutcome o = deleteFylx(cellText(Q_Fylx, grid, 2).toLongLong());
    if (!o.ok)
        Prompt::info(o.message, Prompt::kSystemTitle, this);
    FormActivate();
}
