#pragma once
#include <QString>
#include <QVariant>

// Two back-office stations under one login keep their unsaved entries apart: each entry line
// carries the station that typed it in a_station (docAddLines writes it), and the document kit
// takes as the operator's own only the lines of this station, besides lines written before
// stations were told apart (0), which stay the operator's at every station. Baskets and work rows
// keep theirs per station through the same condition (core/db/basketrows.h).

// The condition on a line table (`alias` qualifies the column: "a."), binding
// docStationValue() where it stands.
QString docStationLine(const QString& alias = {});
QVariant docStationValue();

struct DocKind;
// An entry line of the kind written without a station (an earlier version's difference line) takes
// that of its entry's first line that has one, so it stays with that entry. For the upgrade.
void docGiveEntryLinesTheirStation(const DocKind& kind);
