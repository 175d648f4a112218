/*
 * Emulates a USB MIDI instrument at the level of the Linux usbdevfs node, with a
 * SimulatedInstrument behind it. umockdev supplies the sysfs entry, the uevents and the node, and
 * all work on its testbed goes through Testbed to one worker thread. There the ioctl handler
 * queues submitted URBs; two pipe threads, one per direction, exchange the bytes with the model
 * and move each URB to the completed list, where a later reap finds it. The handlers alone use
 * m_held, while the queues, the completed list and the flags set across threads are guarded by
 * m_mutex.
 */
#include "tests/UsbSession/EmulatedUsbInstrument.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <stdexcept>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <glib/gstdio.h>
#include <linux/usbdevice_fs.h>
#include <umockdev.h>

namespace
{
/** The device, configuration, interface and endpoint descriptors as the
    instrument reports them: one configuration with one MIDI-streaming interface
    (class 1, subclass 3, protocol 0) and a bulk-out and a bulk-in endpoint of
    64 bytes, at full speed. */
std::uint8_t descriptors[] = {
    // device: USB 2.0, class per interface, 64-byte control pipe, vendor 0x1209, product 0x0001
    18, 1, 0x00, 0x02, 0, 0, 0, 64, 0x09, 0x12, 0x01, 0x00, 0x00, 0x01, 1, 2, 0, 1,
    // configuration 1: 32 bytes in all, one interface, bus-powered, 100 mA
    9, 2, 32, 0, 1, 1, 0, 0x80, 50,
    // interface 0, alternate setting 0, two endpoints, class 1/3/0
    9, 4, 0, 0, 2, 1, 3, 0, 0,
    // endpoint 1 OUT, bulk, 64 bytes
    7, 5, 0x01, 2, 64, 0, 0,
    // endpoint 2 IN, bulk, 64 bytes
    7, 5, 0x82, 2, 64, 0, 0};

/** Where the transfer types of the two endpoints are within the descriptors. */
constexpr size_t endpointAttributes[] = {39, 46};
/** The transfer type of an interrupt endpoint. */
constexpr std::uint8_t interruptTransfer = 3;

/** The next address on the bus and the next port, for every emulated device of the process. */
std::atomic<int> nextAddress{2};
// A port is taken once per object and names its sysfs entry; an address is taken at each plug-in.
std::atomic<int> nextPort{1};

/** The calling thread's capabilities. */
bool threadCapabilities(__user_cap_data_struct (&data)[2], bool set)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

/** The capabilities that let a thread open files their permissions refuse it. */
constexpr std::uint32_t permissionOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

/** The process's one testbed, and the way to its worker thread.

    umockdev runs every ioctl handler on its own worker thread, and neither the
    testbed nor the handlers may be touched from two threads. So after the
    testbed is made, everything done to it runs on the worker: a control node
    of our own is emulated there, and run() queues the work and makes an ioctl
    on that node, whose handler does the queued work before it answers. */
class Testbed
{
public:
    // Built on first use. If the constructor throws, the next call tries again.
    static Testbed& get()
    {
        static Testbed testbed;
        return testbed;
    }

    /** Runs work on umockdev's worker thread and returns when it is done. */
    void run(std::function<void(UMockdevTestbed*)> work)
    {
        // Held for the whole call, because there is one slot for the work and one for its failure.
        // Work must therefore not call run() itself: it would wait for a lock that its own caller
        // holds.
        const std::lock_guard<std::mutex> calls(m_callMutex);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_work = std::move(work);
        }
        // Blocks until handleControl has answered, so work may refer to the caller's local
        // variables. m_mutex must be free here, since the handler takes it on the other thread.
        if (ioctl(m_fd, controlRequest, 0) != 0)
            throw std::runtime_error("the emulated control node did not answer");
        std::exception_ptr failure;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // Carries an exception from the worker to the caller and empties the slot, so the next
            // call does not throw it again.
            failure = m_failure;
            m_failure = nullptr;
        }
        if (failure)
            std::rethrow_exception(failure);
    }

