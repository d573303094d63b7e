#pragma once
#include <QString>

// The till's open sale keeps its lines among the sale lines (jxc_lsxssp) with id2 at this mark
// until its payment posts them, which gives every line its own id2. The back office's entry
// never takes them, however the operator is named; the till takes no other line.
constexpr int kTillOpenLine = -1;

// The condition that a line is the till's open one; `alias` qualifies the column ("a.").
QString tillOpenLine(const QString& alias = {});

// The till's return lines (jxc_xsthsp) name the till ticket they return ("XS…") in gl_djh2; the
// back office's return entry leaves it empty or names a return notice ("XZ…"), so neither program
// takes the other's lines (DocKind::ownLines).
QString tillReturnLine(const QString& alias = {});
