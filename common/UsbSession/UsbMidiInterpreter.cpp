/*
 * Converts between MIDI bytes and four-byte USB-MIDI event packets, whose first byte holds the
 * cable and a code index. parsePackets cuts its input into packets for parsePacket, which hands
 * short messages to the callback and gathers SysEx in the state of the packet's cable until an
 * ending packet arrives. The bytes of an incomplete packet are kept once for all cables, so blocks
 * must be parsed in the order they were received.
 */
#include "common/UsbSession/UsbMidiInterpreter.h"

namespace
{
constexpr juce::uint8 sysExStart = 0xF0;

// Real-time bytes (F8 and up) give F, channel messages the high nibble of their status, and other
// system messages an index by length: F2 with two data bytes gives 3.
int codeIndexOf(const juce::MidiMessage& message)
{
    const int status = message.getRawData()[0];
    if (status >= 0xF8)
        return 0xF;
    switch (status & 0xF0)
    {
    case 0x80:
        return 0x8;
    case 0x90:
        return 0x9;
    case 0xA0:
        return 0xA;
    case 0xB0:
        return 0xB;
    case 0xC0:
        return 0xC;
    case 0xD0:
        return 0xD;
    case 0xE0:
        return 0xE;
    default:
        break;
    }
    switch (message.getRawDataSize())
    {
    case 1:
        return 0x5;
    case 2:
        return 0x2;
    default:
        return 0x3;
    }
}
} // namespace

// Indexed by the low four bits of a packet's first byte; the zeros at 0 and 1 belong to the
// indexes parsePacket skips.
const int UsbMidiInterpreter::MidiDataSizeInPacket[16] = {0, 0, 2, 3, 3, 1, 2, 3, 3, 3, 3, 3, 2, 2, 3, 1};

UsbMidiInterpreter::UsbMidiInterpreter(UsbMidiInterpreterCallback* callback) : m_callback(callback)
{
    resetAll();
}

void UsbMidiInterpreter::resetCable(CableState& state)
{
    state.inSysEx = false;
    state.discarding = false;
    state.lastReportedSize = 0;
    state.buffer.clear();
}

void UsbMidiInterpreter::resetAll()
{
    for (auto& state : m_cables)
        resetCable(state);
    m_remainder.reset();
}

void UsbMidiInterpreter::reset(int cable)
{
    const int c = checkCableNumber(cable);
    if (c >= 0)
        resetCable(m_cables[c]);
    // Dropped even when the cable number is invalid, since it belongs to the byte stream and not
    // to one cable.
    m_remainder.reset();
}

int UsbMidiInterpreter::checkCableNumber(int cable) const
{
    if (cable == defaultCable)
        return m_defaultCable;
    return cable >= 0 && cable < numCables ? cable : -1;
}

void UsbMidiInterpreter::setDefaultCableNumber(int cable)
{
    if (cable >= 0 && cable < numCables)
        m_defaultCable = cable;
}

void UsbMidiInterpreter::setPacketProcessMode(int mode)
{
    if (mode < 0 || mode >= NumPacketProcessModes)
        return;
    // Bytes carried under the old mode would otherwise be joined to an unrelated block once
    // carrying resumes.
    if (mode != m_mode)
        m_remainder.reset();
    m_mode = mode;
}

void UsbMidiInterpreter::createPackets(const void* bytes, int count, juce::MemoryBlock& out, int cable,
                                       bool append) const
{
    const size_t start = append ? out.getSize() : 0;
    count = juce::jmax(0, count);
    // Rounds up to whole packets: 7 bytes take (7 + 2) / 3 = 3 packets, 12 bytes. With count 0 and
    // no append, out ends up empty.
    out.setSize(start + static_cast<size_t>((count + 2) / 3) * 4, false);
    if (count == 0)
        return;
    int c = checkCableNumber(cable);
    if (c < 0)
        c = 0;
    const auto* in = static_cast<const juce::uint8*>(bytes);
    auto* packet = static_cast<juce::uint8*>(out.getData()) + start;
    for (int pos = 0; pos < count; pos += 3, packet += 4)
    {
        const int n = juce::jmin(3, count - pos);
        const bool last = pos + n == count;
        // On cable 2, 7 bytes get the headers 24, 24 and 25 (hex): 4 means more follows, 5 to 7
        // that 1 to 3 bytes end the message.
        packet[0] = static_cast<juce::uint8>((c << 4) | (last ? 4 + n : 4));
        for (int k = 0; k < 3; ++k)
            packet[1 + k] = k < n ? in[pos + k] : 0;
    }
}

void UsbMidiInterpreter::createPackets(const juce::MemoryBlock& block, juce::MemoryBlock& out, int cable,
                                       bool append) const
{
    createPackets(block.getData(), static_cast<int>(block.getSize()), out, cable, append);
}

void UsbMidiInterpreter::createPackets(const juce::MidiMessage& message, juce::MemoryBlock& out, int cable,
                                       bool append) const
{
    if (message.isSysEx())
    {
        createPackets(message.getRawData(), message.getRawDataSize(), out, cable, append);
        return;
    }
    int c = checkCableNumber(cable);
    if (c < 0)
        c = 0;
    juce::uint8 packet[4] = {static_cast<juce::uint8>((c << 4) | codeIndexOf(message)), 0, 0, 0};
    const int n = juce::jmin(3, message.getRawDataSize());
    std::memcpy(packet + 1, message.getRawData(), static_cast<size_t>(n));
    if (!append)
        out.reset();
    out.append(packet, sizeof(packet));
}

