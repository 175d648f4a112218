#pragma once

#include <juce_core/juce_core.h>

#include "common/UsbSession/SysExCommand.h"

class UsbAccessCallback;

/** One request and reply of a transfer job: what to send, which replies to
    await, which of them pass, and the keys of each way it can fail.
    UsbSession::runStep carries it out. */
struct UsbSessionStep
{
    /** The message to send; the job's channel is set on it. */
    SysExCommand request;
    /** The SysEx reply ids awaited (ignored for a raw-data step). */
    juce::Array<SysExCommand::CommandId> awaitedIds;
    /** For a raw-data step: the raw id (12 or 13) and the byte count announced. */
    SysExCommand::CommandId rawId = SysExCommand::None;
    int rawSize = 0;
    /** The bytes per write of the raw-data sends (sample and pattern data). */
    static constexpr int rawDataBlockSize = 16384;

    /** Bytes per write; below 1 sends everything at once. */
    int blockSize = 0;
    /** Hears the progress of the send and the receive; may be null. */
    UsbAccessCallback* callback = nullptr;

    /** The replies that pass; empty: every awaited id passes. */
    juce::Array<SysExCommand::CommandId> passIds;
    /** The replies that mean "not ready". */
    juce::Array<SysExCommand::CommandId> notReadyIds;
    /** The exact payload size a passing SysEx reply must have; -1: any. */
    int payloadSize = -1;

    juce::String sendKey;
    juce::String notReadyKey;
    juce::String receiveKey;
};
