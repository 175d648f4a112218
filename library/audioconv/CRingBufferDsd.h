// A byte ring buffer of one or two 1-bit channels whose size is a power of two; it holds at most size - 2
// bytes. Reads that find too little fill the rest with the silence pattern 0x96. No lock.
#pragma once

#include "library/audioconv/CSimpleBufferDsd.h"

class CRingBufferDsd : public CSimpleBufferDsd
{
public:
    CRingBufferDsd(std::uint32_t size, std::uint16_t channels);

    void Reset() override;
    void QuickReset();
    std::uint32_t GetBufferFilledSizePerCh() const { return (m_write - m_read - 1) & m_mask; }
    std::uint32_t GetBufferFreeSizePerCh() const { return (m_read - m_write - 1) & m_mask; }
    bool BufferReadReady(std::uint32_t bytes) const { return GetBufferFilledSizePerCh() > bytes; }
    bool BufferWriteReady(std::uint32_t bytes) const { return GetBufferFreeSizePerCh() > bytes; }
    std::uint32_t WriteToBuffer(std::uint8_t** src, std::uint32_t bytes);
    std::uint32_t ReadFromBuffer(std::uint8_t** dst, std::uint32_t bytes);
    double GetBufferFilledPercent() const;

private:
    std::uint32_t m_read = 0;
    std::uint32_t m_write = 1;
    std::uint32_t m_mask;
};
