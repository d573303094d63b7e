#pragma once
#include <functional>

#include "core/doc/docoutcome.h"
#include "core/doc/documentquery.h"
#include "core/doc/querywindow.h"

class QPushButton;
class TF_Cgth_Zdth_Search;

// The query window of one trade's approved documents with their returns (purchase receipts and
// returns, sales and customer returns) as documents, totals per goods and ledger detail. What
// the two share lives here: the tab's layout, the kind filter, the advanced search's criteria,
// paying or collecting on one document and telling how an un-approval went. A member describes
// its words, columns and own buttons in TradeQueryWords and handles those buttons.
struct TradeQueryWords {
    QString keyToolTip;
    QString tradeFilter, tradeValue;    // "进货单(&X)", "cj"
    QString returnValue;                // "ct"
    std::function<void()> wholeReturn;  // "整单退货"
    QList<QueryButton> ownButtons;      // after "查看": paying or collecting, and the member's own
};

class TradeQueryWindow : public DocQueryWindow {
    Q_OBJECT
public:
    // Sets the kind filter ("", the trade's, the return's, "qk") and queries, as the filter menu does.
    void setKindFilter(const QString& kind);
    void btn_ChaZhaoClick();

protected:
    using DocQueryWindow::DocQueryWindow;

    // The query tab every member starts from: the views first, a month back, the filter of both
    // kinds and of documents owing, un-approval, whole return, the member's buttons, the rest.
    static QueryTabSetup tradeQueryTab(const TradeQueryWords& words);
    // The views' filter: the period (the last day whole), key and the advanced search's criteria.
    DocumentFilter tradeFilter(const QueryPeriod& p) const;
    // Runs the advanced search; true, its criteria taken, when confirmed.
    bool runAdvancedSearch(TF_Cgth_Zdth_Search& search);
    // Pays or collects on the current document: only in the documents view (`onlyDocuments` is
    // said elsewhere); the list is queried again when it was settled.
    void settleCurrent(QPushButton* button, bool onDocuments, const QString& onlyDocuments);
    // Tells the un-approval's outcome; the list is queried again when it is done.
    void showUnapproval(const DocOutcome& o);

    QString m_ckSn, m_aName, m_classSn;  // from the last confirmed advanced search
};
