/*
 * Opens a USB instrument through libusb and moves bytes over its bulk pipes. openDevice() walks
 * the device list and openFoundDevice() picks and claims the interface; the handle and pipes it
 * stores serve sendRawData() and receiveRawData() until closeDevice(). Writing and reading have a
 * lock each, so a waiting read does not hold up a write, while open and close take both in the
 * same order. A process-wide list of opened transports lets markDeviceGone() flag a device from
 * outside, after which new transfers return noDevice without calling libusb.
 */
#include "platform/linux/usb/DirectUsbAccess.h"

#include <algorithm>
#include <mutex>

namespace
{
/** The opened transports, for the hot-plug watcher to mark gone. */
struct OpenedTransports
{
    // Guards the entries, and keeps a transport alive while markDeviceGone() sets its flag, since
    // closeDevice() needs this mutex to take the entry out.
    std::mutex mutex;
    // Each entry pairs a transport with its bus number and device address.
    std::vector<std::pair<DirectUsbAccess*, std::pair<int, int>>> entries;

    static OpenedTransports& get()
    {
        static OpenedTransports transports;
        return transports;
    }
};
} // namespace

DirectUsbAccess::DirectUsbAccess(int productId, UsbTiming timing, const LibUsbFunctions& functions)
    : DirectUsbAccessBase(timing), m_productId(productId), m_functions(functions)
{
}

DirectUsbAccess::~DirectUsbAccess()
{
    // Has to happen here: once this destructor has ended, a virtual call no longer reaches this
    // class's closeDevice().
    close();
}

bool DirectUsbAccess::isValid() const
{
    return m_opened.load() && !m_gone.load() && !m_inHalted.load();
}

UsbPipeResult DirectUsbAccess::toPipeResult(int libusbResult)
{
    switch (libusbResult)
    {
    case LIBUSB_SUCCESS:
        return UsbPipeResult::ok;
    case LIBUSB_ERROR_TIMEOUT:
        return UsbPipeResult::timeout;
    case LIBUSB_ERROR_NO_DEVICE:
        return UsbPipeResult::noDevice;
    case LIBUSB_ERROR_PIPE:
        return UsbPipeResult::stalled;
    default:
        return UsbPipeResult::failed;
    }
}

