/*
 * Builds the query tab and carries out the actions that the windows for one trade's documents
 * share. The criteria of a confirmed advanced search stay in three members, and tradeFilter joins
 * them to the tab's period and key whenever a filter is built. Settling and un-approving both end
 * in a new search, so the list shows the changed state.
 */
#include "purchase/tradequery.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "finance/yfkgl.h"
#include "platform/prompt.h"
#include "purchase/cgth_zdth_search.h"

QueryTabSetup TradeQueryWindow::tradeQueryTab(const TradeQueryWords& words)
{
    QueryTabSetup q;
    q.dateCaption = QStringLiteral("日期：");
    q.viewsFirst = true;
    q.keyToolTip = words.keyToolTip;
    q.advanced = true;
    q.periodMonthsBack = 1;
    q.filters = {{QStringLiteral("所有单据(&W)"), {}},
                 {words.tradeFilter, words.tradeValue},
                 {QStringLiteral("退货单(&Y)"), words.returnValue},
                 {},
                 {QStringLiteral("欠款单据查询(&Z)"), QStringLiteral("qk")}};
    q.buttons = {{QueryButton::Unapprove}, {QueryButton::Own, "btn_Zdth", QStringLiteral("整单退货"), words.wholeReturn}, {QueryButton::View}};
    q.buttons += words.ownButtons;
    q.buttons += {{QueryButton::Advanced}, {QueryButton::Print}, {QueryButton::Export}, {QueryButton::Exit}, {QueryButton::Stretch}};
    return q;
}

// For example, a period end of "2024-05-31 23:59:59" is cut to its first ten characters,
// "2024-05-31".
DocumentFilter TradeQueryWindow::tradeFilter(const QueryPeriod& p) const
{
    // The ledger dates are days: the last day is compared as one.
    return {p.filter, p.from, p.to.left(10), p.key, m_ckSn, m_aName, m_classSn};
}

void TradeQueryWindow::setKindFilter(const QString& kind)
{
    guard([&] { query->setFilter(kind); });
}

void TradeQueryWindow::btn_ChaZhaoClick()
{
    guard([this] { query->btnAdvancedClick(); });
}

// Returning false leaves period, key and stored criteria untouched. On true nothing has been
// searched here yet; that is left to the caller.
bool TradeQueryWindow::runAdvancedSearch(TF_Cgth_Zdth_Search& s)
{
    // The dialog gets the same modal runner before it is activated and shown.
    s.runModal = runModal;
    s.FormActivate();
    runModal(s);
    if (s.dlgResult != QLatin1String("1"))
        return false;
    const TF_Cgth_Zdth_Search::Conditions c = s.conditions();
    query->setPeriod(QDate::fromString(c.date1, QStringLiteral("yyyy-MM-dd")), QDate::fromString(c.date2, QStringLiteral("yyyy-MM-dd")));
    query->tkey->setText(c.keyword);
    m_ckSn = c.ckSn;
    m_aName = c.operatorName;
    m_classSn = c.classSn;
    return true;
}

void TradeQueryWindow::settleCurrent(QPushButton* button, bool onDocuments, const QString& onlyDocuments)
{
    // Repeats the button's own state, so a call that does not come from a click obeys it too.
    if (button->isHidden() || !button->isEnabled())
        return;
    if (!onDocuments) {
        Prompt::info(onlyDocuments, Prompt::kSystemTitle, this);
        return;
    }
    const QString djh = query->currentDocument();
    if (djh.isEmpty())
        return;
    // Tested for presence, not amount: a settled 0 still refreshes the list, while an exception or
    // an empty result leaves it alone.
    std::optional<double> paid;
    guard([&] { paid = settleDocument(djh, this); });
    if (paid)
        guard([this] { query->search(); });
}

void TradeQueryWindow::showUnapproval(const DocOutcome& o)
{
    switch (o.result) {
    case DocResult::Refused:
    case DocResult::Question: Prompt::info(o.message, Prompt::kSystemTitle, this); return;
    case DocResult::Failed: Prompt::error(o.message, Prompt::kSystemTitle, this); return;
    case DocResult::Cancelled: return;
    case DocResult::Done:
    // A document already un-approved elsewhere means the list is stale, so it is searched again as
    // after a success.
    case DocResult::AlreadyDone:
        if (!o.message.isEmpty())
            Prompt::info(o.message, Prompt::kSystemTitle, this);
        guard([this] { query->search(); });
        return;
    }
}
