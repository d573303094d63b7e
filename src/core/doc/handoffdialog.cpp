/*
 * Fills a dialog from its hand-off before showing: openFor fills first and raises m_filled, which
 * makes showEvent skip its own filling.
 */
#include "core/doc/handoffdialog.h"

#include "platform/dberror.h"
#include "platform/prompt.h"
#include "platform/dbguard.h"

HandOffDialog::HandOffDialog(QWidget* parent) : KeyedDialog(parent) {}

int HandOffDialog::openFor(const HandOff& h, const std::function<int(QDialog&)>& show)
{
    handOff = h;
    guarded([this] { FormActivate(); });
    // The destructor lowers the flag even if show throws, so a later plain showing fills again.
    struct Filled {
        bool& flag;
        explicit Filled(bool& f) : flag(f) { flag = true; }
        ~Filled() { flag = false; }
    } filled(m_filled);
    return show(*this);
}

void HandOffDialog::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    if (!m_filled)
        guarded([this] { FormActivate(); });
}

void HandOffDialog::guarded(const std::function<void()>& work) { tellDbErrors(this, work); }
