/*
 * Convolves each channel with a symmetric low-pass, using a 128-frame ring as history. Designing
 * the filter clears the rings. The byte version first unpacks bits to floats in the output buffer
 * and then runs the float version on it.
 */
#include "library/audioconv/CDsdFilter.h"

#include "library/audioconv/CDsdUtil.h"

#include <algorithm>
#include <cstring>
#include <iterator>

CDsdFilter::CDsdFilter(int channels) : m_numChannels(std::clamp(channels, 1, kMaxChannels))
{
    m_designer = std::make_unique<CFirLpfCoeffs>();
    SetSideLobeAttenuation(35.0);
    SetBesselFunctionLength(15);
    SetFilterCoeffs(73, 2822400, 68000, 0.0);
}

void CDsdFilter::SetFilterCoeffs(int taps, int sampleRate, int cutoffHz, double gaindB)
{
    m_taps = std::clamp(taps | 1, 1, kMaxTaps);
    CFirLpfBase::SetFilterCoeffs(m_taps, sampleRate, cutoffHz, gaindB);
    std::fill(std::begin(m_coeffs), std::end(m_coeffs), 0.0f);
    // Symmetry makes the first half and the centre enough: 73 taps store 37 values, and 127 fill
    // all 64.
    for (int k = 0; k <= m_taps / 2; ++k)
        m_coeffs[k] = static_cast<float>(m_designer->GetFilterCoeff(k));
    Reset();
}

void CDsdFilter::Reset()
{
    std::memset(m_ring, 0, sizeof(m_ring));
    m_position = 0;
}

std::uint32_t CDsdFilter::Process(float** in, float** out, std::uint32_t n)
{
    const int h = m_taps / 2;
    const auto span = static_cast<std::uint32_t>(m_taps - 1);
    for (int c = 0; c < m_numChannels; ++c)
    {
        if (in[c] == nullptr || out[c] == nullptr)
            continue;
        float* ring = m_ring[c];
        std::uint32_t pos = m_position;
        for (std::uint32_t i = 0; i < n; ++i)
        {
            // The input is saved in the ring before out is written, so in and out may be the same
            // buffer.
            ring[pos] = in[c][i];
            float sum = 0.0f;
            for (int k = 0; k < h; ++k)
            {
                const auto uk = static_cast<std::uint32_t>(k);
                // Adds the two frames that share a coefficient before multiplying. The unsigned
                // subtraction may wrap, but the mask corrects it as 128 divides 2^32: pos = 2 with
                // span = 72 gives slot 58.
                sum += m_coeffs[k] * (ring[(pos - span + uk) & kRingMask] + ring[(pos - uk) & kRingMask]);
            }
            sum += m_coeffs[h] * ring[(pos - static_cast<std::uint32_t>(h)) & kRingMask];
            out[c][i] = sum;
            pos = (pos + 1) & kRingMask;
        }
    }
    // All channels share one position, so it advances only after the last of them has run.
    m_position = (m_position + n) & kRingMask;
    return n;
}

std::uint32_t CDsdFilter::Process(unsigned char** in, float** out, std::uint32_t frames)
{
    CDsdUtil::ByteToFloatSamples(in, out, frames / 8, static_cast<std::uint16_t>(m_numChannels), 0);
    return Process(out, out, frames);
}
