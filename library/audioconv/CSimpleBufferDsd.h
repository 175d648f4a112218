// A small owned block of 1-bit (DSD) byte channels (at most two), filled with the silence pattern.
#pragma once

#include <cstdint>

class CSimpleBufferDsd
{
public:
    CSimpleBufferDsd(std::uint32_t bytesPerChannel, std::uint16_t channels);
    virtual ~CSimpleBufferDsd();
    CSimpleBufferDsd(const CSimpleBufferDsd&) = delete;
    CSimpleBufferDsd& operator=(const CSimpleBufferDsd&) = delete;

    // Fills every channel with the silence pattern 0x96.
    virtual void Reset();
    std::uint32_t GetBufferSizePerCh() const { return m_length; }
    std::uint16_t GetNumChannels() const { return m_numChannels; }
    std::uint8_t** GetBufferPointer() { return m_channels; }
    std::uint8_t* GetBufferPointer(std::uint16_t channel) const;

protected:
    std::uint8_t* m_channels[2] = {nullptr, nullptr};
    std::uint16_t m_numChannels = 0;
    std::uint32_t m_length = 0;
};
