#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// What a rule says before anything is written: go on, refused with a text for the operator (empty
// when there is nothing to say), or a question. The window answers a question and asks the rule
// again with every question agreed to so far; a rule changes nothing until it passes.
struct RuleCheck {
    enum class Kind { Pass, Refused, Ask };
    Kind kind = Kind::Pass;
    QString text;

    static RuleCheck pass() { return {}; }
    static RuleCheck refused(const QString& text) { return {Kind::Refused, text}; }
    static RuleCheck ask(const QString& question) { return {Kind::Ask, question}; }
    bool passes() const { return kind == Kind::Pass; }
};

// Runs a rule to its end on a window: each question put through `ask` (a No stops), a refusal
// shown through `tell`. True when the rule passed.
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
            if (agreed.contains(c.text) || !ask(c.text))
                return false;
            agreed << c.text;
            break;
        }
    }
}
