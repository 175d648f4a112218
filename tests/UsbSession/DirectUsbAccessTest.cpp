/*
 * Runs DirectUsbAccess against a scripted libusb, so that opening, transfers, stalls and
 * unplugging can be checked without hardware. The fixture makes a fresh FakeLibUsb for each test
 * and points the global at it; the entries of scriptedFunctions read their results from there and
 * record what they were asked. A test scripts the fake, calls the transport, then compares return
 * codes with the recorded counters and transfers. The pipe selection and result mapping tests call
 * static functions directly. The last two tests leave the fake out: one calls the default libusb
 * functions, the other reads the udev rule file.
 */
#include <condition_variable>
#include <deque>
#include <mutex>

#include <gtest/gtest.h>

#include "platform/linux/usb/DirectUsbAccess.h"
#include "tests/UsbSession/Bytes.h"

using namespace usbtest;

namespace
{
// An aggregate filled by position in the layout tables. Bit 7 of address gives the direction: 0x81
// is IN endpoint 1 and 0x01 is OUT endpoint 1.
struct Endpoint
{
    unsigned char address;
    unsigned char attributes;
    int maxPacketSize;
};

// One alternate setting, also filled by position. In a layout the outer list holds interfaces and
// the inner list their alternates, so two settings of one interface share an inner list and repeat
// the same number.
struct AltSetting
{
    int number;
    int alternate;
    int cls;
    int subClass;
    int protocol;
    std::vector<Endpoint> endpoints;
};

constexpr unsigned char bulk = LIBUSB_TRANSFER_TYPE_BULK;
constexpr unsigned char interrupt = LIBUSB_TRANSFER_TYPE_INTERRUPT;

/** A configuration descriptor built in memory; interfaces are lists of alternate settings. */
class SyntheticConfig
{
public:
    // Copies the layout into libusb's own structs, which link to each other by raw pointers into
    // the member vectors. The argument is not needed after construction. An empty list is valid
    // and gives a configuration with no interfaces.
    explicit SyntheticConfig(const std::vector<std::vector<AltSetting>>& interfaces)
    {
        // The outer vectors get their final size first, because the loops below index into them.
        m_endpoints.resize(interfaces.size());
        m_altSettings.resize(interfaces.size());
        for (size_t i = 0; i < interfaces.size(); ++i)
        {
            m_endpoints[i].resize(interfaces[i].size());
            for (size_t a = 0; a < interfaces[i].size(); ++a)
            {
                const auto& alt = interfaces[i][a];
                for (const auto& e : alt.endpoints)
                {
                    libusb_endpoint_descriptor ep{};
                    ep.bEndpointAddress = e.address;
                    ep.bmAttributes = e.attributes;
                    ep.wMaxPacketSize = static_cast<uint16_t>(e.maxPacketSize);
                    m_endpoints[i][a].push_back(ep);
                }
                libusb_interface_descriptor d{};
                // The layout's ints are narrowed to the descriptor's byte fields, so values above
                // 255 would wrap.
                d.bInterfaceNumber = static_cast<uint8_t>(alt.number);
                d.bAlternateSetting = static_cast<uint8_t>(alt.alternate);
                d.bInterfaceClass = static_cast<uint8_t>(alt.cls);
                d.bInterfaceSubClass = static_cast<uint8_t>(alt.subClass);
                d.bInterfaceProtocol = static_cast<uint8_t>(alt.protocol);
                d.bNumEndpoints = static_cast<uint8_t>(alt.endpoints.size());
                m_altSettings[i].push_back(d);
            }
        }
        // Pointers are taken in a second pass, once the endpoint and alternate setting vectors
        // have stopped growing. Taken during the first pass, they could dangle after a push_back
        // reallocates.
        for (size_t i = 0; i < interfaces.size(); ++i)
        {
            for (size_t a = 0; a < interfaces[i].size(); ++a)
                m_altSettings[i][a].endpoint = m_endpoints[i][a].data();
            libusb_interface itf{};
            itf.altsetting = m_altSettings[i].data();
            itf.num_altsetting = static_cast<int>(m_altSettings[i].size());
            m_interfaces.push_back(itf);
        }
        m_config.bNumInterfaces = static_cast<uint8_t>(m_interfaces.size());
        // Set after the loop for the same reason: m_interfaces may move its storage while it is
        // being filled.
        m_config.interface = m_interfaces.data();
    }

