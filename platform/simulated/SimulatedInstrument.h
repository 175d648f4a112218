#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include <juce_core/juce_core.h>

#include "common/UsbSession/UsbPipeResult.h"
#include "platform/simulated/InstrumentImageFactory.h"
#include "platform/simulated/SimulatedFaultRule.h"
#include "platform/simulated/SimulatedFaultSwitches.h"
#include "platform/simulated/SimulatedInQueue.h"
#include "platform/simulated/SimulatedMemory.h"
#include "platform/simulated/SimulatedProtocol.h"
#include "platform/simulated/SimulatedWireLog.h"

/** An instrument of our own at the other end of the USB pipes: it answers
    every exchange of the transfer jobs as the real one must, so that the
    transport's packetiser, receive thread and raw mode run for real.

    Its memory (SimulatedMemory) is eight banks (bank parameters, effect, 36
    samples with header, PCM and parameters, 16 patterns) and the global
    settings, all as device byte images. Host writes go to its side of the
    protocol (SimulatedProtocol): de-packetised on cable 1, or taken as raw
    data while bytes are owed after an accepted header or pattern information,
    and answered through its reply builder (SimulatedReplyBuilder). Replies go
    into an IN queue (SimulatedInQueue) of USB packets of at most 64 bytes,
    which host reads join up to the size asked, stopping after a short packet,
    as hardware does. Its fault switches (SimulatedFaultSwitches) make it
    misbehave on purpose. Everything is logged in a wire log with the protocol
    violations the instrument notices. This class holds the pipes, the bus
    rate and the plug, and the lock that guards all of its parts.

    The instrument outlives the transports over it: closing and opening keep
    its memory. Thread-safe. */
class SimulatedInstrument
{
public:
    static constexpr int vendorId = 0x1209;
    static constexpr int productId = 0x0001;
    static constexpr int numBanks = SimulatedMemory::numBanks;
    static constexpr int numSamples = SimulatedMemory::numSamples;
    static constexpr int numPatterns = SimulatedMemory::numPatterns;
    static constexpr int bankBlockSize = SimulatedMemory::bankBlockSize;
    static constexpr int usbPacketSize = SimulatedInQueue::usbPacketSize;
    static constexpr int memberCode = SimulatedReplyBuilder::memberCode;
    /** The sample memory of a bank; a larger sample is refused. */
    static constexpr int sampleMemorySize = SimulatedMemory::sampleMemorySize;
    /** USB full-speed bulk: 19 packets of 64 bytes per 1 ms frame. */
    static constexpr double fullSpeedBulkBytesPerSecond = 1216000.0;

    using SampleSlot = SimulatedMemory::SampleSlot;
    using Bank = SimulatedMemory::Bank;

    /** Default banks from the data model's images, with a few tones in bank A. */
    SimulatedInstrument();
    /** Default banks from these images; with tones, a few generated tones in bank A. */
    SimulatedInstrument(const InstrumentImageFactory& images, bool withTones);
    ~SimulatedInstrument();

    /** The one instrument of this process, for transports that come and go. */
    static std::shared_ptr<SimulatedInstrument> getShared();

    /** Delay of every reply; 0 by default. */
    void setReplyLatencyMs(int ms);
    /** A bus rate shared by both directions in bytes per second; 0 (the default) is off. */
    void setThrottle(double bytesPerSecond);
    /** Unplugged: opening finds no device and the pipes fail with no device; what
        was owed or queued is lost. Plugged in again, the instrument has no dump
        session and owes no raw bytes. */
    void setUnplugged(bool unplugged);
    bool isUnplugged() const { return m_unplugged.load(); }
    /** Called, on the thread that plugged or unplugged, each time the instrument is
        plugged in (true) or pulled out (false): the simulated hot-plug notice. */
    void setPlugChangeCallback(std::function<void(bool pluggedIn)> callback);
    /** The channel of the identity reply and of every reply; 0 by default. */
    void setChannel(int channel);

    Bank getBank(int bank) const;
    void setBank(int bank, const Bank& content);
    juce::MemoryBlock getGlobal() const;
    int getCurrentBank() const;
    /** The bank of the dump session, -1 outside one. */
    int getDumpSessionBank() const;
    /** The 2420-byte bank block of a bank, as the bank dumps carry it. */
    juce::MemoryBlock getBankBlock(int bank) const;

    SimulatedWireLog& getWireLog() { return m_log; }

    /** One host write to the bulk-out pipe; it fails with a time-out when the
        instrument does not take it within timeOutMs (0: no limit), and with no
        device when shouldStop turns true while it waits. */
    UsbPipeResult hostWrite(const void* data, int size, int timeOutMs = 0,
                            const std::function<bool()>& shouldStop = {});
    /** One host read of at most size bytes from the bulk-in pipe, waiting at most
        waitMs for a packet; returns at once when shouldStop turns true. */
    UsbPipeResult hostRead(void* data, int size, int& received, int waitMs,
                           const std::function<bool()>& shouldStop);
    /** Host reads that found no device, since the instrument was made. */
    int getNoDeviceReads() const { return m_noDeviceReads.load(); }
    /** Wakes reads so that they look at shouldStop again. */
    void wakeReaders();

    /** Fault injection: these bytes go to the host as IN packets, as they are. */
    void injectInBytes(const void* data, int size);

    /** One rule of fault injection; see SimulatedFaultRule. */
    using FaultRule = SimulatedFaultRule;

    void injectFault(const FaultRule& rule);
    void clearFaults();

    /** For the transport: the code of an injected open failure, or -1. */
    int takeOpenFault();

private:
    using Clock = SimulatedInQueue::Clock;

    void unplugNow();
    void forgetSessionState();
    Clock::time_point claimBus(int bytes);

    mutable std::mutex m_mutex;
    std::condition_variable m_inChanged;
    SimulatedInQueue m_in;
    std::atomic<bool> m_unplugged{false};
    std::atomic<int> m_noDeviceReads{0};
    double m_throttle = 0.0;
    Clock::time_point m_busFreeAt;

    SimulatedMemory m_memory;

    /** Bytes of host writes still taken before an injected unplug; -1 when none is due. */
    int m_outUnplugIn = -1;
    /** Bytes of host writes still taken before an injected halt; -1 when none is due. */
    int m_outHaltIn = -1;
    std::function<void(bool)> m_plugChanged;

    SimulatedWireLog m_log;
    SimulatedFaultSwitches m_faults{m_log};
    SimulatedProtocol m_protocol{m_memory, m_faults, m_log, m_in};
};
