// A float ring buffer of one or two channels whose size is a power of two. It holds at most size - 2 frames.
// No lock: a writer and a reader on two threads need a lock of the caller's.
#pragma once

#include "library/audioconv/CSimpleBufferPcm.h"

class CRingBufferPcm : public CSimpleBufferPcm
{
public:
    CRingBufferPcm(std::uint32_t size, std::uint16_t channels);

    void Reset();
    void QuickReset();
    std::uint32_t GetBufferReadReadySamples() const { return GetBufferFilledSamples(); }
    std::uint32_t GetBufferFilledSamples() const { return (m_write - m_read - 1) & m_mask; }
    std::uint32_t GetBufferWriteReadySamples() const { return (m_read - m_write - 1) & m_mask; }
    bool BufferReadReady(std::uint32_t frames) const { return GetBufferFilledSamples() > frames; }
    bool BufferWriteReady(std::uint32_t frames) const { return GetBufferWriteReadySamples() > frames; }
    std::uint32_t WriteToBuffer(float** src, std::uint32_t frames);
    // Reads up to frames; the rest of each destination channel is filled with silence.
    std::uint32_t ReadFromBuffer(float** dst, std::uint32_t frames);
    double GetBufferFilledPercent() const;

private:
    std::uint32_t m_read = 0;
    std::uint32_t m_write = 1;
    std::uint32_t m_mask;
};
