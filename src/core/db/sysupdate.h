#pragma once
#include "platform/progress.h"

// Brings a database of an older version up to date. The version is the date text in
// jxc_xtcs.cs_employdate; a database stamped "2015-02-19" or later only gets the columns added
// since without a new stamp (the till tickets' pos_hyjz). The work and
// the new stamp land in one transaction, so a run that fails changes nothing and the next login
// tries again. `progress` hears between its statements, so a window waiting on it keeps answering;
// the upgrade goes on to its end whatever it answers.
void upgradeDatabase(const Progress& progress = {});
