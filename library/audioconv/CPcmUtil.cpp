/*
 * Converts PCM between packed bytes, 32-bit integers and floats, and applies gain, clipping, fades
 * and level measurement to blocks with one pointer per channel. Integer samples are left-justified
 * in 32 bits, so the byte converters only pick or place the top bytes, whatever the width. The
 * float operations ask CSystemUtil once per call whether to use the SSE routines, which treat NaN
 * and limits as the plain loops do. FadeIn and FadeOut reduce their position to a start gain and a
 * step for Fade. Many block methods skip a channel whose destination pointer is null, and the
 * block methods that return a count report frames, not samples.
 */
#include "library/audioconv/CPcmUtil.h"

#include "library/audioconv/CControlWordGuard.h"
#include "library/audioconv/CSystemUtil.h"

#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
// Selects between the two sets of SSE method bodies at the end; the intrinsics header exists only
// for x86 targets.
#define VXAC_X86 1
#include <emmintrin.h>
#endif

// Linear amplitudes in 0.5 dB steps, ascending from -60 dB at index 0. Index 120 is 1.0, or 0 dB,
// and index 127 is +3.5 dB. AbsMaxSignalTodB relies on this order and spacing.
const float CPcmUtil::m_afdBToPeakValueTable[128] = {
    0.00100000005f, 0.0010592537f,  0.00112201844f, 0.00118850218f, 0.00125892542f, 0.00133352145f,
    0.00141253753f, 0.00149623561f, 0.00158489321f, 0.00167880405f, 0.00177827943f, 0.00188364903f,
    0.00199526222f, 0.00211348897f, 0.00223872112f, 0.00237137382f, 0.00251188641f, 0.00266072503f,
    0.00281838304f, 0.00298538269f, 0.00316227763f, 0.00334965438f, 0.00354813389f, 0.00375837414f,
    0.00398107152f, 0.00421696482f, 0.00446683588f, 0.00473151263f, 0.00501187239f, 0.00530884461f,
    0.00562341325f, 0.00595662137f, 0.00630957354f, 0.00668343902f, 0.00707945786f, 0.00749894232f,
    0.0079432819f,  0.00841395184f, 0.00891250931f, 0.00944060832f, 0.00999999978f, 0.010592537f,
    0.0112201842f,  0.0118850218f,  0.0125892544f,  0.013335214f,   0.0141253751f,  0.0149623565f,
    0.0158489328f,  0.0167880394f,  0.0177827943f,  0.0188364908f,  0.0199526232f,  0.0211348906f,
    0.0223872121f,  0.0237137377f,  0.0251188651f,  0.0266072508f,  0.028183829f,   0.0298538264f,
    0.0316227749f,  0.0334965438f,  0.0354813375f,  0.0375837423f,  0.0398107171f,  0.0421696492f,
    0.0446683578f,  0.0473151244f,  0.050118722f,   0.0530884452f,  0.0562341325f,  0.0595662147f,
    0.0630957335f,  0.0668343902f,  0.0707945749f,  0.0749894232f,  0.0794328228f,  0.084139511f,
    0.0891250968f,  0.0944060907f,  0.100000001f,   0.105925374f,   0.112201847f,   0.118850224f,
    0.125892535f,   0.133352146f,   0.141253754f,   0.149623573f,   0.158489317f,   0.167880401f,
    0.177827939f,   0.188364908f,   0.199526235f,   0.211348906f,   0.22387211f,    0.237137377f,
    0.251188636f,   0.266072512f,   0.281838298f,   0.298538268f,   0.316227764f,   0.334965438f,
    0.354813397f,   0.375837415f,   0.398107171f,   0.421696514f,   0.446683586f,   0.473151267f,
    0.501187205f,   0.530884445f,   0.562341332f,   0.595662117f,   0.630957365f,   0.668343902f,
    0.707945764f,   0.749894202f,   0.794328213f,   0.84139514f,    0.891250908f,   0.944060862f,
    1.0f,           1.05925369f,    1.12201846f,    1.18850219f,    1.25892544f,    1.33352149f,
    1.41253757f,    1.49623561f,
};

