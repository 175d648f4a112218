// Constant-power pan for two channels: unity at the centre, +3 dB on a hard-panned side. Bypassed at the
// centre and for one channel.
#pragma once

#include <cstdint>

class CPanControl
{
public:
    explicit CPanControl(std::uint16_t channels) : m_numChannels(channels < 3 ? channels : 2) {}
    virtual ~CPanControl() = default;

    float SetPan(float pan);
    float GetPan() const { return m_pan; }
    void SetBypass();
    bool IsBypassed() const { return m_bypass; }
    float GetGain(int channel) const { return channel == 0 ? m_gains[0] : m_gains[1]; }
    std::uint32_t Process(float** buffer, std::uint32_t frames);

private:
    std::uint16_t m_numChannels;
    float m_pan = 0.0f;
    float m_gains[2] = {1.0f, 1.0f};
    bool m_bypass = true;
};
