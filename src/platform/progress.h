#pragma once
#include <QString>
#include <functional>

#include "platform/dberror.h"

// What a long piece of work tells as it goes: `done` of `total` steps (total 0: not known). The
// answer false asks it to stop; work that may stop does so only where it leaves nothing half-done
// (before its transaction commits, which it then rolls back), other work carries on to its end.
using Progress = std::function<bool(int done, int total)>;

// What long work stopped at the operator's request throws.
inline const QString kWorkStoppedText = QStringLiteral("操作已取消，数据没有任何改动。");

// Tells `progress`, when there is one; true (go on) without one.
inline bool tell(const Progress& progress, int done, int total) { return !progress || progress(done, total); }

// Tells `progress` from inside a transaction: a stop asked for throws DbError (kWorkStoppedText),
// which rolls the transaction back.
inline void tellOrStop(const Progress& progress, int done, int total)
{
    if (!tell(progress, done, total))
        throw DbError(kWorkStoppedText);
}

// One stage of a longer piece of work, told in thousandths of the whole: the stage's own `done`
// of `total` fills the span from `from` to `to`.
inline Progress progressPart(const Progress& whole, int from, int to)
{
    if (!whole)
        return {};
    return [whole, from, to](int done, int total) {
        return whole(total > 0 ? from + int(qint64(to - from) * done / total) : from, 1000);
    };
}
