#pragma once
#include <QStringList>

// Answering a ScriptedPrompt as a scanner's Enter would: while one of these lives, questions past
// the script get the default button (是, or 否 for a question asked with 否 first), and the texts
// of the questions asked with 否 first are kept.
class PressEnter {
public:
    PressEnter();
    ~PressEnter();
    PressEnter(const PressEnter&) = delete;
    PressEnter& operator=(const PressEnter&) = delete;

    static bool active();
    QStringList noFirst() const;
};

// Records a question asked with 否 first (scriptedprompt.cpp calls it).
void notePressEnterQuestion(const QString& text);
