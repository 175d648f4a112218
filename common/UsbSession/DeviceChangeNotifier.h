#pragma once

#include <juce_events/juce_events.h>

#include "library/tbx/CTBXSingleton.h"

/** Tells its listeners, on the message thread, when the instrument arrives or leaves. */
class DeviceChangeNotifier : public CTBXSingleton<DeviceChangeNotifier>, public juce::MessageListener
{
public:
    DeviceChangeNotifier() = default;
    ~DeviceChangeNotifier() override = default;

    void handleMessage(const juce::Message&) override {}
};
