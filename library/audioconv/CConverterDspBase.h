// Root of the fixed-ratio converter family: a channel count and the chain's rates, delay and reset.
#pragma once

#include <cstdint>

class CConverterDspBase
{
public:
    explicit CConverterDspBase(int channels) : m_numChannels(channels) {}
    virtual ~CConverterDspBase() = default;
    CConverterDspBase(const CConverterDspBase&) = delete;
    CConverterDspBase& operator=(const CConverterDspBase&) = delete;

    virtual std::uint32_t GetDecimationRate() = 0;
    virtual std::uint32_t GetOversamplingRate() = 0;
    // The chain's group delay in input samples.
    virtual std::uint32_t GetDelayOffsetInputSamples() = 0;
    virtual void Reset() = 0;

    int GetNumChannels() const { return m_numChannels; }

protected:
    int m_numChannels;
};
