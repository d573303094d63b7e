#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/asknofirst.h"

// What a rule says before anything is written: go on, refused with a text for the operator (empty
// when there is nothing to say), or a question. The window answers a question and asks the rule
// again with every question agreed to so far; a rule changes nothing until it passes.
struct RuleCheck {
    enum class Kind { Pass, Refused, Ask };
    Kind kind = Kind::Pass;
    QString text;
    // The answer Enter gives: 否 for a question that goes ahead with a loss (negative stock).
    Prompt::Answer byDefault = Prompt::Answer::Yes;

    static RuleCheck pass() { return {}; }
    static RuleCheck refused(const QString& text) { return {Kind::Refused, text}; }
    static RuleCheck ask(const QString& question, Prompt::Answer byDefault = Prompt::Answer::Yes)
    {
        return {Kind::Ask, question, byDefault};
    }
    bool passes() const { return kind == Kind::Pass; }
};

// Runs a rule to its end on a window: each question put through `ask` (a No stops; a question
// whose default is 否 asked with 否 first), a refusal shown through `tell`. True when the rule passed.
inline bool settleRule(const std::function<RuleCheck(const QStringList& agreed)>& rule, const std::function<bool(const QString&)>& ask,
                       const std::function<void(const QString&)>& tell)
{
    QStringList agreed;
    for (;;) {
        const RuleCheck c = rule(agreed);
        switch (c.kind) {
        case RuleCheck::Kind::Pass: return true;
        case RuleCheck::Kind::Refused:
            if (!c.text.isEmpty())
                tell(c.text);
            return false;
        case RuleCheck::Kind::Ask:
            // A question asked twice would loop: the rule did not take the answer.
            if (agreed.contains(c.text))
                return false;
            if (const Prompt::NoFirst asking(c.byDefault == Prompt::Answer::No); !ask(c.text))
                return false;
            agreed << c.text;
            break;
        }
    }
}