    // The pointer stays owned by this object and is valid only as long as it lives.
    libusb_config_descriptor* get() { return &m_config; }

private:
    // Indexed by interface, then alternate setting, then endpoint. These three vectors own the
    // storage that m_config points into, so they must not change after construction.
    std::vector<std::vector<std::vector<libusb_endpoint_descriptor>>> m_endpoints;
    std::vector<std::vector<libusb_interface_descriptor>> m_altSettings;
    std::vector<libusb_interface> m_interfaces;
    libusb_config_descriptor m_config{};
};

/** The instrument's usual layout: audio control, then MIDI streaming with bulk OUT and IN. */
std::vector<std::vector<AltSetting>> instrumentLayout(int inPacketSize = 64)
{
    // Class 1 is audio; subclass 1 is audio control and subclass 3 is MIDI streaming. Only the IN
    // packet size varies, so that a test can make a packet larger than its read buffer.
    return {{{0, 0, 1, 1, 0, {}}}, {{1, 0, 1, 3, 0, {{0x01, bulk, 64}, {0x81, bulk, inPacketSize}}}}};
}

/** What the scripted libusb does; one at a time, reached through a global pointer. */
struct FakeLibUsb
{
    // One scripted transfer. Result and data are independent, so a transfer can report a timeout
    // and still carry bytes. For reads only result and bytes count; for writes only result and
    // transferred.
    struct Transfer
    {
        int result = LIBUSB_SUCCESS;
        Bytes bytes;
        /** For writes: bytes taken, -1 for all. */
        int transferred = -1;
    };

    int initResult = LIBUSB_SUCCESS;
    // The number of devices in the list, or a negative libusb error. All listed devices share the
    // one descriptor and configuration below, and only their open results can differ.
    ssize_t listResult = 1;
    libusb_device_descriptor descriptor{};
    int descriptorResult = LIBUSB_SUCCESS;
    std::unique_ptr<SyntheticConfig> config = std::make_unique<SyntheticConfig>(instrumentLayout());
    int configResult = LIBUSB_SUCCESS;
    int openResult = LIBUSB_SUCCESS;
    /** Results of the first opens, by device in list order; openResult after them. */
    std::deque<int> firstOpenResults;
    int claimResult = LIBUSB_SUCCESS;
    int clearHaltResult = LIBUSB_SUCCESS;

    /** Successful inits and opens, and the exits and closes that must match them. */
    int inits = 0, exits = 0, lists = 0, opens = 0, closes = 0, claims = 0, releases = 0;
    // The enable argument of each auto-detach request, in call order.
    std::vector<int> detachRequests;
    // Endpoint addresses in call order, recorded even when clearing the halt is scripted to fail.
    std::vector<unsigned char> clearedHalts;

    // Held by the transfer function while it uses the two queues and the log, and by pushIn and
    // transferCount. The counters and result fields are outside it.
    std::mutex mutex;
    std::condition_variable changed;
    // Scripted transfers, consumed from the front. Empty queues behave differently: a read waits
    // for pushIn and then times out, while a write succeeds at once with all its bytes.
    std::deque<Transfer> in, out;
    // Endpoint, requested length and timeout in milliseconds of every bulk transfer, logged before
    // its outcome is known.
    std::vector<std::tuple<unsigned char, int, unsigned int>> transfers;

    FakeLibUsb()
    {
        // The rest of the descriptor stays zero. With the ids set, an unmodified fake opens
        // successfully.
        descriptor.idVendor = DirectUsbAccess::vendorId;
        descriptor.idProduct = DirectUsbAccess::instrumentProductId;
    }

    // Queues a read result and wakes a read that is already waiting, so it may be called before
    // the read starts or from another thread during it.
    void pushIn(Transfer transfer)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            in.push_back(std::move(transfer));
        }
        changed.notify_all();
    }

    size_t transferCount()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return transfers.size();
    }
};

