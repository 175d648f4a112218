// Gain stage in dB; unity leaves the block untouched.
#pragma once

#include <cstdint>

// Holds one gain in two forms, decibels and linear factor. SetGaindB updates both together, and
// the defaults, 0 dB and 1.0, agree as well.
class CGainControl
{
public:
    explicit CGainControl(std::uint16_t channels) : m_numChannels(channels) {}
    virtual ~CGainControl() = default;

    float SetGaindB(float dB);
    float GetGaindB() const { return m_gaindB; }
    float GetLinearGain() const { return m_linearGain; }
    std::uint32_t Process(float** buffer, std::uint32_t frames);

private:
    float m_gaindB = 0.0f;
    float m_linearGain = 1.0f;
    std::uint16_t m_numChannels;
};
