/*
 * Finds the window a new modal window stands over and passes both native windows to an installable
 * callback.
 */
#include "common/GUI/Dialogs/ModalWindowHook.h"

ModalWindowHook::Hook& ModalWindowHook::modalWindowMade()
{
    static Hook made;
    return made;
}

void ModalWindowHook::prepare(juce::Component& window)
{
    auto* peer = window.getPeer();
    // A window not yet on the desktop has no peer, and an empty hook cannot be called.
    if (peer == nullptr || !modalWindowMade())
        return;
    modalWindowMade()(*peer, findOwner(*peer));
}

juce::ComponentPeer* ModalWindowHook::findOwner(const juce::ComponentPeer& window)
{
    // The new window may already be the modal one, so it must not be returned as its own owner.
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        if (auto* peer = modal->getPeer(); peer != nullptr && peer != &window)
            return peer;
    for (int index = 0; index < juce::ComponentPeer::getNumPeers(); ++index)
    {
        auto* peer = juce::ComponentPeer::getPeer(index);
        if (peer != &window && peer->getComponent().isVisible())
            return peer;
    }
    return nullptr;
}
