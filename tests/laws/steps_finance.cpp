/*
 * Collects a share of what is still open on an approved sale or receipt through the program's
 * settlement rules, and keeps the same collection in the model. The open amount is worked out from
 * the model, so what earlier collections took has to come off first. On request the registration
 * is approved at once, and an unapproval of the same document is then tried through the ordinary
 * unapprove step.
 */
#include <algorithm>

#include "finance/financerules.h"
#include "tests/laws/counterkit.h"

namespace laws {

// ---- Paying or collecting on one document ----

void Counter::collect(const Step& s)
{
    const std::vector<int> docs = docsWhere([](const Doc& d) { return (d.type == DocType::Sale || d.type == DocType::Receipt) && d.approved; });
    if (docs.empty()) {
        note("   nothing approved to collect on");
        return;
    }
    const int di = docs[s.target % docs.size()];
    const Doc& d = m_model.docs[di];
    double owed = d.due - d.paid;
    for (const Collection& c : m_model.collections)
        if (c.doc == di && c.exists)
            owed -= c.amount;
    // With 100 due, 30 paid and one standing collection of 20, 50 is owed; at 50 percent the clerk
    // collects 25.
    const double amount = cents(owed * s.percent / 100);
    note("   on " + d.number.toStdString() + ": " + money(amount));
    if (amount < 0.01) {
        note("   (nothing owed)");
        return;
    }
    Settlement st;
    st.number = d.number;
    st.amount = amount;
    st.uSn = kHandler;
    st.account = kCash;
    st.date = m_today;
    const FinanceOutcome saved = saveSettlement(st);
    noDeadEnd("单据收款 on " + d.number.toStdString(), true, saved.ok ? QString() : saved.message);
    Collection c{di, saved.djh, amount, false, true};
    if (s.registered) {
        const FinanceOutcome a = approveRegistration(saved.djh);
        noDeadEnd("approving " + saved.djh.toStdString(), true, a.ok ? QString() : a.message);
        c.approved = true;
    }
    note("   " + c.number.toStdString() + (c.approved ? " approved" : " pending"));
    m_model.collections.push_back(c);
    if (s.thenUnapprove) {
        // The document the registration names, taken back at once: refused while it stands.
        const std::vector<int> approved = docsWhere([](const Doc& x) { return x.approved; });
        Step u;
        u.kind = StepKind::Unapprove;
        // The target is a position among the approved documents, not an index into docs: with 1, 4
        // and 6 approved, document 4 is target 1.
        u.target = int(std::find(approved.begin(), approved.end(), di) - approved.begin());
        unapprove(u);
    }
}

}  // namespace laws
