#include "library/audioconv/CFscBase.h"

#include "library/audioconv/CControlWordGuard.h"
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

namespace
{
// What one channel's vector loop needs of the engine.
struct VectorRun
{
    std::uint32_t L;
    std::uint32_t M;
    std::uint32_t P;
    std::uint32_t T;
    std::uint32_t shift;
    std::uint32_t fractionMask;
    float fractionScale;
    const float* phases; // phase p reversed at phases + p x P
    CVectorDot::Kind kind;
    CVectorDot::Dot4Function dot4;
    CVectorDot::Dot4Function dot4Paired;
};

// The vector loop of one channel: outputs whose window lies in one piece of the ring are computed four dot
// products at a time; a window that wraps around the ring's end is computed on its own. Blend: each output
// blends two neighbouring phases (two dot products).
template <bool Blend>
std::uint32_t RunChannel(const VectorRun& v, const float* x, float* y, float* ring, std::uint32_t& w,
                         std::uint32_t& pos)
{
    constexpr std::uint32_t kRing = CFscBase::kRingMask + 1;
    const float* qx[4];
    const float* qc[4];
    float* qdst[4];
    float qf[4];
    float r[4];
    int dots = 0;
    int outputs = 0;
    std::uint32_t storedSinceQueue = 0;
    auto flush = [&]
    {
        if (dots == 0)
            return;
        for (int k = dots; k < 4; ++k)
        {
            qx[k] = qx[0];
            qc[k] = qc[0];
        }
        if (qx[0] == qx[1] && qx[2] == qx[3])
            v.dot4Paired(qx, qc, v.P, r);
        else
            v.dot4(qx, qc, v.P, r);
        for (int k = 0; k < outputs; ++k)
        {
            if (Blend)
            {
                const float a = r[2 * k];
                const float f = qf[k];
                *qdst[k] = f == 0.0f ? a : a - f * a + f * r[2 * k + 1];
            }
            else
            {
                *qdst[k] = r[k];
            }
        }
        dots = 0;
        outputs = 0;
    };

    std::uint32_t t = 0;
    std::uint32_t i = 0;
    std::uint32_t count = 0;
    while (pos < v.T)
    {
        while (t <= pos)
        {
            if (dots != 0 && v.P + ++storedSinceQueue > kRing)
                flush();
            w = (w + 1) & CFscBase::kRingMask;
            ring[w] = x[i++];
            t += v.L;
        }
        const std::uint32_t o = pos + v.L - t;
        const std::uint32_t p = o >> v.shift;
        const std::uint32_t start = (w - v.P + 1) & CFscBase::kRingMask;
        const float* phase = v.phases + static_cast<std::size_t>(p) * v.P;
        float* dst = y + count;
        const float f = Blend ? static_cast<float>(o & v.fractionMask) * v.fractionScale : 0.0f;
        if (start + v.P <= kRing)
        {
            if (dots == 0)
                storedSinceQueue = 0;
            qx[dots] = ring + start;
            qc[dots] = phase;
            if (Blend)
            {
                qx[dots + 1] = ring + start;
                qc[dots + 1] = phase + v.P;
                qf[outputs] = f;
                dots += 2;
            }
            else
            {
                ++dots;
            }
            qdst[outputs++] = dst;
            if (dots == 4)
                flush();
        }
        else if (Blend && f != 0.0f)
        {
            float a = 0.0f;
            float b = 0.0f;
            CVectorDot::RingDot2(v.kind, ring, CFscBase::kRingMask, start, phase, phase + v.P, v.P, &a, &b);
            *dst = a - f * a + f * b;
        }
        else
        {
            *dst = CVectorDot::RingDot(v.kind, ring, CFscBase::kRingMask, start, phase, v.P);
        }
        ++count;
        pos += v.M;
    }
    flush();
    while (t < v.T)
    {
        w = (w + 1) & CFscBase::kRingMask;
        ring[w] = x[i++];
        t += v.L;
    }
    pos -= t;
    return count;
}
} // namespace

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
    // With an exact ratio every fraction is 0: one phase per output.
    const bool blend = fractionBits != 0 && ((M & fractionMask) != 0 || (m_read & fractionMask) != 0);
    const VectorRun run{L,
                        M,
                        P,
                        T,
                        fractionBits,
                        fractionMask,
                        fractionScale,
                        m_phases.data(),
                        kind,
                        CVectorDot::GetDot4(kind),
                        CVectorDot::GetDot4Paired(kind)};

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
        std::uint32_t pos = m_read;
        std::uint32_t w = m_write;
        if (vector)
        {
            count = blend ? RunChannel<true>(run, in[c], out[c], ring, w, pos)
                          : RunChannel<false>(run, in[c], out[c], ring, w, pos);
        }
        else
        {
            count = RunChannelPlain(in[c], out[c], ring, n, fractionBits, w, pos);
        }
        finalWrite = w;
        finalRead = pos;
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

std::uint32_t CFscBase::RunChannelPlain(const float* x, float* y, float* ring, std::uint32_t n,
                                        std::uint32_t fractionBits, std::uint32_t& w, std::uint32_t& pos)
{
    const std::uint32_t L = m_oversampling;
    const std::uint32_t M = m_decimation;
    const std::uint32_t P = m_tapsPerPhase;
    const std::uint32_t T = n * L;
    const std::uint32_t fractionMask = (1u << fractionBits) - 1;
    const float fractionScale = 1.0f / static_cast<float>(1u << fractionBits);
    std::uint32_t t = 0;
    std::uint32_t i = 0;
    std::uint32_t count = 0;
    while (pos < T)
    {
        while (t <= pos)
        {
            w = (w + 1) & kRingMask;
            ring[w] = x[i++];
            t += L;
        }
        const std::uint32_t o = pos + L - t;
        const std::uint32_t p = o >> fractionBits;
        const float* ra = ReversedPhase(p);
        if (fractionBits == 0 || (o & fractionMask) == 0)
        {
            float v = 0.0f;
            for (std::uint32_t j = 0; j < P; ++j)
                v += ring[(w - j) & kRingMask] * ra[P - 1 - j];
            y[count] = v;
        }
        else
        {
            const float f = static_cast<float>(o & fractionMask) * fractionScale;
            const float* rb = ReversedPhase(p + 1);
            float a = 0.0f;
            float b = 0.0f;
            for (std::uint32_t j = 0; j < P; ++j)
            {
                const float s = ring[(w - j) & kRingMask];
                a += s * ra[P - 1 - j];
                b += s * rb[P - 1 - j];
            }
            y[count] = (1.0f - f) * a + f * b;
        }
        ++count;
        pos += M;
    }
    while (t < T)
    {
        w = (w + 1) & kRingMask;
        ring[w] = x[i++];
        t += L;
    }
    pos -= t;
    return count;
}
