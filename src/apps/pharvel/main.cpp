#include <QApplication>

#include "apps/pharvel/startup.h"
#include "core/db/stationhold.h"
#include "platform/dberror.h"
#include "platform/focusreturn.h"
#include "platform/language.h"
#include "platform/prompt.h"
#include "platform/singleinstance.h"
#include "platform/station.h"

int main(int argc, char** argv)
{
    // A second back office in this user session ends at once, showing nothing.
    SingleInstance guard(QStringLiteral("Pharvelapp"));
    if (!guard.acquired())
        return 0;

    QApplication app(argc, argv);
    useChinese(app);
    returnFocusOnClose(app);
    loadStationMark();

    PharvelStartup startup;
    if (!startup.start())
        return 1;
    // Let go before the data module closes the connection.
    StationHold station(QStringLiteral("pharvel"));
    station.onMarkMoved([](int from, int to) {
        Prompt::warning(QStringLiteral("工作站%1已由另一个程序使用，本程序改为工作站%2；此前未保存的录入留在工作站%1。").arg(from).arg(to));
    });
    try {
        station.take();
    } catch (const DbError& e) {
        Prompt::error(e.message());
    }
    return app.exec();
}
