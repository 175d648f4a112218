#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

#include <juce_core/juce_core.h>

#include "common/UsbSession/UsbAccess.h"
#include "common/UsbSession/UsbMidiInterpreter.h"
#include "common/UsbSession/UsbPipeResult.h"

/** The USB transport over two bulk pipes: packetising, the receive thread,
    reassembly, raw data and the queue of received messages.

    SysEx messages travel as USB-MIDI event packets on cable 1, which may arrive
    split across reads: a partial packet is carried to the next read, and
    dropped at the start of each receive and when raw data begins. The raw data of
    samples and patterns goes out as plain bytes and comes in as plain bytes
    after a 64-byte marker. A backend supplies the pipes (sendRawData,
    receiveRawData) and opening and closing the device (openDevice,
    closeDevice).

    Threads: a job thread starts a receive, sends and waits; the receive thread
    ("USB Direct Access Thread") reads the bulk-in pipe from the start of a
    receive until its reply is complete; the message thread may open, close
    and send at any time. The receive thread starts with the first receive and
    lives until the transport closes: between receives it sleeps. Starting and
    stopping a receive, open and close share one lock. Stopping is
    cooperative: the receive is signalled, its read woken, and its end awaited;
    at close the thread is joined; it is never killed. Waits wake as soon as a
    message completes, the receive ends or the transport closes, and a job's
    cancel cuts them short (wakeWaits).

    Late replies: a wait that ends without its reply (a time-out or a cancel)
    may still be answered. A late dump or result is told by its id or item and
    dropped. A short reply names nothing, but the instrument answers its
    messages in turn: while a request that a short reply answers is owed its
    answer, the first short reply that comes is that answer, and it is
    dropped unless the receive awaits its id (as a dump of the awaited id
    is taken). Any awaited reply shows that everything owed has come or never
    will. */
class DirectUsbAccessBase : public UsbAccess, private juce::Thread, private UsbMidiInterpreterCallback
{
public:
    /** Bytes of one read while SysEx replies are awaited. */
    static constexpr int sysExReadSize = 64;
    /** The largest read while raw data arrives. */
    static constexpr int rawReadSize = 16384;
    /** The block that announces incoming raw data: FF FF FF and 61 zero bytes. */
    static constexpr int rawDataMarkerSize = 64;
    static const juce::uint8 rawDataMarker[rawDataMarkerSize];
    /** The cable every message goes out on. */
    static constexpr int messageCable = 1;
    /** Messages kept while another one is awaited; later ones are dropped. */
    static constexpr int maxQueuedMessages = 256;
    /** Bytes of a SysEx reply between two progress reports. */
    static constexpr int sysExProgressStep = 1024;

    explicit DirectUsbAccessBase(UsbTiming timing = {});
    ~DirectUsbAccessBase() override;

    int open() override;
    void close() override;

    void setTimeOutMilliseconds(int ms) override;
    int getTimeOutMilliseconds() const override;

    bool sendCommand(SysExCommand& command, int blockSize, UsbAccessCallback* callback) override;
    void startReceiveCommand(int maxCount) override;
    void startReceiveSpecificCommand(SysExCommand::CommandId id, int payloadSize,
                                     UsbAccessCallback* callback) override;
    void startReceiveSpecificCommand(juce::Array<SysExCommand::CommandId>& ids, UsbAccessCallback* callback,
                                     const SysExCommand* request = nullptr) override;
    void drainInput() override;
    void stopReceiveCommand() override;
    std::unique_ptr<SysExCommand> waitCommand() override;
    std::unique_ptr<SysExCommand> waitCommand(const std::function<bool()>& cancelled) override;
    void wakeWaits() override;
    RawDataWait takeRawDataWait() override { return m_rawDataWait.exchange(RawDataWait::unknown); }

    UsbTiming getTiming() const override { return m_timing; }

    /** One write of size bytes to the bulk-out pipe. */
    virtual UsbPipeResult sendRawData(const void* data, int size) = 0;
    /** One read of at most size bytes from the bulk-in pipe, ending within one read
        slice; received is set to the bytes that came, also on a time-out. */
    virtual UsbPipeResult receiveRawData(void* data, int size, int& received) = 0;

protected:
    /** Opens the device and its pipes: 0, or an OpenResult code with nothing held. */
    virtual int openDevice() = 0;
    /** Releases the device; the receive thread has already stopped. */
    virtual void closeDevice() = 0;
    /** Makes a read in progress return at once; called after the receive thread was
        asked to stop. By default reads end within their slice. */
    virtual void wakeReceive() {}
    /** Drops input that arrived before a receive was started. */
    virtual void discardPendingInput() {}

