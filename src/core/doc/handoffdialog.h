#pragma once
#include <functional>

#include "core/doc/dockind.h"
#include "platform/dialogkit.h"

// A dialog a document window opens with a hand-off (the goods pickers and the line editors): it
// fills itself from `handOff` each time it is shown, so the opener sets the hand-off and shows it.
class HandOffDialog : public KeyedDialog {
    Q_OBJECT
public:
    explicit HandOffDialog(QWidget* parent = nullptr);

    HandOff handOff;

    virtual void FormActivate() = 0;

protected:
    void showEvent(QShowEvent* event) override;
    // Runs a step, telling the operator when the database refuses.
    void guarded(const std::function<void()>& work);
};
