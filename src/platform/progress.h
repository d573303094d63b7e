#pragma once
#include <QString>
#include <concepts>
#include <functional>
#include <utility>

#include "platform/dberror.h"

// What a long piece of work tells as it goes: `done` of `total` steps (total 0: not known). The
// answer false asks it to stop; work that may stop does so only where it leaves nothing half-done
// (before its transaction commits, which it then rolls back), other work carries on to its end.
// Work of several stages may also name the stage it starts ("正在删除单据…"), for the label of
// its dialog; a progress made from a plain function hears only the ticks.
class Progress {
public:
    using Tick = std::function<bool(int done, int total)>;
    using Label = std::function<void(const QString& step)>;

    Progress() = default;
    Progress(std::nullptr_t) {}
    template <typename F>
        requires(!std::same_as<std::remove_cvref_t<F>, Progress> && std::is_invocable_r_v<bool, F&, int, int>)
    Progress(F&& tick) : m_tick(std::forward<F>(tick))
    {
    }
    Progress(Tick tick, Label label) : m_tick(std::move(tick)), m_label(std::move(label)) {}

    explicit operator bool() const { return bool(m_tick); }
    bool operator()(int done, int total) const { return m_tick(done, total); }
    // Names the stage starting now; nothing without a label.
    void step(const QString& label) const
    {
        if (m_label)
            m_label(label);
    }
    // The same label with other ticks.
    Progress withTick(Tick tick) const { return Progress(std::move(tick), m_label); }

private:
    Tick m_tick;
    Label m_label;
};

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
    return whole.withTick([whole, from, to](int done, int total) {
        return whole(total > 0 ? from + int(qint64(to - from) * done / total) : from, 1000);
    });
}