namespace
{
// Only whole-byte widths up to the 32-bit sample are accepted, which keeps the byte counts and
// shifts in both converters valid.
bool ValidWidth(int bitsPerSample)
{
    return bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32;
}

// Writes interleaved samples with no padding, so dst needs frames * channels * bytes. Every src[c]
// must be valid, since null channels are not skipped here. An unsupported width or a null array
// returns 0 with nothing written.
std::uint32_t EncodeRound(CPcmUtil::Sample** src, std::uint8_t* dst, std::uint32_t frames,
                          std::uint16_t channels, int bitsPerSample, std::uint32_t srcOffset, bool bigEndian)
{
    if (!ValidWidth(bitsPerSample) || src == nullptr || dst == nullptr)
        return 0;
    const int bytes = bitsPerSample / 8;
    // Half of the smallest step that survives: 0x8000 for 16 bits, where one step is 0x10000. At
    // 32 bits nothing is dropped, and shifting a 32-bit value by 32 would be undefined.
    const std::int64_t half =
        bitsPerSample >= 32 ? 0 : static_cast<std::int64_t>(0x80000000u >> bitsPerSample);
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        for (std::uint16_t c = 0; c < channels; ++c)
        {
            std::int64_t v = static_cast<std::int64_t>(src[c][srcOffset + i]) + half;
            // Rounding can only push a value past the top. At 16 bits 0x7FFF9000 + 0x8000 exceeds
            // the range and would turn negative; held at 0x7FFFFFFF, it is written as 0x7FFF. The
            // sum is 64-bit so that this test can see the excess.
            if (v >= 0x80000000LL)
                v = 0x7FFFFFFF;
            for (int k = 0; k < bytes; ++k)
            {
                // For 16 bits the big-endian shifts are 24 then 16, and the little-endian ones 16
                // then 24. Both take the top two bytes and leave out the low ones.
                const int shift = bigEndian ? 24 - 8 * k : (4 - bytes) * 8 + 8 * k;
                *dst++ = static_cast<std::uint8_t>(v >> shift);
            }
        }
    }
    return frames;
}

// Rebuilds left-justified samples from packed interleaved bytes. The little-endian 16-bit bytes 34
// 12 become 0x12340000, and the unused low bytes stay zero.
std::uint32_t Decode(const std::uint8_t* src, CPcmUtil::Sample** dst, std::uint32_t frames,
                     std::uint16_t channels, int bitsPerSample, std::uint32_t dstOffset, bool bigEndian)
{
    if (!ValidWidth(bitsPerSample) || src == nullptr || dst == nullptr)
        return 0;
    const int bytes = bitsPerSample / 8;
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        for (std::uint16_t c = 0; c < channels; ++c)
        {
            std::uint32_t v = 0;
            for (int k = 0; k < bytes; ++k)
            {
                const std::uint32_t b = src[k];
                const int shift = bigEndian ? 24 - 8 * k : (4 - bytes) * 8 + 8 * k;
                v |= b << shift;
            }
            // The source moves on even for a channel without a destination; otherwise later
            // channels would read the wrong bytes.
            src += bytes;
            if (dst[c] != nullptr)
                dst[c][dstOffset + i] = static_cast<CPcmUtil::Sample>(v);
        }
    }
    return frames;
}

// Curve 1 and above squares the gain; lower values leave it linear. FadeSSE must repeat the same
// steps, because it hands its last frames to this version.
inline double FadeFactor(double g, int curve)
{
    double f = curve >= 1 ? g * g : g;
    // Written as a negated test so that NaN also becomes 0.
    if (!(f > 0.0))
        f = 0.0;
    if (f > 1.0)
        f = 1.0;
    return f;
}

// Computes each gain from the absolute frame index instead of adding up steps, so rounding errors
// do not build up and a caller can start at any frame with the right gain.
void FadePlain(const float* src, float* dst, std::uint32_t from, std::uint32_t frames, float startGain,
               float gainStep, int curve)
{
    for (std::uint32_t i = from; i < frames; ++i)
    {
        const double g =
            static_cast<double>(startGain) + static_cast<double>(i) * static_cast<double>(gainStep);
        dst[i] = static_cast<float>(FadeFactor(g, curve)) * src[i];
    }
}

inline float ClipValue(float v, float low, float high)
{
    // The negated comparison sends NaN to the low bound, as ClipSSE does.
    if (!(v >= low))
        return low;
    return v < high ? v : high;
}
} // namespace

