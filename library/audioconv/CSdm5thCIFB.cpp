/*
 * Turns float samples into 1-bit streams, eight samples to a byte with the earliest in the top
 * bit, through a five-stage feedback loop. Process gathers samples in an eight-slot ring and calls
 * ModulateBytes whenever slot 7 is filled; the ring, loop state and random generator live in
 * m_state, so a byte may span two calls. Until the first non-zero sample arrives, the loop is
 * bypassed and a fixed pattern is written. Peaks and the largest stage values build up until they
 * are queried or Reset clears them.
 */
#include "library/audioconv/CSdm5thCIFB.h"

#include "library/audioconv/CControlWordGuard.h"
#include "library/audioconv/CPcmUtil.h"
#include "library/audioconv/CSystemUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#define VX_SDM_HAS_SSE 1
#else
#define VX_SDM_HAS_SSE 0
#endif

namespace
{
constexpr float kGain4 = 0.5f;    // x3 into x4
constexpr float kGain3 = 0.25f;   // x2 into x3
constexpr float kGain2 = 0.125f;  // x1 into x2
constexpr float kGain1 = 0.0625f; // x0 into x1
// This is -1/256, applied from x2 back into x1 and from x4 back into x3.
constexpr float kFeedback = -0.00390625f;
constexpr float kLimits[5] = {16.0f, 8.0f, 4.0f, 4.0f, 4.0f};
constexpr std::uint32_t kRandMultiplier = 196314165u;
constexpr std::uint32_t kRandIncrement = 907633515u;
const float kTwoToMinus31 = std::ldexp(1.0f, -31);

// max and min with the operand order of the SSE instructions, so both paths agree bit for bit.
inline float MaxPs(float a, float b)
{
    return a > b ? a : b;
}
inline float MinPs(float a, float b)
{
    return a < b ? a : b;
}
inline float Clamp(float v, float limit)
{
    // A NaN fails the first comparison and becomes -limit, so a bad input sample cannot stay in
    // the loop as NaN.
    return MinPs(MaxPs(v, -limit), limit);
}
} // namespace

CSdm5thCIFB::CSdm5thCIFB(int channels)
{
    m_state.channels = std::clamp(channels, 1, kMaxChannels);
    Reset();
}

void CSdm5thCIFB::SetDitherLevels()
{
    // Multiplied by a random 32-bit signed integer, these give dither within about 0.15 or 0.125
    // either way. The third level is no dither.
    m_ditherLevels[0] = m_dither ? 0.15f * kTwoToMinus31 : 0.0f;
    m_ditherLevels[1] = m_dither ? 0.125f * kTwoToMinus31 : 0.0f;
    m_ditherLevels[2] = 0.0f;
}

void CSdm5thCIFB::Reset()
{
    // The channel count is saved because the assignment below replaces the whole state. The dither
    // setting lies outside it and survives.
    const int channels = m_state.channels;
    m_state = State{};
    m_state.channels = channels;
    for (int i = 0; i < 5; ++i)
        for (int c = 0; c < 4; ++c)
            m_state.limits[i][c] = kLimits[i];
    m_state.ringMask = 7;
    // The position names the last slot filled, so 7 makes slot 0 the next one.
    m_state.ringPosition = 7;
    m_state.random = sm_iInitRandSeed;
    std::fill(std::begin(m_peak), std::end(m_peak), 0.0f);
    m_started = false;
    SetDitherLevels();
    m_state.ditherScale = m_ditherLevels[0];
}

bool CSdm5thCIFB::EnableDither(bool enable)
{
    m_dither = enable;
    // Only the table changes here; the scale in use is picked from it at the next block that is
    // modulated.
    SetDitherLevels();
    return m_dither;
}

