/*
 * Turns commands into bulk writes, and bulk reads back into commands. A caller arms a receive,
 * sends its request and blocks in a wait. Meanwhile the receive thread feeds each read to the
 * packet interpreter, whose callback matches messages against the awaited ids, or collects plain
 * bytes once the raw-data marker has passed. Results cross threads through the queue, the specific
 * result and the ended flag, all under one mutex and condition variable. Arm the receive before
 * sending: arming resets the parser and discards pending input, so a reply that came earlier would
 * be lost.
 */
#include "common/UsbSession/DirectUsbAccessBase.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

// clang-format off
const juce::uint8 DirectUsbAccessBase::rawDataMarker[rawDataMarkerSize] = {
    0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// clang-format on

DirectUsbAccessBase::DirectUsbAccessBase(UsbTiming timing)
    : juce::Thread("USB Direct Access Thread"), m_timing(timing),
      m_interpreter(std::make_unique<UsbMidiInterpreter>(static_cast<UsbMidiInterpreterCallback*>(this))),
      m_readBuffer(rawReadSize, true)
{
    m_interpreter->setDefaultCableNumber(messageCable);
    // A reply's packets may be split across two reads.
    m_interpreter->setPacketProcessMode(UsbMidiInterpreter::CarryPartialPacket);
    touchActivity();
}

DirectUsbAccessBase::~DirectUsbAccessBase()
{
    // Backends close in their own destructors, while their pipes still exist.
    jassert(!isThreadRunning());
    stopReceiveThread();
}

juce::int64 DirectUsbAccessBase::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Restarts the silence period. Time-outs count from the last bytes and not from the request, so a
// long dump does not time out while it keeps arriving.
void DirectUsbAccessBase::touchActivity()
{
    m_lastActivityMs.store(nowMs());
}

int DirectUsbAccessBase::open()
{
    const juce::ScopedLock control(m_controlLock);
    if (isOpened())
        return alreadyOpen;
    const int code = openDevice();
    if (code == opened)
    {
        // Nothing of an earlier connection may prefix the first reply.
        m_interpreter->resetAll();
        clearReceivedMessages();
        m_rawDataWait.store(RawDataWait::unknown);
        m_rawDataAnnounced.store(false);
        m_lateShortReplyOwed.store(false);
    }
    return code;
}

// Called from another thread, this ends the receive thread before closeDevice(), so no read uses a
// released pipe. A wait woken at the end finds the transport closed or the receive ended without a
// result, and returns null.
void DirectUsbAccessBase::close()
{
    const juce::ScopedLock control(m_controlLock);
    stopReceiveThread();
    closeDevice();
    {
        const std::lock_guard<std::mutex> lock(m_stateMutex);
        m_received.clear();
        m_specificResult.reset();
        m_receiveEnded = true;
    }
    m_stateChanged.notify_all();
}

void DirectUsbAccessBase::setTimeOutMilliseconds(int ms)
{
    m_timeOutMs.store(juce::jmax(0, ms));
    m_stateChanged.notify_all();
}

int DirectUsbAccessBase::getTimeOutMilliseconds() const
{
    return m_timeOutMs.load();
}

bool DirectUsbAccessBase::sendCommand(SysExCommand& command, int blockSize, UsbAccessCallback* callback)
{
    command.setParameter(SysExCommand::Flag, 1);

    // Declared out here because bytes may point into it during the whole send loop. Raw data skips
    // packetising and goes out straight from the command's own buffer.
    juce::MemoryBlock packets;
    const juce::uint8* bytes = nullptr;
    int total = 0;
    if (command.canSendDataDirectly())
    {
        bytes = static_cast<const juce::uint8*>(command.getDataRef().getData());
        total = static_cast<int>(command.getDataRef().getSize());
    }
    else
    {
        juce::MemoryBlock message;
        command.getSysExData(message, true);
        m_interpreter->createPackets(message, packets, messageCable, false);
        bytes = static_cast<const juce::uint8*>(packets.getData());
        total = static_cast<int>(packets.getSize());
    }

    const juce::ScopedLock send(m_sendLock);
    // Cleared first, so a send that fails leaves no announcement standing; it is set again only
    // once the whole message is out.
    m_rawDataAnnounced.store(false);
    // A blockSize below 1 means one write for everything. With total 1000 and blockSize 512 the
    // writes are 512 and 488 bytes, reported as 0.512 and 1.0.
    const int block = blockSize < 1 ? juce::jmax(1, total) : blockSize;
    for (int sent = 0; sent < total;)
    {
        const int n = juce::jmin(block, total - sent);
        if (sendRawData(bytes + sent, n) != UsbPipeResult::ok)
        {
            if (command.canSendDataDirectly())
                m_rawDataWait.store(RawDataWait::mayWait);
            return false;
        }
        sent += n;
        if (callback != nullptr)
            callback->commandProgressUpdated(this, command.getCommandId(),
                                             static_cast<double>(sent) / static_cast<double>(total), true);
    }
    m_rawDataAnnounced.store(command.announcesRawData());
    return true;
}

void DirectUsbAccessBase::startReceiveCommand(int maxCount)
{
    beginReceive(false, {}, 0, maxCount, nullptr);
}

// For a raw-data id the computed size is the byte count that completes the transfer. No request is
// passed on, so a reply is accepted by its id alone, whatever item it names.
void DirectUsbAccessBase::startReceiveSpecificCommand(SysExCommand::CommandId id, int payloadSize,
                                                      UsbAccessCallback* callback)
{
    beginReceive(true, {id}, SysExCommand::getSysExDataSize(id, payloadSize, true, true), 0, callback);
}

void DirectUsbAccessBase::startReceiveSpecificCommand(juce::Array<SysExCommand::CommandId>& ids,
                                                      UsbAccessCallback* callback,
                                                      const SysExCommand* request)
{
    // Raw data is awaited only through the single-id form.
    juce::Array<SysExCommand::CommandId> sysExIds;
    for (const auto id : ids)
        if (!SysExCommand::canSendDataDirectly(id))
            sysExIds.add(id);
    beginReceive(true, sysExIds, 0, 0, callback, request);
}

void DirectUsbAccessBase::drainInput()
{
    if (!isOpened())
        return;
    // A receive that keeps nothing: every complete message is dropped.
    beginReceive(false, {}, 0, 0, nullptr);
    // Quiet is counted from here; an old activity time would end the drain on its first pass.
    touchActivity();
    const juce::int64 quiet = m_timing.scaled(UsbTiming::drainQuietMs);
    const juce::int64 end = nowMs() + m_timing.scaled(UsbTiming::drainLimitMs);
    for (juce::int64 now = nowMs(); now < end && isOpened(); now = nowMs())
    {
        // Bytes that arrive during the sleep move this limit on. With a quiet period of 50 ms,
        // say, and the last bytes at 120, the loop sleeps until 170 and leaves then unless more
        // came, or earlier if the overall limit falls first.
        const juce::int64 quietUntil = m_lastActivityMs.load() + quiet;
        if (now >= quietUntil)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(juce::jmin(quietUntil, end) - now));
    }
    stopReceiveCommand();
}

