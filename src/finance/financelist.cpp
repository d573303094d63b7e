/*
 * Drives the short list windows from a FinanceListKind: the constructor turns the descriptor into
 * buttons, query and column settings, and the handlers call its callbacks. Adding, modifying and
 * deleting end in a reload, so the grid follows the database after an edit, a cancelled dialog or
 * a delete that was refused late.
 */
#include "finance/financelist.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/formats.h"
#include "platform/grid.h"
#include "platform/prompt.h"

// The base class is initialized before m_list, so objectName and caption are read before kind is
// moved from.
FinanceList::FinanceList(FinanceListKind kind, QWidget* parent)
    : MasterList(QLatin1String(kind.objectName), kind.caption, parent), m_list(std::move(kind))
{
    resize(m_list.width, m_list.height);
    // The lists are short: no search row.
    tKey->hide();
    btnQuery->hide();
    addButton("增加", QStringLiteral("增加"), [this] { btnAddClick(); });
    addButton("修改", QStringLiteral("修改"), [this] { btnModiClick(); });
    addButton("删除", QStringLiteral("删除"), [this] { btnDeleClick(); });
    for (const FinanceListButton& b : m_list.buttons)
        addButton(b.text, QString::fromUtf8(b.text), [this, action = b.action] { action(*this); });
    if (m_list.okButton)
        addButton("确定", QStringLiteral("确定"), [this] { close(); });
    addButton("退出", QStringLiteral("退出"), [this] { close(); });
    finishLayout();
    setListQuery(m_list.select, m_list.orderBy, m_list.captions);
    if (!m_list.countCaption.isEmpty())
        grid->setSummary(0, DataGrid::SummaryKind::Count, m_list.countCaption);
    if (m_list.moneyColumn >= 0)
        setJeColumn(grid->view(), m_list.moneyColumn);
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { btnModiClick(); });
}

void FinanceList::FormActivate()
{
    guarded([this] { reload(); });
}

qint64 FinanceList::currentId() const { return currentText(QStringLiteral("id")).toLongLong(); }

QString FinanceList::currentName() const { return currentText(m_list.nameColumn); }

void FinanceList::btnAddClick()
{
    m_list.edit(*this, 0);
    FormActivate();
}

void FinanceList::btnModiClick()
{
    if (rowCount() == 0)
        return;
    // modifyRefusal may be left unset, and then no row is refused. deleteRefusal, remove and edit
    // are called without such a test, so a descriptor has to supply them; calling an empty
    // std::function throws.
    if (m_list.modifyRefusal) {
        if (const QString why = m_list.modifyRefusal(currentId(), currentName()); !why.isEmpty()) {
            Prompt::info(why, Prompt::kSystemTitle, this);
            return;
        }
    }
    m_list.edit(*this, currentId());
    FormActivate();
}

void FinanceList::btnDeleClick()
{
    if (rowCount() == 0)
        return;
    if (const QString why = m_list.deleteRefusal(currentId(), currentName()); !why.isEmpty()) {
        Prompt::info(why, Prompt::kSystemTitle, this);
        return;
    }
    if (!Prompt::yesNo(m_list.deleteQuestion, Prompt::kInfoTitle, this))
        return;
    // The row may have come into use while the question stood open, so remove can still refuse and
    // its message is shown.
    const FinanceOutcome o = m_list.remove(currentId());
    if (!o.ok)
        Prompt::info(o.message, Prompt::kSystemTitle, this);
    FormActivate();
}