// The scripted functions have no captures and find their state here. They use it unchecked, so it
// must be set before a DirectUsbAccess makes its first call and stay set until its last.
FakeLibUsb* fake = nullptr;
// Made-up addresses that are only passed around and compared, never dereferenced. The device
// pointers in the list are made the same way.
libusb_context* const fakeContext = reinterpret_cast<libusb_context*>(0x2000);
libusb_device_handle* const fakeHandle = reinterpret_cast<libusb_device_handle*>(0x3000);

// The entries are matched by position, so their order must follow the members of LibUsbFunctions.
const LibUsbFunctions scriptedFunctions{
    [](libusb_context** context)
    {
        if (fake->initResult == LIBUSB_SUCCESS)
            ++fake->inits;
        *context = fakeContext;
        return fake->initResult;
    },
    [](libusb_context*) { ++fake->exits; },
    [](libusb_context*, libusb_device*** list) -> ssize_t
    {
        ++fake->lists;
        if (fake->listResult < 0)
            return fake->listResult;
        *list = new libusb_device*[static_cast<size_t>(fake->listResult) + 1];
        for (ssize_t i = 0; i < fake->listResult; ++i)
            (*list)[i] = reinterpret_cast<libusb_device*>(0x1000 + i);
        (*list)[fake->listResult] = nullptr;
        return fake->listResult;
    },
    [](libusb_device** list, int) { delete[] list; },
    [](libusb_device*, libusb_device_descriptor* descriptor)
    {
        *descriptor = fake->descriptor;
        // The descriptor is filled in even when the result is an error. In the unreadable
        // descriptor case the ids therefore match, and only the result code can rule the device
        // out.
        return fake->descriptorResult;
    },
    [](libusb_device*, libusb_config_descriptor** config)
    {
        *config = fake->config->get();
        // The configuration is handed out on failure too, so a caller that ignored the result
        // would still find pipes in it. It belongs to the fake, which is why the matching free
        // function does nothing.
        return fake->configResult;
    },
    [](libusb_config_descriptor*) {},
    [](libusb_device*, libusb_device_handle** handle)
    {
        // Queued results come first, one per open call. With two devices and one queued
        // LIBUSB_ERROR_ACCESS, the first open is refused and the second gets openResult.
        int result = fake->openResult;
        if (!fake->firstOpenResults.empty())
        {
            result = fake->firstOpenResults.front();
            fake->firstOpenResults.pop_front();
        }
        if (result == LIBUSB_SUCCESS)
            ++fake->opens;
        *handle = result == LIBUSB_SUCCESS ? fakeHandle : nullptr;
        return result;
    },
    [](libusb_device_handle*) { ++fake->closes; },
    [](libusb_device_handle*, int enable)
    {
        fake->detachRequests.push_back(enable);
        // The cast makes the lambda return int instead of libusb's error enum. In the transfer
        // function it also keeps all return statements at one type, which return type deduction
        // requires.
        return static_cast<int>(LIBUSB_SUCCESS);
    },
    [](libusb_device_handle*, int)
    {
        ++fake->claims;
        return fake->claimResult;
    },
    [](libusb_device_handle*, int)
    {
        ++fake->releases;
        return static_cast<int>(LIBUSB_SUCCESS);
    },
    [](libusb_device_handle*, unsigned char endpoint, unsigned char* data, int length, int* transferred,
       unsigned int timeout)
    {
        // The wait below releases this lock while it sleeps, which lets pushIn add a transfer from
        // another thread.
        std::unique_lock<std::mutex> lock(fake->mutex);
        fake->transfers.emplace_back(endpoint, length, timeout);
        *transferred = 0;
        if ((endpoint & LIBUSB_ENDPOINT_IN) != 0)
        {
            // Waits in real time for up to the requested timeout, so a read with nothing scripted
            // costs that long. A timeout of 0 gives up at once here, whereas libusb takes it as no
            // limit.
            if (!fake->changed.wait_for(lock, std::chrono::milliseconds(timeout),
                                        [] { return !fake->in.empty(); }))
                return static_cast<int>(LIBUSB_ERROR_TIMEOUT);
            auto t = fake->in.front();
            fake->in.pop_front();
            // Bytes beyond the requested length are dropped and the result stays as scripted. An
            // overflow has to be scripted explicitly.
            const int n = std::min(length, static_cast<int>(t.bytes.size()));
            std::copy(t.bytes.begin(), t.bytes.begin() + n, data);
            *transferred = n;
            return t.result;
        }
        if (fake->out.empty())
        {
            *transferred = length;
            return static_cast<int>(LIBUSB_SUCCESS);
        }
        auto t = fake->out.front();
        fake->out.pop_front();
        *transferred = t.transferred < 0 ? length : t.transferred;
        return t.result;
    },
    [](libusb_device_handle*, unsigned char endpoint)
    {
        fake->clearedHalts.push_back(endpoint);
        return fake->clearHaltResult;
    },
    [](libusb_device*) { return static_cast<uint8_t>(2); },
    [](libusb_device*) { return static_cast<uint8_t>(9); },
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr};