    /** True once the receive in progress has been asked to stop; reads may poll it. */
    bool isReceiveStopping() const { return m_receiveStop.load() || threadShouldExit(); }

private:
    void run() override;
    void midiMessageParsed(const juce::MidiMessage& message, int cable) override;
    int getSysExBlockSize() override;
    void partialSysExParsed(const juce::uint8* data, int size, bool complete, int cable) override;

    void beginReceive(bool specific, const juce::Array<SysExCommand::CommandId>& ids, int expectedSize,
                      int maxCount, UsbAccessCallback* callback, const SysExCommand* request = nullptr);
    /** Whether a complete message is the short reply an earlier request is
        owed; taking it as such clears the debt. */
    bool isLateShortReply(const SysExCommand& message);
    /** Whether a complete reply names the items of the awaited request. */
    bool answersRequest(const SysExCommand& reply) const;
    /** Reads until the receive that was started ends. */
    void receiveOne();
    /** Ends the receive in progress, if any; the thread stays for the next one. */
    void stopReceive();
    /** Ends the receive in progress and the thread. */
    void stopReceiveThread();
    void clearReceivedMessages();
    /** The wait of waitCommand, without what its result tells of raw data. */
    std::unique_ptr<SysExCommand> waitForMessage(const std::function<bool()>& cancelled);
    void endReceive(std::unique_ptr<SysExCommand> result);
    void queueMessage(std::unique_ptr<SysExCommand> message);
    bool handleRawBytes(const juce::uint8* data, int size);
    static std::unique_ptr<SysExCommand> makeReceivedCommand(const juce::uint8* data, int size);
    void touchActivity();
    static juce::int64 nowMs();

    const UsbTiming m_timing;
    std::unique_ptr<UsbMidiInterpreter> m_interpreter;
    std::atomic<int> m_timeOutMs{UsbTiming::defaultTimeOutMs};
    std::atomic<juce::int64> m_lastActivityMs{0};
    std::atomic<RawDataWait> m_rawDataWait{RawDataWait::unknown};
    /** The last message sent announced raw data, and no reply has come since. */
    std::atomic<bool> m_rawDataAnnounced{false};
    /** A wait for a request that a short reply answers ended without its
        answer, and no short reply or awaited reply has come since. Set under
        the state lock by the waiting thread, cleared by the receive thread. */
    std::atomic<bool> m_lateShortReplyOwed{false};
    /** The request of the receive may be answered by a short reply (awaited,
        or the refusal of a raw-data request); set and read on the job thread. */
    bool m_shortReplyMayAnswer = false;

    /** Held to start or stop the receive thread, and by open and close. */
    juce::CriticalSection m_controlLock;
    /** Held while one message goes out, so that two never interleave. */
    juce::CriticalSection m_sendLock;

    /** Guards the received messages, the specific result and the end of a receive. */
    std::mutex m_stateMutex;
    std::condition_variable m_stateChanged;
    std::deque<std::unique_ptr<SysExCommand>> m_received;
    std::unique_ptr<SysExCommand> m_specificResult;
    bool m_receiveEnded = true;

    /** Set to end the receive in progress. */
    std::atomic<bool> m_receiveStop{false};
    /** A receive was started and not yet stopped; used under the control lock only. */
    bool m_receiveActive = false;
    juce::WaitableEvent m_receiveRequested;
    juce::WaitableEvent m_receiveStarted;
    juce::WaitableEvent m_receiveFinished{true};
    juce::WaitableEvent m_runFinished{true};

    // Set while no receive is in progress; read by the receive thread only.
    bool m_specificReceive = false;
    bool m_awaitingRawData = false;
    juce::Array<SysExCommand::CommandId> m_awaitedIds;
    int m_expectedSize = 0;
    int m_maxQueueCount = 1;
    UsbAccessCallback* m_callback = nullptr;
    /** The items (bank, sample, pattern) the awaited request names, -1 where it names none. */
    int m_requestItems[3] = {-1, -1, -1};

    // Owned by the receive thread while it runs.
    bool m_matched = false;
    int m_matchedId = SysExCommand::None;
    int m_progressMark = 0;
    bool m_rawMode = false;
    /** Bytes of the raw-data marker read so far, held back from the parser. */
    int m_markerMatched = 0;
    int m_rawReceived = 0;
    int m_readSize = sysExReadSize;
    juce::MemoryBlock m_rawData;
    juce::HeapBlock<juce::uint8> m_readBuffer;

    JUCE_DECLARE_NON_COPYABLE(DirectUsbAccessBase)
};
