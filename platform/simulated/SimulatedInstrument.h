#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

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

    /** One rule of fault injection. A rule matches a direction (a message of the
        host, or one the instrument sends), a message id (the raw-data ids for raw
        data) and the n-th occurrence of it, and fires on that occurrence and the
        next ones until its uses are spent. Rules combine; every firing is noted in
        the wire log. Durations are real milliseconds. */
    struct FaultRule
    {
        enum Kind
        {
            drop,    ///< host message: no answer, nothing stored or selected
            delay,   ///< the answer value ms later
            trickle, ///< the answer in `pieces` parts, value ms apart
            replace, ///< host message: the bare message value (a dump of zeros) as the answer, nothing stored
            strayFirst, ///< `message` (an unsolicited ParameterChange when empty) just before the answer
            corruptManufacturer, ///< a manufacturer byte that is not the instrument's
            corruptChannel,      ///< a channel byte without bits 4 and 5
            corruptMissingEnd,   ///< no F7: the message never ends
            corruptHighBit,      ///< a byte in the middle with bit 7 set
            corruptPayloadByte,  ///< bit 0 of payload byte value flipped (of identity byte 6 + value)
            truncatePayload,     ///< a dump's packed payload cut to value bytes
            rawShort,            ///< raw data value bytes short, then silence
            rawNoMarker,         ///< raw data without its marker
            strayMarker,         ///< a raw-data marker before the answer
            shortPackets,        ///< the answer in USB packets of value bytes
            outStall,            ///< host message: its write not taken for value ms
            unplugAtByte, ///< unplugged after value bytes of the message (host's: OUT; instrument's: IN)
            identity,     ///< identity reply with these channel, familyCode and manufacturer (-1 keeps)
            leaveResult,  ///< BankDumpModeResult carries value
            openCode,     ///< the next open() returns value (no matching)
            outHalt       ///< host message: OUT halts after value bytes of it; that write fails stalled
        };

        enum class Direction
        {
            toDevice,
            toHost
        };

        static constexpr int anyCommand = -1;

        Kind kind = drop;
        Direction direction = Direction::toDevice;
        int commandId = anyCommand;
        /** The first occurrence (1-based) of a matching message that fires. */
        int occurrence = 1;
        /** Firings; 0 for every later occurrence. */
        int uses = 1;
        int value = 0;
        int pieces = 2;
        int channel = -1;
        int familyCode = -1;
        int manufacturer = -1;
        juce::MemoryBlock message;

        /** A rule on the answer to (or the writing of) the host's message of that id. */
        static FaultRule onHost(Kind kind, int commandId, int value = 0);
        /** A rule on the instrument's message of that id (raw data: 12 or 13). */
        static FaultRule onInstrument(Kind kind, int commandId, int value = 0);
    };

    void injectFault(const FaultRule& rule);
    void clearFaults();

    /** For the transport: the code of an injected open failure, or -1. */
    int takeOpenFault();

private:
    using Clock = std::chrono::steady_clock;

    struct InPacket
    {
        std::vector<juce::uint8> bytes;
        Clock::time_point readyAt;
        /** The instrument is pulled out when the host reaches this entry. */
        bool unplugHere = false;
    };

    /** How the faults that fired change one answer. */
    struct Shaping
    {
        int delayMs = 0;
        int tricklePieces = 0;
        int trickleGapMs = 0;
        std::vector<juce::MemoryBlock> strays;
        bool strayMarker = false;
        bool corruptManufacturer = false;
        bool corruptChannel = false;
        bool missingEnd = false;
        bool highBit = false;
        int flipPayloadIndex = -1;
        int truncateTo = -1;
        int rawShortBy = 0;
        bool noMarker = false;
        int packetSize = 0;
        int unplugAt = -1;
        int identityChannel = -1;
        int identityFamily = -1;
        int identityManufacturer = -1;
        int leaveResult = -1;

        void add(const FaultRule& rule);
    };

    struct RuleState
    {
        FaultRule rule;
        int seen = 0;
        int fired = 0;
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
    bool prepareAnswer(int hostCommandId, const juce::String& what, int& replaceId);
    void replyReplacement(int commandId);
    void sendIdentity();
    void sendToHost(juce::MemoryBlock wire, const Shaping& shaping);
    void queueIn(const juce::uint8* data, int size);
    void queueShaped(const juce::uint8* data, int size, const Shaping& shaping);
    std::vector<FaultRule> fire(FaultRule::Direction direction, int commandId,
                                std::initializer_list<FaultRule::Kind> kinds, const juce::String& what);
    Shaping shapingFor(int instrumentCommandId, const juce::String& what);
    int messageIdOfWrite(const juce::uint8* data, int size) const;
    void unplugNow();
    void forgetSessionState();
    void queueRawToHost(int rawId, const juce::MemoryBlock& data, int size);
    Clock::time_point claimBus(int bytes);

    mutable std::mutex m_mutex;
    std::condition_variable m_inChanged;
    std::deque<InPacket> m_in;
    std::atomic<bool> m_unplugged{false};
    std::atomic<int> m_noDeviceReads{0};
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

    std::vector<RuleState> m_rules;
    /** The faults fired by the host message being answered. */
    Shaping m_answerShaping;
    /** Bytes of host writes still taken before an injected unplug; -1 when none is due. */
    int m_outUnplugIn = -1;
    /** Bytes of host writes still taken before an injected halt; -1 when none is due. */
    int m_outHaltIn = -1;
    std::function<void(bool)> m_plugChanged;

    UsbMidiInterpreter m_interpreter;
    SimulatedWireLog m_log;
};
