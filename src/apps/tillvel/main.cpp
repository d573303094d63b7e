#include <QApplication>

#include "core/db/datafile.h"
#include "core/db/datamodule.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/db/stationhold.h"
#include "core/ui/loading.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/prompt.h"
#include "platform/focusreturn.h"
#include "platform/language.h"
#include "platform/singleinstance.h"
#include "platform/station.h"
#include "till/posmainform.h"

int main(int argc, char** argv)
{
    // A second till in this user session ends at once, showing nothing.
    SingleInstance guard(QStringLiteral("Tillvelapp"));
    if (!guard.acquired())
        return 0;

    QApplication app(argc, argv);
    useChinese(app);
    returnFocusOnClose(app);
    loadStationMark();

    {
        TF_Loading loading;
        loading.exec();
    }

    TF_PosMainForm form;
    TF_DataModule dataModule;
    try {
        openDatabase(dbFileName);
        // A new database gets its tables; an older one is upgraded at the login, as the back
        // office does.
        createDatabaseIfEmpty();
    } catch (const DbError& e) {
        Prompt::error(e.message());
        return 1;
    }
    // The page check at an idle moment may find damage the start's check could not see.
    QObject::connect(&DataFile::notice(), &DataFile::Notice::damaged, &form,
                     [&form](const QString& message) { Prompt::error(message, Prompt::kSystemTitle, &form); });
    form.showMaximized();
    // Taken after the login's upgrade, before the shift starts at the station; let go before the
    // data module closes the connection.
    StationHold station(QStringLiteral("tillvel"));
    station.onMarkMoved([&form](int from, int to) { form.stationMoved(from, to); });
    try {
        if (!form.FormShow())
            return 0;
        try {
            station.take();
        } catch (const DbError& e) {
            Prompt::error(e.message());
        }
        form.FormActivate();
    } catch (const DbError& e) {
        Prompt::error(e.message());
        return 1;
    }
    return app.exec();
}
