#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** Keeps a list of listeners (not owned) under the lock its owner names. */
template <class L>
class CTBXListenerOwner
{
public:
    virtual ~CTBXListenerOwner() = default;

    /** The lock that guards the listeners. */
    virtual juce::CriticalSection& ObtainCriticalSection() = 0;

    void AddListener(L* listener)
    {
        const juce::ScopedLock lock(ObtainCriticalSection());
        m_listeners.push_back(listener);
    }

protected:
    std::vector<L*> m_listeners;
};