class DirectUsbAccessTest : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }
    // Accesses are locals of the test bodies and so are destroyed before this runs, while the
    // scripted functions can still reach the fake.
    void TearDown() override { fake = nullptr; }

    // Replaces the fake and repoints the global. No access made with the previous fake should
    // still be open, or its close would be counted on the new one.
    void reset()
    {
        m_fake = std::make_unique<FakeLibUsb>();
        fake = m_fake.get();
    }

    // The tests that compare recorded timeouts with the UsbTiming constants use the default scale
    // of 1.0.
    std::unique_ptr<DirectUsbAccess> makeAccess(double scale = 1.0)
    {
        return std::make_unique<DirectUsbAccess>(DirectUsbAccess::instrumentProductId, UsbTiming{scale},
                                                 scriptedFunctions);
    }

    std::unique_ptr<FakeLibUsb> m_fake;
};
} // namespace

TEST(DirectUsbAccessSelection, FindsTheInstrumentPipes)
{
    using Layout = std::vector<std::vector<AltSetting>>;
    struct Case
    {
        const char* what;
        Layout layout;
        // Expected number of the chosen interface, or -1 when none matches. An endpoint of 0 means
        // that none was found.
        int interfaceNumber;
        int in;
        int out;
        int inPacketSize;
    };
    // A match needs class 1, subclass 3 and protocol 0 in alternate setting 0. Within it the first
    // bulk endpoint of each direction wins, whatever their order. The last case shows that a
    // matching interface is still reported when a direction is missing.
    const Case cases[] = {
        {"the instrument's layout", instrumentLayout(), 1, 0x81, 0x01, 64},
        {"wrong class", {{{0, 0, 0xFF, 3, 0, {{0x01, bulk, 64}, {0x81, bulk, 64}}}}}, -1, 0, 0, 0},
        {"wrong protocol", {{{0, 0, 1, 3, 1, {{0x01, bulk, 64}, {0x81, bulk, 64}}}}}, -1, 0, 0, 0},
        {"only in alternate setting 1",
         {{{0, 0, 1, 1, 0, {}}, {0, 1, 1, 3, 0, {{0x01, bulk, 64}, {0x81, bulk, 64}}}}},
         -1,
         0,
         0,
         0},
        {"IN before OUT", {{{2, 0, 1, 3, 0, {{0x82, bulk, 512}, {0x02, bulk, 512}}}}}, 2, 0x82, 0x02, 512},
        {"two bulk INs: the first",
         {{{0, 0, 1, 3, 0, {{0x81, bulk, 64}, {0x83, bulk, 512}, {0x01, bulk, 64}}}}},
         0,
         0x81,
         0x01,
         64},
        {"interrupt endpoints are skipped",
         {{{0, 0, 1, 3, 0, {{0x84, interrupt, 8}, {0x01, bulk, 64}, {0x85, bulk, 64}}}}},
         0,
         0x85,
         0x01,
         64},
        {"no OUT", {{{0, 0, 1, 3, 0, {{0x81, bulk, 64}}}}}, 0, 0x81, 0, 64},
    };
    for (const auto& c : cases)
    {
        SyntheticConfig config(c.layout);
        const auto pipes = DirectUsbAccess::selectPipes(*config.get());
        EXPECT_EQ(pipes.interfaceNumber, c.interfaceNumber) << c.what;
        EXPECT_EQ(pipes.inEndpoint, c.in) << c.what;
        EXPECT_EQ(pipes.outEndpoint, c.out) << c.what;
        EXPECT_EQ(pipes.inMaxPacketSize, c.inPacketSize) << c.what;
        EXPECT_EQ(pipes.isComplete(), c.in != 0 && c.out != 0) << c.what;
    }
}

