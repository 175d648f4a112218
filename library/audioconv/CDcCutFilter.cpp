/*
 * Removes a constant offset in place with y = x - previous x + coefficient x previous y. The last
 * input and output of each channel carry over between calls, so a stream may be cut into blocks of
 * any size. Changing the rate or the mode picks a new coefficient and clears that history; mode 0
 * leaves the samples untouched.
 */
#include "library/audioconv/CDcCutFilter.h"

#include <algorithm>
#include <iterator>

namespace
{
// Added and taken away again: values too small to matter become exactly 0 (needs strict floating point).
constexpr float kDenormalOffset = 1.0e-18f;
} // namespace

CDcCutFilter::CDcCutFilter(std::uint32_t channels)
    : m_numChannels(static_cast<std::uint16_t>(std::min<std::uint32_t>(channels, kMaxChannels)))
{
    CalcCoefficients();
}

std::uint32_t CDcCutFilter::SetSampleRate(std::uint32_t rate)
{
    // Only a real change recalculates, since CalcCoefficients also clears the history and would
    // disturb a running stream.
    if (rate != m_sampleRate)
    {
        m_sampleRate = rate;
        CalcCoefficients();
    }
    return m_sampleRate;
}

int CDcCutFilter::SetDcCutMode(int mode)
{
    if (mode != m_mode)
    {
        m_mode = mode;
        CalcCoefficients();
    }
    return m_mode;
}

void CDcCutFilter::CalcCoefficients()
{
    // The corner is about (1 - coefficient) x rate / 2 pi: 0.99987 at 44100 Hz gives 0.9 Hz, while
    // rates above 192000 need a value closer to 1 to stay as low.
    if (m_mode == 0)
        m_coefficient = 1.0f;
    else
        m_coefficient = m_sampleRate > 192000 ? 0.9999978f : 0.99987f;
    Reset();
}

void CDcCutFilter::Reset()
{
    std::fill(std::begin(m_previousInput), std::end(m_previousInput), 0.0f);
    std::fill(std::begin(m_previousOutput), std::end(m_previousOutput), 0.0f);
}

std::uint32_t CDcCutFilter::Process(float** buffer, std::uint32_t frames)
{
    if (m_mode == 0)
        return frames;
    for (std::uint16_t c = 0; c < m_numChannels; ++c)
    {
        float* x = buffer[c];
        if (x == nullptr)
            continue;
        float xPrev = m_previousInput[c];
        float yPrev = m_previousOutput[c];
        for (std::uint32_t i = 0; i < frames; ++i)
        {
            float y = x[i] - xPrev + m_coefficient * yPrev;
            const float d = y < 0.0f ? -kDenormalOffset : kDenormalOffset;
            y = (y + d) - d;
            xPrev = x[i];
            yPrev = y;
            x[i] = y;
        }
        m_previousInput[c] = xPrev;
        m_previousOutput[c] = yPrev;
    }
    return frames;
}
