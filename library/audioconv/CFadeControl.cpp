/*
 * Turns fade times into frame counts and applies the envelope block by block along a running
 * position. Every setter that affects the lengths stores its value and calls CalcFadeLength, which
 * starts again from the requested times. Process then chooses the fade for a block from the
 * position less the delay offset, and advances the position by the block length.
 */
#include "library/audioconv/CFadeControl.h"

#include "library/audioconv/CPcmUtil.h"

#include <algorithm>
#include <cmath>

namespace
{
std::uint32_t ClampOffset(double frames)
{
    // The negated test also sends NaN to 0; converting NaN or an out-of-range double to an integer
    // would be undefined.
    if (!(frames > 0.0))
        return 0;
    if (frames > 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(frames);
}

std::int32_t FadeFrames(double rate, double seconds, int type)
{
    // Type 0 gives no frames, so Process never passes on a negative curve number after its
    // subtraction of 1.
    if (type <= 0 || !(seconds > 0.0))
        return 0;
    return static_cast<std::int32_t>(std::min(std::trunc(rate * seconds), 2147483647.0));
}
} // namespace

void CFadeControl::SetSampleRate(std::uint32_t rate)
{
    if (rate == m_sampleRate)
        return;
    // Position and delay keep their time, not their frame count: 22050 frames at 44100 Hz become
    // 24000 at 48000 Hz. This must precede the change of m_sampleRate, and a previous rate of 0
    // cannot be divided by.
    if (m_sampleRate != 0)
    {
        m_position =
            static_cast<std::int64_t>(std::trunc(static_cast<double>(m_position) / m_sampleRate * rate));
        m_delayOffset = ClampOffset(std::trunc(static_cast<double>(m_delayOffset) / m_sampleRate * rate));
    }
    m_sampleRate = rate;
    CalcFadeLength();
}

double CFadeControl::SetTotalTimeSecond(double seconds)
{
    m_totalTime = seconds;
    CalcFadeLength();
    return m_totalTime;
}

double CFadeControl::SetCurTimeSecond(double seconds)
{
    m_position = static_cast<std::int64_t>(std::trunc(seconds * m_sampleRate));
    return seconds;
}

double CFadeControl::SetDelayOffsetSecond(double seconds)
{
    m_delayOffset = ClampOffset(seconds * m_sampleRate);
    return seconds;
}

int CFadeControl::SetFadeInType(int type)
{
    m_fadeInType = type;
    CalcFadeLength();
    return m_fadeInType;
}

int CFadeControl::SetFadeOutType(int type)
{
    m_fadeOutType = type;
    CalcFadeLength();
    return m_fadeOutType;
}

double CFadeControl::SetFadeInTimeSecond(double seconds)
{
    m_requestedFadeInTime = seconds;
    CalcFadeLength();
    return m_fadeInTime;
}

double CFadeControl::SetFadeOutTimeSecond(double seconds)
{
    m_requestedFadeOutTime = seconds;
    CalcFadeLength();
    return m_fadeOutTime;
}

void CFadeControl::CalcFadeLength()
{
    const double rate = m_sampleRate;
    m_totalFrames = static_cast<std::int64_t>(std::trunc(rate * m_totalTime));
    std::int64_t in = FadeFrames(rate, m_requestedFadeInTime, m_fadeInType);
    std::int64_t out = FadeFrames(rate, m_requestedFadeOutTime, m_fadeOutType);
    const std::int64_t room = m_totalFrames - static_cast<std::int64_t>(m_sampleRate);
    // One second of frames is held back from the total, and each fade gives up half of the excess.
    // At 1000 Hz with 10 s in total, room is 9000; fades of 6000 and 5000 exceed it by 2000 and
    // become 5000 and 4000.
    if (in + out > room)
    {
        const std::int64_t half = (in + out - room) >> 1;
        in = std::max<std::int64_t>(0, in - half);
        // A fade shorter than its share of the cut stops at 0.
        out = std::max<std::int64_t>(0, out - half);
    }
    m_fadeInFrames = static_cast<std::int32_t>(in);
    m_fadeOutFrames = static_cast<std::int32_t>(out);
    m_fadeInTime = rate > 0 ? static_cast<double>(in) / rate : 0.0;
    m_fadeOutTime = rate > 0 ? static_cast<double>(out) / rate : 0.0;
}

std::uint32_t CFadeControl::Process(float** buffer, std::uint32_t frames)
{
    const std::int64_t p = m_position - static_cast<std::int64_t>(m_delayOffset);
    const std::int64_t fadeOutStart = GetFadeOutStartSample();
    // A block gets at most one fade, and the fade-in takes precedence. During the delay p is
    // negative and is passed on as such.
    if (m_fadeInFrames >= 1 && p < m_fadeInFrames)
    {
        CPcmUtil::FadeIn(buffer, buffer, frames, m_numChannels, static_cast<std::uint32_t>(m_fadeInFrames), p,
                         m_fadeInType - 1);
    }
    else if (m_fadeOutFrames >= 1 && p - fadeOutStart + static_cast<std::int64_t>(frames) > 0)
    {
        // The start may be negative when the fade begins inside the block: a block at 8600 with a
        // fade from 9000 passes -400.
        CPcmUtil::FadeOut(buffer, buffer, frames, m_numChannels, static_cast<std::uint32_t>(m_fadeOutFrames),
                          p - fadeOutStart, m_fadeOutType - 1);
    }
    m_position += frames;
    return frames;
}