// The previous receive is stopped before anything is set, because the receive thread reads these
// fields without a lock. If the device is closed the receive counts as ended at once, so a wait
// returns null and does not block.
void DirectUsbAccessBase::beginReceive(bool specific, const juce::Array<SysExCommand::CommandId>& ids,
                                       int expectedSize, int maxCount, UsbAccessCallback* callback,
                                       const SysExCommand* request)
{
    const juce::ScopedLock control(m_controlLock);
    stopReceive();

    m_specificReceive = specific;
    m_awaitedIds = ids;
    m_awaitingRawData = specific && ids.size() == 1 && SysExCommand::canSendDataDirectly(ids.getFirst());
    m_shortReplyMayAnswer = specific && (m_awaitingRawData ||
                                         std::any_of(ids.begin(), ids.end(),
                                                     [](auto id) { return SysExCommand::isShortReply(id); }));
    m_expectedSize = juce::jmax(0, expectedSize);
    m_maxQueueCount = maxCount;
    m_callback = callback;
    // -1 means the item is not compared. A request naming bank 2 and sample 7 but no pattern gives
    // {2, 7, -1}.
    for (int item = SysExCommand::Bank; item <= SysExCommand::Sequence; ++item)
        m_requestItems[item] = request != nullptr && SysExCommand::hasParameter(request->getCommandId(), item)
                                   ? request->getParameter(item)
                                   : -1;
    m_matched = false;
    m_matchedId = SysExCommand::None;
    m_progressMark = 0;
    m_rawMode = false;
    m_markerMatched = 0;
    m_rawReceived = 0;
    m_readSize = sysExReadSize;
    m_rawData.reset();

    {
        const std::lock_guard<std::mutex> lock(m_stateMutex);
        m_received.clear();
        m_specificResult.reset();
        m_receiveEnded = true;
        if (!isOpened())
            return;
        m_receiveEnded = false;
    }

    // A receive that ended without its reply may have left half a message, or
    // half a packet, behind.
    m_interpreter->resetAll();
    discardPendingInput();

    if (isThreadRunning() && threadShouldExit())
    {
        // A close from the thread itself let it end on its own.
        m_runFinished.wait(-1);
        while (isThreadRunning())
            std::this_thread::yield();
    }
    if (!isThreadRunning())
    {
        // This event stays signalled once set, so it is cleared before the new thread starts;
        // otherwise a later stop would take the previous thread's end for this one's.
        m_runFinished.reset();
        if (!startThread())
        {
            m_runFinished.signal();
            endReceive(nullptr);
            return;
        }
    }
    // The flag and events are prepared before the request is signalled. Resetting
    // m_receiveFinished afterwards could wipe the end of a very short receive and leave
    // stopReceive() waiting forever.
    m_receiveStop.store(false);
    m_receiveStarted.reset();
    m_receiveFinished.reset();
    m_receiveActive = true;
    m_receiveRequested.signal();
    // The thread signals once it is about to read, so the request can go out.
    m_receiveStarted.wait(-1);
}

