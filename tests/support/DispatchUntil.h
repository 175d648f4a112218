#pragma once

#include <juce_events/juce_events.h>

namespace vxtest
{
/** Runs the message loop until the condition holds or the (generous) time
    is up; false when the time ran out. */
template <typename Condition>
bool dispatchUntil(Condition condition)
{
    const auto end = juce::Time::getMillisecondCounter() + 60000;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return true;
}
} // namespace vxtest
