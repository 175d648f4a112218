// Static operations on blocks of PCM audio: byte streams to and from integer samples, integer to and from
// float, copy, fill, gain, clip, fades and peak levels. Blocks are arrays of per-channel pointers; a channel
// whose destination pointer is null is skipped. Nothing allocates, throws or keeps state.
#pragma once

#include "library/audioconv/AudioConvTypes.h"

#include <cstdint>

class CPcmUtil
{
public:
    using Sample = vxac::PcmSample;

    // Linear peak of -60 dB to +3.5 dB in steps of 0.5 dB.
    static const float m_afdBToPeakValueTable[128];

    // Interleaved byte streams to left-justified integer blocks and back. bitsPerSample is 8, 16, 24 or 32;
    // other widths convert nothing and return 0.
    static std::uint32_t DecodeStreamLsb1(const std::uint8_t* src, Sample** dst, std::uint32_t frames,
                                          std::uint16_t channels, int bitsPerSample, std::uint32_t dstOffset);
    static std::uint32_t DecodeStreamMsb1(const std::uint8_t* src, Sample** dst, std::uint32_t frames,
                                          std::uint16_t channels, int bitsPerSample, std::uint32_t dstOffset);
    static std::uint32_t EncodeStreamLsb1(Sample** src, std::uint8_t* dst, std::uint32_t frames,
                                          std::uint16_t channels, int bitsPerSample, std::uint32_t srcOffset);
    static std::uint32_t EncodeStreamMsb1(Sample** src, std::uint8_t* dst, std::uint32_t frames,
                                          std::uint16_t channels, int bitsPerSample, std::uint32_t srcOffset);
    static std::uint32_t EncodeStreamLsb1Round(Sample** src, std::uint8_t* dst, std::uint32_t frames,
                                               std::uint16_t channels, int bitsPerSample,
                                               std::uint32_t srcOffset);
    static std::uint32_t EncodeStreamMsb1Round(Sample** src, std::uint8_t* dst, std::uint32_t frames,
                                               std::uint16_t channels, int bitsPerSample,
                                               std::uint32_t srcOffset);

    // Integer and float, scaled by 2^31. NaN converts to 0; the integer range is -2147483647 ... 2147483647.
    static std::uint32_t SignedIntToFloat(Sample** src, float** dst, std::uint32_t frames,
                                          std::uint16_t channels, std::uint32_t srcOffset,
                                          std::uint32_t dstOffset);
    static std::uint32_t FloatToSignedInt(float** src, Sample** dst, std::uint32_t frames,
                                          std::uint16_t channels, std::uint32_t srcOffset,
                                          std::uint32_t dstOffset);
    static Sample FloatToSignedInt(float value);
    static std::uint32_t InterleavedToNonInterleaved(const float* src, float** dst, std::uint32_t frames,
                                                     std::uint16_t channels, std::uint32_t dstOffset);

    static std::uint32_t Copy(Sample** src, Sample** dst, std::uint32_t frames, std::uint16_t channels,
                              std::uint32_t srcOffset = 0, std::uint32_t dstOffset = 0);
    static std::uint32_t Copy(float** src, float** dst, std::uint32_t frames, std::uint16_t channels,
                              std::uint32_t srcOffset = 0, std::uint32_t dstOffset = 0);
    static std::uint32_t FillSilence(Sample** block, std::uint32_t frames, std::uint16_t channels,
                                     std::uint32_t offset = 0);
    static std::uint32_t FillSilence(float** block, std::uint32_t frames, std::uint16_t channels,
                                     std::uint32_t offset = 0);
    static std::uint32_t FillValue(const Sample* values, Sample** block, std::uint32_t frames,
                                   std::uint16_t channels, std::uint32_t offset = 0);
    static std::uint32_t FillValue(const float* values, float** block, std::uint32_t frames,
                                   std::uint16_t channels, std::uint32_t offset = 0);
    static std::uint32_t AddValue(const Sample* values, Sample** block, std::uint32_t frames,
                                  std::uint16_t channels, std::uint32_t offset = 0);
    static std::uint32_t AddValue(const float* values, float** block, std::uint32_t frames,
                                  std::uint16_t channels, std::uint32_t offset = 0);

    static std::uint32_t ChangeAmplitude(float** src, float** dst, std::uint32_t frames,
                                         std::uint16_t channels, float gain);
    static std::uint32_t Reduce6dB(float** src, float** dst, std::uint32_t frames, std::uint16_t channels);
    static std::uint32_t Gain6dB(float** src, float** dst, std::uint32_t frames, std::uint16_t channels);
    // dst = low when src < low (or src is NaN), else min(src, high).
    static std::uint32_t Clip(float** src, float** dst, std::uint32_t frames, std::uint16_t channels,
                              float low, float high);
    // Gain of frame i is start + i * step (in double); squared when curve >= 1; clamped to 0 ... 1.
    static std::uint32_t Fade(float** src, float** dst, std::uint32_t frames, std::uint16_t channels,
                              float startGain, float gainStep, int curve);
    // Fades over sound frames 0 ... length - 1 (length 0: this block's frame count); position is the sound
    // frame at which this block starts.
    static std::uint32_t FadeIn(float** src, float** dst, std::uint32_t frames, std::uint16_t channels,
                                std::uint32_t length, std::int64_t position, int curve);
    static std::uint32_t FadeOut(float** src, float** dst, std::uint32_t frames, std::uint16_t channels,
                                 std::uint32_t length, std::int64_t position, int curve);

    static float GetMaximumAbsValue(float** block, std::uint32_t frames, std::uint16_t channels);
    static float GetPeakLeveldB(const float* channel, std::uint32_t frames);
    // The next 0.5 dB step at or above the peak, from -60 to +3.5 dB.
    static float AbsMaxSignalTodB(float peak);
    // True only if every sample compares equal to 0; a NaN counts as sound.
    static bool IsSilent(float** block, std::uint32_t frames, std::uint16_t channels);
    static std::uint32_t GetAlignedOffsetSamples(const float* p);

private:
    static void ChangeAmplitudeSSE(const float* src, float* dst, std::uint32_t frames, float gain);
    static void ClipSSE(const float* src, float* dst, std::uint32_t frames, float low, float high);
    static void FadeSSE(const float* src, float* dst, std::uint32_t frames, float startGain, float gainStep,
                        int curve);
    static float GetMaximumAbsValueSSE(const float* src, std::uint32_t frames);
};
