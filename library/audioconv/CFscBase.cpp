#include "library/audioconv/CFscBase.h"

#include "library/audioconv/CControlWordGuard.h"
#include "library/audioconv/CDotBatch.h"
#include "library/audioconv/COversamplingFilterCoeffs.h"
#include "library/audioconv/CSystemUtil.h"
#include "library/audioconv/CVectorDot.h"

#include <algorithm>
#include <optional>

CFscBase::CFscBase(int channels)
    : m_numChannels(static_cast<std::uint32_t>(std::clamp(channels, 1, static_cast<int>(kMaxChannels))))
{
    m_designer = std::make_unique<COversamplingFilterCoeffs>();
    m_designer->SetSideLobeAttenuation(100.0);
    m_designer->SetBesselFunctionLength(15);
    m_history.assign(static_cast<std::size_t>(m_numChannels) * (kRingMask + 1), 0.0f);
}

void CFscBase::Reset()
{
    std::fill(m_history.begin(), m_history.end(), 0.0f);
    m_write = 0;
    m_read = 0;
}

bool CFscBase::SetFilterCoeffs(int taps, int sampleRate, int cutoffHz, int L, int M, double gaindB)
{
    std::vector<float>().swap(m_phases);
    m_designed = false;
    m_phaseCount = 0;
    m_tapsPerPhase = 0;
    const std::uint32_t l = static_cast<std::uint32_t>(std::clamp(L, 1, kMaxOversampling));
    m_phaseL = l;
    m_oversampling = l;
    m_decimation = M < 1 ? 0 : static_cast<std::uint32_t>(M);
    if (M < 1)
    {
        Reset();
        return false;
    }
    const std::int64_t maxTaps = static_cast<std::int64_t>(kMaxTapsPerPhase) * l;
    const auto n = static_cast<std::uint32_t>(std::clamp<std::int64_t>(taps, 0, maxTaps));

    auto* designer = static_cast<COversamplingFilterCoeffs*>(m_designer.get());
    designer->SetSampleRate(sampleRate);
    designer->SetOversamplingRate(static_cast<int>(l));
    designer->SetFilterLength(static_cast<int>(n));
    designer->SetCutoffFreq(cutoffHz);
    designer->SetGain(gaindB);

    m_tapsPerPhase = ((n + l - 1) / l + 3) & ~3u;
    m_phaseCount = l + 1;
    m_phases.assign(static_cast<std::size_t>(m_phaseCount) * m_tapsPerPhase, 0.0f);
    for (std::uint32_t p = 0; p <= l; ++p)
    {
        float* phase = m_phases.data() + static_cast<std::size_t>(p) * m_tapsPerPhase;
        for (std::uint32_t j = 0; j < m_tapsPerPhase; ++j)
        {
            const std::uint64_t tap = p + static_cast<std::uint64_t>(j) * l;
            if (tap < n)
                phase[m_tapsPerPhase - 1 - j] =
                    static_cast<float>(designer->GetFilterCoeff(static_cast<int>(tap)));
        }
    }
    m_designed = true;
    Reset();
    return true;
}

float CFscBase::GetPhaseCoeff(std::uint32_t p, std::uint32_t j) const
{
    if (!m_designed || p >= m_phaseCount || j >= m_tapsPerPhase)
        return 0.0f;
    return ReversedPhase(p)[m_tapsPerPhase - 1 - j];
}

std::uint32_t CFscBase::ProcessRational(float** in, float** out, std::uint32_t n, std::uint32_t fractionBits)
{
    if (!m_designed || m_decimation == 0 || n == 0)
        return 0;
    // Positions are unsigned 32-bit: long blocks are cut into pieces whose positions stay in range.
    const std::uint32_t maxPiece = (0xFFFFFFFFu - m_decimation) / m_oversampling;
    if (maxPiece == 0)
        return 0;
    const bool vector = CSystemUtil::HasSSE();
    std::optional<CControlWordGuard> guard;
    if (vector)
        guard.emplace();
    float* inPtr[kMaxChannels];
    float* outPtr[kMaxChannels];
    std::uint32_t consumed = 0;
    std::uint32_t produced = 0;
    while (consumed < n)
    {
        const std::uint32_t k = std::min(n - consumed, maxPiece);
        for (std::uint32_t c = 0; c < m_numChannels; ++c)
        {
            inPtr[c] = in[c] == nullptr ? nullptr : in[c] + consumed;
            outPtr[c] = out[c] == nullptr ? nullptr : out[c] + produced;
        }
        produced += RunPiece(inPtr, outPtr, k, fractionBits, vector);
        consumed += k;
    }
    return produced;
}

