#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

class TF_DataModule;
class HoldBeat;

// A running program holds its station mark (platform/station.h) in the database, jxc_station,
// so that two programs of one kind never work under one mark at once, whatever their station
// files say: a home folder copied with its file, a cloned disk keeping the machine id, or two
// sessions of one user. The back office and the till of one login share the mark, as their rows
// keyed by it (entries and baskets, tickets and cash entries) never meet; `program` tells them apart.
//
// A row is the program's while it refreshes it. One that has not been refreshed for staleSeconds()
// belongs to a program that ended without letting go (killed, its machine off), and so does one of
// this very boot of this machine whose process is gone, or one this station took in an earlier boot
// of this machine and no program has refreshed since (a crash): its mark is free again at once.
class StationHold : public QObject {
public:
    // How often a running program refreshes its row.
    static int beatMs();
    // A row refreshed this recently may still be a running program's: a few beats and a margin.
    static int liveSeconds();
    // A row refreshed no longer for this long is a program's that ended.
    static int staleSeconds();
    // Tests shorten them; 0 for all three gives back the program's own.
    static void setTiming(int beatMs, int liveSeconds, int staleSeconds);
    // A write that held the database `heldMs` (on SQLite every other writer waited, beats too)
    // gives the holds fresh when it began that time back, so none looks stale for the beats it
    // held up. Runs in the write's own transaction, or just after one that was rolled back.
    static void afterLongWrite(qint64 heldMs);

    explicit StationHold(const QString& program, QObject* parent = nullptr);
    // Lets go of the mark held, on the data module it was taken on.
    ~StationHold() override;
    StationHold(const StationHold&) = delete;
    StationHold& operator=(const StationHold&) = delete;

    // Takes, on the current data module's connection, the first of the station's numbers
    // (stationMarks()) no other running program of the kind holds, drawing a spare when every one
    // is held, and makes it stationMark(). Taken again, it keeps its mark while that is still
    // its own. Returns the mark; throws DbError and holds nothing when the database refuses.
    int take();
    // Refreshes the row; a row lost meanwhile (a restore put back an older table) is taken again
    // when nobody else took its mark. Runs every beatMs() on a connection and a thread of its own,
    // so a long posting or a dialog of the program never holds it up; a failure waits for the next.
    void beat();
    // The row goes; nothing when none is held. Throws DbError.
    void release();

    int mark() const { return m_mark; }

    // An SQL condition: a running program of the kind holds the mark `markExpr`, its row refreshed
    // within staleSeconds().
    static QString heldSql(const QString& program, const QString& markExpr);

    // Tests play a boot of the machine: its id and the seconds since it began; an empty id ends
    // the play.
    static void playBoot(const QString& id, qint64 secondsUp);
    bool held() const;

private:
    void startBeat();

    QString m_program;
    QString m_token;
    QPointer<TF_DataModule> m_module;
    int m_mark = 0;
    QTimer m_beat;  // the beat when no second connection can share the database (SQLite in memory)
    std::unique_ptr<HoldBeat> m_thread;
};
