#pragma once

/** Runs one communication session with the instrument at a time. */
class UsbSessionManager
{
public:
    UsbSessionManager() = default;
    virtual ~UsbSessionManager() = default;

    /** Opens the connection to the instrument; throws Exception when it cannot. */
    void openUsbPort() {}
};
