/*
 * Plays the device end of a USB connection: host writes feed the protocol, whose answers wait in
 * the IN queue until host reads collect them. One mutex guards the memory, queue, protocol and
 * fault switches, while a condition variable wakes waiting reads and stalled writes when something
 * changes. Transfers do their work under the lock, then release it before they sleep off the bus
 * time or report an unplugging. The other methods are short locked calls that set up or inspect
 * the same state.
 */
#include "platform/simulated/SimulatedInstrument.h"

#include <thread>

#include <juce_events/juce_events.h>

#include "common/UsbSession/SysExCommand.h"
#include "platform/simulated/ModelInstrumentImageFactory.h"

SimulatedInstrument::SimulatedInstrument() : SimulatedInstrument(ModelInstrumentImageFactory(), true) {}

SimulatedInstrument::SimulatedInstrument(const InstrumentImageFactory& images, bool withTones)
    : m_busFreeAt(Clock::now()), m_memory(images, withTones)
{
}

SimulatedInstrument::~SimulatedInstrument() = default;

namespace
{
/** Holds the process's one instrument until JUCE shuts down. */
class SharedInstrumentHolder : private juce::DeletedAtShutdown
{
public:
    // Clears the singleton pointer as JUCE deletes the holder, so it is not left dangling. Whoever
    // still has the shared pointer keeps the instrument itself alive.
    ~SharedInstrumentHolder() override { clearSingletonInstance(); }

    const std::shared_ptr<SimulatedInstrument> instrument = std::make_shared<SimulatedInstrument>();

    JUCE_DECLARE_SINGLETON(SharedInstrumentHolder, false)
};

JUCE_IMPLEMENT_SINGLETON(SharedInstrumentHolder)
} // namespace

std::shared_ptr<SimulatedInstrument> SimulatedInstrument::getShared()
{
    return SharedInstrumentHolder::getInstance()->instrument;
}

void SimulatedInstrument::setReplyLatencyMs(int ms)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_in.setLatencyMs(juce::jmax(0, ms));
}

void SimulatedInstrument::setThrottle(double bytesPerSecond)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_throttle = juce::jmax(0.0, bytesPerSecond);
}

void SimulatedInstrument::setUnplugged(bool unplugged)
{
    // The callback is copied under the lock and called after it is released, because the mutex is
    // not recursive and a callback that asks the instrument anything would deadlock. It stays
    // empty when the plug state did not change, so repeating a state notifies nobody.
    std::function<void(bool)> callback;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_unplugged.exchange(unplugged) != unplugged)
        {
            callback = m_plugChanged;
            forgetSessionState();
        }
    }
    m_inChanged.notify_all();
    if (callback)
        callback(!unplugged);
}

// The caller holds the lock. Armed unplug and halt countdowns go with the session, but the memory
// and the injected rules stay.
void SimulatedInstrument::forgetSessionState()
{
    m_in.clear();
    m_protocol.forgetSession();
    m_outUnplugIn = -1;
    m_outHaltIn = -1;
}

// For code that already holds the lock, where setUnplugged() would deadlock. The caller must
// itself copy the callback, and call it and wake the waiters once the lock is released.
void SimulatedInstrument::unplugNow()
{
    m_unplugged.store(true);
    forgetSessionState();
}

void SimulatedInstrument::setPlugChangeCallback(std::function<void(bool pluggedIn)> callback)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_plugChanged = std::move(callback);
}

void SimulatedInstrument::setChannel(int channel)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // A channel outside 0 to 15 is ignored and the old one stays, unlike bank numbers, which are
    // clamped to the nearest bank.
    if (channel >= 0 && channel <= 15)
        m_protocol.getReplies().setChannel(channel);
}

SimulatedInstrument::Bank SimulatedInstrument::getBank(int bank) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_memory.getBank(juce::jlimit(0, numBanks - 1, bank));
}

void SimulatedInstrument::setBank(int bank, const Bank& content)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Copied, then moved in: copy-assigning an empty block would hand memcpy a null pointer.
    m_memory.getBank(juce::jlimit(0, numBanks - 1, bank)) = Bank(content);
}

juce::MemoryBlock SimulatedInstrument::getGlobal() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_memory.getGlobal();
}

int SimulatedInstrument::getCurrentBank() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_memory.getCurrentBank();
}

int SimulatedInstrument::getDumpSessionBank() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_memory.getSessionBank();
}