int CSdm5thCIFB::Process(float** in, unsigned char** out, int frames)
{
    if (frames <= 0)
        return 0;
    const int channels = m_state.channels;
    const auto n = static_cast<std::uint32_t>(frames);

    if (!m_started)
    {
        bool silent = true;
        for (int c = 0; c < channels && silent; ++c)
        {
            if (in[c] == nullptr)
                continue;
            // Negative zero counts as silence, while a NaN compares unequal and starts the
            // modulator.
            for (std::uint32_t i = 0; i < n && silent; ++i)
                silent = in[c][i] == 0.0f;
        }
        if (silent)
        {
            // The ring already holds zeros: count the samples and write the pattern for each byte completed.
            const std::uint32_t pending = (m_state.ringPosition + 1) & m_state.ringMask;
            // With ringPosition 2, three samples are pending; 14 more make 17, which gives 2 bytes
            // and leaves ringPosition 0, that is, one sample pending.
            const std::uint32_t bytes = (pending + n) / 8;
            m_state.ringPosition = (m_state.ringPosition + n) & m_state.ringMask;
            for (int c = 0; c < channels; ++c)
                if (out[c] != nullptr && bytes > 0)
                    std::memset(out[c], 0x96, bytes);
            return frames;
        }
        // Stays set until Reset, so later silence goes through the loop instead of the fixed
        // pattern.
        m_started = true;
    }

    float m = 0.0f;
    for (int c = 0; c < channels; ++c)
    {
        if (in[c] == nullptr)
            continue;
        float* one[1] = {in[c]};
        const float peak = CPcmUtil::GetMaximumAbsValue(one, n, 1);
        m_peak[c] = std::max(m_peak[c], peak);
        m = std::max(m, peak);
    }
    // The loudest channel of this block sets one scale for all channels: a peak of 0.005 takes the
    // first level, 0.02 the second and 0.5 none.
    m_state.ditherScale =
        m < 0.0078f ? m_ditherLevels[0] : (m < 0.036f ? m_ditherLevels[1] : m_ditherLevels[2]);

    // Lives until Process returns and so spans the modulation below; the silent path above returns
    // before it is made.
    const CControlWordGuard guard;
    unsigned char* position[kMaxChannels] = {};
    for (int c = 0; c < channels; ++c)
        position[c] = out[c];
    std::uint32_t i = 0;
    while (i < n)
    {
        // Fill the ring up to the next byte boundary, then modulate that byte.
        std::uint32_t slot = (m_state.ringPosition + 1) & m_state.ringMask;
        for (; i < n; ++i)
        {
            // Null inputs and unused channels are stored as 0, because old samples would otherwise
            // remain in the slot. A null input with a valid output still yields modulated bytes.
            for (int c = 0; c < kMaxChannels; ++c)
                m_state.ring[slot][c] = c < channels && in[c] != nullptr ? in[c][i] : 0.0f;
            m_state.ringPosition = slot;
            if (slot == 7)
            {
                // The break skips the loop's own increment, so this sample is counted here;
                // without it the sample would be stored twice.
                ++i;
                break;
            }
            slot = (slot + 1) & m_state.ringMask;
        }
        // The input ended inside a byte. Its samples wait in the ring for the next call.
        if (m_state.ringPosition != 7)
            break;
        ModulateBytes(position, 1);
        for (int c = 0; c < channels; ++c)
            if (position[c] != nullptr)
                ++position[c];
    }
    // Counts samples taken, not bytes written: after Reset, 12 samples yield 1 byte and leave 4
    // pending, and 4 more complete the second byte.
    return frames;
}

void CSdm5thCIFB::ModulateBytes(unsigned char** out, std::uint32_t bytes)
{
#if VX_SDM_HAS_SSE
    // Both versions do the same sums in the same order, so a change to one must be made in the
    // other or the output will depend on the processor.
    if (CSystemUtil::HasSSE())
    {
        ModulateBytesSSE(out, bytes);
        return;
    }
#endif
    ModulateBytesPlain(out, bytes);
}

void CSdm5thCIFB::ModulateBytesPlain(unsigned char** out, std::uint32_t bytes)
{
    State& s = m_state;
    for (std::uint32_t b = 0; b < bytes; ++b)
    {
        unsigned bits[kMaxChannels] = {};
        for (unsigned k = 0; k < 8; ++k)
        {
            // One step per sample, outside the channel loop, so the channels share the same
            // dither. The product wraps modulo 2^32 by design of the unsigned type.
            s.random = kRandMultiplier * s.random + kRandIncrement;
            const float dither = static_cast<float>(static_cast<std::int32_t>(s.random)) * s.ditherScale;
            for (int c = 0; c < s.channels; ++c)
            {
                const float u = s.ring[k][c];
                // Old values are copied first, since each stage must be computed from the previous
                // sample's state and not from a neighbour already updated.
                const float x0 = s.x[0][c], x1 = s.x[1][c], x2 = s.x[2][c], x3 = s.x[3][c], x4 = s.x[4][c];
                float q = kGain4 * x3 + x4 - s.y[c];
                q = q + dither;
                // The decision uses the previous output and the dither; the new output then feeds
                // back into all five stages. With the states, y and dither at 0, q is +0, so y is
                // 1, the bit is 1 and stages 1 to 4 move to -1.
                const float y = std::copysign(1.0f, q);
                s.y[c] = y;
                // Shifting left puts the first of the eight samples in bit 7.
                bits[c] = (bits[c] << 1) | (y > 0.0f ? 1u : 0u);
                const float n4 = kGain4 * x3 + x4 - y;
                const float n3 = kFeedback * x4 + kGain3 * x2 + x3 - y;
                const float n2 = kGain2 * x1 + x2 - y;
                const float n1 = kFeedback * x2 + kGain1 * x0 + x1 - y;
                const float n0 = u + x0 - y;
                const float next[5] = {n0, n1, n2, n3, n4};
                for (int i = 0; i < 5; ++i)
                {
                    s.x[i][c] = Clamp(next[i], s.limits[i][c]);
                    s.largest[i][c] = MaxPs(s.largest[i][c], std::fabs(s.x[i][c]));
                }
            }
        }
        for (int c = 0; c < s.channels; ++c)
            if (out[c] != nullptr)
                out[c][b] = static_cast<unsigned char>(bits[c]);
    }
}

