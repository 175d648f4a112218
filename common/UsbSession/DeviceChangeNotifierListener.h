#pragma once

/** Hears, on the message thread, that some USB device arrived or left. */
class DeviceChangeNotifierListener
{
public:
    virtual ~DeviceChangeNotifierListener() = default;

    virtual void deviceChanged() = 0;
};