juce::MemoryBlock SimulatedInstrument::getBankBlock(int bank) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return SimulatedMemory::bankBlockOf(m_memory.getBank(juce::jlimit(0, numBanks - 1, bank)));
}

// Reserves bus time for a transfer and returns when it ends; the caller holds the lock now and
// sleeps later without it. At 1000 bytes per second, 500 bytes on an idle bus end after 500 ms,
// and another 500 claimed at once end after 1000 ms. Idle time earns no credit, since a claim
// never starts before now.
SimulatedInstrument::Clock::time_point SimulatedInstrument::claimBus(int bytes)
{
    const auto now = Clock::now();
    if (m_throttle <= 0.0)
        return now;
    const auto start = juce::jmax(now, m_busFreeAt);
    m_busFreeAt = start + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(static_cast<double>(bytes) / m_throttle));
    return m_busFreeAt;
}

UsbPipeResult SimulatedInstrument::hostWrite(const void* data, int size, int timeOutMs,
                                             const std::function<bool()>& shouldStop)
{
    Clock::time_point done;
    std::function<void(bool)> unpluggedCallback;
    UsbPipeResult result = UsbPipeResult::ok;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_unplugged.load())
            return UsbPipeResult::noDevice;
        const auto* bytes = static_cast<const juce::uint8*>(data);

        // Faults on the writing of a message, or of a raw block, fire at its first write.
        int stallMs = 0;
        // Later writes of the same message skip this, so a rule counts a message once however many
        // writes carry it. If several rules fire, the longest stall wins, but the last halt or
        // unplug value replaces earlier ones.
        if (m_protocol.isAtStartOfWrite())
        {
            const int id = m_protocol.idOfWrite(bytes, size);
            for (const auto& rule :
                 m_faults.fire(FaultRule::Direction::toDevice, id,
                               {FaultRule::outStall, FaultRule::unplugAtByte, FaultRule::outHalt},
                               "the write of " + SysExCommand::getCommandName(id)))
            {
                if (rule.kind == FaultRule::outStall)
                    stallMs = juce::jmax(stallMs, rule.value);
                else if (rule.kind == FaultRule::outHalt)
                    m_outHaltIn = juce::jmax(0, rule.value);
                else
                    m_outUnplugIn = juce::jmax(0, rule.value);
            }
        }
        if (stallMs > 0)
        {
            const auto start = Clock::now();
            const auto stallEnd = start + std::chrono::milliseconds(stallMs);
            const auto limit = timeOutMs > 0 ? start + std::chrono::milliseconds(timeOutMs) : stallEnd;
            // The wait ends at the stall or the time-out, whichever is first, and frees the lock
            // meanwhile so that reads go on. A 500 ms stall with a 200 ms time-out fails with
            // nothing taken; a 100 ms stall only delays the write.
            const auto until = juce::jmin(stallEnd, limit);
            const auto stop = [&] { return m_unplugged.load() || (shouldStop && shouldStop()); };
            m_inChanged.wait_until(lock, until, stop);
            if (stop())
                return UsbPipeResult::noDevice;
            if (Clock::now() < stallEnd)
            {
                m_log.addNote("a write of " + juce::String(size) + " bytes not taken");
                return UsbPipeResult::timeout;
            }
        }

        int take = size;
        bool unplugAfter = false;
        bool halted = false;
        // The countdown runs across writes. With 100 bytes left, a 64-byte write passes and leaves
        // 36; the next takes 36, unplugs and returns no device. A write that ends exactly on the
        // last byte still returns ok, and the unplugging shows on the following call.
        if (m_outUnplugIn >= 0)
        {
            take = juce::jmin(size, m_outUnplugIn);
            m_outUnplugIn -= take;
            unplugAfter = m_outUnplugIn == 0;
        }
        // The comparison is strict, so a halt due after 64 bytes lets a 64-byte write through and
        // leaves 0; the next write then halts with nothing taken.
        if (m_outHaltIn >= 0 && m_outHaltIn < take)
        {
            take = m_outHaltIn;
            m_outHaltIn = -1;
            halted = true;
            m_log.addNote("OUT halted after " + juce::String(take) + " bytes of a write");
        }
        else if (m_outHaltIn >= 0)
        {
            m_outHaltIn -= take;
        }
        if (take > 0)
        {
            m_log.addTransfer(SimulatedWireLog::Direction::toDevice, bytes, take);
            done = claimBus(take);
            m_protocol.takeHostBytes(bytes, take);
        }
        else
        {
            done = Clock::now();
        }
        if (unplugAfter && !m_unplugged.load())
        {
            m_log.addNote("unplugged after " + juce::String(take) + " bytes of a write");
            unplugNow();
            unpluggedCallback = m_plugChanged;
        }
        if (halted)
            result = UsbPipeResult::stalled;
        else if (take < size)
            result = UsbPipeResult::noDevice;
    }
    // The bytes just taken may have queued an answer, so waiting reads must look at the queue
    // again.
    m_inChanged.notify_all();
    if (unpluggedCallback)
        unpluggedCallback(false);
    std::this_thread::sleep_until(done);
    return result;
}

