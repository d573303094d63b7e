#include "admin/nzjsrules.h"
#include "finance/financerules.h"
#include "tests/laws/counterkit.h"

namespace laws {

namespace {

// The steps' day, moved for a while (the clerk typing last year's documents), then put back.
struct DayBack {
    QString& day;
    QString was;
    ~DayBack() { day = was; }
};

}  // namespace

// ---- 年终结算 ----

// Last year's late business typed now (a sale on the step's terms, approved; a receipt approved or
// left pending; a collection on the sale approved or left pending), then last year settled. Open
// work of the year refuses the settlement in the program's words (a pending collection; with the
// outbound step goods still to ship); the clerk clears it and settles. The settled documents leave
// the books, their money and goods stay in every balance, and the year's carried rows stay as
// they were carried.
void Counter::yearEnd(const Step& s)
{
    const int year = QDate::currentDate().year() - 1;
    const std::string what = "年终结算 of " + std::to_string(year);
    if (m_model.settledYear > 0) {
        refusedAsAllowed(what + " again", false, settleYear(year, m_today));
        return;
    }
    const size_t firstDoc = m_model.docs.size(), firstCollection = m_model.collections.size();
    // An approved stocktake fences off every earlier day: nothing of last year is typed then.
    if (!m_model.fenced()) {
        const DayBack back{m_today, m_today};
        m_today = QString::number(year) + QStringLiteral("-12-20");
        const auto pendingIndex = [&](size_t doc) {
            const std::vector<int> pending = docsWhere([](const Doc& d) { return !d.approved; });
            return int(std::find(pending.begin(), pending.end(), int(doc)) - pending.begin());
        };
        Step sale = s;
        sale.kind = StepKind::Sale;
        sale.order = false;
        this->sale(sale);
        Step approval;
        approval.kind = StepKind::Approve;
        approval.target = pendingIndex(firstDoc);
        approve(approval);
        Step receipt = s;
        receipt.kind = StepKind::Receipt;
        receipt.pay = Pay::Whole;
        this->receipt(receipt);
        for (size_t d = firstDoc; d < m_model.docs.size(); ++d)
            m_model.docs[d].lastYear = true;
        if (s.approveNow) {
            approval.target = pendingIndex(m_model.docs.size() - 1);
            approve(approval);
        }
        if (m_model.docs[firstDoc].approved) {
            Step collection;
            collection.kind = StepKind::Collect;
            collection.percent = 50;
            collection.registered = s.registered;
            const std::vector<int> onAccount = docsWhere([](const Doc& d) { return (d.type == DocType::Sale || d.type == DocType::Receipt) && d.approved; });
            collection.target = int(std::find(onAccount.begin(), onAccount.end(), int(firstDoc)) - onAccount.begin());
            collect(collection);
        }
    }
    // What stands open in the year: a pending collection on its documents, and with the outbound
    // step goods of its sales still to ship.
    const auto openWork = [&] {
        for (size_t c = firstCollection; c < m_model.collections.size(); ++c)
            if (m_model.collections[c].exists && !m_model.collections[c].approved)
                return true;
        for (size_t d = firstDoc; d < m_model.docs.size(); ++d)
            for (int l = 0; l < int(m_model.docs[d].lines.size()); ++l)
                if (m_model.openRest(int(d), l) > 1e-9)
                    return true;
        return false;
    };
    if (refusedAsAllowed(what, !openWork(), settleYear(year, m_today))) {
        // The clerk clears it: approves the collection, ships what is left, dated in the year.
        const DayBack back{m_today, m_today};
        m_today = QString::number(year) + QStringLiteral("-12-31");
        for (size_t c = firstCollection; c < m_model.collections.size(); ++c)
            if (Collection& p = m_model.collections[c]; p.exists && !p.approved) {
                const FinanceOutcome a = approveRegistration(p.number);
                noDeadEnd("approving " + p.number.toStdString(), true, a.ok ? QString() : a.message);
                p.approved = true;
            }
        for (size_t d = firstDoc; d < m_model.docs.size(); ++d)
            if (m_model.docs[d].approved && (m_model.docs[d].type == DocType::Sale)) {
                const std::vector<int> sales = docsWhere([](const Doc& x) { return (x.type == DocType::Sale || x.type == DocType::Ticket) && x.approved; });
                Step shipping;
                shipping.kind = StepKind::Ship;
                shipping.target = int(std::find(sales.begin(), sales.end(), int(d)) - sales.begin());
                ship(shipping);
            }
        refusedAsAllowed(what + ", its open work cleared", true, settleYear(year, m_today));
    }
    m_model.settledYear = year;
    // Its documents leave the books: the approved keep what they moved in every balance, out of
    // every later step's reach; a pending one goes whole.
    for (size_t d = firstDoc; d < m_model.docs.size(); ++d) {
        Doc& doc = m_model.docs[d];
        const DocKind& k = kindOf(doc);
        settledDocumentLeavesTheBooks(doc.number.toStdString(), value(QStringLiteral("select count(*) from %1 where %2=?").arg(k.header, k.number), {doc.number}));
        if (doc.approved)
            doc.settled = true;
        else
            doc.exists = false;
    }
    m_model.carried = carriedRows(year);
    note("   settled: " + std::to_string(m_model.carried.size()) + " carried ledger rows");
}

}  // namespace laws