// Least significant byte first; the Msb1 variant differs only in byte order.
std::uint32_t CPcmUtil::DecodeStreamLsb1(const std::uint8_t* src, Sample** dst, std::uint32_t frames,
                                         std::uint16_t channels, int bitsPerSample, std::uint32_t dstOffset)
{
    return Decode(src, dst, frames, channels, bitsPerSample, dstOffset, false);
}

std::uint32_t CPcmUtil::DecodeStreamMsb1(const std::uint8_t* src, Sample** dst, std::uint32_t frames,
                                         std::uint16_t channels, int bitsPerSample, std::uint32_t dstOffset)
{
    return Decode(src, dst, frames, channels, bitsPerSample, dstOffset, true);
}

// Rounds to nearest just as EncodeStreamLsb1Round does; both names lead to the same routine.
std::uint32_t CPcmUtil::EncodeStreamLsb1(Sample** src, std::uint8_t* dst, std::uint32_t frames,
                                         std::uint16_t channels, int bitsPerSample, std::uint32_t srcOffset)
{
    return EncodeRound(src, dst, frames, channels, bitsPerSample, srcOffset, false);
}

std::uint32_t CPcmUtil::EncodeStreamMsb1(Sample** src, std::uint8_t* dst, std::uint32_t frames,
                                         std::uint16_t channels, int bitsPerSample, std::uint32_t srcOffset)
{
    return EncodeRound(src, dst, frames, channels, bitsPerSample, srcOffset, true);
}

std::uint32_t CPcmUtil::EncodeStreamLsb1Round(Sample** src, std::uint8_t* dst, std::uint32_t frames,
                                              std::uint16_t channels, int bitsPerSample,
                                              std::uint32_t srcOffset)
{
    return EncodeRound(src, dst, frames, channels, bitsPerSample, srcOffset, false);
}

std::uint32_t CPcmUtil::EncodeStreamMsb1Round(Sample** src, std::uint8_t* dst, std::uint32_t frames,
                                              std::uint16_t channels, int bitsPerSample,
                                              std::uint32_t srcOffset)
{
    return EncodeRound(src, dst, frames, channels, bitsPerSample, srcOffset, true);
}

std::uint32_t CPcmUtil::SignedIntToFloat(Sample** src, float** dst, std::uint32_t frames,
                                         std::uint16_t channels, std::uint32_t srcOffset,
                                         std::uint32_t dstOffset)
{
    // Scaling by a power of two commutes with rounding to float, so the float
    // product equals the exact quotient rounded once, and it vectorises.
    const float scale = 1.0f / 2147483648.0f;
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        // Skipped before src[c] is touched, so an unused channel needs no source either.
        if (dst[c] == nullptr)
            continue;
        const Sample* in = src[c] + srcOffset;
        float* out = dst[c] + dstOffset;
        // Full scale is 1.0 at both ends: 2147483647 has no exact float, rounds up to 2147483648
        // and gives exactly 1.0.
        for (std::uint32_t i = 0; i < frames; ++i)
            out[i] = static_cast<float>(in[i]) * scale;
    }
    return frames;
}

// Scales in double, where the product is exact, then truncates toward zero. 0.5 gives 1073741824,
// and NaN gives 0.
CPcmUtil::Sample CPcmUtil::FloatToSignedInt(float value)
{
    const double v = static_cast<double>(value) * 2147483648.0;
    if (std::isnan(v))
        return 0;
    // The limits are tested before the cast, because converting an out-of-range double to an
    // integer is undefined. The range is symmetric, so -1.0 becomes -2147483647 and the lowest
    // integer is never produced.
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483647.0)
        return -2147483647;
    return static_cast<Sample>(v);
}

std::uint32_t CPcmUtil::FloatToSignedInt(float** src, Sample** dst, std::uint32_t frames,
                                         std::uint16_t channels, std::uint32_t srcOffset,
                                         std::uint32_t dstOffset)
{
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        if (dst[c] == nullptr)
            continue;
        for (std::uint32_t i = 0; i < frames; ++i)
            dst[c][dstOffset + i] = FloatToSignedInt(src[c][srcOffset + i]);
    }
    return frames;
}

