#include "tests/support/scriptedprompt.h"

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
    if (answers.empty())
        return fallback;
    Prompt::Answer a = answers.front();
    answers.pop_front();
    return a;
}

QString ScriptedPrompt::nextFile(const QString& dir)
{
    fileDirs << dir;
    if (files.empty())
        return {};
    QString f = files.front();
    files.pop_front();
    return f;
}
