#include <gtest/gtest.h>

#include "core/doc/rulecheck.h"

// A rule's questions are put one at a time and passed back agreed; a No or a refusal stops it,
// and a rule that ignores the answers cannot keep the window asking.
namespace {

TEST(RuleCheck, QuestionsAreAgreedOneByOneUntilThePassOrTheStop)
{
    const QString q1 = QStringLiteral("过期，继续吗?"), q2 = QStringLiteral("负库存，继续吗?");
    // Asks q1, then q2, then refuses when `refuseAfter` is set, else passes.
    auto twoQuestions = [&](bool refuseAfter) {
        return [=](const QStringList& agreed) {
            if (!agreed.contains(q1))
                return RuleCheck::ask(q1);
            if (!agreed.contains(q2))
                return RuleCheck::ask(q2);
            return refuseAfter ? RuleCheck::refused(QStringLiteral("批号不存在！")) : RuleCheck::pass();
        };
    };
    const struct {
        const char* name;
        std::function<RuleCheck(const QStringList&)> rule;
        QList<bool> answers;
        bool passes;
        QStringList asked;
        QString told;
    } cases[] = {
        {"both agreed", twoQuestions(false), {true, true}, true, {q1, q2}, {}},
        {"second declined", twoQuestions(false), {true, false}, false, {q1, q2}, {}},
        {"first declined", twoQuestions(false), {false}, false, {q1}, {}},
        {"refused after the questions", twoQuestions(true), {true, true}, false, {q1, q2}, QStringLiteral("批号不存在！")},
        {"answers ignored", [&](const QStringList&) { return RuleCheck::ask(q1); }, {true, true}, false, {q1}, {}},
        {"an empty refusal tells nothing", [](const QStringList&) { return RuleCheck::refused({}); }, {}, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList asked;
        QString told;
        QList<bool> answers = c.answers;
        const bool passed = settleRule(
            c.rule,
            [&](const QString& q) {
                asked << q;
                return !answers.isEmpty() && answers.takeFirst();
            },
            [&](const QString& t) { told = t; });
        EXPECT_EQ(passed, c.passes);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(told, c.told);
    }
}

}  // namespace
