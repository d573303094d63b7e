#pragma once
#include <QString>

// What an approver confirms of a pending document in the approval dialog.
struct DocApproval {
    int jsfs = 1;      // settlement: 0 settled at the amount paid or received, 1 the rest stays open
    double sfje = 0;   // amount paid or received
    QString kmmc;      // the account
    QString note;      // remark as typed; sanitised and cut to 100 characters when stored
};

// What became of approving a document, or of taking its approval back.
enum class DocResult {
    Done,         // approved (or un-approved) and posted (or reversed) now
    AlreadyDone,  // another workstation did it first; nothing changed
    Refused,      // a rule stopped it: `message` says which; nothing changed
    Question,     // the operator must answer `message` first; nothing changed
    Cancelled,    // the operator said no; nothing changed
    Failed,       // the database failed: `message` says so; nothing changed
};

struct DocOutcome {
    DocResult result = DocResult::Failed;
    QString message;  // for Refused, Question and Failed, to show as it is
};
