#include "core/ledger/kcjs.h"
#include "tests/laws/counterkit.h"

namespace laws {

// ---- 库存成本 ----

// The back office's start makes the month's rows of every warehouse where one is missing; the
// window's 查询 then reads them.
void Counter::stockCost(const Step&)
{
    initKcjs(QDate::currentDate().toString(QStringLiteral("yyyy-MM")));
    stockCostMonthByTheClerk(m_model, m_e, m_statsOpening, true);
    note("   库存成本 of this month read");
}

}  // namespace laws