#if VX_SDM_HAS_SSE
void CSdm5thCIFB::ModulateBytesSSE(unsigned char** out, std::uint32_t bytes)
{
    State& s = m_state;
    const __m128 gain4 = _mm_set1_ps(kGain4);
    const __m128 gain3 = _mm_set1_ps(kGain3);
    const __m128 gain2 = _mm_set1_ps(kGain2);
    const __m128 gain1 = _mm_set1_ps(kGain1);
    const __m128 feedback = _mm_set1_ps(kFeedback);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    __m128 x[5], largest[5], limits[5], negLimits[5];
    for (int i = 0; i < 5; ++i)
    {
        // Aligned loads need these arrays on 16-byte boundaries with four floats in each row.
        x[i] = _mm_load_ps(s.x[i]);
        largest[i] = _mm_load_ps(s.largest[i]);
        limits[i] = _mm_load_ps(s.limits[i]);
        negLimits[i] = _mm_xor_ps(limits[i], sign);
    }
    __m128 y = _mm_load_ps(s.y);
    for (std::uint32_t b = 0; b < bytes; ++b)
    {
        int bits[kMaxChannels] = {};
        for (unsigned k = 0; k < 8; ++k)
        {
            s.random = kRandMultiplier * s.random + kRandIncrement;
            const __m128 dither =
                _mm_set1_ps(static_cast<float>(static_cast<std::int32_t>(s.random)) * s.ditherScale);
            const __m128 u = _mm_load_ps(s.ring[k]);
            __m128 q = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(gain4, x[3]), x[4]), y);
            q = _mm_add_ps(q, dither);
            // Puts q's sign bit onto 1.0, the same result as copysign in the plain version.
            y = _mm_or_ps(one, _mm_and_ps(q, sign));
            const int mask = _mm_movemask_ps(y);
            // The mask has a 1 for a negative lane, so it is inverted to make a positive output a
            // 1 bit.
            for (int c = 0; c < kMaxChannels; ++c)
                bits[c] = (bits[c] << 1) | (((mask >> c) & 1) == 0 ? 1 : 0);
            __m128 next[5];
            next[4] = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(gain4, x[3]), x[4]), y);
            next[3] = _mm_sub_ps(
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(feedback, x[4]), _mm_mul_ps(gain3, x[2])), x[3]), y);
            next[2] = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(gain2, x[1]), x[2]), y);
            next[1] = _mm_sub_ps(
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(feedback, x[2]), _mm_mul_ps(gain1, x[0])), x[1]), y);
            next[0] = _mm_sub_ps(_mm_add_ps(u, x[0]), y);
            for (int i = 0; i < 5; ++i)
            {
                // The order of operands matters: for a NaN these instructions return the second
                // one, the limit.
                x[i] = _mm_min_ps(_mm_max_ps(next[i], negLimits[i]), limits[i]);
                largest[i] = _mm_max_ps(largest[i], _mm_and_ps(x[i], absMask));
            }
        }
        for (int c = 0; c < s.channels; ++c)
            if (out[c] != nullptr)
                out[c][b] = static_cast<unsigned char>(bits[c]);
    }
    // Stages, largest values and y are kept in local variables during the loop and must be written
    // back for the next byte; the random state was updated in place.
    for (int i = 0; i < 5; ++i)
    {
        _mm_store_ps(s.x[i], x[i]);
        _mm_store_ps(s.largest[i], largest[i]);
    }
    _mm_store_ps(s.y, y);
}
#else
void CSdm5thCIFB::ModulateBytesSSE(unsigned char** out, std::uint32_t bytes)
{
    ModulateBytesPlain(out, bytes);
}
#endif

float CSdm5thCIFB::GetPeakLeveldB(int channel)
{
    if (channel < 0 || channel >= m_state.channels)
        return 0.0f;
    // The added 6.0206 dB doubles the level, so a peak of 0.5, rounded up to the -6.0 dB step,
    // reads about 0.02 dB. Reading restarts the measurement.
    const float level = CPcmUtil::AbsMaxSignalTodB(m_peak[channel]) + 6.0206f;
    m_peak[channel] = 0.0f;
    return level;
}

double CSdm5thCIFB::GetDelayValue(int stage, int channel) const
{
    if (stage < 0 || stage > 4 || channel < 0 || channel >= m_state.channels)
        return 0.0;
    return m_state.x[stage][channel];
}

bool CSdm5thCIFB::IsClipped(int channel)
{
    if (channel < 0 || channel >= m_state.channels)
        return false;
    bool clipped = false;
    for (int i = 0; i < 5; ++i)
    {
        // Clamping leaves a limited stage exactly at its limit, never above it, hence the test for
        // equality as well. The record is cleared for all five stages even once one has clipped.
        clipped = clipped || m_state.largest[i][channel] >= kLimits[i];
        m_state.largest[i][channel] = 0.0f;
    }
    return clipped;
}

bool CSdm5thCIFB::IsClipped()
{
    // Stops at the first clipped channel, so the channels after it keep their records for a later
    // call.
    for (int c = 0; c < m_state.channels; ++c)
        if (IsClipped(c))
            return true;
    return false;
}
