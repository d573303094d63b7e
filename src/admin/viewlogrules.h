#pragma once
#include <QDate>
#include <QString>

#include "core/db/pagedquerymodel.h"
#include "core/doc/rulecheck.h"

// The operation log: its lines by period and text, and clearing it.

// The lines written from `from` to the end of `to` whose note or operator holds the text, newest
// first: log_time, a_name, log_note.
PagedSelect logQuery(const QDate& from, const QDate& to, const QString& text);

// "清空": refused without the right to clear the log; with nothing listed it passes without asking
// (and clears nothing); otherwise it asks first.
RuleCheck clearLogCheck(int listedRows);
// Deletes every line, whatever the list shows; the number deleted. Throws DbError.
int clearLog();
