// A small owned block of float channels (at most two), cleared to silence on creation.
#pragma once

#include <cstdint>

// Holds one float array per channel, allocated by the constructor and freed by the destructor;
// copying is deleted because two objects would otherwise free the same arrays.
class CSimpleBufferPcm
{
public:
    CSimpleBufferPcm(std::uint32_t length, std::uint16_t channels);
    virtual ~CSimpleBufferPcm();
    CSimpleBufferPcm(const CSimpleBufferPcm&) = delete;
    CSimpleBufferPcm& operator=(const CSimpleBufferPcm&) = delete;

    void Reset();
    void Reset(std::uint16_t channel);
    void FillValue(const float* values);
    void AddValue(const float* values);

    std::uint16_t GetNumChannels() const { return m_numChannels; }
    std::uint32_t GetBufferLength() const { return m_length; }
    // The array has two entries whatever the channel count; an entry beyond the count is null.
    float** GetBufferPointer() { return m_channels; }
    float* GetBufferPointer(std::uint16_t channel) const;

protected:
    float* m_channels[2] = {nullptr, nullptr};
    std::uint16_t m_numChannels = 0;
    std::uint32_t m_length = 0;
};