private:
    static constexpr unsigned long controlRequest = _IO('V', 0x47);

    Testbed()
    {
        // Without the preloaded library, opens and ioctls would go to the real system instead of
        // the testbed.
        const char* preload = std::getenv("LD_PRELOAD");
        if (preload == nullptr || std::strstr(preload, "libumockdev-preload") == nullptr)
            throw std::runtime_error("the USB emulation needs umockdev-wrapper");
        m_testbed = umockdev_testbed_new();
        gchar* root = umockdev_testbed_get_root_dir(m_testbed);
        const std::string node = "/dev/vxgbx-emulation-control";
        const std::string file = std::string(root) + node;
        g_free(root);
        g_mkdir_with_parents((file.substr(0, file.rfind('/'))).c_str(), 0755);
        // An empty file under the testbed's root stands in for the node. It has to be there and
        // the handler attached before the open below, so that m_fd leads to handleControl.
        g_file_set_contents(file.c_str(), "", 0, nullptr);
        m_control = umockdev_ioctl_base_new();
        g_signal_connect(m_control, "handle-ioctl", G_CALLBACK(&Testbed::handleControl), this);
        if (!umockdev_testbed_attach_ioctl(m_testbed, node.c_str(), m_control, nullptr))
            throw std::runtime_error("umockdev could not emulate the control node");
        m_fd = ::open(node.c_str(), O_RDWR | O_CLOEXEC);
        if (m_fd < 0)
            throw std::runtime_error("the emulated control node does not open");
    }

    // Runs on umockdev's worker thread and does the work queued by run(). TRUE tells umockdev that
    // the request has been handled.
    static gboolean handleControl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
    {
        auto& testbed = *static_cast<Testbed*>(self);
        if (umockdev_ioctl_client_get_request(client) != controlRequest)
        {
            umockdev_ioctl_client_complete(client, -1, ENOTTY);
            return TRUE;
        }
        std::function<void(UMockdevTestbed*)> work;
        {
            const std::lock_guard<std::mutex> lock(testbed.m_mutex);
            // Takes the work out of its slot, so that it runs without m_mutex held.
            work.swap(testbed.m_work);
        }
        std::exception_ptr failure;
        try
        {
            if (work)
                work(testbed.m_testbed);
        }
        catch (...)
        {
            // An exception must not pass through the C code of GLib that called this handler, so
            // it is kept for run() to rethrow.
            failure = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(testbed.m_mutex);
            testbed.m_failure = failure;
        }
        // Comes after the failure is stored, because this answer lets run() go on and read it.
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
    }

    UMockdevTestbed* m_testbed = nullptr;
    UMockdevIoctlBase* m_control = nullptr;
    int m_fd = -1;
    // Lets one run() in at a time. It is taken before m_mutex, which guards only m_work and
    // m_failure during the hand-over.
    std::mutex m_callMutex;
    std::mutex m_mutex;
    std::function<void(UMockdevTestbed*)> m_work;
    std::exception_ptr m_failure;
};

// Gives the key under which onIoctl counts a request; requests not listed share "other".
// SETINTERFACE and RESET have names here although onIoctl answers them with ENOTTY.
const char* requestName(unsigned long request)
{
    switch (request)
    {
    case USBDEVFS_GET_CAPABILITIES:
        return "GET_CAPABILITIES";
    case USBDEVFS_DISCONNECT_CLAIM:
        return "DISCONNECT_CLAIM";
    case USBDEVFS_CLAIMINTERFACE:
        return "CLAIMINTERFACE";
    case USBDEVFS_RELEASEINTERFACE:
        return "RELEASEINTERFACE";
    case USBDEVFS_IOCTL:
        return "IOCTL";
    case USBDEVFS_GETDRIVER:
        return "GETDRIVER";
    case USBDEVFS_SUBMITURB:
        return "SUBMITURB";
    case USBDEVFS_DISCARDURB:
        return "DISCARDURB";
    case USBDEVFS_REAPURB:
        return "REAPURB";
    case USBDEVFS_REAPURBNDELAY:
        return "REAPURBNDELAY";
    case USBDEVFS_CLEAR_HALT:
        return "CLEAR_HALT";
    case USBDEVFS_SETINTERFACE:
        return "SETINTERFACE";
    case USBDEVFS_RESET:
        return "RESET";
    default:
        return "other";
    }
}
} // namespace

// Takes the permission overrides from the calling thread, since a privileged thread could open the
// node even with mode 0. A thread that has neither is left alone. Only the effective set is
// lowered; the permitted set stays, which is what allows the destructor to raise it again.
EmulatedUsbInstrument::ScopedFilePermissionsApply::ScopedFilePermissionsApply()
{
    __user_cap_data_struct data[2]{};
    if (!threadCapabilities(data, false) || (data[0].effective & permissionOverrides) == 0)
        return;
    data[0].effective &= ~permissionOverrides;
    m_dropped = threadCapabilities(data, true);
    if (!m_dropped)
        throw std::runtime_error("the thread's capabilities cannot be lowered");
}

