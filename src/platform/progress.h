#pragma once
#include <functional>

// What a long piece of work tells as it goes: `done` of `total` steps (total 0: not known). The
// answer false asks it to stop; work that may stop does so only where it leaves nothing half-done
// (before its transaction commits, which it then rolls back), other work carries on to its end.
using Progress = std::function<bool(int done, int total)>;

// Tells `progress`, when there is one; true (go on) without one.
inline bool tell(const Progress& progress, int done, int total) { return !progress || progress(done, total); }
