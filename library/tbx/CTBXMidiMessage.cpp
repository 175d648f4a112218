/*
 * Holds one MIDI message as raw bytes with a timestamp and answers questions about it from those
 * bytes. The kind is not stored but worked out from the first byte on each call, so changing that
 * byte changes every answer. Getters asked about the wrong kind of message return a neutral value
 * instead of failing.
 */
#include "library/tbx/CTBXMidiMessage.h"

#include <algorithm>

CTBXMidiMessage::CTBXMidiMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
                                 std::int64_t timestamp)
    : m_bytes{status, data1, data2}, m_timestamp(timestamp)
{
}

CTBXMidiMessage::CTBXMidiMessage(std::uint8_t status, std::uint8_t data1, std::int64_t timestamp)
    : m_bytes{status, data1}, m_timestamp(timestamp)
{
}

CTBXMidiMessage::CTBXMidiMessage(std::uint8_t status, std::int64_t timestamp)
    : m_bytes{status}, m_timestamp(timestamp)
{
}

CTBXMidiMessage::CTBXMidiMessage(const std::uint8_t* bytes, unsigned int size, std::int64_t timestamp)
    : m_timestamp(timestamp)
{
    // Null bytes make an empty message, whatever size says.
    if (bytes != nullptr)
        m_bytes.assign(bytes, bytes + size);
}

// Lays a meta event out as FF, type, size and data. The bytes start as zeros, so null data leaves
// a zero-filled body of the given size.
CTBXMidiMessage::CTBXMidiMessage(int type, const std::uint8_t* data, unsigned int size,
                                 std::int64_t timestamp)
    : m_bytes(size + 3, 0), m_timestamp(timestamp)
{
    m_bytes[0] = 0xFF;
    m_bytes[1] = static_cast<std::uint8_t>(type & 0x7F);
    m_bytes[2] = static_cast<std::uint8_t>(size & 0xFF);
    if (data != nullptr)
        std::copy(data, data + size, m_bytes.begin() + 3);
}

CTBXMidiMessage::CTBXMidiMessage(const CTBXMidiMessage& other) = default;

CTBXMidiMessage& CTBXMidiMessage::operator=(const CTBXMidiMessage& other)
{
    if (this != &other)
    {
        m_bytes = other.m_bytes;
        // Assigning an empty message also resets the timestamp, whereas the copy constructor keeps
        // it.
        m_timestamp = other.m_bytes.empty() ? 0 : other.m_timestamp;
    }
    return *this;
}

bool CTBXMidiMessage::isMetaEvent() const
{
    // Three bytes are required because a lone FF is the system reset message.
    return m_bytes.size() >= 3 && m_bytes[0] == 0xFF;
}

int CTBXMidiMessage::getMetaEventType() const
{
    // -1 marks "no meta event", as 0 is a possible type.
    return isMetaEvent() ? m_bytes[1] : -1;
}

int CTBXMidiMessage::getMetaEventSize() const
{
    return isMetaEvent() ? m_bytes[2] : 0;
}

const std::uint8_t* CTBXMidiMessage::getMetaEventData() const
{
    if (!isMetaEvent() || m_bytes[2] == 0 || m_bytes.size() <= 3)
        return nullptr;
    return m_bytes.data() + 3;
}

bool CTBXMidiMessage::getMetaEventString(char* dst, int len) const
{
    if (!isMetaEvent() || dst == nullptr || len < 1)
        return false;
    // The size byte is never trusted beyond the bytes actually held.
    const int available = static_cast<int>(m_bytes.size()) - 3;
    // One place is kept for the terminator: a buffer of 4 gets at most 3 characters.
    const int count = std::min({len - 1, getMetaEventSize(), available});
    for (int i = 0; i < count; ++i)
        dst[i] = static_cast<char>(m_bytes[static_cast<size_t>(i) + 3]);
    dst[count] = '\0';
    return true;
}

std::uint8_t CTBXMidiMessage::getStatusByte() const
{
    return isShortMessage() ? m_bytes[0] : 0;
}

std::uint8_t CTBXMidiMessage::getParam1() const
{
    // 0 stands for a missing byte as well as for a real zero.
    return isShortMessage() && m_bytes.size() >= 2 ? m_bytes[1] : 0;
}

std::uint8_t CTBXMidiMessage::getParam2() const
{
    return isShortMessage() && m_bytes.size() >= 3 ? m_bytes[2] : 0;
}

int CTBXMidiMessage::getChannel() const
{
    return isChannelMessage() ? (m_bytes[0] & 0x0F) : 0;
}

void CTBXMidiMessage::setChannel(int channel)
{
    if (isChannelMessage())
        m_bytes[0] = static_cast<std::uint8_t>((m_bytes[0] & 0xF0) | (channel & 0x0F));
}

bool CTBXMidiMessage::isNote() const
{
    return isNoteOn() || isNoteOff();
}

bool CTBXMidiMessage::isNoteOn() const
{
    // Only the status counts, so a note on with velocity 0 is still a note on here.
    return isShortMessage() && (m_bytes[0] & 0xF0) == 0x90;
}

bool CTBXMidiMessage::isNoteOff() const
{
    return isShortMessage() && (m_bytes[0] & 0xF0) == 0x80;
}

bool CTBXMidiMessage::isControlChange() const
{
    return isShortMessage() && (m_bytes[0] & 0xF0) == 0xB0;
}

bool CTBXMidiMessage::isPitchBend() const
{
    return isShortMessage() && (m_bytes[0] & 0xF0) == 0xE0;
}

bool CTBXMidiMessage::isProgramChange() const
{
    return isShortMessage() && (m_bytes[0] & 0xF0) == 0xC0;
}

bool CTBXMidiMessage::isSysEx() const
{
    return isShortMessage() && m_bytes[0] == 0xF0;
}

bool CTBXMidiMessage::isClock() const
{
    // The whole byte is compared, since from 0xF0 up the low four bits tell the kind and not a
    // channel.
    return isShortMessage() && m_bytes[0] == 0xF8;
}
