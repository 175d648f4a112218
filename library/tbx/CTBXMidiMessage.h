#pragma once

#include <cstdint>
#include <vector>

/** One MIDI message as the port wrapper delivers and sends it: a short message
    (status byte first, 1 to 3 bytes), a whole SysEx from F0 to F7, or a
    file-style meta event (FF, type, length, data). */
class CTBXMidiMessage
{
public:
    CTBXMidiMessage() = default;
    CTBXMidiMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::int64_t timestamp);
    CTBXMidiMessage(std::uint8_t status, std::uint8_t data1, std::int64_t timestamp);
    CTBXMidiMessage(std::uint8_t status, std::int64_t timestamp);
    CTBXMidiMessage(const std::uint8_t* bytes, unsigned int size, std::int64_t timestamp);
    /** A meta event of size + 3 bytes; the data is copied when it is not null. */
    CTBXMidiMessage(int type, const std::uint8_t* data, unsigned int size, std::int64_t timestamp);
    CTBXMidiMessage(const CTBXMidiMessage& other);
    CTBXMidiMessage& operator=(const CTBXMidiMessage& other);
    virtual ~CTBXMidiMessage() = default;

    const std::uint8_t* GetBytes() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    unsigned int GetSize() const { return static_cast<unsigned int>(m_bytes.size()); }
    std::int64_t GetTimestamp() const { return m_timestamp; }

    bool isMetaEvent() const;
    int getMetaEventType() const;
    int getMetaEventSize() const;
    const std::uint8_t* getMetaEventData() const;
    bool getMetaEventString(char* dst, int len) const;

    std::uint8_t getStatusByte() const;
    std::uint8_t getParam1() const;
    std::uint8_t getParam2() const;
    int getChannel() const;
    void setChannel(int channel);
    bool isNote() const;
    bool isNoteOn() const;
    bool isNoteOff() const;
    bool isControlChange() const;
    bool isPitchBend() const;
    bool isProgramChange() const;
    bool isSysEx() const;
    bool isClock() const;
    std::uint8_t operator[](unsigned int i) const { return m_bytes[i]; }

private:
    bool isShortMessage() const { return !m_bytes.empty() && !isMetaEvent(); }
    bool isChannelMessage() const { return isShortMessage() && m_bytes[0] >= 0x80 && m_bytes[0] <= 0xEF; }

    std::vector<std::uint8_t> m_bytes;
    std::int64_t m_timestamp = 0;
};
