#include "library/audioconv/CDecimationFilter.h"

#include "library/audioconv/CControlWordGuard.h"
#include "library/audioconv/CSystemUtil.h"
#include "library/audioconv/CVectorDot.h"

#include <algorithm>
#include <iterator>
#include <optional>

CDecimationFilter::CDecimationFilter(int channels)
    : m_numChannels(static_cast<std::uint32_t>(std::clamp(channels, 1, static_cast<int>(kMaxChannels))))
{
    m_designer = std::make_unique<CFirLpfCoeffs>();
    m_designer->SetSideLobeAttenuation(100.0);
    m_designer->SetBesselFunctionLength(15);
    m_history.assign(static_cast<std::size_t>(m_numChannels) * (kRingMask + 1), 0.0f);
}

void CDecimationFilter::SetFilterCoeffs(int taps, int sampleRate, int cutoffHz, int decimation, double gaindB)
{
    m_decimation = decimation < 1 ? 0 : static_cast<std::uint32_t>(std::min(decimation, 511));
    const int requested = std::clamp(taps, 0, 511);
    m_taps = static_cast<std::uint32_t>((requested & ~7) + 1);
    CFirLpfBase::SetFilterCoeffs(static_cast<int>(m_taps), sampleRate, cutoffHz, gaindB);
    std::fill(std::begin(m_coeffs), std::end(m_coeffs), 0.0f);
    for (std::uint32_t i = 0; i < m_taps; ++i)
        m_coeffs[i] = static_cast<float>(m_designer->GetFilterCoeff(static_cast<int>(i)));
    Reset();
}

void CDecimationFilter::Reset()
{
    std::fill(m_history.begin(), m_history.end(), 0.0f);
    m_write = 0;
    m_read = 0;
}

void CDecimationFilter::Reset(float** in, std::uint32_t n)
{
    Reset();
    for (std::uint32_t c = 0; c < m_numChannels; ++c)
    {
        if (in[c] == nullptr)
            continue;
        float* ring = m_history.data() + static_cast<std::size_t>(c) * (kRingMask + 1);
        for (std::uint32_t i = 0; i < n; ++i)
            ring[i & kRingMask] = in[c][i];
    }
    m_write = n & kRingMask;
    m_read = n & kRingMask;
}

std::uint32_t CDecimationFilter::ProcessChannel(const float* in, float* out, std::uint32_t n, float* ring,
                                                bool vector)
{
    const std::uint32_t m = m_taps >> 1;
    const CVectorDot::Kind kind = vector ? CVectorDot::Best() : CVectorDot::Kind::Plain;
    std::uint32_t w = m_write;
    std::uint32_t r = m_read;
    std::uint32_t d = (r - w) & kRingMask;
    std::uint32_t i = 0;
    std::uint32_t count = 0;
    while (d < n)
    {
        for (; i <= d; ++i)
        {
            ring[w] = in[i];
            w = (w + 1) & kRingMask;
        }
        float y = 0.0f;
        if (vector)
        {
            y = CVectorDot::RingDotDouble(kind, ring, kRingMask, r - 2 * m, m_coeffs, m_taps);
        }
        else
        {
            for (std::uint32_t k = 0; k < m; ++k)
                y += (ring[(r - k) & kRingMask] + ring[(r - 2 * m + k) & kRingMask]) * m_coeffs[k];
            y += ring[(r - m) & kRingMask] * m_coeffs[m];
        }
        out[count++] = y;
        r = (r + m_decimation) & kRingMask;
        d += m_decimation;
    }
    for (; i < n; ++i)
    {
        ring[w] = in[i];
        w = (w + 1) & kRingMask;
    }
    return count;
}

std::uint32_t CDecimationFilter::Process(float** in, float** out, std::uint32_t n)
{
    if (m_decimation == 0 || n == 0)
        return 0;
    const bool vector = CSystemUtil::HasSSE();
    std::optional<CControlWordGuard> guard;
    if (vector)
        guard.emplace();
    for (std::uint32_t c = 0; c < m_numChannels; ++c)
    {
        if (in[c] == nullptr || out[c] == nullptr)
            continue;
        float* ring = m_history.data() + static_cast<std::size_t>(c) * (kRingMask + 1);
        ProcessChannel(in[c], out[c], n, ring, vector);
    }
    // Every channel advances alike: the positions move by the block and by the outputs it gave.
    std::uint32_t d = (m_read - m_write) & kRingMask;
    std::uint32_t outputs = 0;
    for (; d < n; d += m_decimation)
        ++outputs;
    m_write = (m_write + n) & kRingMask;
    m_read = (m_read + outputs * m_decimation) & kRingMask;
    return outputs;
}