DirectUsbAccess::PipeSelection DirectUsbAccess::selectPipes(const libusb_config_descriptor& config)
{
    for (int i = 0; i < config.bNumInterfaces; ++i)
    {
        const libusb_interface& itf = config.interface[i];
        for (int a = 0; a < itf.num_altsetting; ++a)
        {
            const libusb_interface_descriptor& d = itf.altsetting[a];
            if (d.bAlternateSetting != 0 || d.bInterfaceClass != interfaceClass ||
                d.bInterfaceSubClass != interfaceSubClass || d.bInterfaceProtocol != interfaceProtocol)
                continue;
            PipeSelection pipes;
            pipes.interfaceNumber = d.bInterfaceNumber;
            for (int e = 0; e < d.bNumEndpoints; ++e)
            {
                const libusb_endpoint_descriptor& ep = d.endpoint[e];
                if ((ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK)
                    continue;
                if ((ep.bEndpointAddress & LIBUSB_ENDPOINT_IN) != 0)
                {
                    // Zero means none found yet; it cannot be a bulk endpoint, as address 0 is the
                    // control endpoint.
                    if (pipes.inEndpoint == 0)
                    {
                        pipes.inEndpoint = ep.bEndpointAddress;
                        // The low eleven bits hold the packet size, so 0x0200 gives 512.
                        pipes.inMaxPacketSize = ep.wMaxPacketSize & 0x7FF;
                    }
                }
                else if (pipes.outEndpoint == 0)
                {
                    pipes.outEndpoint = ep.bEndpointAddress;
                }
            }
            // The first matching interface decides: if it lacks a pipe, later ones are not tried
            // and the selection stays incomplete.
            return pipes;
        }
    }
    return {};
}

int DirectUsbAccess::openDevice()
{
    const juce::ScopedLock write(m_writeLock);
    const juce::ScopedLock read(m_readLock);
    // Flags left from an earlier session would keep isValid() false after a successful open.
    m_gone.store(false);
    m_inHalted.store(false);
    m_leftover.clear();

    auto context = LibUsbContext::acquire(m_functions);
    if (context == nullptr)
        return contextFailed;

    libusb_device** list = nullptr;
    const ssize_t count = m_functions.getDeviceList(context->get(), &list);
    if (count < 0 || list == nullptr)
        return deviceNotFound;

    // With more than one instrument, the first that opens is taken; when none
    // does, the first one's failure tells why.
    int code = deviceNotFound;
    for (ssize_t i = 0; i < count && code != opened; ++i)
    {
        libusb_device_descriptor descriptor{};
        if (m_functions.getDeviceDescriptor(list[i], &descriptor) != LIBUSB_SUCCESS)
            continue;
        if (descriptor.idVendor != vendorId || descriptor.idProduct != m_productId)
            continue;
        const int result = openFoundDevice(list[i]);
        // A busy device followed by one that denies access gives deviceBusy; a later success
        // replaces either.
        if (result == opened || code == deviceNotFound)
            code = result;
    }
    // The 1 drops the list's references to the devices; an open handle keeps its own.
    m_functions.freeDeviceList(list, 1);
    if (code == opened)
    {
        // Kept only on success; otherwise this call's share of the context ends on return.
        m_context = std::move(context);
        m_opened.store(true);
        auto& transports = OpenedTransports::get();
        const std::lock_guard<std::mutex> lock(transports.mutex);
        transports.entries.push_back({this, {m_busNumber, m_deviceAddress}});
    }
    return code;
}

int DirectUsbAccess::toOpenResult(int libusbResult)
{
    switch (libusbResult)
    {
    case LIBUSB_SUCCESS:
        return opened;
    case LIBUSB_ERROR_ACCESS:
        return accessDenied;
    case LIBUSB_ERROR_BUSY:
        return deviceBusy;
    case LIBUSB_ERROR_NO_DEVICE:
        return deviceNotFound;
    default:
        return deviceNotOpened;
    }
}

int DirectUsbAccess::openFoundDevice(libusb_device* device)
{
    libusb_config_descriptor* config = nullptr;
    const int configResult = m_functions.getActiveConfigDescriptor(device, &config);
    // Success without a descriptor is turned into deviceNotOpened, because toOpenResult() would
    // report it as opened.
    if (configResult != LIBUSB_SUCCESS || config == nullptr)
        return configResult == LIBUSB_SUCCESS ? deviceNotOpened : toOpenResult(configResult);
    const PipeSelection pipes = selectPipes(*config);
    m_functions.freeConfigDescriptor(config);
    if (!pipes.isComplete())
        return notAnInstrument;

    libusb_device_handle* handle = nullptr;
    const int openResult = m_functions.open(device, &handle);
    if (openResult != LIBUSB_SUCCESS || handle == nullptr)
        return openResult == LIBUSB_SUCCESS ? deviceNotOpened : toOpenResult(openResult);
    // Where detaching is not supported, claiming below tells whether the interface is free.
    m_functions.setAutoDetachKernelDriver(handle, 1);
    const int claimResult = m_functions.claimInterface(handle, pipes.interfaceNumber);
    if (claimResult != LIBUSB_SUCCESS)
    {
        // Closed at once, so that the caller can go on to the next device with no handle left
        // over.
        m_functions.close(handle);
        return toOpenResult(claimResult);
    }
    m_handle = handle;
    m_pipes = pipes;
    // The table may lack these two functions; -1 then stands for a location that libusb gives to
    // no device.
    m_busNumber = m_functions.getBusNumber != nullptr ? m_functions.getBusNumber(device) : -1;
    m_deviceAddress = m_functions.getDeviceAddress != nullptr ? m_functions.getDeviceAddress(device) : -1;
    return opened;
}

void DirectUsbAccess::markDeviceGone(int busNumber, int deviceAddress)
{
    auto& transports = OpenedTransports::get();
    const std::lock_guard<std::mutex> lock(transports.mutex);
    for (auto& [transport, location] : transports.entries)
        if (location.first == busNumber && location.second == deviceAddress)
            transport->m_gone.store(true);
}

void DirectUsbAccess::closeDevice()
{
    {
        // Taken and released before the transfer locks. openDevice() takes this mutex while
        // holding them, so holding it here while waiting for them could deadlock.
        auto& transports = OpenedTransports::get();
        const std::lock_guard<std::mutex> lock(transports.mutex);
        auto& entries = transports.entries;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [this](const auto& entry) { return entry.first == this; }),
                      entries.end());
    }
    // Waits for a running write and read to end, so that the handle is not closed under them.
    const juce::ScopedLock write(m_writeLock);
    const juce::ScopedLock read(m_readLock);
    // m_gone is left as it is, so that wasDisconnected() still tells the cause until the next
    // open.
    m_opened.store(false);
    if (m_handle != nullptr)
    {
        m_functions.releaseInterface(m_handle, m_pipes.interfaceNumber);
        m_functions.close(m_handle);
        m_handle = nullptr;
    }
    m_pipes = {};
    m_leftover.clear();
    // Released last, as the handle closed above belongs to this context.
    m_context.reset();
}