TEST(DirectUsbAccessSelection, MapsTransferResults)
{
    // Only timeout, lost device and stall have results of their own. The other errors tried,
    // including an interrupted call, become failed.
    const std::pair<int, UsbPipeResult> cases[] = {
        {LIBUSB_SUCCESS, UsbPipeResult::ok},
        {LIBUSB_ERROR_TIMEOUT, UsbPipeResult::timeout},
        {LIBUSB_ERROR_NO_DEVICE, UsbPipeResult::noDevice},
        {LIBUSB_ERROR_PIPE, UsbPipeResult::stalled},
        {LIBUSB_ERROR_OVERFLOW, UsbPipeResult::failed},
        {LIBUSB_ERROR_IO, UsbPipeResult::failed},
        {LIBUSB_ERROR_INTERRUPTED, UsbPipeResult::failed},
    };
    for (const auto& [libusb, result] : cases)
        EXPECT_EQ(DirectUsbAccess::toPipeResult(libusb), result) << libusb;
}

TEST_F(DirectUsbAccessTest, MapsOpenFailuresToCodes)
{
    struct Case
    {
        const char* what;
        // Changes the fresh fake before the access is created. Whatever it leaves alone keeps its
        // successful default.
        std::function<void(FakeLibUsb&)> script;
        int code;
    };
    const Case cases[] = {
        {"opens", [](FakeLibUsb&) {}, UsbAccess::opened},
        {"libusb_init fails", [](FakeLibUsb& f) { f.initResult = LIBUSB_ERROR_OTHER; },
         UsbAccess::contextFailed},
        {"no device list", [](FakeLibUsb& f) { f.listResult = LIBUSB_ERROR_NO_MEM; },
         UsbAccess::deviceNotFound},
        {"no devices", [](FakeLibUsb& f) { f.listResult = 0; }, UsbAccess::deviceNotFound},
        {"another vendor", [](FakeLibUsb& f) { f.descriptor.idVendor = 0x1234; }, UsbAccess::deviceNotFound},
        {"another product", [](FakeLibUsb& f) { f.descriptor.idProduct = 0x0002; },
         UsbAccess::deviceNotFound},
        {"unreadable descriptor", [](FakeLibUsb& f) { f.descriptorResult = LIBUSB_ERROR_IO; },
         UsbAccess::deviceNotFound},
        {"no configuration", [](FakeLibUsb& f) { f.configResult = LIBUSB_ERROR_NOT_FOUND; },
         UsbAccess::deviceNotOpened},
        {"no MIDI interface",
         [](FakeLibUsb& f)
         { f.config = std::make_unique<SyntheticConfig>(std::vector<std::vector<AltSetting>>{}); },
         UsbAccess::notAnInstrument},
        {"no permission", [](FakeLibUsb& f) { f.openResult = LIBUSB_ERROR_ACCESS; }, UsbAccess::accessDenied},
        {"claimed elsewhere", [](FakeLibUsb& f) { f.claimResult = LIBUSB_ERROR_BUSY; },
         UsbAccess::deviceBusy},
        {"claim refused", [](FakeLibUsb& f) { f.claimResult = LIBUSB_ERROR_ACCESS; },
         UsbAccess::accessDenied},
        {"gone while opening", [](FakeLibUsb& f) { f.openResult = LIBUSB_ERROR_NO_DEVICE; },
         UsbAccess::deviceNotFound},
        {"other open error", [](FakeLibUsb& f) { f.openResult = LIBUSB_ERROR_IO; },
         UsbAccess::deviceNotOpened},
        {"the second of two instruments opens",
         [](FakeLibUsb& f)
         {
             f.listResult = 2;
             // Only the first open is refused. The second device falls back to openResult, which
             // is success.
             f.firstOpenResults = {LIBUSB_ERROR_ACCESS};
         },
         UsbAccess::opened},
        {"neither of two instruments opens: the first one's cause",
         [](FakeLibUsb& f)
         {
             f.listResult = 2;
             // Both causes differ on purpose: busy must be reported, although access denied was
             // the last error seen.
             f.firstOpenResults = {LIBUSB_ERROR_BUSY, LIBUSB_ERROR_ACCESS};
         },
         UsbAccess::deviceBusy},
    };
    for (const auto& c : cases)
    {
        // A new fake per case brings the counters back to zero. The previous access ended with its
        // loop pass, so it no longer uses the old one.
        reset();
        c.script(*m_fake);
        auto access = makeAccess();
        EXPECT_EQ(access->open(), c.code) << c.what;
        EXPECT_EQ(access->isOpened(), c.code == 0) << c.what;
        // Only a successful open is followed by close. After a failure the access is still alive
        // when the counts below are compared, so open itself has to give back the handle and
        // context it took.
        if (c.code == 0)
        {
            EXPECT_EQ(access->open(), UsbAccess::alreadyOpen);
            // Checked after the second open call, so it also shows that alreadyOpen was returned
            // without repeating the setup. With two instruments, the refused one gets no request
            // because it has no handle.
            EXPECT_EQ(m_fake->detachRequests, std::vector<int>{1}) << c.what;
            EXPECT_TRUE(access->isValid());
            access->close();
            EXPECT_FALSE(access->isValid());
            EXPECT_EQ(m_fake->releases, 1) << c.what;
        }
        // Everything is released: the handle, and the context with its last holder.
        EXPECT_EQ(m_fake->opens, m_fake->closes) << c.what;
        EXPECT_EQ(m_fake->inits, m_fake->exits) << c.what;
    }
}

