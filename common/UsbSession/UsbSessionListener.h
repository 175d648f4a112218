#pragma once

#include <juce_core/juce_core.h>

class UsbSession;

/** Hears a communication session: its start, progress, status text and end.

    A session calls these on the thread it runs on (raw-data progress on the
    transport's receive thread); UsbSessionManager relays them to its own
    listeners on the message thread. */
class UsbSessionListener
{
public:
    virtual ~UsbSessionListener() = default;

    virtual void sessionAboutToStart(UsbSession*) {}
    virtual void sessionProgressUpdated(UsbSession*, double) {}
    virtual void sessionStatusStringUpdated(UsbSession*, const juce::String&) {}
    virtual void sessionEnded(UsbSession*, bool) {}
};
