#pragma once
#include <QString>

// The till's open sale keeps its lines among the sale lines (jxc_lsxssp) with id2 at this mark
// until its payment posts them, which gives every line its own id2. The back office's entry
// never takes them, however the operator is named; the till takes no other line.
constexpr int kTillOpenLine = -1;

// The condition that a line is the till's open one; `alias` qualifies the column ("a.").
QString tillOpenLine(const QString& alias = {});

// Lines of the line table that another program keeps open under a document's number (the
// till's among the sale lines): a condition, or the empty text where there are none.
QString otherProgramLines(const QString& lineTable);
