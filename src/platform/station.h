#pragma once
#include <QList>
#include <QStringList>

// The workstation a program runs at: one number per user of a machine, kept in the user's own
// settings so that it outlasts restarts, and positive (till sessions' marks are negative).
// Two back offices or tills under one login on two stations tell their rows apart by it.
int stationMark();

// Reads the station's number at start-up, giving the station one the first time; the file is
// `PHARVEL_STATION_FILE` when set (tests), else pharvel/station under the user's settings folder.
// The file also names the machine (machine id and host name): a file of another machine id, or one
// empty or unreadable, gets a new number written; a new host name alone keeps the number. Returns
// the number, also from now on that of stationMark().
int loadStationMark();

// The numbers a program of this station may hold, in the order it tries them: the station's own,
// then the spares drawn while another running program held it (the database knows who holds
// which: core/db/stationhold.h).
QList<int> stationMarks();

// A new spare number for this station, none of `besides`, kept in the file so that a program
// started again while the other still runs finds it, and its entries, again.
int drawSpareStationMark(const QList<int>& besides);

// Tests that play two stations in one process switch between them as they switch connections.
void setStationMark(int mark);
