#pragma once

#include <memory>

#include "platform/linux/usb/LibUsbFunctions.h"

/** The process-wide libusb context, shared by everyone who holds it (the USB
    transport, the hot-plug watcher) and ended when the last holder lets go. */
class LibUsbContext
{
public:
    /** The context over these functions, made on first use; null when libusb
        cannot be initialised. */
    static std::shared_ptr<LibUsbContext>
    acquire(const LibUsbFunctions& functions = LibUsbFunctions::system());

    ~LibUsbContext();

    libusb_context* get() const { return m_context; }
    const LibUsbFunctions& getFunctions() const { return m_functions; }

    LibUsbContext(const LibUsbContext&) = delete;
    LibUsbContext& operator=(const LibUsbContext&) = delete;

private:
    LibUsbContext(const LibUsbFunctions& functions, libusb_context* context);

    const LibUsbFunctions& m_functions;
    libusb_context* const m_context;
};
