// One-pole high-pass near 1 Hz per channel (up to four), off by default.
#pragma once

#include <cstdint>

// Each instance belongs to one stream, because the sample history lives in it; channels beyond the
// fourth are not filtered.
class CDcCutFilter
{
public:
    static constexpr std::uint16_t kMaxChannels = 4;

    explicit CDcCutFilter(std::uint32_t channels);
    virtual ~CDcCutFilter() = default;

    std::uint32_t SetSampleRate(std::uint32_t rate);
    // Zero turns the filter off and any other value turns it on; a changed value clears the
    // history.
    int SetDcCutMode(int mode);
    int GetDcCutMode() const { return m_mode; }
    float GetCoefficient() const { return m_coefficient; }
    void Reset();
    // A null channel is skipped and keeps its history.
    std::uint32_t Process(float** buffer, std::uint32_t frames);

private:
    void CalcCoefficients();

    std::uint32_t m_sampleRate = 44100;
    int m_mode = 0;
    float m_coefficient = 1.0f;
    float m_previousInput[kMaxChannels] = {};
    float m_previousOutput[kMaxChannels] = {};
    std::uint16_t m_numChannels;
};
