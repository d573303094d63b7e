#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "apps/pharvel/startup.h"
#include "platform/singleinstance.h"

int main(int argc, char** argv)
{
    // A second back office on this machine ends at once, showing nothing.
    SingleInstance guard(QStringLiteral("Pharvelapp"));
    if (!guard.acquired())
        return 0;

    QApplication app(argc, argv);
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);

    PharvelStartup startup;
    if (!startup.start())
        return 1;
    return app.exec();
}
