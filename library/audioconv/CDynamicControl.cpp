/*
 * Passes each block through DC cut, gain, pan and fade in that order, then folds its level into a
 * held peak per channel. The meter therefore shows the signal after all level changes. Settings go
 * straight to the stage that owns them, and a peak is held until GetPeakLeveldB reads it.
 */
#include "library/audioconv/CDynamicControl.h"

#include "library/audioconv/CPcmUtil.h"

#include <algorithm>
#include <iterator>

// The clamped count is the first member declared, so it is ready when the stages are built from
// it.
CDynamicControl::CDynamicControl(std::uint16_t channels)
    : m_numChannels(std::min<std::uint16_t>(channels, kMaxChannels)), m_dcCut(m_numChannels),
      m_gain(m_numChannels), m_pan(m_numChannels), m_fade(m_numChannels)
{
    std::fill(std::begin(m_peaks), std::end(m_peaks), -200.0f);
}

std::uint32_t CDynamicControl::Process(float** buffer, std::uint32_t frames)
{
    m_dcCut.Process(buffer, frames);
    m_gain.Process(buffer, frames);
    m_pan.Process(buffer, frames);
    m_fade.Process(buffer, frames);
    for (std::uint16_t c = 0; c < m_numChannels; ++c)
    {
        if (buffer[c] != nullptr && frames > 0)
            m_peaks[c] = std::max(m_peaks[c], CPcmUtil::GetPeakLeveldB(buffer[c], frames));
    }
    return frames;
}

std::uint32_t CDynamicControl::Process(float** in, float** out, std::uint32_t frames)
{
    CPcmUtil::Copy(in, out, frames, m_numChannels);
    return Process(out, frames);
}

// Gain, pan, the fade settings and the fade position survive a reset.
void CDynamicControl::Reset()
{
    m_dcCut.Reset();
    std::fill(std::begin(m_peaks), std::end(m_peaks), -200.0f);
}

void CDynamicControl::SetSampleRate(std::uint32_t rate)
{
    m_dcCut.SetSampleRate(rate);
    m_fade.SetSampleRate(rate);
}

void CDynamicControl::SetFadeParams(int fadeInType, float fadeInSeconds, int fadeOutType,
                                    float fadeOutSeconds)
{
    // Each setter refits both fades from the requested times, so the result after the last call
    // does not depend on the earlier intermediate fits.
    m_fade.SetFadeInType(fadeInType);
    m_fade.SetFadeInTimeSecond(fadeInSeconds);
    m_fade.SetFadeOutType(fadeOutType);
    m_fade.SetFadeOutTimeSecond(fadeOutSeconds);
}

// Reports the times after fitting, which can be shorter than those requested.
void CDynamicControl::GetFadeParams(int* fadeInType, float* fadeInSeconds, int* fadeOutType,
                                    float* fadeOutSeconds)
{
    *fadeInType = m_fade.GetFadeInType();
    *fadeInSeconds = static_cast<float>(m_fade.GetFadeInTimeSecond());
    *fadeOutType = m_fade.GetFadeOutType();
    *fadeOutSeconds = static_cast<float>(m_fade.GetFadeOutTimeSecond());
}

float CDynamicControl::GetPeakLeveldB(int channel)
{
    if (channel < 0 || channel >= m_numChannels)
        return -200.0f;
    const float level = m_peaks[channel];
    m_peaks[channel] = -200.0f;
    return level;
}

bool CDynamicControl::DirectModeIsSuggested()
{
    // The fade settings play no part in this answer.
    return GetGaindB() == 0.0f && GetPan() == 0.0f && GetDcCutMode() == 0;
}