std::uint32_t CPcmUtil::InterleavedToNonInterleaved(const float* src, float** dst, std::uint32_t frames,
                                                    std::uint16_t channels, std::uint32_t dstOffset)
{
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        if (dst[c] == nullptr)
            continue;
        // The index is widened before multiplying, since frames times channels can exceed 32 bits.
        for (std::uint32_t i = 0; i < frames; ++i)
            dst[c][dstOffset + i] = src[static_cast<std::size_t>(i) * channels + c];
    }
    return frames;
}

std::uint32_t CPcmUtil::Copy(Sample** src, Sample** dst, std::uint32_t frames, std::uint16_t channels,
                             std::uint32_t srcOffset, std::uint32_t dstOffset)
{
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        if (dst[c] == nullptr || frames == 0)
            continue;
        // memmove allows the ranges to overlap, so a channel can be shifted within its own buffer
        // by using different offsets.
        std::memmove(dst[c] + dstOffset, src[c] + srcOffset,
                     static_cast<std::size_t>(frames) * sizeof(Sample));
    }
    return frames;
}

std::uint32_t CPcmUtil::Copy(float** src, float** dst, std::uint32_t frames, std::uint16_t channels,
                             std::uint32_t srcOffset, std::uint32_t dstOffset)
{
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        if (dst[c] == nullptr || frames == 0)
            continue;
        std::memmove(dst[c] + dstOffset, src[c] + srcOffset,
                     static_cast<std::size_t>(frames) * sizeof(float));
    }
    return frames;
}

std::uint32_t CPcmUtil::FillSilence(Sample** block, std::uint32_t frames, std::uint16_t channels,
                                    std::uint32_t offset)
{
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        if (block[c] != nullptr && frames > 0)
            std::memset(block[c] + offset, 0, static_cast<std::size_t>(frames) * sizeof(Sample));
    }
    return frames;
}

std::uint32_t CPcmUtil::FillSilence(float** block, std::uint32_t frames, std::uint16_t channels,
                                    std::uint32_t offset)
{
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        // All-zero bytes are 0.0f in the IEEE float format, so memset works here as it does for
        // integers.
        if (block[c] != nullptr && frames > 0)
            std::memset(block[c] + offset, 0, static_cast<std::size_t>(frames) * sizeof(float));
    }
    return frames;
}

std::uint32_t CPcmUtil::FillValue(const Sample* values, Sample** block, std::uint32_t frames,
                                  std::uint16_t channels, std::uint32_t offset)
{
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        if (block[c] == nullptr)
            continue;
        for (std::uint32_t i = 0; i < frames; ++i)
            block[c][offset + i] = values[c];
    }
    return frames;
}

std::uint32_t CPcmUtil::FillValue(const float* values, float** block, std::uint32_t frames,
                                  std::uint16_t channels, std::uint32_t offset)
{
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        if (block[c] == nullptr)
            continue;
        for (std::uint32_t i = 0; i < frames; ++i)
            block[c][offset + i] = values[c];
    }
    return frames;
}

std::uint32_t CPcmUtil::AddValue(const Sample* values, Sample** block, std::uint32_t frames,
                                 std::uint16_t channels, std::uint32_t offset)
{
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        if (block[c] == nullptr)
            continue;
        // Adds as unsigned because signed overflow is undefined. The sum wraps instead of
        // saturating: 2147483647 + 1 becomes -2147483648.
        for (std::uint32_t i = 0; i < frames; ++i)
            block[c][offset + i] = static_cast<Sample>(static_cast<std::uint32_t>(block[c][offset + i]) +
                                                       static_cast<std::uint32_t>(values[c]));
    }
    return frames;
}

std::uint32_t CPcmUtil::AddValue(const float* values, float** block, std::uint32_t frames,
                                 std::uint16_t channels, std::uint32_t offset)
{
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        if (block[c] == nullptr)
            continue;
        for (std::uint32_t i = 0; i < frames; ++i)
            block[c][offset + i] += values[c];
    }
    return frames;
}

// Takes no offsets; callers advance the pointers instead. src and dst may be the same block, since
// each sample is read before its own place is written.
std::uint32_t CPcmUtil::ChangeAmplitude(float** src, float** dst, std::uint32_t frames,
                                        std::uint16_t channels, float gain)
{
    const bool sse = CSystemUtil::HasSSE();
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        if (dst[c] == nullptr)
            continue;
        if (sse)
        {
            ChangeAmplitudeSSE(src[c], dst[c], frames, gain);
            continue;
        }
        for (std::uint32_t i = 0; i < frames; ++i)
            dst[c][i] = gain * src[c][i];
    }
    return frames;
}

