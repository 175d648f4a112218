#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "common/UsbSession/DirectUsbAccessBase.h"
#include "platform/linux/usb/LibUsbContext.h"

/** The USB transport to the real instrument, over libusb.

    Opens the first device with the instrument's vendor and product id that
    opens (the others are skipped when several are attached), claims
    the MIDI-streaming interface (class 1, subclass 3, protocol 0, alternate
    setting 0) of its active configuration with the kernel driver detached
    while it is held, and moves bytes over its first bulk-in and bulk-out
    endpoints. Reads are slices of at most 200 ms, asking a multiple of the
    endpoint's packet size; bytes that come beyond what the caller asked are
    kept for the next read. A device that cannot be opened gives the cause
    libusb reports: access denied, busy, or not an instrument (no class 1/3/0
    interface with bulk pipes). The libusb calls go through a LibUsbFunctions
    table, so that tests can script them. */
class DirectUsbAccess : public DirectUsbAccessBase
{
public:
    static constexpr int vendorId = 0x1209;
    /** The product id the application opens. */
    static constexpr int instrumentProductId = 0x0001;
    static constexpr int interfaceClass = 1;
    static constexpr int interfaceSubClass = 3;
    static constexpr int interfaceProtocol = 0;

    /** The instrument's interface and pipes within a configuration. */
    struct PipeSelection
    {
        int interfaceNumber = -1;
        unsigned char inEndpoint = 0;
        unsigned char outEndpoint = 0;
        int inMaxPacketSize = 0;

        bool isComplete() const { return interfaceNumber >= 0 && inEndpoint != 0 && outEndpoint != 0; }
    };

    explicit DirectUsbAccess(int productId, UsbTiming timing = {},
                             const LibUsbFunctions& functions = LibUsbFunctions::system());
    ~DirectUsbAccess() override;

    bool isOpened() const override { return m_opened.load(); }
    /** Opened, not gone and the bulk-in pipe not halted; does no I/O. */
    bool isValid() const override;
    /** Set by libusb's no-device error and by the hot-plug notice of this device. */
    bool wasDisconnected() const override { return m_gone.load(); }

    UsbPipeResult sendRawData(const void* data, int size) override;
    UsbPipeResult receiveRawData(void* data, int size, int& received) override;

    /** The first class 1/3/0 interface of the configuration in alternate setting 0,
        with its first bulk-in and bulk-out endpoints in descriptor order. */
    static PipeSelection selectPipes(const libusb_config_descriptor& config);
    /** A libusb transfer result as a pipe result. */
    static UsbPipeResult toPipeResult(int libusbResult);
    /** A libusb error of opening or claiming as an open() code. */
    static int toOpenResult(int libusbResult);

    /** Marks every opened transport on the device at that bus and address as gone,
        so that its isValid() is false at once; called when a device leaves. */
    static void markDeviceGone(int busNumber, int deviceAddress);

protected:
    int openDevice() override;
    void closeDevice() override;
    void discardPendingInput() override;

private:
    int openFoundDevice(libusb_device* device);

    const int m_productId;
    const LibUsbFunctions& m_functions;

    /** Held around every write; taken first by open and close. */
    juce::CriticalSection m_writeLock;
    /** Held around every read; taken second by open and close. */
    juce::CriticalSection m_readLock;

    std::shared_ptr<LibUsbContext> m_context;
    libusb_device_handle* m_handle = nullptr;
    PipeSelection m_pipes;
    std::atomic<bool> m_opened{false};
    std::atomic<bool> m_gone{false};
    std::atomic<bool> m_inHalted{false};
    int m_busNumber = -1;
    int m_deviceAddress = -1;

    std::vector<juce::uint8> m_readPacket;
    std::vector<juce::uint8> m_leftover;
};
