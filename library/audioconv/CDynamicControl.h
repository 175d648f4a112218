// The level chain run over every converted block: DC cut, gain, constant-power pan and the fade envelope,
// in place, then per-channel peak metering in dB. A new chain is neutral and only measures.
#pragma once

#include "library/audioconv/CDcCutFilter.h"
#include "library/audioconv/CDynamicControlParams.h"
#include "library/audioconv/CFadeControl.h"
#include "library/audioconv/CGainControl.h"
#include "library/audioconv/CPanControl.h"

#include <cstdint>

class CDynamicControl : public CDynamicControlParams
{
public:
    static constexpr std::uint16_t kMaxChannels = 4;

    explicit CDynamicControl(std::uint16_t channels);

    std::uint32_t Process(float** buffer, std::uint32_t frames);
    std::uint32_t Process(float** in, float** out, std::uint32_t frames);
    void Reset();
    void SetSampleRate(std::uint32_t rate);
    void SetTotalTimeSecond(double seconds) { m_fade.SetTotalTimeSecond(seconds); }
    void SetCurTimeSecond(double seconds) { m_fade.SetCurTimeSecond(seconds); }
    void SetDelayOffsetSeconds(double seconds) { m_fade.SetDelayOffsetSecond(seconds); }

    float SetGaindB(float dB) override { return m_gain.SetGaindB(dB); }
    float SetPan(float pan) override { return m_pan.SetPan(pan); }
    int SetDcCutMode(int mode) override { return m_dcCut.SetDcCutMode(mode); }
    void SetFadeParams(int fadeInType, float fadeInSeconds, int fadeOutType, float fadeOutSeconds) override;
    float GetGaindB() override { return m_gain.GetGaindB(); }
    float GetPan() override { return m_pan.GetPan(); }
    int GetDcCutMode() override { return m_dcCut.GetDcCutMode(); }
    void GetFadeParams(int* fadeInType, float* fadeInSeconds, int* fadeOutType,
                       float* fadeOutSeconds) override;

    std::uint16_t GetNumChannels() const { return m_numChannels; }
    double GetFadeInTimeSecond() const { return m_fade.GetFadeInTimeSecond(); }
    double GetFadeOutTimeSecond() const { return m_fade.GetFadeOutTimeSecond(); }
    std::int64_t GetFadeInStopSample() const { return m_fade.GetFadeInStopSample(); }
    std::int64_t GetFadeOutStartSample() const { return m_fade.GetFadeOutStartSample(); }
    // The highest level since the last read (then reset to -200 dB); -200 dB for a channel out of range.
    float GetPeakLeveldB(int channel);
    // True when gain and pan are exactly 0 and the DC cut is off: the chain leaves the signal untouched.
    bool DirectModeIsSuggested();

private:
    std::uint16_t m_numChannels;
    CDcCutFilter m_dcCut;
    CGainControl m_gain;
    CPanControl m_pan;
    CFadeControl m_fade;
    float m_peaks[kMaxChannels];
};
