/*
 * Stands in for the user in tests: prompts are logged, and answers and file names are taken from
 * the front of their queues. The PressEnter state is global to this file, so it applies to
 * whichever ScriptedPrompt is asked while it is switched on.
 */
#include "tests/support/scriptedprompt.h"

#include "platform/asknofirst.h"
#include "tests/support/promptenter.h"

QStringList ScriptedPrompt::texts() const
{
    QStringList out;
    for (const Entry& e : entries)
        out << e.text;
    return out;
}

void ScriptedPrompt::message(Prompt::Kind kind, const QString& title, const QString& text, QWidget*)
{
    entries.append({kind, title, text});
}

Prompt::Answer ScriptedPrompt::ask(const QString& title, const QString& text, bool, QWidget*)
{
    entries.append({Prompt::Kind::Question, title, text});
    const bool noFirst = Prompt::askingNoFirst();
    if (noFirst)
        notePressEnterQuestion(text);
    // Scripted answers come before PressEnter, which in turn comes before the fallback.
    if (answers.empty()) {
        if (PressEnter::active())
            return noFirst ? Prompt::Answer::No : Prompt::Answer::Yes;
        return fallback;
    }
    Prompt::Answer a = answers.front();
    answers.pop_front();
    return a;
}

namespace {
bool g_pressEnter = false;
QStringList g_noFirst;
}  // namespace

PressEnter::PressEnter()
{
    g_pressEnter = true;
    g_noFirst.clear();
}

PressEnter::~PressEnter()
{
    g_pressEnter = false;
    // The recorded questions go with the object, so noFirst() must be read before it is destroyed.
    g_noFirst.clear();
}

bool PressEnter::active() { return g_pressEnter; }
QStringList PressEnter::noFirst() const { return g_noFirst; }

void notePressEnterQuestion(const QString& text)
{
    if (g_pressEnter)
        g_noFirst << text;
}

QString ScriptedPrompt::nextFile(const QString& dir)
{
    // Recorded before the empty check, so cancelled choosers are logged too.
    fileDirs << dir;
    if (files.empty())
        return {};
    QString f = files.front();
    files.pop_front();
    return f;
}