// Gives the overrides back, limited to the permitted set because the kernel refuses more.
// Capabilities belong to a thread, so the object must be destroyed on the thread that made it.
EmulatedUsbInstrument::ScopedFilePermissionsApply::~ScopedFilePermissionsApply()
{
    if (!m_dropped)
        return;
    __user_cap_data_struct data[2]{};
    if (threadCapabilities(data, false))
    {
        data[0].effective |= data[0].permitted & permissionOverrides;
        threadCapabilities(data, true);
    }
}

// Takes a port and starts both pipe threads, which sleep until an URB is queued. The device
// appears on the bus only with plugIn().
EmulatedUsbInstrument::EmulatedUsbInstrument(std::shared_ptr<SimulatedInstrument> model, Interface kind)
    : m_model(std::move(model)), m_interface(kind), m_port(nextPort++)
{
    // A pull-out that the model's own faults cause reaches the pending URBs at once.
    m_model->setPlugChangeCallback(
        [this](bool pluggedIn)
        {
            // Nothing to do when the model comes back: plugIn() clears m_gone itself.
            if (pluggedIn)
                return;
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_gone = true;
            }
            m_modelPulledOut.store(true);
            m_work.notify_all();
        });
    m_outThread = std::thread([this] { pipeThread(false); });
    m_inThread = std::thread([this] { pipeThread(true); });
}

// Unplugs first, while the handler and the threads still work. A pipe thread may be waiting on
// m_work or inside the model, so both are woken before the joins. The model's callback uses this
// object and is removed once no pipe thread can cause it any more.
EmulatedUsbInstrument::~EmulatedUsbInstrument()
{
    if (m_plugged)
        unplug();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_shutdown = true;
    }
    m_work.notify_all();
    m_model->wakeReaders();
    m_outThread.join();
    m_inThread.join();
    m_model->setPlugChangeCallback({});
}

// Adds the device and its node file, sets the node's mode, then attaches the handler and announces
// the device. Does nothing when already plugged in.
void EmulatedUsbInstrument::plugIn()
{
    if (m_plugged)
        return;
    // A device that comes back gets a new address, as on a real bus.
    m_address = nextAddress++;
    const std::string sysName = "1-" + std::to_string(m_port);
    char number[16];
    std::snprintf(number, sizeof number, "%d\n", m_address);
    char major[24];
    // Linux numbers USB nodes with major 189 and, on bus 1, the address less one as minor. Address
    // 2 gives "189:1" and the node /dev/bus/usb/001/002.
    std::snprintf(major, sizeof major, "189:%d\n", m_address - 1);
    char node[32];
    std::snprintf(node, sizeof node, "/dev/bus/usb/001/%03d", m_address);
    m_node = node;

    Testbed::get().run(
        [this, &number, &major, &node, &sysName](UMockdevTestbed* testbed)
        {
            // The first nullptr means no parent, the second ends the sysfs attributes and the last
            // ends the uevent properties. The text before the address in node is 17 characters
            // long, so node + 17 is the address alone, such as "002".
            gchar* path = umockdev_testbed_add_device(
                testbed, "usb", sysName.c_str(), nullptr, "busnum", "1\n", "devnum", number, "speed", "12\n",
                "bConfigurationValue", "1\n", "bNumConfigurations", "1\n", "idVendor", "1209\n", "idProduct",
                "0001\n", "dev", major, nullptr, "DEVNAME", node, "DEVTYPE", "usb_device", "PRODUCT",
                "1209/1/100", "BUSNUM", "001", "DEVNUM", node + 17, nullptr);
            if (path == nullptr)
                throw std::runtime_error("umockdev could not add the device");
            m_sysPath = path;
            g_free(path);
            std::vector<std::uint8_t> reported(std::begin(descriptors), std::end(descriptors));
            // Changes the transfer types in a copy, so other devices keep the bulk descriptors.
            // The offsets follow from the sizes: 18 + 9 + 9 = 36 is where the first endpoint
            // starts, its type is at 39, and the second is 7 bytes further on.
            if (m_interface == Interface::interruptPipes)
                for (const size_t at : endpointAttributes)
                    reported[at] = interruptTransfer;
            umockdev_testbed_set_attribute_binary(testbed, m_sysPath.c_str(), "descriptors", reported.data(),
                                                  static_cast<gint>(reported.size()));
            // The node itself: the ioctl handler answers on it once attached.
            gchar* root = umockdev_testbed_get_root_dir(testbed);
            m_nodeFile = std::string(root) + m_node;
            g_free(root);
            const auto folder = m_nodeFile.substr(0, m_nodeFile.rfind('/'));
            g_mkdir_with_parents(folder.c_str(), 0755);
            g_file_set_contents(m_nodeFile.c_str(), "", 0, nullptr);
        });
    // Needs m_nodeFile from the step above, and comes before the "add" event so that a listener
    // finds the node with its final mode.
    applyNodeMode();

    m_model->setUnplugged(false);
    m_modelPulledOut.store(false);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Cleared before the handler is attached, or the first requests would be answered with
        // ENODEV.
        m_gone = false;
    }
    Testbed::get().run(
        [this](UMockdevTestbed* testbed)
        {
            m_handler = umockdev_ioctl_base_new();
            g_signal_connect(m_handler, "handle-ioctl", G_CALLBACK(&EmulatedUsbInstrument::handleIoctl),
                             this);
            g_signal_connect(m_handler, "client-vanished", G_CALLBACK(&EmulatedUsbInstrument::clientVanished),
                             this);
            GError* error = nullptr;
            if (!umockdev_testbed_attach_ioctl(testbed, m_node.c_str(), m_handler, &error))
            {
                const std::string message = error != nullptr ? error->message : "unknown";
                g_clear_error(&error);
                throw std::runtime_error("umockdev could not emulate the node: " + message);
            }
            // Sent last, because a listener may open the node as soon as it hears of the device.
            umockdev_testbed_uevent(testbed, m_sysPath.c_str(), "add");
        });
    m_plugged = true;
}

