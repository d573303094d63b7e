#pragma once

class QDateEdit;

// One Tab stop per date box (not one per year, month and day), both ways; typed text that makes
// no date leaves the date as it was. makeDateEdit (dialogkit.h) does this to every box it makes.
void keepDateWhole(QDateEdit* date);
