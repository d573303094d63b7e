#include "core/doc/docwindow.h"

#include "core/doc/approval.h"
#include "platform/donenote.h"
#include "platform/prompt.h"

// Approving from the pending tab, one or all, and taking an approval back from the query tab.

DocOutcome DocWindow::unapproveOne(const QString& n)
{
    return answering([&](const ApprovalRequest& r) { return unapproveDocument(kindOf(n), n, r); }, {},
                     [this](const QString& question) { return ask(question); });
}

DocOutcome DocWindow::approveAsking(const QString& n, const DocApproval* confirmed)
{
    return answering([&](const ApprovalRequest& r) { return approveDocument(kindOf(n), n, r); }, {.confirmed = confirmed},
                     [this](const QString& question) { return ask(question); });
}

bool DocWindow::showOutcome(const DocOutcome& o)
{
    if (o.result == DocResult::Refused)
        tell(o.message);
    else if (o.result == DocResult::Failed)
        Prompt::error(o.message, Prompt::kSystemTitle, this);
    return o.result == DocResult::Done;
}

void DocWindow::btnUnChkClick()
{
    if (!queryTab || !holdsRight(queryTab->setup().unapproveDigit, QStringLiteral("取消审核")))
        return;
    if (queryTab->view() != 0) {
        tell(queryTab->setup().unapproveOnlyFirst);
        return;
    }
    const QString n = queryTab->currentDocument();
    if (n.isEmpty())
        return;
    showOutcome(unapproveOne(n));
    queryTab->search();
}

void DocWindow::checkPendingClick()
{
    if (!holdsRight(m_kind.pendingDigit, QStringLiteral("单据审核")))
        return;
    const QString n = pendingTab->currentNumber();
    if (n.isEmpty())
        return;
    if (approvePending(n))
        pendingTab->search();
}

bool DocWindow::approvePending(const QString& n)
{
    // A first look, so the dialog does not open in vain; the approval tests it again under its lock.
    if (!passes(approvalBarrier(kindOf(n), n)))
        return false;
    // The approval dialog is made for each approval and freed afterwards.
    const std::unique_ptr<TF_DocCheck> dialog = newCheckDialog();
    DocResult result = DocResult::Cancelled;
    if (!dialog) {
        // A kind without a question (the sales order) approves at once.
        const QString question = pendingTab->setup().approveQuestion;
        if (!question.isEmpty() && !ask(question))
            return false;
        const DocOutcome o = approveAsking(n);
        showOutcome(o);
        result = o.result;
    } else {
        dialog->setDocument(n);
        runModal(*dialog);
        result = dialog->outcome();
    }
    // Success only where this window approved: another station's approval is told as such.
    if (result == DocResult::Done) {
        approvedOne(n);
        Prompt::done(kindOf(n).docWord + n + QStringLiteral("审核成功！"), this);
    } else if (result == DocResult::AlreadyDone) {
        tell(kindOf(n).docWord + QStringLiteral("“") + n + QStringLiteral("”已经由其他操作员审核。"));
    }
    return true;
}

void DocWindow::checkAllClick()
{
    if (!holdsRight(m_kind.pendingDigit, QStringLiteral("审核全部")))
        return;
    if (pendingTab->Q_Shdj.rowCount() == 0)
        return;
    if (!ask(pendingTab->setup().approveAllQuestion))
        return;
    const ApproveAllOutcome out = approveAll(pendingTab->numbers());
    if (out.approved > 0)
        Prompt::done(QStringLiteral("审核成功：共") + QString::number(out.approved) + QStringLiteral("张单据"), this);
    for (const ApproveAllOutcome::Notice& m : out.messages) {
        if (m.error)
            Prompt::error(m.text, Prompt::kSystemTitle, this);
        else
            tell(m.text);
    }
    pendingTab->search();
}

ApproveAllOutcome DocWindow::approveAll(const QStringList& numbers)
{
    // A window of several kinds approves each document as its own kind.
    if (!m_entry.kinds.isEmpty()) {
        ApproveAllOutcome all;
        for (const DocKind* k : m_entry.kinds) {
            QStringList own;
            for (const QString& n : numbers)
                if (&kindOf(n) == k)
                    own << n;
            if (own.isEmpty())
                continue;
            const ApproveAllOutcome part = approveAllDocuments(*k, own, [this](const QString& question) { return ask(question); });
            all.approved += part.approved;
            all.messages += part.messages;
        }
        return all;
    }
    return approveAllDocuments(m_kind, numbers, [this](const QString& question) { return ask(question); });
}
