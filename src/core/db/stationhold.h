#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class TF_DataModule;
class HoldBeat;

// A running program holds its station mark (platform/station.h) in the database, jxc_station,
// so that two programs of one kind never work under one mark at once, whatever their station
// files say: a home folder copied with its file, a cloned disk keeping the machine id, or two
// sessions of one user. The back office and the till of one login share the mark, as their rows
// keyed by it (entries and baskets, tickets and cash entries) never meet; `program` tells them apart.
//
// A row is the program's while it beats: each refresh counts a beat (st_beats), and other programs
// judge it by their own clocks watching that count, never by its stamp (st_seen), which the clock of
// the machine that wrote it gives. A row of this very boot of this machine runs while its process is
// there, however long it was stopped, and is free at once when it is gone. A row of another boot
// (another machine, a cloned disk, this machine before a crash) runs until a program watched its
// count stand still: a start waits liveSeconds() for a beat before it takes the mark (its open work
// with it), and the tills' shifts end after staleSeconds() (runningMarks).
class StationHold : public QObject {
public:
    // How often a running program refreshes its row.
    static int beatMs();
    // A start takes the mark of another boot's hold that did not beat for this long, as it watched:
    // a few beats and a margin.
    static int liveSeconds();
    // A hold whose beats another program watched stand still this long is a program's that ended.
    static int staleSeconds();
    // Tests shorten them; 0 for all three gives back the program's own.
    static void setTiming(int beatMs, int liveSeconds, int staleSeconds);
    // A write that held the database `heldMs` (on SQLite every other writer waited, beats too)
    // counts a beat for every hold, so none looks gone for the beats it held up. Runs in the
    // write's own transaction, or just after one that was rolled back.
    static void afterLongWrite(qint64 heldMs);

    explicit StationHold(const QString& program, QObject* parent = nullptr);
    // Lets go of the mark held, on the data module it was taken on.
    ~StationHold() override;
    StationHold(const StationHold&) = delete;
    StationHold& operator=(const StationHold&) = delete;

    // Takes, on the current data module's connection, the first of the station's numbers
    // (stationMarks()) no other program of the kind that may run holds, drawing a spare when every
    // one is held, and makes it stationMark(). A mark held by another boot's program is taken only
    // once its beats stood still while this start watched them (up to liveSeconds()). Taken again,
    // it keeps its mark while that is still its own. Returns the mark; throws DbError and holds
    // nothing when the database refuses.
    int take();
    // Refreshes the row; a row lost meanwhile (a restore put back an older table, a pause long
    // enough for another program to free it) is taken again while nobody else took its mark, and
    // otherwise the program goes on under a spare mark of the station (told by markMoved), so two
    // programs never work under one mark. Runs every beatMs() on a connection and a thread of its
    // own, so a long posting or a dialog of the program never holds it up; a failure waits for the next.
    void beat();
    // Told on the program's own thread when a beat found the mark taken and moved it to `to`:
    // stationMark() is `to` from then on, and what was written under `from` stays with its holder.
    void onMarkMoved(std::function<void(int from, int to)> told) { m_moved = std::move(told); }
    // The row goes; nothing when none is held. Throws DbError.
    void release();

    int mark() const { return m_mark; }

    // The marks of the kind held by a program that may be running, as this program judges it on its
    // own clock: a hold whose beat count it saw stand still for staleSeconds() is a program's that
    // ended, as is one of this machine's boot whose process is gone; one first seen now, or whose
    // count moved since, may be running. No stamp another machine's clock wrote is compared.
    static QList<int> runningMarks(const QString& program);
    // Tests play this program's clock (milliseconds, any origin); empty gives back the steady clock.
    static void setWatchClock(std::function<qint64()> msNow);
    // Tests play the start's waits between its readings of the holds it watches (they move their
    // clock and beat); empty gives back the real wait.
    static void setWatchWait(std::function<void(int ms)> wait);

    // Tests play a boot of the machine by its id; an empty id ends the play.
    static void playBoot(const QString& id);
    bool held() const;

private:
    void startBeat();

    QString m_program;
    QString m_token;
    QPointer<TF_DataModule> m_module;
    int m_mark = 0;
    QTimer m_beat;  // the beat when no second connection can share the database (SQLite in memory)
    std::unique_ptr<HoldBeat> m_thread;
    std::function<void(int, int)> m_moved;
};