std::uint32_t CPcmUtil::Reduce6dB(float** src, float** dst, std::uint32_t frames, std::uint16_t channels)
{
    return ChangeAmplitude(src, dst, frames, channels, 0.5f);
}

std::uint32_t CPcmUtil::Gain6dB(float** src, float** dst, std::uint32_t frames, std::uint16_t channels)
{
    return ChangeAmplitude(src, dst, frames, channels, 2.0f);
}

// Limits samples to low..high, with low expected not to exceed high. NaN comes out as low, so no
// NaN passes through.
std::uint32_t CPcmUtil::Clip(float** src, float** dst, std::uint32_t frames, std::uint16_t channels,
                             float low, float high)
{
    const bool sse = CSystemUtil::HasSSE();
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        if (dst[c] == nullptr)
            continue;
        if (sse)
        {
            ClipSSE(src[c], dst[c], frames, low, high);
            continue;
        }
        for (std::uint32_t i = 0; i < frames; ++i)
            dst[c][i] = ClipValue(src[c][i], low, high);
    }
    return frames;
}

// Frame i gets startGain + i * gainStep, passed through the curve and held within 0..1. Every
// channel starts from the same gain, so the channels stay in step.
std::uint32_t CPcmUtil::Fade(float** src, float** dst, std::uint32_t frames, std::uint16_t channels,
                             float startGain, float gainStep, int curve)
{
    const bool sse = CSystemUtil::HasSSE();
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        if (dst[c] == nullptr)
            continue;
        if (sse)
            FadeSSE(src[c], dst[c], frames, startGain, gainStep, curve);
        else
            FadePlain(src[c], dst[c], 0, frames, startGain, gainStep, curve);
    }
    return frames;
}

// position is the place of the block's first frame within the fade, so a long fade can be done
// over several calls by advancing it. A negative position means that the fade begins later in the
// block or after it.
std::uint32_t CPcmUtil::FadeIn(float** src, float** dst, std::uint32_t frames, std::uint16_t channels,
                               std::uint32_t length, std::int64_t position, int curve)
{
    if (frames == 0)
        return 0;
    // A length of 0 makes the fade span this block, which also keeps the division below away from
    // zero.
    const std::uint32_t len = length == 0 ? frames : length;
    // The block ends before the fade begins, so it is silent; blocks past the end are copied
    // unchanged.
    if (position + static_cast<std::int64_t>(frames) < 0)
        return FillSilence(dst, frames, channels);
    if (position >= 0 && position > static_cast<std::int64_t>(len))
        return Copy(src, dst, frames, channels);
    const float step = static_cast<float>(1.0 / len);
    // For length 4 and position 0 the step is 0.25 and the linear gains are 0, 0.25, 0.5 and 0.75;
    // full gain comes with the frame after the fade.
    const float start = static_cast<float>(static_cast<double>(position) * step);
    return Fade(src, dst, frames, channels, start, step, curve);
}

// The mirror of FadeIn: audio before the fade is copied and audio past it is silenced.
std::uint32_t CPcmUtil::FadeOut(float** src, float** dst, std::uint32_t frames, std::uint16_t channels,
                                std::uint32_t length, std::int64_t position, int curve)
{
    if (frames == 0)
        return 0;
    const std::uint32_t len = length == 0 ? frames : length;
    if (position + static_cast<std::int64_t>(frames) < 0)
        return Copy(src, dst, frames, channels);
    if (position >= 0 && position > static_cast<std::int64_t>(len))
        return FillSilence(dst, frames, channels);
    const float step = static_cast<float>(-1.0 / len);
    // The extra 1 makes the last frame of the fade reach zero: for length 4 and position 0 the
    // linear gains are 0.75, 0.5, 0.25 and 0.
    const float start = static_cast<float>(static_cast<double>(position + 1) * step + 1.0);
    return Fade(src, dst, frames, channels, start, step, curve);
}

