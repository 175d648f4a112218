#pragma once

#include <juce_core/juce_core.h>

#include "common/UsbSession/UsbMidiInterpreter.h"
#include "platform/simulated/SimulatedFaultSwitches.h"
#include "platform/simulated/SimulatedInQueue.h"
#include "platform/simulated/SimulatedWireLog.h"

/** Builds what the simulated instrument sends: its replies and identity as
    SysEx messages on its channel, and raw data blocks behind their marker.
    Each goes out with the faults that fire on it (corrupted, cut short,
    after stray messages, delayed or in pieces), is noted in the wire log,
    and is packetised into the bulk-in queue.

    Not locked: the instrument holds its lock around every use. */
class SimulatedReplyBuilder
{
public:
    /** The USB-MIDI cable of the host's messages and of the instrument's replies. */
    static constexpr int hostCable = 1;
    static constexpr int memberCode = 0x0001;

    /** Packs with the packer's SysEx packets, which depend on nothing it parses. */
    SimulatedReplyBuilder(SimulatedFaultSwitches& faults, SimulatedWireLog& log, SimulatedInQueue& in,
                          const UsbMidiInterpreter& packer);

    /** The channel of the identity reply and of every reply; 0 by default. */
    void setChannel(int channel) { m_channel = channel; }

    /** Sends the message of that id with this payload; echoedByte, where not -1,
        takes the place of the item byte of a sample or pattern message, and bank
        and value7, where not -1, are set as those fields. */
    void reply(int commandId, const juce::MemoryBlock& payload = {}, int echoedByte = -1, int bank = -1,
               int value7 = -1);
    /** Sends the bare message of that id: a dump of zeros, say. */
    void replyReplacement(int commandId);
    void sendIdentity();
    /** Sends size bytes of data (zeros after its end) as the raw block of that id. */
    void queueRawToHost(int rawId, const juce::MemoryBlock& data, int size);

private:
    using Shaping = SimulatedFaultSwitches::Shaping;

    void sendToHost(juce::MemoryBlock wire, const Shaping& shaping);

    SimulatedFaultSwitches& m_faults;
    SimulatedWireLog& m_log;
    SimulatedInQueue& m_in;
    const UsbMidiInterpreter& m_interpreter;
    int m_channel = 0;
};
