#pragma once
#include <QString>

#include "finance/financerules.h"

// Departments (jxc_dept) and expense and income types (jxc_fylx). Expenses refer to a department
// by its code and to a type by its name; the roster and the operators use department codes too.

inline constexpr int kDeptNameWidth = 32;
inline constexpr int kFylxNameWidth = 32;
inline constexpr int kFylxNoteWidth = 100;

// id 0 adds under a code drawn by saveWithNewSn; otherwise renames the row. outcome.djh: the code.
FinanceOutcome saveDept(qint64 id, const QString& name);
// Why the row cannot be deleted, or empty; the list asks before its question, the delete again
// inside its transaction.
QString deptDeleteRefusal(qint64 id);
FinanceOutcome deleteDept(qint64 id);

// id 0 adds a type of the direction (income: fy_fx 1); otherwise renames the row, its direction
// kept. Names stay unique. An empty name is refused with an empty message (the dialog says nothing).
FinanceOutcome saveFylx(qint64 id, const QString& name, const QString& note, bool income);
QString fylxDeleteRefusal(qint64 id);
FinanceOutcome deleteFylx(qint64 id);
