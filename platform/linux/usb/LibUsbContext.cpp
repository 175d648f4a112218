/*
 * Shares one libusb context per function table. A static map, guarded by a mutex, holds weak
 * references only, so the holders decide the lifetime: their last release runs the table's exit,
 * and a later acquire() initialises afresh.
 */
#include "platform/linux/usb/LibUsbContext.h"

#include <map>
#include <mutex>

LibUsbContext::LibUsbContext(const LibUsbFunctions& functions, libusb_context* context)
    : m_functions(functions), m_context(context)
{
}

LibUsbContext::~LibUsbContext()
{
    m_functions.exit(m_context);
}

std::shared_ptr<LibUsbContext> LibUsbContext::acquire(const LibUsbFunctions& functions)
{
    static std::mutex mutex;
    static std::map<const LibUsbFunctions*, std::weak_ptr<LibUsbContext>> contexts;

    const std::lock_guard<std::mutex> lock(mutex);
    auto& slot = contexts[&functions];
    if (auto existing = slot.lock())
        return existing;

    libusb_context* context = nullptr;
    if (functions.init(&context) != LIBUSB_SUCCESS)
        return nullptr;
    std::shared_ptr<LibUsbContext> shared(new LibUsbContext(functions, context));
    // Stored only after init succeeded, so a failed attempt is retried by the next call.
    slot = shared;
    return shared;
}