UsbPipeResult SimulatedInstrument::hostRead(void* data, int size, int& received, int waitMs,
                                            const std::function<bool()>& shouldStop)
{
    received = 0;
    Clock::time_point done;
    std::function<void(bool)> unpluggedCallback;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // A negative wait counts as 0. As the queue is checked before the deadline, such a read
        // still collects a packet that is already due.
        const auto deadline = Clock::now() + std::chrono::milliseconds(juce::jmax(0, waitMs));
        for (;;)
        {
            if (m_unplugged.load())
            {
                ++m_noDeviceReads;
                return UsbPipeResult::noDevice;
            }
            if (shouldStop && shouldStop())
                return UsbPipeResult::timeout;
            const auto now = Clock::now();
            if (!m_in.isEmpty() && m_in.front().readyAt <= now)
            {
                if (!m_in.front().unplugHere)
                    break;
                m_log.addNote("unplugged while the host reads");
                unplugNow();
                unpluggedCallback = m_plugChanged;
                break;
            }
            if (now >= deadline)
                return UsbPipeResult::timeout;
            // Sleeps until the front packet is due or the deadline, whichever is earlier. A
            // wake-up proves nothing by itself, so the loop tests every condition afresh.
            m_inChanged.wait_until(lock,
                                   m_in.isEmpty() ? deadline : juce::jmin(deadline, m_in.front().readyAt));
        }

        // Both tests are needed: the copied callback is empty when none was set, even though the
        // unplugging took place.
        if (!unpluggedCallback && !m_unplugged.load())
        {
            auto* out = static_cast<juce::uint8*>(data);
            const auto now = Clock::now();
            // With packets of 64, 64, 20 and 64 bytes due, a read of 512 returns 148 and leaves
            // the last one. A read of 100 takes 64 and 36, and the 28 bytes left over stay at the
            // front for the next read.
            while (received < size && !m_in.isEmpty() && m_in.front().readyAt <= now &&
                   !m_in.front().unplugHere)
            {
                auto& packet = m_in.front().bytes;
                const int packetSize = static_cast<int>(packet.size());
                const int n = juce::jmin(size - received, packetSize);
                std::copy(packet.begin(), packet.begin() + n, out + received);
                m_log.addTransfer(SimulatedWireLog::Direction::toHost, out + received, n);
                received += n;
                if (n < packetSize)
                {
                    packet.erase(packet.begin(), packet.begin() + n);
                    break;
                }
                m_in.popFront();
                if (packetSize < usbPacketSize)
                    break;
            }
            done = claimBus(received);
        }
    }
    if (unpluggedCallback || m_unplugged.load())
    {
        ++m_noDeviceReads;
        m_inChanged.notify_all();
        if (unpluggedCallback)
            unpluggedCallback(false);
        return UsbPipeResult::noDevice;
    }
    std::this_thread::sleep_until(done);
    return UsbPipeResult::ok;
}

// A reader holds the lock from testing shouldStop until it waits. Passing through the lock here
// means the notice cannot fall between the two and be lost, provided the stop condition was set
// before this call.
void SimulatedInstrument::wakeReaders()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
    }
    m_inChanged.notify_all();
}

void SimulatedInstrument::injectFault(const FaultRule& rule)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.inject(rule);
}

void SimulatedInstrument::clearFaults()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.clear();
}

int SimulatedInstrument::takeOpenFault()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_faults.takeOpenFault();
}

void SimulatedInstrument::injectInBytes(const void* data, int size)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_in.add(static_cast<const juce::uint8*>(data), size);
    }
    m_inChanged.notify_all();
}
