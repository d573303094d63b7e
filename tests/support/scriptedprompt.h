#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <ostream>

#include "platform/prompt.h"

// Lets test failures print texts readably.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Records every message and question and answers from a script instead of showing dialogs.
class ScriptedPrompt : public Prompt::Backend {
public:
    struct Entry {
        Prompt::Kind kind;
        QString title;
        QString text;
    };

    ScriptedPrompt() { Prompt::setBackend(this); }
    ~ScriptedPrompt() override { Prompt::setBackend(nullptr); }

    // Answers for the coming questions, in order; when the script runs dry, questions get `fallback`.
    std::deque<Prompt::Answer> answers;
    Prompt::Answer fallback = Prompt::Answer::Yes;
    // File names for the coming file choosers, in order; empty when dry (cancelled).
    std::deque<QString> files;

    QList<Entry> entries;

    // Texts of all messages and questions, in order.
    QStringList texts() const;
    const Entry* last() const { return entries.isEmpty() ? nullptr : &entries.last(); }
    bool saw(const QString& text) const { return texts().contains(text); }
    void clear() { entries.clear(); }

    void message(Prompt::Kind kind, const QString& title, const QString& text, QWidget*) override;
    Prompt::Answer ask(const QString& title, const QString& text, bool withCancel, QWidget*) override;
    // The folder or path each file chooser was asked to start in, in order.
    QStringList fileDirs;

    QString openFileName(const QString&, const QString& dir, const QString&, QWidget*) override { return nextFile(dir); }
    QString saveFileName(const QString&, const QString& dir, const QString&, QWidget*) override { return nextFile(dir); }
    QString directory(const QString&, const QString& dir, QWidget*) override { return nextFile(dir); }

private:
    QString nextFile(const QString& dir);
};