void DirectUsbAccess::discardPendingInput()
{
    const juce::ScopedLock read(m_readLock);
    // Drops only bytes already read; nothing is fetched from the device.
    m_leftover.clear();
}

UsbPipeResult DirectUsbAccess::sendRawData(const void* data, int size)
{
    const juce::ScopedLock write(m_writeLock);
    if (m_handle == nullptr || m_gone.load())
        return UsbPipeResult::noDevice;
    int transferred = 0;
    // libusb takes one non-const buffer type for both directions; an outgoing transfer only reads
    // it, which allows the const_cast.
    const int result = m_functions.bulkTransfer(
        m_handle, m_pipes.outEndpoint, static_cast<unsigned char*>(const_cast<void*>(data)), size,
        &transferred, static_cast<unsigned int>(getTiming().scaledTimeOut(UsbTiming::writeTimeOutMs)));
    switch (result)
    {
    case LIBUSB_SUCCESS:
        // A write that moved fewer bytes than asked counts as failed, even though libusb reports
        // success.
        return transferred == size ? UsbPipeResult::ok : UsbPipeResult::failed;
    case LIBUSB_ERROR_NO_DEVICE:
        m_gone.store(true);
        return UsbPipeResult::noDevice;
    case LIBUSB_ERROR_PIPE:
        // Clears the halt for later writes; this message is not sent again.
        m_functions.clearHalt(m_handle, m_pipes.outEndpoint);
        return UsbPipeResult::stalled;
    default:
        return toPipeResult(result);
    }
}

UsbPipeResult DirectUsbAccess::receiveRawData(void* data, int size, int& received)
{
    received = 0;
    const juce::ScopedLock read(m_readLock);
    if (m_handle == nullptr || m_gone.load())
        return UsbPipeResult::noDevice;
    auto* out = static_cast<juce::uint8*>(data);
    // Kept bytes go out first, which preserves their order. They may be fewer than size, as no
    // transfer is added to fill the rest.
    if (!m_leftover.empty())
    {
        const int n = juce::jmin(size, static_cast<int>(m_leftover.size()));
        std::copy(m_leftover.begin(), m_leftover.begin() + n, out);
        m_leftover.erase(m_leftover.begin(), m_leftover.begin() + n);
        received = n;
        return UsbPipeResult::ok;
    }

    // Asking less than a whole packet would overflow; what comes beyond size is kept.
    const int packet = m_pipes.inMaxPacketSize > 0 ? m_pipes.inMaxPacketSize : 64;
    // Rounds up to whole packets: with 64-byte packets, a size of 3 asks 64 and a size of 70 asks
    // 128. A size of 0 still asks one packet, and all its bytes are kept.
    const int request = (juce::jmax(1, size) + packet - 1) / packet * packet;
    if (static_cast<int>(m_readPacket.size()) < request)
        m_readPacket.resize(static_cast<size_t>(request));
    int transferred = 0;
    const int result =
        m_functions.bulkTransfer(m_handle, m_pipes.inEndpoint, m_readPacket.data(), request, &transferred,
                                 static_cast<unsigned int>(getTiming().scaled(UsbTiming::readSliceMs)));
    transferred = juce::jlimit(0, request, transferred);
    received = juce::jmin(size, transferred);
    // Copied before the result is looked at, because a transfer that times out may still have
    // brought bytes; received can thus be above zero along with a timeout. If 64 bytes came for a
    // size of 3, the caller gets 3 and 61 are kept.
    std::copy(m_readPacket.begin(), m_readPacket.begin() + received, out);
    m_leftover.assign(m_readPacket.begin() + received, m_readPacket.begin() + transferred);

    switch (result)
    {
    case LIBUSB_ERROR_NO_DEVICE:
        m_gone.store(true);
        return UsbPipeResult::noDevice;
    case LIBUSB_ERROR_PIPE:
        // The pipe counts as halted only if clearing fails, which makes isValid() false; after a
        // successful clear, reading can go on.
        m_inHalted.store(m_functions.clearHalt(m_handle, m_pipes.inEndpoint) != LIBUSB_SUCCESS);
        return UsbPipeResult::stalled;
    default:
        return toPipeResult(result);
    }
}
