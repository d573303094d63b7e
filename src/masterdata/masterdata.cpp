/*
 * Fills the window registry with one factory per master-data window, so that a window can be
 * opened by its text name without including its class. A factory builds a new window under the
 * parent it is given. The staff dialog also gets an event filter, which turns dynamic properties
 * set by the opener into its add or modify mode at the moment it is shown.
 */
#include "masterdata/masterdata.h"

#include <QEvent>

#include "core/ui/windowregistry.h"
#include "masterdata/accountview.h"
#include "masterdata/ckgl.h"
#include "masterdata/ghsgl.h"
#include "masterdata/ghsgl_import.h"
#include "masterdata/gspcs.h"
#include "masterdata/khgl.h"
#include "masterdata/khgl_import.h"
#include "masterdata/spxxgl.h"
#include "masterdata/spxxgl_import.h"
#include "masterdata/user.h"
#include "masterdata/user_sele.h"

namespace {

// The staff dialog opened from another subsystem's window (the staff picker of documents) learns
// whether to add or modify from the properties staffMode ("add", "modi") and uSn set before it is
// shown; this applies them just before the dialog's own activation runs.
class StaffModeFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            // The cast holds because the filter is installed on TF_User_Sele objects only, in the
            // factory below.
            auto* d = static_cast<TF_User_Sele*>(watched);
            // A missing staffMode reads as an empty text, so a dialog opened without properties
            // starts in add mode.
            if (d->property("staffMode").toString() == QLatin1String("modi"))
                d->setModi(d->property("uSn").toString());
            else
                d->setAdd();
        }
        // False lets the show event go on to the dialog; true would swallow it and its own
        // showEvent would not run.
        return false;
    }
};

}  // namespace

void registerMasterdataWindows()
{
    registerWindow(QStringLiteral("TF_User_Sele"), [](QWidget* parent) {
        auto* d = new TF_User_Sele(parent);
        // The dialog is the filter's parent, so both are destroyed together.
        d->installEventFilter(new StaffModeFilter(d));
        return d;
    });
    registerWindow(QStringLiteral("TF_Ckgl"), [](QWidget* parent) { return new TF_Ckgl(parent); });
    registerWindow(QStringLiteral("TF_Ghsgl"), [](QWidget* parent) { return new TF_Ghsgl(parent); });
    registerWindow(QStringLiteral("TF_User"), [](QWidget* parent) { return new TF_User(parent); });
    registerWindow(QStringLiteral("TF_Khgl"), [](QWidget* parent) { return new TF_Khgl(parent); });
    registerWindow(QStringLiteral("TF_Spxxgl"), [](QWidget* parent) { return new TF_Spxxgl(parent); });
    registerWindow(QStringLiteral("TF_Spxxgl_Import"), [](QWidget* parent) { return new TF_Spxxgl_Import(parent); });
    registerWindow(QStringLiteral("TF_Ghsgl_Import"), [](QWidget* parent) { return new TF_Ghsgl_Import(parent); });
    registerWindow(QStringLiteral("TF_Khgl_Import"), [](QWidget* parent) { return new TF_Khgl_Import(parent); });
    registerWindow(QStringLiteral("TF_GhsZhgl"), [](QWidget* parent) { return new TF_GhsZhgl(parent); });
    registerWindow(QStringLiteral("TF_Khzhgl"), [](QWidget* parent) { return new TF_Khzhgl(parent); });
    registerWindow(QStringLiteral("TF_Ywygl"), [](QWidget* parent) { return new TF_Ywygl(parent); });
    registerWindow(QStringLiteral("TF_Gspcs"), [](QWidget* parent) { return new TF_Gspcs(parent); });
}
