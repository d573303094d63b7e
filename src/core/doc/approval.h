#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "core/doc/docoutcome.h"
#include "core/ledger/posting.h"

// The one approval of every document kind: the posting lock, the switch from pending to approved
// only while the document is still pending (of two workstations only one gets it), the stocktake
// barrier, the stock notice, the kind's posting, its source lines and the log, all in one
// transaction. Refusals and questions come back as values; a window answers a question and passes
// the answer in again. The kind's hooks (DocKind::posting) say what differs.

struct DocKind;
struct StockNotice;

// What the approval dialog read of a pending document and showed the approver: the header (the
// amounts as the partner sees them, a return's turned round) and every line. The approval compares
// it with the rows under its lock, so a change another station made meanwhile is never booked at
// the figures confirmed before it.
struct DocReading {
    bool pending = false;  // found, and still pending
    QString date, partner, warehouse, handler, source, account, note;
    double payable = 0, paid = 0;
    int settlement = 1;
    QList<QVariantList> lines;  // every column of every line under the number, in id order

    bool sameAs(const DocReading& other) const;
};
DocReading readDocument(const DocKind& kind, const QString& number);

struct ApprovalRequest {
    const DocApproval* confirmed = nullptr;  // what the approver confirmed; none: the stored values
    const DocReading* read = nullptr;        // what the approver was shown; none: nothing to compare
    QStringList answered;                    // questions the operator said yes to
    bool skipBarrier = false;                // approving on saving, or a posting called directly
    bool answeredAll = false;                // the caller asked its questions before
};

// A refusal that stops an approval or its reversal under way; nothing of it stays behind.
class ApprovalRefusal : public PostingError {
public:
    explicit ApprovalRefusal(const QString& message, bool question = false) : PostingError(message), m_question(question) {}
    bool question() const { return m_question; }

private:
    bool m_question;
};

// Approving on saving, in the save's transaction (docSave): no barrier, the save asked its
// questions before; anything but an approval throws, so nothing of the save stays behind.
void approveOnSaving(const DocKind& kind, const QString& number);

// Approves one pending document in one transaction, joining the caller's (saving approves in the
// save's). AlreadyDone, changing nothing, when it is approved already. Throws ApprovalRefusal for a
// refusal (the document no longer as `request.read` shows it, among them) or an unanswered question, PostingError when the document is missing, DbError when a
// statement fails; nothing is written then.
DocResult approveInTransaction(const DocKind& kind, const QString& number, const ApprovalRequest& request = {});

// The same as an outcome for a window: Refused, Question or Failed with the text to show.
DocOutcome approveDocument(const DocKind& kind, const QString& number, const ApprovalRequest& request = {});

// Takes the approval back in one transaction: the reversal barrier and the kind's refusal, the
// confirmation (DocPosting::confirmReversal), the switch back to pending only while approved, the
// reversal notice and the kind's reversal. Refused for a kind that posts but cannot reverse.
DocOutcome unapproveDocument(const DocKind& kind, const QString& number, const ApprovalRequest& request = {});

// The batch test of the kind's lines in its warehouse (checkTkcsl): a question when negative stock
// is allowed (csKc), else a refusal; no text when the batches hold the lines.
StockNotice batchNotice(const DocKind& kind, const QString& number);

// The confirmation an un-approval asks.
QString reversalQuestion(const QString& number);

// The barrier as the pending tab looks at it before opening the approval dialog: its refusal, or
// empty. The approval itself tests it again under the lock.
QString approvalBarrier(const DocKind& kind, const QString& number);

// Runs `step` and, while it asks a question `ask` answers yes, runs it again with the answer; a
// no gives Cancelled.
DocOutcome answering(const std::function<DocOutcome(const ApprovalRequest&)>& step, ApprovalRequest request,
                     const std::function<bool(const QString& question)>& ask);

// "审核全部": each document approved in the order given, questions asked through `ask`. A
// document refused or answered no stays pending with its message kept in the order met.
struct ApproveAllOutcome {
    struct Notice {
        QString text;
        bool error = false;  // a failure, not a refusal
    };
    int approved = 0;
    QList<Notice> messages;
};
ApproveAllOutcome approveAllDocuments(const DocKind& kind, const QStringList& numbers,
                                      const std::function<bool(const QString& question)>& ask);