void UsbMidiInterpreter::createPackets(const juce::Array<juce::MidiMessage>& messages, juce::MemoryBlock& out,
                                       int cable, bool append) const
{
    if (!append)
        out.reset();
    // Each call must append, or it would wipe the packets of the messages before it.
    for (const auto& message : messages)
        createPackets(message, out, cable, true);
}

void UsbMidiInterpreter::parsePackets(const juce::MemoryBlock& block)
{
    parsePackets(block.getData(), static_cast<int>(block.getSize()));
}

void UsbMidiInterpreter::parsePackets(const void* data, int size)
{
    const auto* bytes = static_cast<const juce::uint8*>(data);
    if (bytes == nullptr || size <= 0)
        return;

    if (m_mode == CarryPartialPacket && m_remainder.getSize() > 0)
    {
        // With 2 bytes carried and 7 arriving, 2 complete the packet, the next 4 form a whole one
        // and the last is carried again.
        const int take = juce::jmin(4 - static_cast<int>(m_remainder.getSize()), size);
        m_remainder.append(bytes, static_cast<size_t>(take));
        bytes += take;
        size -= take;
        if (m_remainder.getSize() < 4)
            return;
        juce::uint8 packet[4];
        std::memcpy(packet, m_remainder.getData(), 4);
        m_remainder.reset();
        parsePacket(packet);
    }

    const int whole = size / 4 * 4;
    for (int offset = 0; offset < whole; offset += 4)
        parsePacket(bytes + offset);

    const int trailing = size - whole;
    if (trailing == 0)
        return;
    if (m_mode == PadPartialPacket)
    {
        juce::uint8 packet[4] = {};
        std::memcpy(packet, bytes + whole, static_cast<size_t>(trailing));
        parsePacket(packet);
    }
    else if (m_mode == CarryPartialPacket)
    {
        m_remainder.replaceAll(bytes + whole, static_cast<size_t>(trailing));
    }
}

void UsbMidiInterpreter::parsePacket(const juce::uint8* packet)
{
    const int cable = packet[0] >> 4;
    const int cin = packet[0] & 0x0F;
    const juce::uint8* midi = packet + 1;
    const int count = MidiDataSizeInPacket[cin];
    auto& state = m_cables[cable];

    switch (cin)
    {
    case 0x0:
    case 0x1:
        return;
    case 0x4:
        if (midi[0] == sysExStart)
            resetCable(state);
        state.inSysEx = true;
        appendSysEx(state, midi, 3);
        if (m_callback != nullptr && !state.discarding)
        {
            const int blockSize = m_callback->getSysExBlockSize();
            const int size = static_cast<int>(state.buffer.size());
            // Compares multiples of blockSize because the size grows by 3 and can step over one:
            // with 64, a message is reported at 66 and then at 129 bytes.
            if (blockSize > 0 && state.lastReportedSize / blockSize < size / blockSize)
            {
                state.lastReportedSize = size;
                m_callback->partialSysExParsed(state.buffer.data(), size, false, cable);
            }
        }
        return;
    case 0x5:
        // Index 5 stands for either a single-byte message or the last byte of a SysEx; only the
        // cable's state tells which.
        if (!state.inSysEx)
        {
            reportShortMessage(midi, 1, cable);
            return;
        }
        endSysEx(state, midi, 1, cable);
        return;
    case 0x6:
    case 0x7:
        endSysEx(state, midi, count, cable);
        return;
    default:
        reportShortMessage(midi, count, cable);
        return;
    }
}

void UsbMidiInterpreter::appendSysEx(CableState& state, const juce::uint8* bytes, int count)
{
    if (state.discarding)
        return;
    if (static_cast<int>(state.buffer.size()) + count > maxSysExSize)
    {
        state.buffer.clear();
        // The rest of the message is swallowed until its end or a new F0, so it is never reported
        // as complete.
        state.discarding = true;
        return;
    }
    state.buffer.insert(state.buffer.end(), bytes, bytes + count);
}

void UsbMidiInterpreter::endSysEx(CableState& state, const juce::uint8* bytes, int count, int cable)
{
    // A message of up to three bytes, such as F0 F7, arrives whole in its ending packet and needs
    // a clear state.
    if (!state.inSysEx || bytes[0] == sysExStart)
        resetCable(state);
    appendSysEx(state, bytes, count);
    // The callback gets a pointer into the buffer that is cleared right after, so it must copy
    // what it wants to keep.
    if (m_callback != nullptr && !state.discarding)
        m_callback->partialSysExParsed(state.buffer.data(), static_cast<int>(state.buffer.size()), true,
                                       cable);
    resetCable(state);
}

void UsbMidiInterpreter::reportShortMessage(const juce::uint8* bytes, int count, int cable)
{
    if (m_callback == nullptr || count <= 0)
        return;
    // Only well-formed messages are built: a status byte whose length matches.
    const juce::uint8 status = bytes[0];
    // The status tests come first because the length lookup is meant only for the first byte of a
    // short message. A 90 (hex) with a count of 2 is dropped, since note-on takes 3.
    const bool wellFormed = status >= 0x80 && status != sysExStart && status != 0xF7 &&
                            juce::MidiMessage::getMessageLengthFromFirstByte(status) == count;
    if (!wellFormed)
        return;
    const juce::MidiMessage message(bytes, count, 0.0);
    m_callback->midiMessageParsed(message, cable);
}