TEST_F(DirectUsbAccessTest, KeepsBytesOfTimedOutAndLongReads)
{
    // Packets of 512 bytes against a 64 byte buffer make the transport hold back what the caller
    // has no room for.
    m_fake->config = std::make_unique<SyntheticConfig>(instrumentLayout(512));
    auto access = makeAccess();
    ASSERT_EQ(access->open(), 0);
    // A timed out transfer that still brought 20 bytes. The caller must get both the timeout
    // result and the bytes.
    m_fake->pushIn({LIBUSB_ERROR_TIMEOUT, ramp(20)});
    m_fake->pushIn({LIBUSB_SUCCESS, ramp(100)});

    juce::uint8 buffer[64];
    int received = 0;
    EXPECT_EQ(access->receiveRawData(buffer, 64, received), UsbPipeResult::timeout);
    EXPECT_EQ(Bytes(buffer, buffer + received), ramp(20));
    EXPECT_EQ(access->receiveRawData(buffer, 64, received), UsbPipeResult::ok);
    EXPECT_EQ(Bytes(buffer, buffer + received), ramp(64));
    // No third transfer is scripted. The 100 bytes were split into 64 for the previous call and 36
    // for this one, which must come from what was kept.
    EXPECT_EQ(access->receiveRawData(buffer, 64, received), UsbPipeResult::ok);
    const Bytes hundred = ramp(100);
    EXPECT_EQ(Bytes(buffer, buffer + received), Bytes(hundred.begin() + 64, hundred.end()));

    // Two transfers: each asked a whole packet of 512 bytes, in a slice of 200 ms.
    ASSERT_EQ(m_fake->transfers.size(), 2u);
    for (const auto& [endpoint, length, timeout] : m_fake->transfers)
    {
        EXPECT_EQ(endpoint, 0x81);
        EXPECT_EQ(length, 512);
        EXPECT_EQ(timeout, static_cast<unsigned int>(UsbTiming::readSliceMs));
    }
}

