#pragma once
#include <QString>

// The logged-in state every window reads: who is logged in and on which database.
// The login sets the operator fields; the parameters come with loadSysPara.
extern QString adminName;   // login name of the operator, written as a_name into rows
extern QString adminSn;     // operator number
extern QString roleSn;      // role code used by the rights check
extern QString dbFileName;  // database file name, "jxc.db" by default
extern QString ztName;      // account-set display name
