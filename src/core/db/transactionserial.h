#pragma once
#include <QtGlobal>

// A number that changes with every transaction runInTransaction begins (0 outside one): what a
// posting nested in another checks to take a lock held until commit once per transaction.
quint64 transactionSerial();