// Returns the largest magnitude over all channels, or 0 for no frames. Null channels are not
// skipped here. NaN samples do not count, because a comparison with NaN is false.
float CPcmUtil::GetMaximumAbsValue(float** block, std::uint32_t frames, std::uint16_t channels)
{
    float m = 0.0f;
    const bool sse = CSystemUtil::HasSSE();
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        float v = 0.0f;
        if (sse)
        {
            v = GetMaximumAbsValueSSE(block[c], frames);
        }
        else
        {
            for (std::uint32_t i = 0; i < frames; ++i)
            {
                const float a = std::fabs(block[c][i]);
                if (a > v)
                    v = a;
            }
        }
        if (v > m)
            m = v;
    }
    return m;
}

float CPcmUtil::GetPeakLeveldB(const float* channel, std::uint32_t frames)
{
    // The cast only fits the pointer-array parameter; the samples are read, not changed.
    float* block[1] = {const_cast<float*>(channel)};
    return AbsMaxSignalTodB(GetMaximumAbsValue(block, frames, 1));
}

float CPcmUtil::AbsMaxSignalTodB(float peak)
{
    int i = 0;
    // Stops at the first entry not below the peak, so levels round up to the next half decibel. A
    // peak of 0.5 stops at index 108 (0.501) and gives 54 - 60 = -6 dB. Silence gives -60 dB, and
    // stopping at 127 caps the result at +3.5 dB.
    while (i < 127 && !(m_afdBToPeakValueTable[i] >= peak))
        ++i;
    return 0.5f * static_cast<float>(i) - 60.0f;
}

bool CPcmUtil::IsSilent(float** block, std::uint32_t frames, std::uint16_t channels)
{
    for (std::uint16_t c = 0; c < channels; ++c)
    {
        for (std::uint32_t i = 0; i < frames; ++i)
        {
            // Only exact zero counts as silence, including negative zero. NaN fails the comparison
            // and so counts as sound.
            if (!(block[c][i] == 0.0f))
                return false;
        }
    }
    return true;
}

// Counts the floats between the previous 16-byte boundary and p, from 0 to 3; an address 8 bytes
// past a boundary gives 2.
std::uint32_t CPcmUtil::GetAlignedOffsetSamples(const float* p)
{
    return static_cast<std::uint32_t>((reinterpret_cast<std::uintptr_t>(p) % 16) / 4);
}

#ifdef VXAC_X86
void CPcmUtil::ChangeAmplitudeSSE(const float* src, float* dst, std::uint32_t frames, float gain)
{
    CControlWordGuard guard;
    const __m128 g = _mm_set1_ps(gain);
    // Rounds down to a multiple of four: 10 frames give 8 in vectors and 2 in the loop after it.
    // Unaligned loads and stores let src and dst start at any float.
    const std::uint32_t groups = frames & ~3u;
    std::uint32_t i = 0;
    for (; i < groups; i += 4)
        _mm_storeu_ps(dst + i, _mm_mul_ps(g, _mm_loadu_ps(src + i)));
    for (; i < frames; ++i)
        dst[i] = gain * src[i];
}

void CPcmUtil::ClipSSE(const float* src, float* dst, std::uint32_t frames, float low, float high)
{
    CControlWordGuard guard;
    const __m128 lo = _mm_set1_ps(low);
    const __m128 hi = _mm_set1_ps(high);
    const std::uint32_t groups = frames & ~3u;
    std::uint32_t i = 0;
    for (; i < groups; i += 4)
    {
        // max returns its second operand when the first is NaN, so NaN becomes the low bound.
        const __m128 v = _mm_max_ps(_mm_loadu_ps(src + i), lo);
        // The upper bound comes second, after NaN has already been replaced, the same order as in
        // ClipValue.
        _mm_storeu_ps(dst + i, _mm_min_ps(v, hi));
    }
    for (; i < frames; ++i)
        dst[i] = ClipValue(src[i], low, high);
}

