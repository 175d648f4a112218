/*
 * Supplies the parts of an audio source that follow from its rate, length and position, so a
 * concrete source need only provide those. Times and percentages are worked out from frames on
 * each call, and a rate of 0 gives 0 instead of a division by zero. Both ways of seeking go
 * through ClampedSetPosition.
 */
#include "library/audioconv/CAudioPlayerInput.h"

#include "library/audioconv/CDataUtil.h"
#include "library/audioconv/CDsdUtil.h"
#include "library/audioconv/CPcmUtil.h"

#include <cmath>

// Widened before multiplying, so the product is formed in 64 bits: 44100 * 16 * 2 gives 1411200.
std::uint64_t CAudioPlayerInput::GetBitRate()
{
    return static_cast<std::uint64_t>(GetSampleRate()) * GetBitsPerSample() * GetNumChannels();
}

std::int64_t CAudioPlayerInput::GetNumSamplesLeft()
{
    const std::int64_t left = GetNumSamples() - GetCurSamplePosition();
    return left < 0 ? 0 : left;
}

double CAudioPlayerInput::GetTotalTimeSecond()
{
    const std::uint32_t rate = GetSampleRate();
    return rate == 0 ? 0.0 : static_cast<double>(GetNumSamples()) / rate;
}

void CAudioPlayerInput::GetTotalTime(int* hours, int* minutes, float* seconds)
{
    CDataUtil::SecondToTime(GetTotalTimeSecond(), hours, minutes, seconds);
}

double CAudioPlayerInput::GetCurPositionPercent()
{
    const double total = GetTotalTimeSecond();
    return total > 0.0 ? GetCurTimeSecond() / total * 100.0 : 0.0;
}

double CAudioPlayerInput::GetCurTimeSecond()
{
    const std::uint32_t rate = GetSampleRate();
    return rate == 0 ? 0.0 : static_cast<double>(GetCurSamplePosition()) / rate;
}

void CAudioPlayerInput::GetCurTime(int* hours, int* minutes, float* seconds)
{
    CDataUtil::SecondToTime(GetCurTimeSecond(), hours, minutes, seconds);
}

void CAudioPlayerInput::ClampedSetPosition(double frames)
{
    const double total = static_cast<double>(GetNumSamples());
    // Written as a negated test so that NaN, for which every comparison is false, also becomes 0.
    if (!(frames > 0.0))
        frames = 0.0;
    if (frames > total)
        frames = total;
    SetCurSamplePosition(static_cast<std::int64_t>(std::trunc(frames)));
}

double CAudioPlayerInput::SetCurPositionPercent(double percent)
{
    ClampedSetPosition(static_cast<double>(GetNumSamples()) * percent * 0.01);
    // Returns the position reached, not the one asked for: 33.37 percent of 1000 frames lands on
    // frame 333, about 33.3 percent.
    return GetCurPositionPercent();
}

double CAudioPlayerInput::SetCurTimeSecond(double seconds)
{
    ClampedSetPosition(seconds * GetSampleRate());
    return GetCurTimeSecond();
}

// The buffer is filled although 0 is returned, so a caller that ignores the count plays silence.
std::uint32_t CAudioPlayerInput::ReadAudioData(float** dst, std::uint32_t frames, std::uint32_t dstOffset)
{
    CPcmUtil::FillSilence(dst, frames, GetNumChannels(), dstOffset);
    return 0;
}

std::uint32_t CAudioPlayerInput::ReadAudioData(vxac::PcmSample** dst, std::uint32_t frames,
                                               std::uint32_t dstOffset)
{
    CPcmUtil::FillSilence(dst, frames, GetNumChannels(), dstOffset);
    return 0;
}

std::uint32_t CAudioPlayerInput::ReadAudioData(std::uint8_t** dst, std::uint32_t frames,
                                               std::uint32_t dstOffset)
{
    // Eight 1-bit frames share a byte, so count and offset are divided by 8, dropping any
    // remainder.
    CDsdUtil::FillSilence(dst, frames / 8, GetNumChannels(), dstOffset / 8, false);
    return 0;
}
