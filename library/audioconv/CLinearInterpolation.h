// Integer oversampling by 1 to 32 through straight-line interpolation between consecutive inputs.
#pragma once

#include <cstdint>

class CLinearInterpolation
{
public:
    explicit CLinearInterpolation(int channels);
    virtual ~CLinearInterpolation() = default;

    std::uint32_t SetOversamplingRate(int factor);
    std::uint32_t GetOversamplingRate() const { return m_oversamplingRate; }
    void Reset();
    // Writes n x L outputs per channel; the output lags the input by one input sample.
    std::uint32_t Process(float** in, float** out, std::uint32_t n);

private:
    float m_weights[32] = {};
    float m_last[8] = {};
    std::uint32_t m_numChannels = 1;
    std::uint32_t m_oversamplingRate = 1;
};
