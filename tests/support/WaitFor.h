#pragma once

#include <juce_core/juce_core.h>

namespace vxtest
{
/** Generous: a loaded machine or a sanitizer build runs slowly; every wait
    ends as soon as its condition holds. */
constexpr int kGenerousTimeoutMs = 60000;

/** Polls until the condition holds or the time is up; false when it ran out. */
template <typename Condition>
bool waitFor(Condition condition, int timeoutMs = kGenerousTimeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep(50);
    }
    return true;
}
} // namespace vxtest