// Marks the device gone before anything is taken down, so that waiting URBs end with ENODEV and
// new ones are refused. Does nothing when not plugged in.
void EmulatedUsbInstrument::unplug()
{
    if (!m_plugged)
        return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_gone = true;
    }
    m_work.notify_all();
    m_model->setUnplugged(true);
    m_model->wakeReaders();
    Testbed::get().run(
        [this](UMockdevTestbed* testbed)
        {
            // Sent while the device is still in the testbed, since the event is made for its sysfs
            // path.
            umockdev_testbed_uevent(testbed, m_sysPath.c_str(), "remove");
            umockdev_testbed_detach_ioctl(testbed, m_node.c_str(), nullptr);
            umockdev_testbed_remove_device(testbed, m_sysPath.c_str());
            g_remove(m_nodeFile.c_str());
            // Releases the handler made by plugIn(); each plug-in makes a new one.
            g_object_unref(m_handler);
            m_handler = nullptr;
        });
    m_plugged = false;
}

// While unplugged, the choice is only remembered and the next plugIn() applies it. Permissions are
// checked on opening, so a node that is already open stays usable.
void EmulatedUsbInstrument::setDenyAccess(bool deny)
{
    m_denyAccess = deny;
    if (m_plugged)
        applyNodeMode();
}

void EmulatedUsbInstrument::applyNodeMode()
{
    if (chmod(m_nodeFile.c_str(), m_denyAccess ? 0 : 0666) != 0)
        throw std::runtime_error("the emulated node's permissions cannot be set");
}

// Returns a copy made under the lock, as the worker thread may be counting meanwhile. Plugging in
// again does not reset the counts.
EmulatedUsbInstrument::RequestCounts EmulatedUsbInstrument::getRequestCounts() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_counts;
}

void EmulatedUsbInstrument::count(const char* request)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    ++m_counts[request];
}

int EmulatedUsbInstrument::handleIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    return static_cast<EmulatedUsbInstrument*>(self)->onIoctl(client);
}

void EmulatedUsbInstrument::clientVanished(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    static_cast<EmulatedUsbInstrument*>(self)->dropClientUrbs(client);
}