std::uint32_t CFscBase::RunPiece(float** in, float** out, std::uint32_t n, std::uint32_t fractionBits,
                                 bool vector)
{
    const std::uint32_t L = m_oversampling;
    const std::uint32_t M = m_decimation;
    const std::uint32_t P = m_tapsPerPhase;
    const std::uint32_t T = n * L;
    const std::uint32_t fractionMask = (1u << fractionBits) - 1;
    const float fractionScale = 1.0f / static_cast<float>(1u << fractionBits);
    const CVectorDot::Kind kind = vector ? CVectorDot::Best() : CVectorDot::Kind::Plain;

    std::uint32_t count = 0;
    std::uint32_t finalWrite = m_write;
    std::uint32_t finalRead = m_read;
    bool any = false;
    for (std::uint32_t c = 0; c < m_numChannels; ++c)
    {
        if (in[c] == nullptr || out[c] == nullptr)
            continue;
        any = true;
        float* ring = Ring(c);
        const float* x = in[c];
        float* y = out[c];
        std::uint32_t pos = m_read;
        std::uint32_t w = m_write;
        std::uint32_t t = 0;
        std::uint32_t i = 0;
        std::uint32_t storedSinceQueue = 0;
        CDotBatch batch(kind, P);
        count = 0;
        while (pos < T)
        {
            while (t <= pos)
            {
                if (!batch.IsEmpty() && P + ++storedSinceQueue > kRingMask + 1)
                    batch.Flush();
                w = (w + 1) & kRingMask;
                ring[w] = x[i++];
                t += L;
            }
            const std::uint32_t o = pos + L - t;
            const std::uint32_t p = o >> fractionBits;
            const std::uint32_t start = (w - P + 1) & kRingMask;
            const bool blend = fractionBits != 0 && (o & fractionMask) != 0;
            const float f = static_cast<float>(o & fractionMask) * fractionScale;
            float* dst = y + count;
            if (vector && start + P <= kRingMask + 1)
            {
                if (!batch.HasRoom(blend ? 2 : 1))
                    batch.Flush();
                if (batch.IsEmpty())
                    storedSinceQueue = 0;
                if (blend)
                    batch.AddBlend(dst, ring + start, ReversedPhase(p), ReversedPhase(p + 1), f);
                else
                    batch.Add(dst, ring + start, ReversedPhase(p));
            }
            else if (vector)
            {
                // The window wraps around the ring's end: two contiguous segments.
                if (blend)
                {
                    float a = 0.0f;
                    float b = 0.0f;
                    CVectorDot::RingDot2(kind, ring, kRingMask, start, ReversedPhase(p), ReversedPhase(p + 1),
                                         P, &a, &b);
                    *dst = a - f * a + f * b;
                }
                else
                {
                    *dst = CVectorDot::RingDot(kind, ring, kRingMask, start, ReversedPhase(p), P);
                }
            }
            else if (!blend)
            {
                const float* rp = ReversedPhase(p);
                float v = 0.0f;
                for (std::uint32_t j = 0; j < P; ++j)
                    v += ring[(w - j) & kRingMask] * rp[P - 1 - j];
                *dst = v;
            }
            else
            {
                const float* ra = ReversedPhase(p);
                const float* rb = ReversedPhase(p + 1);
                float a = 0.0f;
                float b = 0.0f;
                for (std::uint32_t j = 0; j < P; ++j)
                {
                    const float s = ring[(w - j) & kRingMask];
                    a += s * ra[P - 1 - j];
                    b += s * rb[P - 1 - j];
                }
                *dst = (1.0f - f) * a + f * b;
            }
            ++count;
            pos += M;
        }
        batch.Flush();
        while (t < T)
        {
            w = (w + 1) & kRingMask;
            ring[w] = x[i++];
            t += L;
        }
        finalWrite = w;
        finalRead = pos - t;
    }
    if (!any)
    {
        // No channel to run: advance the positions alone so the stream stays in step.
        std::uint32_t pos = m_read;
        count = 0;
        for (; pos < T; pos += M)
            ++count;
        finalWrite = (m_write + n) & kRingMask;
        finalRead = pos - T;
    }
    m_write = finalWrite;
    m_read = finalRead;
    return count;
}