TEST_F(DirectUsbAccessTest, AStallClearsTheHaltOnce)
{
    auto access = makeAccess();
    ASSERT_EQ(access->open(), 0);
    juce::uint8 buffer[64];
    int received = 0;
    // A stall is reported to the caller even when the halt is cleared, and the transport stays
    // valid for the next call.
    m_fake->pushIn({LIBUSB_ERROR_PIPE, {}});
    EXPECT_EQ(access->receiveRawData(buffer, 64, received), UsbPipeResult::stalled);
    EXPECT_EQ(m_fake->clearedHalts, std::vector<unsigned char>{0x81});
    EXPECT_TRUE(access->isValid());

    // The write direction clears its own endpoint, 0x01, and not the one that stalled before.
    m_fake->out.push_back({LIBUSB_ERROR_PIPE, {}, 0});
    EXPECT_EQ(access->sendRawData(buffer, 8), UsbPipeResult::stalled);
    EXPECT_EQ(m_fake->clearedHalts, (std::vector<unsigned char>{0x81, 0x01}));

    // A halt that cannot be cleared leaves the transport invalid.
    m_fake->clearHaltResult = LIBUSB_ERROR_IO;
    m_fake->pushIn({LIBUSB_ERROR_PIPE, {}});
    EXPECT_EQ(access->receiveRawData(buffer, 64, received), UsbPipeResult::stalled);
    EXPECT_FALSE(access->isValid());
    // Invalid and closed are separate states: the handle remains open until close is called.
    EXPECT_TRUE(access->isOpened());

    // Other errors clear nothing.
    m_fake->pushIn({LIBUSB_ERROR_OVERFLOW, {}});
    EXPECT_EQ(access->receiveRawData(buffer, 64, received), UsbPipeResult::failed);
    // Three entries: 0x81, 0x01 and the failed attempt on 0x81. The overflow added none.
    EXPECT_EQ(m_fake->clearedHalts.size(), 3u);
}

TEST_F(DirectUsbAccessTest, NoDeviceMarksTheTransportGone)
{
    auto access = makeAccess();
    ASSERT_EQ(access->open(), 0);
    juce::uint8 buffer[64] = {};
    int received = 0;
    m_fake->pushIn({LIBUSB_ERROR_NO_DEVICE, {}});
    EXPECT_EQ(access->receiveRawData(buffer, 64, received), UsbPipeResult::noDevice);
    EXPECT_FALSE(access->isValid());
    // Once the device is known to be gone, both directions must answer noDevice without calling
    // libusb. The unchanged count proves it, since the fake logs every transfer.
    const size_t transfers = m_fake->transferCount();
    EXPECT_EQ(access->sendRawData(buffer, 8), UsbPipeResult::noDevice);
    EXPECT_EQ(access->receiveRawData(buffer, 64, received), UsbPipeResult::noDevice);
    EXPECT_EQ(m_fake->transferCount(), transfers);

    access->close();
    // Reopening has to clear the gone mark, or the transport would stay invalid for good.
    EXPECT_EQ(access->open(), 0);
    EXPECT_TRUE(access->isValid());
}

TEST_F(DirectUsbAccessTest, ADeviceThatLeavesMarksItsTransportGoneAtOnce)
{
    // The scripted device sits at bus 2, address 9.
    auto access = makeAccess();
    ASSERT_EQ(access->open(), 0);
    // Same bus with another address, then same address with another bus. Both parts have to match
    // before the transport is marked.
    DirectUsbAccess::markDeviceGone(2, 8);
    DirectUsbAccess::markDeviceGone(1, 9);
    EXPECT_TRUE(access->isValid()) << "another device left";
    DirectUsbAccess::markDeviceGone(2, 9);
    EXPECT_FALSE(access->isValid());
    juce::uint8 buffer[8] = {};
    // The write queue is empty, so a transfer would have succeeded. Getting noDevice shows that
    // the mark alone stops the call.
    EXPECT_EQ(access->sendRawData(buffer, 8), UsbPipeResult::noDevice);

    access->close();
    // The mark arrives while nothing is open and must not carry over to the next open.
    DirectUsbAccess::markDeviceGone(2, 9);
    EXPECT_EQ(access->open(), 0);
    EXPECT_TRUE(access->isValid()) << "a closed transport is not marked";
}

