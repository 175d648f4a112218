/*
 * Turns a command id and payload into the bytes the host will read, applying the faults due at
 * each stage. reply and sendIdentity fetch a Shaping, alter the content, encode it and pass the
 * wire bytes to sendToHost, which damages the framing if asked, logs the result and queues it as
 * USB-MIDI packets. queueRawToHost goes round the packets and queues plain bytes behind a marker.
 * The same Shaping travels on to the queue with the bytes.
 */
#include "platform/simulated/SimulatedReplyBuilder.h"

#include "common/UsbSession/DirectUsbAccessBase.h"
#include "common/UsbSession/SysExCommand.h"
#include "platform/simulated/SimulatedMemory.h"

SimulatedReplyBuilder::SimulatedReplyBuilder(SimulatedFaultSwitches& faults, SimulatedWireLog& log,
                                             SimulatedInQueue& in, const UsbMidiInterpreter& packer)
    : m_faults(faults), m_log(log), m_in(in), m_interpreter(packer)
{
}

// Goes through reply, so a replacement is shaped and logged like an ordinary answer. An id without
// a fixed payload size is sent with an empty payload.
void SimulatedReplyBuilder::replyReplacement(int commandId)
{
    const int size = SysExCommand::getFixedPayloadSize(commandId);
    reply(commandId, size > 0 ? juce::MemoryBlock(static_cast<size_t>(size), true) : juce::MemoryBlock());
}

void SimulatedReplyBuilder::reply(int commandId, const juce::MemoryBlock& payload, int echoedByte, int bank,
                                  int value7)
{
    // The id indexes the name and descriptor tables below, so one out of range is dropped without
    // a reply.
    if (commandId < 0 || commandId >= SysExCommand::NumCommandIds)
        return;
    const Shaping shaping = m_faults.shapingFor(commandId, SysExCommand::getCommandName(commandId));
    if (commandId == SysExCommand::BankDumpModeResult && shaping.leaveResult >= 0)
        bank = shaping.leaveResult;
    juce::MemoryBlock body = payload;
    // The flip comes before the encoding, so the message is still properly encoded but carries one
    // altered byte. An index past the payload does nothing.
    if (shaping.flipPayloadIndex >= 0 && static_cast<size_t>(shaping.flipPayloadIndex) < body.getSize())
        body[shaping.flipPayloadIndex] = static_cast<char>(body[shaping.flipPayloadIndex] ^ 0x01);

    SysExCommand message(commandId, body);
    message.setChannel(m_channel);
    if (bank >= 0)
        message.setParameter(SysExCommand::Bank, bank);
    if (value7 >= 0)
        message.setParameter(SysExCommand::Value7, value7);
    juce::MemoryBlock wire;
    message.getSysExData(wire, true);
    const auto* desc = SysExCommand::m_commandDescs[commandId];
    // Only messages with a sample or pattern field have an item byte at index 5. The size check
    // keeps the echo from overwriting the closing F7.
    if (echoedByte >= 0 && (desc[SysExCommand::DescSample] != 0 || desc[SysExCommand::DescSequence] != 0) &&
        wire.getSize() > 6)
        wire[5] = static_cast<char>(echoedByte);

    if (shaping.truncateTo >= 0 && body.getSize() > 0)
    {
        // The header as encoded, then the packed payload cut short, then F7.
        const int header = SysExCommand::getSysExDataSize(commandId, 0, false, true) - 1;
        // With a header of 10 bytes and a wire of 61, 50 are packed payload; truncateTo 20 then
        // keeps 30 bytes and adds F7, 31 in all. A larger value than the packed size cuts nothing.
        const int packed = static_cast<int>(wire.getSize()) - header - 1;
        const int keep = juce::jlimit(0, packed, shaping.truncateTo);
        wire.setSize(static_cast<size_t>(header + keep));
        const juce::uint8 end = 0xF7;
        wire.append(&end, 1);
    }
    sendToHost(std::move(wire), shaping);
}