void DirectUsbAccessBase::stopReceiveCommand()
{
    const juce::ScopedLock control(m_controlLock);
    stopReceive();
    clearReceivedMessages();
}

void DirectUsbAccessBase::stopReceive()
{
    // A call from a callback on the receive thread cannot wait for its own end, so it only sets
    // the flag. m_receiveActive stays set, and the next stop from another thread still waits for
    // the real end.
    if (getCurrentThreadId() == getThreadId() && isThreadRunning())
    {
        m_receiveStop.store(true);
        return;
    }
    if (!m_receiveActive)
        return;
    // Set before the wake-ups, so that a read or pause they cut short finds it. notify() ends the
    // back-off pause that follows a pipe error.
    m_receiveStop.store(true);
    wakeReceive();
    notify();
    // The receive loop ends within one read.
    m_receiveFinished.wait(-1);
    m_receiveActive = false;
}

void DirectUsbAccessBase::stopReceiveThread()
{
    stopReceive();
    // The thread cannot join itself: it leaves run() after the current receive, and the next
    // beginReceive() waits for that before starting another thread.
    if (getCurrentThreadId() == getThreadId() && isThreadRunning())
    {
        signalThreadShouldExit();
        return;
    }
    if (!isThreadRunning())
        return;
    signalThreadShouldExit();
    // Wakes the thread from its sleep between receives; run() looks at the exit flag before
    // reading, so no receive starts.
    m_receiveRequested.signal();
    // After the loop only the thread's own clean-up remains, which takes
    // microseconds, not a polling interval.
    m_runFinished.wait(-1);
    while (isThreadRunning())
        std::this_thread::yield();
}

void DirectUsbAccessBase::clearReceivedMessages()
{
    const std::lock_guard<std::mutex> lock(m_stateMutex);
    m_received.clear();
}

std::unique_ptr<SysExCommand> DirectUsbAccessBase::waitCommand()
{
    return waitCommand(nullptr);
}

std::unique_ptr<SysExCommand> DirectUsbAccessBase::waitCommand(const std::function<bool()>& cancelled)
{
    auto reply = waitForMessage(cancelled);
    // A reply proves the instrument reads messages; none after an
    // announcement of raw data leaves it perhaps waiting for them.
    if (reply != nullptr)
        m_rawDataAnnounced.store(false);
    else if (m_rawDataAnnounced.exchange(false))
        m_rawDataWait.store(RawDataWait::mayWait);
    return reply;
}

