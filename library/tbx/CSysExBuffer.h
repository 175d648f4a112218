#pragma once

#include <cstdint>
#include <memory>
#include <vector>

/** Collects the bytes of one SysEx message that arrives across packets. */
class CSysExBuffer
{
public:
    CSysExBuffer() = default;
    virtual ~CSysExBuffer() = default;

    bool IsReceiving() const { return m_receiving; }
    void SetReceiving(bool receiving) { m_receiving = receiving; }
    void Append(std::uint8_t byte) { m_bytes.push_back(byte); }
    /** Empties the buffer and gives its memory back. */
    void Clear();
    std::size_t GetSize() const { return m_bytes.size(); }
    const std::vector<std::uint8_t>& GetBytes() const { return m_bytes; }
    /** A copy of the collected bytes. */
    std::unique_ptr<std::uint8_t[]> GetBufferPtr() const;

private:
    bool m_receiving = false;
    std::vector<std::uint8_t> m_bytes;
};
