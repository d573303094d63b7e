#include "apps/pharvel/startup.h"

#include <QFile>

#include "apps/pharvel/functions.h"
#include "core/ui/loading.h"
#include "apps/pharvel/mainform.h"
#include "core/db/datafile.h"
#include "core/db/datamodule.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/para.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/inusemark.h"
#include "platform/prompt.h"

PharvelStartup::PharvelStartup() = default;

// The main window goes before the data module: members are destroyed in reverse order.
PharvelStartup::~PharvelStartup() = default;

bool PharvelStartup::start(bool showLoading)
{
    if (showLoading) {
        TF_Loading loading;
        loading.exec();
        loading.repaint();
        loading.hide();
    } else {
        initPara();
    }

    registerAllWindows();
    m_mainForm = std::make_unique<TF_MainForm>();
    if (runLogin)
        m_mainForm->runLogin = runLogin;

    m_dataModule = std::make_unique<TF_DataModule>();
    try {
        openDatabase(dbFileName);
        createDatabaseIfEmpty();
    } catch (const DbError& e) {
        // A database file made just now but left without its tables must not look good next time.
        // Only a SQLite file is ever made by opening it; another program that opened it meanwhile
        // keeps it.
        const bool madeNow = m_dataModule->createdNew;
        const QString file = m_dataModule->mainTarget();
        m_dataModule.reset();
        if (madeNow) {
            const SoleUse alone(file, 0);
            if (alone.held())
                QFile::remove(file);
        }
        Prompt::error(e.message());
        return false;
    }

    // The page check at an idle moment may find damage the start's check could not see.
    QObject::connect(&DataFile::notice(), &DataFile::Notice::damaged, m_mainForm.get(),
                     [form = m_mainForm.get()](const QString& message) { Prompt::error(message, Prompt::kSystemTitle, form); });
    m_mainForm->showMaximized();
    return m_mainForm->FormShow();
}
