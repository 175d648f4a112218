#pragma once

class UsbAccess;

/** Hears the progress of a command that a UsbAccess sends or receives. */
class UsbAccessCallback
{
public:
    virtual ~UsbAccessCallback() = default;

    /** progress 0-1 of the command being sent (sending true) or received. */
    virtual void commandProgressUpdated(UsbAccess* access, int commandId, double progress, bool sending) = 0;
};