void SimulatedReplyBuilder::sendIdentity()
{
    // A negative identity field in the shaping means no override, and the instrument's own value
    // is used.
    const Shaping shaping = m_faults.shapingFor(SysExCommand::DeviceInquiryReply, "DeviceInquiryReply");
    const int channel = shaping.identityChannel >= 0 ? shaping.identityChannel : m_channel;
    const int family =
        shaping.identityFamily >= 0 ? shaping.identityFamily : SysExCommand::instrumentFamilyCode;
    const int manufacturer =
        shaping.identityManufacturer >= 0 ? shaping.identityManufacturer : SysExCommand::manufacturerId;
    juce::uint8 identity[] = {0xF0,
                              0x7E,
                              static_cast<juce::uint8>(channel & 0x7F),
                              0x06,
                              0x02,
                              static_cast<juce::uint8>(manufacturer & 0x7F),
                              static_cast<juce::uint8>(family & 0x7F),
                              static_cast<juce::uint8>((family >> 8) & 0x7F),
                              memberCode & 0x7F,
                              memberCode >> 7,
                              0x00,
                              0x00,
                              0x00,
                              0x00,
                              0xF7};
    // Index 0 is the first family byte and 7 the last byte before F7, so the flip reaches neither
    // the framing nor the manufacturer.
    if (shaping.flipPayloadIndex >= 0 && 6 + shaping.flipPayloadIndex < 14)
        identity[6 + shaping.flipPayloadIndex] ^= 0x01;
    int size = static_cast<int>(sizeof(identity));
    juce::MemoryBlock wire(identity, static_cast<size_t>(size));
    if (shaping.truncateTo >= 0)
    {
        // The six bytes up to the manufacturer always stay: truncateTo 3 leaves nine bytes and F7,
        // and 8 or more leaves the reply whole.
        wire.setSize(static_cast<size_t>(juce::jlimit(6, size - 1, 6 + shaping.truncateTo)));
        const juce::uint8 end = 0xF7;
        wire.append(&end, 1);
    }
    sendToHost(std::move(wire), shaping);
}

// The damage is done before the logging, so the log shows the message as the host gets it. Marker
// and stray messages are put in front of the reply in the same buffer.
void SimulatedReplyBuilder::sendToHost(juce::MemoryBlock wire, const Shaping& shaping)
{
    const int size = static_cast<int>(wire.getSize());
    if (shaping.corruptManufacturer && size > 1)
        wire[1] = 0x7C;
    if (shaping.corruptChannel && size > 2)
        wire[2] = static_cast<char>(wire[2] & 0x0F);
    // A SysEx data byte must not have its top bit set. With at least five bytes, the middle one is
    // neither F0 nor F7.
    if (shaping.highBit && size > 4)
        wire[size / 2] = static_cast<char>(wire[size / 2] | 0x80);
    if (shaping.missingEnd && size > 1)
        wire.setSize(static_cast<size_t>(size - 1));
    m_log.addMessage(SimulatedWireLog::Direction::toHost, SysExCommand(wire),
                     static_cast<int>(wire.getSize()));

    juce::MemoryBlock out;
    if (shaping.strayMarker)
    {
        out.append(DirectUsbAccessBase::rawDataMarker, DirectUsbAccessBase::rawDataMarkerSize);
        m_log.addMarker();
    }
    for (const auto& stray : shaping.strays)
    {
        juce::MemoryBlock strayWire = stray;
        if (strayWire.isEmpty())
        {
            SysExCommand change(SysExCommand::ParameterChange);
            change.setChannel(m_channel);
            change.getSysExData(strayWire, true);
        }
        m_log.addMessage(SimulatedWireLog::Direction::toHost, SysExCommand(strayWire),
                         static_cast<int>(strayWire.getSize()));
        m_interpreter.createPackets(strayWire, out, hostCable, true);
    }
    const auto start = out.getSize();
    m_interpreter.createPackets(wire, out, hostCable, true);
    // Checked against start so that the change hits a packet of this reply and not the marker or a
    // stray. The cable nibble stays: 0x17 becomes 0x14.
    if (shaping.missingEnd && out.getSize() > start)
    {
        // The last packet continues the message instead of ending it.
        auto& cin = out[out.getSize() - 4];
        cin = static_cast<char>((cin & 0xF0) | 4);
    }
    m_in.add(static_cast<const juce::uint8*>(out.getData()), static_cast<int>(out.getSize()), shaping);
}

void SimulatedReplyBuilder::queueRawToHost(int rawId, const juce::MemoryBlock& data, int size)
{
    const Shaping shaping = m_faults.shapingFor(rawId, SysExCommand::getCommandName(rawId));
    juce::MemoryBlock out;
    if (!shaping.noMarker)
    {
        out.append(DirectUsbAccessBase::rawDataMarker, DirectUsbAccessBase::rawDataMarkerSize);
        m_log.addMarker();
    }
    // A size of 1000 with rawShortBy 24 sends 976 bytes. The outer limit keeps a larger shortfall
    // at an empty block, and the inner one ignores a negative value.
    const juce::MemoryBlock raw =
        SimulatedMemory::fitted(data, juce::jmax(0, size - juce::jmax(0, shaping.rawShortBy)));
    out.append(raw.getData(), raw.getSize());
    m_log.addRawBlock(SimulatedWireLog::Direction::toHost, static_cast<int>(raw.getSize()));
    m_in.add(static_cast<const juce::uint8*>(out.getData()), static_cast<int>(out.getSize()), shaping);
}