// Vector form of FadePlain, four frames a turn. Gains are worked out in double, two per register,
// and narrowed to float only before the multiplication, so they match the plain version.
void CPcmUtil::FadeSSE(const float* src, float* dst, std::uint32_t frames, float startGain, float gainStep,
                       int curve)
{
    CControlWordGuard guard;
    const __m128d start = _mm_set1_pd(startGain);
    const __m128d step = _mm_set1_pd(gainStep);
    const __m128d zero = _mm_setzero_pd();
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d four = _mm_set1_pd(4.0);
    // _mm_set_pd takes the high lane first, so idxLo holds frames 0 and 1 and idxHi frames 2 and
    // 3.
    __m128d idxLo = _mm_set_pd(1.0, 0.0);
    __m128d idxHi = _mm_set_pd(3.0, 2.0);
    const bool squared = curve >= 1;
    const std::uint32_t groups = frames & ~3u;
    std::uint32_t i = 0;
    for (; i < groups; i += 4)
    {
        __m128d gLo = _mm_add_pd(start, _mm_mul_pd(idxLo, step));
        __m128d gHi = _mm_add_pd(start, _mm_mul_pd(idxHi, step));
        if (squared)
        {
            gLo = _mm_mul_pd(gLo, gLo);
            gHi = _mm_mul_pd(gHi, gHi);
        }
        // max returns its second operand for NaN, which gives 0 as in FadeFactor.
        gLo = _mm_min_pd(_mm_max_pd(gLo, zero), one);
        gHi = _mm_min_pd(_mm_max_pd(gHi, zero), one);
        // Each conversion leaves two floats in the low half; joining the halves puts the four
        // gains in frame order.
        const __m128 g = _mm_movelh_ps(_mm_cvtpd_ps(gLo), _mm_cvtpd_ps(gHi));
        _mm_storeu_ps(dst + i, _mm_mul_ps(g, _mm_loadu_ps(src + i)));
        idxLo = _mm_add_pd(idxLo, four);
        idxHi = _mm_add_pd(idxHi, four);
    }
    // The remaining frames keep their absolute index i, so the ramp continues without a jump.
    FadePlain(src, dst, i, frames, startGain, gainStep, curve);
}

float CPcmUtil::GetMaximumAbsValueSSE(const float* src, std::uint32_t frames)
{
    CControlWordGuard guard;
    float m = 0.0f;
    std::uint32_t i = 0;
    // Steps singly up to a 16-byte boundary, because _mm_load_ps below faults on an unaligned
    // address. A short block may end before reaching one.
    while (i < frames && (reinterpret_cast<std::uintptr_t>(src + i) & 15) != 0)
    {
        const float a = std::fabs(src[i]);
        if (a > m)
            m = a;
        ++i;
    }
    // Clearing the top bit of a float removes its sign, giving the absolute value without a
    // branch.
    const __m128 signMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    __m128 vmax = _mm_setzero_ps();
    for (; i + 4 <= frames; i += 4)
    {
        const __m128 a = _mm_and_ps(_mm_load_ps(src + i), signMask);
        // The running maximum is the second operand, so a NaN sample leaves it unchanged.
        vmax = _mm_max_ps(a, vmax);
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, vmax);
    // Folds the four lane maxima into the one from the leading samples; the loop after it adds the
    // samples left over.
    for (float v : lanes)
    {
        if (v > m)
            m = v;
    }
    for (; i < frames; ++i)
    {
        const float a = std::fabs(src[i]);
        if (a > m)
            m = a;
    }
    return m;
}
#else
// Plain versions for targets without the x86 intrinsics, so the callers need no conditional code
// of their own.
void CPcmUtil::ChangeAmplitudeSSE(const float* src, float* dst, std::uint32_t frames, float gain)
{
    for (std::uint32_t i = 0; i < frames; ++i)
        dst[i] = gain * src[i];
}

void CPcmUtil::ClipSSE(const float* src, float* dst, std::uint32_t frames, float low, float high)
{
    for (std::uint32_t i = 0; i < frames; ++i)
        dst[i] = ClipValue(src[i], low, high);
}

void CPcmUtil::FadeSSE(const float* src, float* dst, std::uint32_t frames, float startGain, float gainStep,
                       int curve)
{
    FadePlain(src, dst, 0, frames, startGain, gainStep, curve);
}

// Ignores NaN and returns 0 for no frames, like the vector version, but has no alignment to reach
// first.
float CPcmUtil::GetMaximumAbsValueSSE(const float* src, std::uint32_t frames)
{
    float m = 0.0f;
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        const float a = std::fabs(src[i]);
        if (a > m)
            m = a;
    }
    return m;
}
#endif
