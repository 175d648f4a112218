#pragma once

#include <functional>
#include <memory>

#include <juce_core/juce_core.h>

#include "common/UsbSession/SysExCommand.h"
#include "common/UsbSession/UsbAccessCallback.h"
#include "common/UsbSession/UsbTiming.h"

/** The transport every transfer job talks to: opens the instrument, sends
    device messages and waits for the replies.

    A job starts a receive for the reply ids it accepts, sends its request,
    then waits; the wait ends when a message arrives, or returns null after
    the time-out of silence. */
class UsbAccess
{
public:
    /** open() codes. */
    enum OpenResult
    {
        opened = 0,
        contextFailed = 1,
        driverMissing = 2,
        alreadyOpen = 3,
        deviceNotFound = 4,
        deviceNotOpened = 5,
        portInvalid = 6,
        /** The user may not open the device (its permissions). */
        accessDenied = 7,
        /** Another program or driver holds the instrument's interface. */
        deviceBusy = 8,
        /** The device has no MIDI-streaming interface with a bulk-in and a bulk-out pipe. */
        notAnInstrument = 9
    };

    virtual ~UsbAccess() = default;

    /** 0 when opened, otherwise an OpenResult code. */
    virtual int open() = 0;
    virtual void close() = 0;
    virtual bool isOpened() const = 0;
    /** True while the instrument is opened and usable; does no I/O. */
    virtual bool isValid() const = 0;

    /** The time-out of silence of waitCommand(), in nominal milliseconds; 0 waits without limit. */
    virtual void setTimeOutMilliseconds(int ms) = 0;
    virtual int getTimeOutMilliseconds() const = 0;

    /** Sends one message; nothing is awaited. blockSize < 1 sends everything at once. */
    virtual bool sendCommand(SysExCommand& command, int blockSize, UsbAccessCallback* callback) = 0;

    /** Receives any messages, keeping at most maxCount of them. */
    virtual void startReceiveCommand(int maxCount) = 0;
    /** Receives the one message of that id; for the raw-data ids, payloadSize
        plain bytes, with a short reply (the request's refusal) handed on.
        Late replies are dropped as in the list form. */
    virtual void startReceiveSpecificCommand(SysExCommand::CommandId id, int payloadSize,
                                             UsbAccessCallback* callback) = 0;
    /** Receives the first message whose id is in ids (no raw-data ids). A
        dump or result of another id is left from an earlier request and
        dropped; so is the first short reply after a wait that ended without
        its answer (timed out or cancelled) on a request a short reply answers,
        which is that late answer, unless its id is awaited. Other messages (a
        parameter change made on the instrument, another short reply, a broken
        message) are handed on before it. With a request, a reply that names
        an item (a bank, sample or pattern number) the request names too must
        name the same one; one that names another is left from an earlier
        request and dropped as well. */
    virtual void startReceiveSpecificCommand(juce::Array<SysExCommand::CommandId>& ids,
                                             UsbAccessCallback* callback,
                                             const SysExCommand* request = nullptr) = 0;
    virtual void stopReceiveCommand() = 0;

    /** Reads and drops whatever the instrument still sends (replies to
        requests that timed out), until it has been quiet for a short while or
        a bounded time has passed. Jobs call it as they start. */
    virtual void drainInput() {}

    /** The next received message, or null after the time-out of silence, when the
        receive has ended without one, or when the transport is closed. */
    virtual std::unique_ptr<SysExCommand> waitCommand() = 0;
    /** waitCommand() for a job that can be cancelled: once cancelled() is
        true, the wait ends with what arrives within UsbTiming::cancelledWaitMs,
        or with null. cancelled() is asked on the waiting thread as the wait
        begins and whenever wakeWaits() wakes it. */
    virtual std::unique_ptr<SysExCommand> waitCommand(const std::function<bool()>& cancelled)
    {
        juce::ignoreUnused(cancelled);
        return waitCommand();
    }
    /** Makes a wait in progress ask its cancelled() again; any thread. */
    virtual void wakeWaits() {}

    /** True when the opened device has gone (pulled out, or found missing by a
        transfer) since it was opened. */
    virtual bool wasDisconnected() const { return false; }
    /** What the exchanges since the last call tell of raw data the instrument
        may still wait for; the last one counts. */
    enum class RawDataWait
    {
        /** Nothing either way. */
        unknown,
        /** A write of raw data (sample or pattern data) stopped before its end,
            or a message that announces raw data got no reply: the instrument,
            told how many bytes follow, may take what comes next as data. */
        mayWait,
        /** A reply that was awaited came: the instrument reads messages. */
        answering
    };
    /** The RawDataWait since the last call, which clears it. */
    virtual RawDataWait takeRawDataWait() { return RawDataWait::unknown; }

    /** The durations this transport runs with, for the jobs' own waits and time-outs. */
    virtual UsbTiming getTiming() const { return {}; }
};