// Hands out queued messages in order of arrival, then the specific result. Null means that the
// transport closed, the receive ended without a result, or a deadline passed.
std::unique_ptr<SysExCommand> DirectUsbAccessBase::waitForMessage(const std::function<bool()>& cancelled)
{
    touchActivity();
    std::unique_lock<std::mutex> lock(m_stateMutex);
    std::optional<juce::int64> cancelDeadline;
    for (;;)
    {
        if (!isOpened())
            return nullptr;
        if (!m_received.empty())
        {
            auto message = std::move(m_received.front());
            m_received.pop_front();
            return message;
        }
        if (m_receiveEnded)
        {
            if (m_specificResult != nullptr)
                m_rawDataWait.store(RawDataWait::answering);
            // The move empties the result, so a further wait on the same ended receive returns
            // null at once.
            return std::move(m_specificResult);
        }

        const juce::int64 now = nowMs();
        // The first true answer fixes the deadline and later passes do not extend it, which leaves
        // a reply already under way a little time to arrive. cancelled() runs under the state
        // lock, so it must not call wakeWaits() or anything else that takes that lock.
        if (!cancelDeadline.has_value() && cancelled != nullptr && cancelled())
            cancelDeadline = now + UsbTiming::cancelledWaitMs;
        const int timeOut = m_timing.scaledTimeOut(m_timeOutMs.load());
        std::optional<juce::int64> deadline = cancelDeadline;
        if (timeOut != 0)
        {
            // Whole milliseconds: the deadline passes only once a full time-out went by.
            const juce::int64 silence = m_lastActivityMs.load() + timeOut;
            deadline = deadline.has_value() ? juce::jmin(*deadline, silence) : silence;
        }
        if (!deadline.has_value())
        {
            // Nothing limits this sleep, so a cancel is noticed only after wakeWaits() or another
            // notification.
            m_stateChanged.wait(lock);
            continue;
        }
        if (now > *deadline)
        {
            // The instrument may still answer; its answer must not pass for the next request's.
            if (m_shortReplyMayAnswer)
                m_lateShortReplyOwed.store(true);
            return nullptr;
        }
        // Arriving bytes do not wake the wait; it works out the deadline again when it wakes. With
        // now 1400 and a deadline of 1500 it sleeps 101 ms, to wake when now > deadline can
        // already hold.
        m_stateChanged.wait_for(lock, std::chrono::milliseconds(*deadline - now + 1));
    }
}

void DirectUsbAccessBase::wakeWaits()
{
    {
        // Taken so that a wait between asking cancelled() and sleeping is not missed.
        const std::lock_guard<std::mutex> lock(m_stateMutex);
    }
    m_stateChanged.notify_all();
}

// Called twice for an awaited SysEx reply: with the reply by the parser callback, then with null
// when the read loop ends. The null call must leave m_specificResult alone, or it would wipe a
// reply that no wait has taken yet.
void DirectUsbAccessBase::endReceive(std::unique_ptr<SysExCommand> result)
{
    {
        const std::lock_guard<std::mutex> lock(m_stateMutex);
        if (result != nullptr)
        {
            // Answered in turn, whatever was owed before this reply has come.
            m_lateShortReplyOwed.store(false);
            m_specificResult = std::move(result);
        }
        m_receiveEnded = true;
    }
    m_stateChanged.notify_all();
}

void DirectUsbAccessBase::queueMessage(std::unique_ptr<SysExCommand> message)
{
    {
        const std::lock_guard<std::mutex> lock(m_stateMutex);
        // A full queue refuses the newcomer and keeps the older messages. The limit of 0 that
        // drainInput() passes drops everything.
        const int limit =
            m_specificReceive ? maxQueuedMessages : juce::jmin(m_maxQueueCount, maxQueuedMessages);
        if (static_cast<int>(m_received.size()) >= limit)
            return;
        m_received.push_back(std::move(message));
    }
    m_stateChanged.notify_all();
}

void DirectUsbAccessBase::run()
{
    while (!threadShouldExit())
    {
        m_receiveRequested.wait(-1);
        if (threadShouldExit())
            break;
        receiveOne();
    }
    m_runFinished.signal();
}