TEST_F(DirectUsbAccessTest, AShortWriteFails)
{
    auto access = makeAccess();
    ASSERT_EQ(access->open(), 0);
    const Bytes data = ramp(100);
    // libusb reports success but took only 99 of 100 bytes, which must count as a failure.
    m_fake->out.push_back({LIBUSB_SUCCESS, {}, 99});
    EXPECT_EQ(access->sendRawData(data.data(), 100), UsbPipeResult::failed);
    // With an error code the code decides the result, not the short count of 40.
    m_fake->out.push_back({LIBUSB_ERROR_TIMEOUT, {}, 40});
    EXPECT_EQ(access->sendRawData(data.data(), 100), UsbPipeResult::timeout);
    EXPECT_EQ(access->sendRawData(data.data(), 100), UsbPipeResult::ok);
    // Every logged transfer has the full length of 100, so the transport did not send the missing
    // 1 or 60 bytes in a follow-up transfer.
    for (const auto& [endpoint, length, timeout] : m_fake->transfers)
    {
        EXPECT_EQ(endpoint, 0x01);
        EXPECT_EQ(length, 100);
        EXPECT_EQ(timeout, static_cast<unsigned int>(UsbTiming::writeTimeOutMs));
    }
}

// Follows a request and its reply through the command functions, with bulk transfers underneath,
// instead of calling the raw send and receive functions.
TEST_F(DirectUsbAccessTest, CarriesAnExchangeThroughTheBase)
{
    auto access = makeAccess(0.02);
    ASSERT_EQ(access->open(), 0);
    access->setTimeOutMilliseconds(UsbTiming::jobTimeOutMs);
    // The awaited reply is announced before the request is sent, and it becomes readable only
    // after that, as with a real exchange.
    access->startReceiveSpecificCommand(SysExCommand::DeviceInquiryReply, 0, nullptr);
    SysExCommand request(SysExCommand::DeviceInquiryRequest);
    ASSERT_TRUE(access->sendCommand(request, 0, nullptr));
    // The whole reply arrives in one transfer of 20 bytes. A read that is already waiting is woken
    // by it.
    m_fake->pushIn({LIBUSB_SUCCESS, fromHex("14 F0 7E 00 14 06 02 7D 14 7F 00 01 14 00 00 00 17 00 00 F7")});
    auto reply = access->waitCommand();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->getCommandId(), SysExCommand::DeviceInquiryReply);
    EXPECT_EQ(reply->getParameter(SysExCommand::Value6), 1);
    access->close();
}

TEST(DirectUsbAccessSystem, OpensNothingWithoutAnInstrument)
{
    // No function table is passed, so the outcome depends on the machine that runs the test.
    DirectUsbAccess access(DirectUsbAccess::instrumentProductId);
    const int code = access.open();
    // These codes mean that a matching device was found, so the test has nothing to check. A
    // context failure is accepted below, for systems where libusb cannot start.
    if (code == UsbAccess::opened || code == UsbAccess::deviceNotOpened)
        GTEST_SKIP() << "a device with the instrument's ids is attached";
    EXPECT_TRUE(code == UsbAccess::contextFailed || code == UsbAccess::deviceNotFound) << code;
    EXPECT_FALSE(access.isOpened());
    EXPECT_FALSE(access.isValid());
}

TEST(DirectUsbAccessSystem, TheUdevRuleNamesTheInstrumentsIds)
{
    const juce::File rule =
        juce::File(VXGBX_SOURCE_DIR).getChildFile("platform/linux/udev/70-vexagrainbox.rules");
    ASSERT_TRUE(rule.existsAsFile());
    // Pads to four lower-case digits, the form in which sysfs shows the ids: 0x2 becomes 0002.
    // udev compares the text, so 2 would not match.
    const auto hex4 = [](int id) { return juce::String::toHexString(id).paddedLeft('0', 4); };
    juce::StringArray rules;
    for (const auto& line : juce::StringArray::fromLines(rule.loadFileAsString()))
        if (line.trim().isNotEmpty() && !line.trim().startsWith("#"))
            rules.add(line);
    // Blank lines and comments are left out above, so exactly one active rule may remain, and the
    // checks below all apply to it.
    ASSERT_EQ(rules.size(), 1);
    EXPECT_TRUE(rules[0].contains("ATTR{idVendor}==\"" + hex4(DirectUsbAccess::vendorId) + "\""));
    EXPECT_TRUE(rules[0].contains("ATTR{idProduct}==\"" + hex4(DirectUsbAccess::instrumentProductId) + "\""));
    // With this tag systemd-logind gives the user at the active seat access to the device, without
    // a special group or root.
    EXPECT_TRUE(rules[0].contains("TAG+=\"uaccess\""));
    EXPECT_TRUE(rules[0].startsWith("SUBSYSTEM==\"usb\""));
}
