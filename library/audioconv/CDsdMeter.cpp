/*
 * Searches for peaks with cheap byte sums and runs the long filter only when a value is read.
 * SetDsdData feeds per-channel rings that share one write index and notes where the six-byte sum
 * was largest and smallest. The Get methods filter the 32 bytes ending at a noted ring position
 * and restart the search, so Convolute works on what the ring holds at the time of the read.
 */
#include "library/audioconv/CDsdMeter.h"

#include "library/audioconv/CDsdUtil.h"
#include "library/audioconv/CFirLpfCoeffs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

CDsdMeter::CDsdMeter(int channels) : m_numChannels(std::clamp(channels, 1, kMaxChannels))
{
    CFirLpfCoeffs designer;
    designer.SetBesselFunctionLength(15);
    designer.SetSideLobeAttenuation(60.0);
    designer.SetFilterLength(256);
    designer.SetSampleRate(2822400);
    designer.SetCutoffFreq(40000);
    designer.SetGain(6.0);
    // Half of the 256 taps is enough, because Convolute applies each coefficient to two bits
    // mirrored about the centre.
    for (int i = 0; i < 128; ++i)
        m_coeffs[i] = static_cast<float>(designer.GetFilterCoeff(i));
    Reset();
}

void CDsdMeter::Reset()
{
    std::memset(m_ring, 0x96, sizeof(m_ring));
    for (int c = 0; c < kMaxChannels; ++c)
    {
        // Six bytes sum to between -48 and 48, so these start values lose to the first real sum.
        m_largestSum[c] = -49.0f;
        m_smallestSum[c] = 49.0f;
        m_largestPosition[c] = 0;
        m_smallestPosition[c] = 0;
    }
    m_write = 0;
}

void CDsdMeter::SetDsdData(unsigned char** data, unsigned long bytes)
{
    for (int c = 0; c < m_numChannels; ++c)
    {
        // A null channel keeps its old ring bytes, while the shared write index still moves on.
        if (data[c] == nullptr)
            continue;
        unsigned char* ring = m_ring[c];
        for (unsigned long i = 0; i < bytes; ++i)
        {
            const std::uint32_t p = (m_write + static_cast<std::uint32_t>(i)) & m_mask;
            ring[p] = data[c][i];
            // The window covers p - 13 down to p - 18, the middle of the span p down to p - 31
            // that Convolute filters.
            float sum = 0.0f;
            for (std::uint32_t k = 0; k < m_window; ++k)
                sum += CDsdUtil::m_afByteSumTable[ring[(p - m_windowOffset - k) & m_mask]];
            if (sum > m_largestSum[c])
            {
                m_largestSum[c] = sum;
                m_largestPosition[c] = p;
            }
            if (sum < m_smallestSum[c])
            {
                m_smallestSum[c] = sum;
                m_smallestPosition[c] = p;
            }
        }
    }
    m_write = (m_write + static_cast<std::uint32_t>(bytes)) & m_mask;
}

float CDsdMeter::Convolute(int channel, std::uint32_t p) const
{
    const unsigned char* ring = m_ring[channel];
    float value = 0.0f;
    for (std::uint32_t k = 0; k < m_halfLength; ++k)
    {
        // Reversal puts the newest bit first, so coefficient 0 meets the newest and the oldest bit
        // and coefficient 127 the middle two.
        const auto& newer =
            CDsdUtil::m_afBitToFloatTable[CDsdUtil::m_aiDsdReverseTable[ring[(p - k) & m_mask]]];
        const auto& older = CDsdUtil::m_afBitToFloatTable[ring[(p - 31 + k) & m_mask]];
        for (std::uint32_t j = 0; j < 8; ++j)
            value += (newer[j] + older[j]) * m_coeffs[8 * k + j];
    }
    return value;
}

void CDsdMeter::GetMaxPcmValue(float* values)
{
    for (int c = 0; c < m_numChannels; ++c)
    {
        values[c] = Convolute(c, m_largestPosition[c]);
        m_largestSum[c] = -49.0f;
    }
}

void CDsdMeter::GetMinPcmValue(float* values)
{
    for (int c = 0; c < m_numChannels; ++c)
    {
        values[c] = Convolute(c, m_smallestPosition[c]);
        m_smallestSum[c] = 49.0f;
    }
}

void CDsdMeter::GetAbsPeakValue(float* values)
{
    for (int c = 0; c < m_numChannels; ++c)
    {
        const bool largest = std::fabs(m_largestSum[c]) >= std::fabs(m_smallestSum[c]);
        values[c] = std::fabs(Convolute(c, largest ? m_largestPosition[c] : m_smallestPosition[c]));
        m_largestSum[c] = -49.0f;
        m_smallestSum[c] = 49.0f;
    }
}
