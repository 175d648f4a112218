#pragma once

#include <memory>

#include "common/UsbSession/UsbAccess.h"
#include "library/tbx/CTBXMidi.h"

/** A transport that would reach the instrument through the system's MIDI
    ports by way of the port wrapper, in place of the USB device. Only its
    queue-and-send parts exist: it stays abstract (no isValid, no list form of
    startReceiveSpecificCommand), open() creates nothing and waitCommand()
    waits for nothing. The program never creates one. */
class MidiUsbAccess : public UsbAccess, public CTBXMidiListener
{
public:
    MidiUsbAccess() = default;
    ~MidiUsbAccess() override;

    /** Returns 1 (failure): creating and opening the port wrapper is not part of this transport. */
    int open() override;
    void close() override;
    bool isOpened() const override;
    void setTimeOutMilliseconds(int ms) override { m_timeOutMs = ms; }
    int getTimeOutMilliseconds() const override { return m_timeOutMs; }
    bool sendCommand(SysExCommand& command, int blockSize, UsbAccessCallback* callback) override;
    void startReceiveCommand(int maxCount) override;
    void startReceiveSpecificCommand(SysExCommand::CommandId id, int payloadSize,
                                     UsbAccessCallback* callback) override;
    using UsbAccess::startReceiveSpecificCommand;
    void stopReceiveCommand() override;
    /** Returns null at once. */
    std::unique_ptr<SysExCommand> waitCommand() override;
    using UsbAccess::waitCommand;

    void OnTBXMidiInShortMessage(CTBXMidi*, const CTBXMidiMessage&) override {}
    void OnTBXMidiInLongMessageReceived(CTBXMidi* midi, const CTBXMidiMessage& message) override;
    void OnTBXMidiInLongMessageReceiving(CTBXMidi*, int, const unsigned char*) override {}
    void OnTBXMidiOutSysExSendComplete(CTBXMidi*, int) override {}
    void OnTBXMidiNotification(CTBXMidi*, int, int) override {}

    int getQueuedCount() const;
    int getMaxCount() const { return m_maxCount; }

protected:
    /** The port wrapper, owned; null until a subclass creates it. */
    std::unique_ptr<CTBXMidi> m_midi;

private:
    int m_timeOutMs = 2000;
    bool m_receiving = false;
    juce::OwnedArray<SysExCommand> m_queue;
    juce::CriticalSection m_queueLock;
    int m_maxCount = 16;
    juce::CriticalSection m_receivingLock;
};
