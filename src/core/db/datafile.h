#pragma once
#include <QObject>
#include <QString>
#include <functional>

#include "platform/databasestore.h"
#include "platform/pagecheck.h"
#include "platform/progress.h"

class TF_DataModule;

// The data in use as a whole: what its engine does with whole databases (the store), and on SQLite
// whether the file holds together. Start-up reads the header and schema, or every page when a
// program that had the file open died; every page is read again before a backup and in the
// background at an idle moment. A damaged file stops the program's writes: every write is refused
// with the damaged message from then on (dataDamage).
namespace DataFile {

// The store of the main connection's engine. Throws DbError when no database is open.
DatabaseStore& store();

// Start-up's check of the main connection (TF_DataModule::checkIntact), before anything is written:
// throws DbError naming a damaged file. The program then counts as having the file open until
// the data module closes it.
void checkAtStart(TF_DataModule& module);
// Which check the data module's last start ran.
DbConnection::PageCheck startCheck(const TF_DataModule& module);

// Every page checked now (before a backup) on a connection and thread of its own, while
// `alongside` runs here. Throws DbError with the damaged message (writes then stop), or
// kWorkStoppedText when `progress` asked to stop, or what `alongside` threw. On PostgreSQL only
// `alongside` runs.
void checkEveryPage(const Progress& progress = {}, const std::function<void()>& alongside = {});
// Every page checked `delayMs` from now, on a connection and thread of its own so the window stays
// answerable. Nothing on PostgreSQL.
void scheduleEveryPageCheck(int delayMs);
constexpr int kIdlePageCheckMs = 5000;
// Whether that check is due or still reading (tests wait for it).
bool everyPageCheckRunning();

// Why writes are refused: the damaged message once a check found the file damaged; else empty.
QString dataDamage();

// The data module closes its main connection: the background check stops, and the program no
// longer counts as having the file open.
void closing(const TF_DataModule& module);

// Says when a check found the open file damaged, for the main window to show.
class Notice : public QObject {
    Q_OBJECT
signals:
    void damaged(const QString& message);
};
Notice& notice();

}  // namespace DataFile