// Runs on the worker thread and completes the client exactly once on each path, directly or
// through submit, reap or discard.
int EmulatedUsbInstrument::onIoctl(UMockdevIoctlClient* client)
{
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    // Counted before the request is looked at, so refused requests are included.
    count(requestName(request));
    bool gone = false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        gone = m_gone;
    }

    // The URB requests come before the check for a missing device because they handle that case
    // themselves: finished URBs can still be reaped after a pull-out.
    switch (request)
    {
    case USBDEVFS_SUBMITURB:
        submit(client, arg);
        return TRUE;
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY:
        reap(client, arg);
        return TRUE;
    case USBDEVFS_DISCARDURB:
        discard(client, arg);
        return TRUE;
    default:
        break;
    }

    if (gone)
    {
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return TRUE;
    }
    switch (request)
    {
    case USBDEVFS_GET_CAPABILITIES:
    {
        GError* error = nullptr;
        // The argument is a pointer in the client's memory; resolving it gives a local copy, and
        // umockdev writes changes to it back.
        UMockdevIoctlData* caps = umockdev_ioctl_data_resolve(arg, 0, sizeof(std::uint32_t), &error);
        if (caps == nullptr)
        {
            g_clear_error(&error);
            umockdev_ioctl_client_complete(client, -1, EFAULT);
            return TRUE;
        }
        // USBDEVFS_CAP_REAP_AFTER_DISCONNECT is a promise that reap() keeps by looking for
        // completed URBs before it answers ENODEV.
        const std::uint32_t value = USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION |
                                    USBDEVFS_CAP_NO_PACKET_SIZE_LIM | USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
        std::memcpy(caps->data, &value, sizeof value);
        umockdev_ioctl_client_complete(client, 0, 0);
        g_object_unref(caps);
        return TRUE;
    }
    case USBDEVFS_DISCONNECT_CLAIM:
    case USBDEVFS_CLAIMINTERFACE:
        // EBUSY is what a client sees when the interface is claimed by someone else.
        if (m_refuseClaim.load())
            umockdev_ioctl_client_complete(client, -1, EBUSY);
        else
            umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
    case USBDEVFS_GETDRIVER:
        // No kernel driver is bound.
        umockdev_ioctl_client_complete(client, -1, ENODATA);
        return TRUE;
    case USBDEVFS_RELEASEINTERFACE:
    case USBDEVFS_IOCTL:
    case USBDEVFS_CLEAR_HALT:
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
    default:
        umockdev_ioctl_client_complete(client, -1, ENOTTY);
        return TRUE;
    }
}

// Copies what the pipe thread needs into an Urb of our own, queues it and answers at once; the
// transfer's result comes with a later reap.
void EmulatedUsbInstrument::submit(UMockdevIoctlClient* client, UMockdevIoctlData* arg)
{
    GError* error = nullptr;
    UMockdevIoctlData* urbData = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), &error);
    if (urbData == nullptr)
    {
        g_clear_error(&error);
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return;
    }
    auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData->data);
    // Only bulk URBs are taken. An interrupt URB gets EINVAL, also on a device that reports
    // interrupt pipes.
    if (urb->type != USBDEVFS_URB_TYPE_BULK || urb->buffer_length < 0)
    {
        g_object_unref(urbData);
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return;
    }
    UMockdevIoctlData* buffer = umockdev_ioctl_data_resolve(urbData, offsetof(usbdevfs_urb, buffer),
                                                            static_cast<gsize>(urb->buffer_length), &error);
    if (buffer == nullptr)
    {
        g_clear_error(&error);
        g_object_unref(urbData);
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return;
    }

    auto pending = std::make_shared<Urb>();
    // The URB's address in the client's memory is how discard() recognises it later.
    pending->clientAddress = urbData->client_addr;
    // The top bit of the endpoint address gives the direction: 0x82 is in, 0x01 is out.
    pending->in = (urb->endpoint & 0x80) != 0;
    pending->length = urb->buffer_length;
    if (!pending->in)
        pending->bytes.assign(buffer->data, buffer->data + urb->buffer_length);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Checked again under the lock that guards the queue, since the device may have gone after
        // onIoctl looked.
        if (m_gone)
        {
            g_object_unref(buffer);
            g_object_unref(urbData);
            umockdev_ioctl_client_complete(client, -1, ENODEV);
            return;
        }
        pending->id = m_nextId++;
        m_queued[pending->in ? 1 : 0].push_back(pending);
    }
    // Takes over both references, which reap() or dropClientUrbs() releases. The pipe thread may
    // already have finished the URB, but no reap can come in between because it runs on this same
    // thread.
    m_held[pending->id] = {client, urbData, buffer};
    ++m_submitted;
    m_work.notify_all();
    umockdev_ioctl_client_complete(client, 0, 0);
}

