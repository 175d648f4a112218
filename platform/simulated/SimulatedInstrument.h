#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include <juce_core/juce_core.h>

#include "common/UsbSession/UsbMidiInterpreter.h"
#include "common/UsbSession/UsbPipeResult.h"
#include "platform/simulated/InstrumentImageFactory.h"
#include "platform/simulated/SimulatedWireLog.h"

class SysExCommand;

/** An instrument of our own at the other end of the USB pipes: it answers
    every exchange of the transfer jobs as the real one must, so that the
    transport's packetiser, receive thread and raw mode run for real.

    Its memory is eight banks (bank parameters, effect, 36 samples with header,
    PCM and parameters, 16 patterns) and the global settings, all as device
    byte images. Host writes are de-packetised on cable 1, or taken as raw
    data while bytes are owed after an accepted header or pattern information;
    replies go into an IN queue of USB packets of at most 64 bytes, which host
    reads join up to the size asked, stopping after a short packet, as
    hardware does. Everything is logged in a wire log with the protocol
    violations the instrument notices.

    The instrument outlives the transports over it: closing and opening keep
    its memory. Thread-safe. */
class SimulatedInstrument : private UsbMidiInterpreterCallback
{
public:
    static constexpr int vendorId = 0x1209;
    static constexpr int productId = 0x0001;
    static constexpr int numBanks = 8;
    static constexpr int numSamples = 36;
    static constexpr int numPatterns = 16;
    static constexpr int bankBlockSize = 2420;
    static constexpr int usbPacketSize = 64;
    static constexpr int memberCode = 0x0001;
    /** The sample memory of a bank; a larger sample is refused. */
    static constexpr int sampleMemorySize = 0xEA0000;
    /** USB full-speed bulk: 19 packets of 64 bytes per 1 ms frame. */
    static constexpr double fullSpeedBulkBytesPerSecond = 1216000.0;

    struct SampleSlot
    {
        juce::MemoryBlock parameters;
        juce::MemoryBlock header;
        juce::MemoryBlock pcm;
    };

    struct Bank
    {
        juce::MemoryBlock parameters;
        juce::MemoryBlock effect;
        std::array<SampleSlot, numSamples> samples;
        std::array<juce::MemoryBlock, numPatterns> patterns;
    };

    /** Default banks from the data model's images, with a few tones in bank A. */
    SimulatedInstrument();
    /** Default banks from these images; with tones, a few generated tones in bank A. */
    SimulatedInstrument(const InstrumentImageFactory& images, bool withTones);
    ~SimulatedInstrument() override;

    /** The one instrument of this process, for transports that come and go. */
    static std::shared_ptr<SimulatedInstrument> getShared();

    /** Delay of every reply; 0 by default. */
    void setReplyLatencyMs(int ms);
    /** A bus rate shared by both directions in bytes per second; 0 (the default) is off. */
    void setThrottle(double bytesPerSecond);
    /** Unplugged: opening finds no device and the pipes fail with no device. */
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

    /** One host write to the bulk-out pipe. */
    UsbPipeResult hostWrite(const void* data, int size);
    /** One host read of at most size bytes from the bulk-in pipe, waiting at most
        waitMs for a packet; returns at once when shouldStop turns true. */
    UsbPipeResult hostRead(void* data, int size, int& received, int waitMs,
                           const std::function<bool()>& shouldStop);
    /** Wakes reads so that they look at shouldStop again. */
    void wakeReaders();

    /** Fault injection: these bytes go to the host as IN packets, as they are. */
    void injectInBytes(const void* data, int size);

    /** What the instrument does in place of its normal answer to one host message. */
    struct Fault
    {
        enum Kind
        {
            silence,      ///< no answer, and nothing stored or selected
            replyInstead, ///< the bare message replyId (a not-ready reply, say), nothing stored
            cutAnswer,    ///< the normal answer, but only its first keepBytes bytes on the pipe
            unplug        ///< unplugged as the message arrives
        };
        Kind kind = silence;
        int replyId = -1;
        int keepBytes = 0;
    };

    /** Fault injection: the next host message of that id meets the fault instead of
        its normal answer. Faults are used once each, in the order given. */
    void injectFault(int hostCommandId, const Fault& fault);

private:
    using Clock = std::chrono::steady_clock;

    struct InPacket
    {
        std::vector<juce::uint8> bytes;
        Clock::time_point readyAt;
    };

    enum class RawTarget
    {
        none,
        sample,
        pattern
    };

    void midiMessageParsed(const juce::MidiMessage& message, int cable) override;
    int getSysExBlockSize() override { return 0; }
    void partialSysExParsed(const juce::uint8* data, int size, bool complete, int cable) override;

    void buildDefaultMemory(const InstrumentImageFactory& images, bool withTones);
    void takeRawBytes(const juce::uint8* data, int size);
    void takePackets(const juce::uint8* data, int size);
    void handleMessage(const juce::uint8* data, int size);
    void answer(const SysExCommand& message, const juce::uint8* data, int size);
    void storeBankBlock(int bank, const juce::MemoryBlock& block);
    Bank& itemBank();
    juce::MemoryBlock bankBlockOf(const Bank& bank) const;

    void reply(int commandId, const juce::MemoryBlock& payload = {}, int echoedByte = -1, int bank = -1,
               int value7 = -1);
    void queueIn(const juce::uint8* data, int size);
    void queueRawToHost(const juce::MemoryBlock& data, int size);
    Clock::time_point claimBus(int bytes);

    mutable std::mutex m_mutex;
    std::condition_variable m_inChanged;
    std::deque<InPacket> m_in;
    std::atomic<bool> m_unplugged{false};
    int m_latencyMs = 0;
    double m_throttle = 0.0;
    Clock::time_point m_busFreeAt;

    std::array<Bank, numBanks> m_banks;
    juce::MemoryBlock m_global;
    int m_currentBank = 0;
    int m_sessionBank = -1;
    int m_channel = 0;
    int m_selectedSample = -1;
    int m_selectedPattern = -1;

    int m_rawOwed = 0;
    RawTarget m_rawTarget = RawTarget::none;
    int m_rawBank = 0;
    int m_rawIndex = 0;
    juce::MemoryBlock m_rawIn;
    int m_rawInSize = 0;

    std::deque<std::pair<int, Fault>> m_faults;
    std::function<void(bool)> m_plugChanged;
    bool m_unpluggedByFault = false;
    /** While an answer is cut: the bytes it may still put on the pipe; -1 otherwise. */
    int m_cutRemaining = -1;

    UsbMidiInterpreter m_interpreter;
    SimulatedWireLog m_log;
};
