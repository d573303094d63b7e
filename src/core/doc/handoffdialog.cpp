#include "core/doc/handoffdialog.h"

#include "platform/dberror.h"
#include "platform/prompt.h"

HandOffDialog::HandOffDialog(QWidget* parent) : KeyedDialog(parent) {}

void HandOffDialog::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    guarded([this] { FormActivate(); });
}

void HandOffDialog::guarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}