// Hands the client its oldest completed URB. Neither of the two reap requests waits here: with
// nothing completed, the answer is EAGAIN, or ENODEV once the device is gone.
void EmulatedUsbInstrument::reap(UMockdevIoctlClient* client, UMockdevIoctlData* arg)
{
    std::shared_ptr<Urb> urb;
    bool gone = false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        gone = m_gone;
        for (auto it = m_completed.begin(); it != m_completed.end(); ++it)
        {
            // The completed list is shared by all clients, so m_held tells whose URB it is. Ids
            // that are no longer held are passed over.
            const auto held = m_held.find((*it)->id);
            if (held != m_held.end() && held->second.client == client)
            {
                urb = *it;
                m_completed.erase(it);
                break;
            }
        }
    }
    if (urb == nullptr)
    {
        umockdev_ioctl_client_complete(client, -1, gone ? ENODEV : EAGAIN);
        return;
    }

    // The copy keeps the two references alive after the entry is erased; they are released at the
    // end.
    const Held held = m_held[urb->id];
    m_held.erase(urb->id);
    auto* out = reinterpret_cast<usbdevfs_urb*>(held.urb->data);
    out->status = urb->status;
    out->actual_length = urb->actual;
    if (urb->in && urb->actual > 0)
        std::memcpy(held.buffer->data, urb->bytes.data(), static_cast<size_t>(urb->actual));
    GError* error = nullptr;
    UMockdevIoctlData* pointer = umockdev_ioctl_data_resolve(arg, 0, sizeof(void*), &error);
    if (pointer == nullptr)
    {
        g_clear_error(&error);
        umockdev_ioctl_client_complete(client, -1, EFAULT);
    }
    else
    {
        // Stores the address of the client's own URB in the pointer it passed, which tells it
        // which transfer has ended.
        umockdev_ioctl_data_set_ptr(pointer, 0, held.urb);
        umockdev_ioctl_client_complete(client, 0, 0);
        g_object_unref(pointer);
    }
    g_object_unref(held.buffer);
    g_object_unref(held.urb);
}

// Only marks the URB; its pipe thread then finishes it with -ENOENT and the client still has to
// reap it. If the transfer succeeds before the mark is noticed, it ends with its normal result.
void EmulatedUsbInstrument::discard(UMockdevIoctlClient* client, UMockdevIoctlData* arg)
{
    unsigned long address = 0;
    // For this request the argument is the URB's address itself, so it is read as a value and not
    // followed.
    std::memcpy(&address, arg->data, sizeof address);
    bool found = false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& [id, held] : m_held)
        {
            if (held.client != client || held.urb->client_addr != address)
                continue;
            for (auto& queue : m_queued)
                for (auto& urb : queue)
                    if (urb->id == id && !urb->done)
                    {
                        urb->cancelled = true;
                        found = true;
                    }
        }
    }
    if (!found)
    {
        // Already completed: it is reaped as it is.
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return;
    }
    m_work.notify_all();
    // The URB may be the one its pipe thread is serving inside the model, where m_work does not
    // reach.
    m_model->wakeReaders();
    umockdev_ioctl_client_complete(client, 0, 0);
}

// Releases everything held for a client that has closed the node, since it will reap nothing more.
// A pipe thread may still be serving one of its URBs; that thread uses only the Urb's own bytes,
// not the umockdev data released here.
void EmulatedUsbInstrument::dropClientUrbs(UMockdevIoctlClient* client)
{
    for (auto it = m_held.begin(); it != m_held.end();)
    {
        if (it->second.client != client)
        {
            ++it;
            continue;
        }
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            for (auto& queue : m_queued)
                for (auto& urb : queue)
                    if (urb->id == it->first)
                        urb->cancelled = true;
            for (auto c = m_completed.begin(); c != m_completed.end();)
                c = (*c)->id == it->first ? m_completed.erase(c) : std::next(c);
        }
        g_object_unref(it->second.buffer);
        g_object_unref(it->second.urb);
        it = m_held.erase(it);
    }
    m_work.notify_all();
    m_model->wakeReaders();
}

// The stop condition for reads and writes alike. It locks m_mutex, so neither it nor a model call
// that uses it may run with that mutex held.
bool EmulatedUsbInstrument::shouldStopRead(const Urb& urb)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return urb.cancelled || m_gone || m_shutdown;
}

