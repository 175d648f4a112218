// A peak meter for 1-bit data: finds the densest and sparsest stretches of each channel's bits and low-pass
// filters the 32 bytes around them into PCM values; up to eight channels.
#pragma once

#include <cstdint>

class CDsdMeter
{
public:
    static constexpr int kMaxChannels = 8;

    explicit CDsdMeter(int channels);
    virtual ~CDsdMeter() = default;

    void SetDsdData(unsigned char** data, unsigned long bytes);
    void GetAbsPeakValue(float* values);
    void GetMaxPcmValue(float* values);
    void GetMinPcmValue(float* values);
    void Reset();

    float GetLargestSum(int channel) const { return m_largestSum[channel]; }
    float GetSmallestSum(int channel) const { return m_smallestSum[channel]; }
    float GetCoeff(int i) const { return i >= 0 && i < 128 ? m_coeffs[i] : 0.0f; }

private:
    float Convolute(int channel, std::uint32_t position) const;

    float m_coeffs[128] = {};
    unsigned char m_ring[kMaxChannels][256] = {};
    float m_largestSum[kMaxChannels] = {};
    float m_smallestSum[kMaxChannels] = {};
    std::uint32_t m_largestPosition[kMaxChannels] = {};
    std::uint32_t m_smallestPosition[kMaxChannels] = {};
    int m_numChannels = 1;
    std::uint32_t m_mask = 255;
    std::uint32_t m_write = 0;
    std::uint32_t m_halfLength = 16;
    std::uint32_t m_window = 6;
    std::uint32_t m_windowOffset = 13;
};
