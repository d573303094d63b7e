#pragma once
#include <functional>

#include "core/doc/approval.h"

// Runs an approval step as an operator who says yes to every question it asks.
inline DocOutcome agreeing(const std::function<DocOutcome(const ApprovalRequest&)>& step)
{
    return answering(step, {}, [](const QString&) { return true; });
}