// Runs one receive. A raw-data result is put together here after the loop, while a SysEx result
// has already been published by partialSysExParsed().
void DirectUsbAccessBase::receiveOne()
{
    m_receiveStarted.signal();
    std::unique_ptr<SysExCommand> result;

    while (!isReceiveStopping())
    {
        int received = 0;
        const UsbPipeResult pipe = receiveRawData(m_readBuffer.get(), m_readSize, received);
        received = juce::jlimit(0, m_readSize, received);
        // Handled before the pipe result is looked at, since a read that timed out may still have
        // delivered bytes.
        if (received > 0)
        {
            touchActivity();
            const juce::uint8* data = m_readBuffer.get();
            if (!m_rawMode && m_awaitingRawData && (m_markerMatched > 0 || data[0] == rawDataMarker[0]))
            {
                // The marker may come in several short reads; what is held of it goes
                // to the parser after all when the bytes turn out to be no marker.
                const int n = juce::jmin(received, rawDataMarkerSize - m_markerMatched);
                // If the first read brings 40 marker bytes and the next one 64, n is 40 and then
                // 24, and the remaining 40 bytes are already data.
                if (std::memcmp(data, rawDataMarker + m_markerMatched, static_cast<size_t>(n)) == 0)
                {
                    m_markerMatched += n;
                    if (m_markerMatched == rawDataMarkerSize)
                    {
                        m_markerMatched = 0;
                        m_rawMode = true;
                        // Bytes carried from before the marker belong to no packet of the data.
                        m_interpreter->resetAll();
                        m_rawData.ensureSize(static_cast<size_t>(m_expectedSize));
                        if (handleRawBytes(data + n, received - n))
                            break;
                    }
                }
                else
                {
                    // The held bytes equal the start of the marker, so they are replayed from the
                    // constant and no copy of them is needed.
                    m_interpreter->parsePackets(rawDataMarker, m_markerMatched);
                    m_markerMatched = 0;
                    m_interpreter->parsePackets(data, received);
                }
            }
            else if (m_rawMode)
            {
                if (handleRawBytes(data, received))
                    break;
            }
            else
            {
                m_interpreter->parsePackets(data, received);
            }
        }
        // Of the pipe results only this one ends the receive; a stall or failure is retried after
        // a pause, and other results lead straight to the next read.
        if (pipe == UsbPipeResult::noDevice)
            break;
        if (pipe == UsbPipeResult::stalled || pipe == UsbPipeResult::failed)
            wait(m_timing.scaled(UsbTiming::readErrorBackOffMs));
    }

    // A transfer cut short gives no result, so the wait returns null and never a partial block.
    if (m_rawMode && m_rawReceived >= m_expectedSize)
    {
        m_rawData.setSize(static_cast<size_t>(m_expectedSize), false);
        result = std::make_unique<SysExCommand>(m_awaitedIds.getFirst());
        result->getDataRef().swapWith(m_rawData);
        if (m_callback != nullptr)
            m_callback->commandProgressUpdated(this, m_awaitedIds.getFirst(), 1.0, false);
    }
    endReceive(std::move(result));
    // Signalled last: once a stop has seen it, beginReceive() may rewrite the fields used above.
    m_receiveFinished.signal();
}

// Returns true once the expected count is reached; bytes beyond it are ignored. A size of 0, when
// the marker ended its read exactly, just prepares the next read.
bool DirectUsbAccessBase::handleRawBytes(const juce::uint8* data, int size)
{
    const int take = juce::jmin(size, m_expectedSize - m_rawReceived);
    if (take > 0)
    {
        m_rawData.ensureSize(static_cast<size_t>(m_rawReceived + take));
        m_rawData.copyFrom(data, m_rawReceived, static_cast<size_t>(take));
        m_rawReceived += take;
    }
    if (m_rawReceived >= m_expectedSize)
        return true;

    // Reports when the total enters another 16384-byte span: with 20000 expected, going from 40 to
    // 16424 bytes reports about 0.82.
    if (m_callback != nullptr && m_rawReceived / rawReadSize > m_progressMark / rawReadSize)
    {
        m_callback->commandProgressUpdated(this, m_awaitedIds.getFirst(),
                                           static_cast<double>(m_rawReceived) / m_expectedSize, false);
        m_progressMark = m_rawReceived;
    }
    // Asks for no more than is still owed: with 20000 expected and 16424 received, the next read
    // is 3576 bytes.
    m_readSize = juce::jmin(rawReadSize, m_expectedSize - m_rawReceived);
    return false;
}

void DirectUsbAccessBase::midiMessageParsed(const juce::MidiMessage&, int) {}

