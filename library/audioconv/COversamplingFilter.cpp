#include "library/audioconv/COversamplingFilter.h"

#include "library/audioconv/CControlWordGuard.h"
#include "library/audioconv/CSystemUtil.h"
#include "library/audioconv/CVectorDot.h"

#include <optional>

bool COversamplingFilter::SetFilterCoeffs(int taps, int sampleRate, int cutoffHz, int L, double gaindB)
{
    return CFscBase::SetFilterCoeffs(taps, sampleRate, cutoffHz, L, 1, gaindB);
}

std::uint32_t COversamplingFilter::Process(float** in, float** out, std::uint32_t n)
{
    if (!m_designed || n == 0)
        return 0;
    const bool vector = CSystemUtil::HasSSE();
    std::optional<CControlWordGuard> guard;
    if (vector)
        guard.emplace();
    const CVectorDot::Kind kind = vector ? CVectorDot::Best() : CVectorDot::Kind::Plain;
    const std::uint32_t L = m_oversampling;
    const std::uint32_t P = m_tapsPerPhase;
    for (std::uint32_t c = 0; c < m_numChannels; ++c)
    {
        if (in[c] == nullptr || out[c] == nullptr)
            continue;
        float* ring = Ring(c);
        float* y = out[c];
        std::uint32_t w = m_write;
        for (std::uint32_t i = 0; i < n; ++i)
        {
            ring[w & kRingMask] = in[c][i];
            for (std::uint32_t k = 0; k < L; ++k)
            {
                const float* rp = ReversedPhase(k);
                if (vector)
                {
                    *y++ = CVectorDot::RingDot(kind, ring, kRingMask, w - P + 1, rp, P);
                }
                else
                {
                    float v = 0.0f;
                    for (std::uint32_t j = 0; j < P; ++j)
                        v += ring[(w - j) & kRingMask] * rp[P - 1 - j];
                    *y++ = v;
                }
            }
            w = (w + 1) & kRingMask;
        }
    }
    m_write = (m_write + n) & kRingMask;
    return n * L;
}
