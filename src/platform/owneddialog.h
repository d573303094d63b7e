#pragma once

#include <memory>

// A dialog built when first opened and kept by the window that opens it, so opening it again
// finds what the clerk left in it.
template <class D, class Owner>
D& ownedDialog(std::unique_ptr<D>& slot, Owner* owner)
{
    if (!slot)
        slot = std::make_unique<D>(owner);
    return *slot;
}