int DirectUsbAccessBase::getSysExBlockSize()
{
    return sysExReadSize;
}

std::unique_ptr<SysExCommand> DirectUsbAccessBase::makeReceivedCommand(const juce::uint8* data, int size)
{
    auto command = std::make_unique<SysExCommand>(data, size);
    // A byte with bit 7 set between F0 and F7 breaks the message: no id passes it.
    for (int i = 1; i + 1 < size; ++i)
        if ((data[i] & 0x80) != 0)
        {
            command->setCommandId(SysExCommand::None);
            break;
        }
    return command;
}

// Runs on the receive thread, inside parsePackets(). An unfinished message only drives progress;
// whether it answers the request is decided on the complete one.
void DirectUsbAccessBase::partialSysExParsed(const juce::uint8* data, int size, bool complete, int)
{
    // Once the reply is complete (or a stop came) the rest of the read is stale.
    if (isReceiveStopping())
        return;
    touchActivity();
    if (!m_specificReceive)
    {
        if (!complete)
            return;
        auto message = makeReceivedCommand(data, size);
        if (!isLateShortReply(*message))
            queueMessage(std::move(message));
        return;
    }

    const int id = SysExCommand::getCommandIdFromSysExHeader(data, size);
    const bool awaited =
        id != SysExCommand::None && m_awaitedIds.contains(static_cast<SysExCommand::CommandId>(id));
    if (!complete)
    {
        if (!awaited)
            return;
        if (!m_matched || id != m_matchedId)
        {
            // A new reply has begun, so progress starts over. An id without a fixed payload size
            // gets an expected size of 0 and reports nothing until the final 1.0.
            m_matched = true;
            m_matchedId = id;
            m_progressMark = 0;
            const int payload = SysExCommand::getFixedPayloadSize(id);
            m_expectedSize = payload > 0 ? SysExCommand::getSysExDataSize(id, payload, false, true) : 0;
        }
        // Growing from 900 to 1100 bytes crosses a 1024-byte step and reports; going on to 1900
        // does not.
        if (m_callback != nullptr && m_expectedSize > 0 &&
            size / sysExProgressStep > m_progressMark / sysExProgressStep)
        {
            m_callback->commandProgressUpdated(
                this, id, juce::jlimit(0.0, 1.0, static_cast<double>(size) / m_expectedSize), false);
            m_progressMark = size;
        }
        return;
    }

    // A dump or result of another id, or one that answers another item, was
    // left by an earlier request (one that timed out or was cancelled): it is
    // dropped, and the wait goes on; so is a short reply of another id while
    // an earlier request is owed one. Anything else that is not awaited
    // (another short reply, a parameter change made on the instrument, a
    // broken message) is handed on.
    auto reply = makeReceivedCommand(data, size);
    if (!awaited)
    {
        if (!SysExCommand::answersOneKindOfRequest(id) && !isLateShortReply(*reply))
            queueMessage(std::move(reply));
        return;
    }
    if (!answersRequest(*reply))
    {
        // The next message may carry the same id, and must start its progress afresh.
        m_matched = false;
        return;
    }
    if (m_callback != nullptr)
        m_callback->commandProgressUpdated(this, id, 1.0, false);
    // Ends the read loop and makes the check at the top skip whatever follows in this read. The
    // waiting thread is woken right away, before the loop has ended.
    m_receiveStop.store(true);
    endReceive(std::move(reply));
}

bool DirectUsbAccessBase::isLateShortReply(const SysExCommand& message)
{
    // The order of the tests matters: exchange() clears the debt, so it may run only for a short
    // reply. One debt covers one message, and the next short reply is kept.
    return SysExCommand::isShortReply(message.getCommandId()) && m_lateShortReplyOwed.exchange(false);
}

// An item counts only if the request named it and the reply's id carries it. A request for {2, 7,
// -1} rejects a reply naming bank 2 and sample 8; without a request every reply passes.
bool DirectUsbAccessBase::answersRequest(const SysExCommand& reply) const
{
    for (int item = SysExCommand::Bank; item <= SysExCommand::Sequence; ++item)
        if (m_requestItems[item] >= 0 && SysExCommand::hasParameter(reply.getCommandId(), item) &&
            reply.getParameter(item) != m_requestItems[item])
            return false;
    return true;
}
