#pragma once
#include <functional>

#include "core/doc/dockind.h"
#include "platform/dialogkit.h"

// A dialog a document window opens with a hand-off (the goods pickers and the line editors): it
// fills itself from `handOff`, so the opener hands it over with `openFor` (or sets it and shows
// the dialog, which then fills itself on showing).
class HandOffDialog : public KeyedDialog {
    Q_OBJECT
public:
    explicit HandOffDialog(QWidget* parent = nullptr);

    HandOff handOff;

    virtual void FormActivate() = 0;

    // Fills the dialog for the hand-off, then shows it through `show` (which does not fill it
    // again); the dialog's result.
    int openFor(const HandOff& h, const std::function<int(QDialog&)>& show);

protected:
    void showEvent(QShowEvent* event) override;
    // Runs a step, telling the operator when the database refuses.
    void guarded(const std::function<void()>& work);

private:
    bool m_filled = false;
};
