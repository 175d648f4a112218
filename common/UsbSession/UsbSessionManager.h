#pragma once

#include <juce_core/juce_core.h>

/** Runs one communication session with the instrument at a time. */
class UsbSessionManager
{
public:
    UsbSessionManager() = default;
    virtual ~UsbSessionManager() = default;

    /** Opens the connection to the instrument; throws Exception when it cannot. */
    void openUsbPort() {}

    /** Whether an instrument is connected and open; false without a transport. */
    bool isUsbPortValid() const { return false; }

    /** Sends one live parameter change to the instrument; without a
        transport there is nothing to send to. */
    void sendParameterChangeMessage(int group, int subId, int value)
    {
        juce::ignoreUnused(group, subId, value);
    }
};
