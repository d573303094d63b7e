#include "apps/pharvel/startup.h"

#include <QFile>

#include "apps/pharvel/loading.h"
#include "apps/pharvel/mainform.h"
#include "core/datamodule.h"
#include "core/dcomm.h"
#include "core/para.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

PharvelStartup::PharvelStartup() = default;

PharvelStartup::~PharvelStartup()
{
    m_mainForm.reset();
    m_dataModule.reset();
}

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

    m_mainForm = std::make_unique<TF_MainForm>();

    m_dataModule = std::make_unique<TF_DataModule>();
    try {
        openDatabase(dbFileName);
    } catch (const DbError& e) {
        Prompt::error(e.message());
        m_dataModule.reset();
        return false;
    }

    m_mainForm->showMaximized();
    return true;
}
