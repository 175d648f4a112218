#pragma once

#include <juce_core/juce_core.h>

#include "common/UsbSession/UsbMidiInterpreter.h"
#include "platform/simulated/SimulatedFaultSwitches.h"
#include "platform/simulated/SimulatedInQueue.h"
#include "platform/simulated/SimulatedMemory.h"
#include "platform/simulated/SimulatedReplyBuilder.h"
#include "platform/simulated/SimulatedWireLog.h"

class SysExCommand;

/** The simulated instrument's side of the wire protocol. Host writes are
    de-packetised on cable 1, or taken as raw data while bytes are owed after
    an accepted sample header or pattern information; each complete message is
    answered as the real instrument must, reading and writing the memory, with
    the replies from its reply builder and the faults its host message fires.
    The protocol violations it notices go to the wire log.

    Not locked: the instrument holds its lock around every use. */
class SimulatedProtocol : private UsbMidiInterpreterCallback
{
public:
    SimulatedProtocol(SimulatedMemory& memory, SimulatedFaultSwitches& faults, SimulatedWireLog& log,
                      SimulatedInQueue& in);
    ~SimulatedProtocol() override;

    SimulatedReplyBuilder& getReplies() { return m_replies; }

    /** Does the next host write start a message or a raw block? Faults on the
        writing of one fire there. */
    bool isAtStartOfWrite() const { return m_rawOwed == 0 || m_rawInSize == 0; }
    /** The id of what a host write starts: the raw-data id while raw bytes are
        owed, else that of the message in its first packets. */
    int idOfWrite(const juce::uint8* data, int size) const;
    /** Takes the bytes of a host write: raw data while bytes are owed, packets
        after them. */
    void takeHostBytes(const juce::uint8* data, int size);
    /** Forgets the dump session, the selected items, the raw bytes owed and any
        message half received. */
    void forgetSession();

private:
    enum class RawTarget
    {
        none,
        sample,
        pattern
    };

    void midiMessageParsed(const juce::MidiMessage& message, int cable) override;
    int getSysExBlockSize() override { return 0; }
    void partialSysExParsed(const juce::uint8* data, int size, bool complete, int cable) override;

    int messageIdOfWrite(const juce::uint8* data, int size) const;
    void takeRawBytes(const juce::uint8* data, int size);
    void takePackets(const juce::uint8* data, int size);
    void handleMessage(const juce::uint8* data, int size);
    void answer(const SysExCommand& message, const juce::uint8* data, int size);

    SimulatedMemory& m_memory;
    SimulatedFaultSwitches& m_faults;
    SimulatedWireLog& m_log;

    int m_selectedSample = -1;
    int m_selectedPattern = -1;

    int m_rawOwed = 0;
    RawTarget m_rawTarget = RawTarget::none;
    int m_rawBank = 0;
    int m_rawIndex = 0;
    juce::MemoryBlock m_rawIn;
    int m_rawInSize = 0;

    UsbMidiInterpreter m_interpreter;
    SimulatedReplyBuilder m_replies;
};
