/*
 * Draws a line from the previous input to the current one and emits L points of it, starting at
 * the previous value. With L = 4, a step from 0 to 1 gives 0, 0.25, 0.5, 0.75. The last input of
 * each processed channel is kept, so lines continue across blocks.
 */
#include "library/audioconv/CLinearInterpolation.h"

#include <algorithm>
#include <iterator>

CLinearInterpolation::CLinearInterpolation(int channels)
    : m_numChannels(static_cast<std::uint32_t>(std::clamp(channels, 1, 8)))
{
    SetOversamplingRate(1);
}

std::uint32_t CLinearInterpolation::SetOversamplingRate(int factor)
{
    std::fill(std::begin(m_weights), std::end(m_weights), 0.0f);
    m_oversamplingRate = static_cast<std::uint32_t>(std::clamp(factor, 1, 32));
    for (std::uint32_t k = 0; k < m_oversamplingRate; ++k)
        m_weights[k] = static_cast<float>(static_cast<double>(k) / m_oversamplingRate);
    // A new factor also restarts every channel from silence.
    Reset();
    return m_oversamplingRate;
}

void CLinearInterpolation::Reset()
{
    std::fill(std::begin(m_last), std::end(m_last), 0.0f);
}

std::uint32_t CLinearInterpolation::Process(float** in, float** out, std::uint32_t n)
{
    for (std::uint32_t c = 0; c < m_numChannels; ++c)
    {
        if (in[c] == nullptr || out[c] == nullptr)
            continue;
        float p = m_last[c];
        // For L above 1 writing overtakes reading, so input and output buffers must not overlap.
        float* o = out[c];
        for (std::uint32_t i = 0; i < n; ++i)
        {
            const float x = in[c][i];
            for (std::uint32_t k = 0; k < m_oversamplingRate; ++k)
                *o++ = p + (x - p) * m_weights[k];
            p = x;
        }
        m_last[c] = p;
    }
    return n * m_oversamplingRate;
}