// Records the result and moves the URB from its queue to the completed list under one lock, so
// discard() finds it either still pending or not at all. The status is 0 or a negative errno
// value, as in usbdevfs.
void EmulatedUsbInstrument::finish(const std::shared_ptr<Urb>& urb, int status, int actual)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    urb->status = status;
    urb->actual = actual;
    urb->done = true;
    auto& queue = m_queued[urb->in ? 1 : 0];
    for (auto it = queue.begin(); it != queue.end(); ++it)
        if (*it == urb)
        {
            queue.erase(it);
            break;
        }
    m_completed.push_back(urb);
}

// Serves one direction, one URB at a time and in the order submitted. The URB stays at the front
// of its queue until finish(), so that discard() can still mark it, and the lock is released while
// the model works.
void EmulatedUsbInstrument::pipeThread(bool in)
{
    const int pipe = in ? 1 : 0;
    for (;;)
    {
        std::shared_ptr<Urb> urb;
        bool cancelled = false;
        bool gone = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_work.wait(lock, [&] { return m_shutdown || !m_queued[pipe].empty(); });
            // Shutdown comes before queued URBs, which are then left unfinished.
            if (m_shutdown)
                return;
            urb = m_queued[pipe].front();
            cancelled = urb->cancelled;
            gone = m_gone;
        }
        // Looked at before gone, so a cancelled URB reports -ENOENT even when the device has been
        // pulled out as well.
        if (cancelled)
        {
            finish(urb, -ENOENT, 0);
            continue;
        }
        if (gone)
        {
            finish(urb, -ENODEV, 0);
            continue;
        }

        if (!in)
        {
            // Counts down to one stall. With 2, two writes go through and the third ends with
            // -EPIPE; the counter is then -1, which means no stall. Cancelled URBs do not reach
            // this point and are not counted.
            const int before = m_outsBeforeStall.load();
            if (before >= 0)
                m_outsBeforeStall.store(before - 1);
            if (before == 0)
            {
                finish(urb, -EPIPE, 0);
                continue;
            }
            const auto result =
                m_model->hostWrite(urb->bytes.data(), urb->length, 0, [&] { return shouldStopRead(*urb); });
            // A write succeeds as a whole, with its full length reported. Otherwise nothing is
            // reported as sent, and the status tells a cancelled URB from a lost device.
            if (result == UsbPipeResult::ok)
                finish(urb, 0, urb->length);
            else if (result == UsbPipeResult::noDevice && !shouldStopRead(*urb))
                finish(urb, -ENODEV, 0);
            else
                finish(urb, urb->cancelled ? -ENOENT : -ENODEV, 0);
            continue;
        }

        // A bulk-in URB completes with the first bytes the model sends, or when cancelled.
        std::vector<std::uint8_t> bytes(static_cast<size_t>(juce::jmax(1, urb->length)));
        for (;;)
        {
            int received = 0;
            // A result other than ok or noDevice does not end the URB: unless a stop is wanted,
            // the loop reads again for the same one.
            const auto result = m_model->hostRead(bytes.data(), urb->length, received, 1000,
                                                  [&] { return shouldStopRead(*urb); });
            if (result == UsbPipeResult::ok)
            {
                // Cut to what arrived, since a short read completes the URB: 64 bytes for an URB
                // of 512 give an actual length of 64.
                bytes.resize(static_cast<size_t>(received));
                {
                    const std::lock_guard<std::mutex> lock(m_mutex);
                    urb->bytes = std::move(bytes);
                }
                finish(urb, 0, received);
                break;
            }
            if (result == UsbPipeResult::noDevice)
            {
                finish(urb, -ENODEV, 0);
                break;
            }
            if (shouldStopRead(*urb))
            {
                bool cancelledNow = false;
                bool goneNow = false;
                {
                    // Reads the flags under one lock to choose the status. A cancelled URB gets
                    // -ENOENT even if the device is gone too; a pull-out or shutdown alone gives
                    // -ENODEV.
                    const std::lock_guard<std::mutex> lock(m_mutex);
                    cancelledNow = urb->cancelled;
                    goneNow = m_gone || m_shutdown;
                }
                finish(urb, goneNow && !cancelledNow ? -ENODEV : -ENOENT, 0);
                break;
            }
        }
    }
}
