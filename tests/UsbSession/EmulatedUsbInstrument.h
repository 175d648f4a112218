#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/simulated/SimulatedInstrument.h"

struct _UMockdevTestbed;
struct _UMockdevIoctlBase;
struct _UMockdevIoctlClient;
struct _UMockdevIoctlData;

/** The instrument as a USB device that the kernel never sees: umockdev emulates
    its sysfs entry, its udev events and its usbdevfs node, and answers the
    usbdevfs requests libusb makes. The bytes of bulk-out URBs go to a
    SimulatedInstrument, bulk-in URBs are completed from what it sends, so
    every byte passes through libusb.

    The process must run under umockdev-wrapper. One testbed serves the whole
    process; an EmulatedUsbInstrument adds its device on plugIn() and removes
    it on unplug() or when it is destroyed.

    Threads: umockdev calls the ioctl handler on its own worker thread, which is
    the only one that touches the client's memory (URBs, buffers); two threads
    of ours move the bytes of bulk-out and bulk-in URBs to and from the model,
    which may wait or throttle, and hand the results back through a queue. The
    testbed (device, node, uevents) is only touched on umockdev's worker thread
    too: plugIn() and unplug() queue their work for it. */
class EmulatedUsbInstrument
{
public:
    /** The usbdevfs requests the handler answered, by name, with counts. */
    using RequestCounts = std::map<std::string, int>;

    /** What the device reports as its interface. */
    enum class Interface
    {
        /** The instrument's MIDI-streaming interface with its two bulk pipes. */
        instrument,
        /** The same interface with interrupt pipes: no instrument the editor supports. */
        interruptPipes
    };

    explicit EmulatedUsbInstrument(std::shared_ptr<SimulatedInstrument> model,
                                   Interface kind = Interface::instrument);
    ~EmulatedUsbInstrument();

    /** Adds the device at a new address with an add uevent. Every emulated
        device of the process has its own port and addresses, so two may be
        plugged in at once. */
    void plugIn();
    /** Fails pending and later URBs with ENODEV, pulls the model out, sends the
        remove uevent and removes the device. */
    void unplug();
    bool isPluggedIn() const { return m_plugged; }
    /** True once the model was pulled out by one of its faults; unplug() then
        finishes the removal. */
    bool modelWasPulledOut() const { return m_modelPulledOut.load(); }

    /** Claiming the interface fails with EBUSY, as when another driver holds it. */
    void setRefuseClaim(bool refuse) { m_refuseClaim.store(refuse); }
    /** The device node gets no permissions at all, as without the udev rule; the
        opening thread must also lack the right to override them (see
        ScopedFilePermissionsApply). */
    void setDenyAccess(bool deny);
    /** After that many more bulk-out URBs pass, the next one stalls (EPIPE) without
        reaching the model. */
    void stallBulkOutAfter(int passing) { m_outsBeforeStall.store(passing); }

    RequestCounts getRequestCounts() const;
    /** Bulk URBs submitted since the device was made. */
    int getSubmittedUrbs() const { return m_submitted.load(); }

    /** The usbdevfs node of the plugged-in device. */
    const std::string& getNodePath() const { return m_node; }
    int getBusNumber() const { return 1; }
    int getDeviceAddress() const { return m_address; }

    /** While it lives, file permissions apply to the calling thread even for
        root: it drops the capabilities that override them from the thread's
        effective set and gives them back at the end. */
    class ScopedFilePermissionsApply
    {
    public:
        ScopedFilePermissionsApply();
        ~ScopedFilePermissionsApply();
        ScopedFilePermissionsApply(const ScopedFilePermissionsApply&) = delete;
        ScopedFilePermissionsApply& operator=(const ScopedFilePermissionsApply&) = delete;

    private:
        bool m_dropped = false;
    };

    EmulatedUsbInstrument(const EmulatedUsbInstrument&) = delete;
    EmulatedUsbInstrument& operator=(const EmulatedUsbInstrument&) = delete;

private:
    /** One bulk URB between submit and reap. */
    struct Urb
    {
        std::uint64_t id = 0;
        unsigned long clientAddress = 0;
        bool in = false;
        std::vector<std::uint8_t> bytes;
        int length = 0;
        bool cancelled = false;
        bool done = false;
        int status = 0;
        int actual = 0;
    };

    static int handleIoctl(_UMockdevIoctlBase* handler, _UMockdevIoctlClient* client, void* self);
    static void clientVanished(_UMockdevIoctlBase* handler, _UMockdevIoctlClient* client, void* self);
    int onIoctl(_UMockdevIoctlClient* client);
    void submit(_UMockdevIoctlClient* client, _UMockdevIoctlData* arg);
    void reap(_UMockdevIoctlClient* client, _UMockdevIoctlData* arg);
    void discard(_UMockdevIoctlClient* client, _UMockdevIoctlData* arg);
    void dropClientUrbs(_UMockdevIoctlClient* client);
    void count(const char* request);

    void pipeThread(bool in);
    void finish(const std::shared_ptr<Urb>& urb, int status, int actual);
    bool shouldStopRead(const Urb& urb);

    void applyNodeMode();

    const std::shared_ptr<SimulatedInstrument> m_model;
    const Interface m_interface;
    /** The port on the bus, different for every emulated device of the process. */
    const int m_port;
    _UMockdevIoctlBase* m_handler = nullptr;
    std::string m_sysPath;
    std::string m_node;
    std::string m_nodeFile;
    int m_address = 1;
    bool m_plugged = false;

    std::atomic<bool> m_refuseClaim{false};
    bool m_denyAccess = false;
    std::atomic<int> m_outsBeforeStall{-1};
    std::atomic<int> m_submitted{0};
    std::atomic<bool> m_modelPulledOut{false};

    mutable std::mutex m_mutex;
    std::condition_variable m_work;
    bool m_gone = true;
    bool m_shutdown = false;
    std::uint64_t m_nextId = 1;
    std::deque<std::shared_ptr<Urb>> m_queued[2];
    std::deque<std::shared_ptr<Urb>> m_completed;
    RequestCounts m_counts;

    /** Worker thread only: the client's URB memory of every URB not yet reaped. */
    struct Held
    {
        _UMockdevIoctlClient* client = nullptr;
        _UMockdevIoctlData* urb = nullptr;
        _UMockdevIoctlData* buffer = nullptr;
    };
    std::map<std::uint64_t, Held> m_held;

    std::thread m_outThread;
    std::thread m_inThread;
};
