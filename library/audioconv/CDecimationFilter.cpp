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
    m_history.assign(static_cast<std::size_t>(m_numChannels) * HistoryStride(), 0.0);
}

void CDecimationFilter::SetFilterCoeffs(int taps, int sampleRate, int cutoffHz, int decimation, double gaindB)
{
    m_decimation = decimation < 1 ? 0 : static_cast<std::uint32_t>(std::min(decimation, 511));
    const int requested = std::clamp(taps, 0, 511);
    m_taps = static_cast<std::uint32_t>((requested & ~7) + 1);
    CFirLpfBase::SetFilterCoeffs(static_cast<int>(m_taps), sampleRate, cutoffHz, gaindB);
    std::fill(std::begin(m_coeffs), std::end(m_coeffs), 0.0f);
    std::fill(std::begin(m_coeffsDouble), std::end(m_coeffsDouble), 0.0);
    for (std::uint32_t i = 0; i < m_taps; ++i)
    {
        m_coeffs[i] = static_cast<float>(m_designer->GetFilterCoeff(static_cast<int>(i)));
        m_coeffsDouble[i] = m_coeffs[i];
    }
    std::vector<double>().swap(m_history);
    Reset();
}

void CDecimationFilter::Reset()
{
    m_history.assign(static_cast<std::size_t>(m_numChannels) * HistoryStride(), 0.0);
    m_next = 0;
}

void CDecimationFilter::Reset(float** in, std::uint32_t n)
{
    Reset();
    const std::uint32_t keep = m_taps - 1;
    const std::uint32_t k = std::min(n, keep);
    for (std::uint32_t c = 0; c < m_numChannels; ++c)
    {
        if (in[c] == nullptr)
            continue;
        std::copy_n(in[c] + (n - k), k, History(c) + (keep - k));
    }
}

std::uint32_t CDecimationFilter::Process(float** in, float** out, std::uint32_t n)
{
    if (m_decimation == 0 || n == 0)
        return 0;
    const bool vector = CSystemUtil::HasSSE();
    std::optional<CControlWordGuard> guard;
    if (vector)
        guard.emplace();
    const CVectorDot::Kind kind = vector ? CVectorDot::Best() : CVectorDot::Kind::Plain;
    const CVectorDot::DoubleDotFunction dotTwo = CVectorDot::GetDoubleDot(kind, 2);
    const CVectorDot::DoubleDotFunction dotOne = CVectorDot::GetDoubleDot(kind, 1);
    const std::uint32_t keep = m_taps - 1;
    const std::uint32_t m = m_taps >> 1;
    const std::uint32_t D = m_decimation;

    std::uint32_t active[kMaxChannels];
    std::uint32_t numActive = 0;
    for (std::uint32_t c = 0; c < m_numChannels; ++c)
    {
        if (in[c] != nullptr && out[c] != nullptr)
            active[numActive++] = c;
    }

    std::uint32_t i = m_next;
    std::uint32_t count = 0;
    std::uint32_t consumed = 0;
    while (consumed < n)
    {
        const std::uint32_t k = std::min(n - consumed, kChunk);
        // Every channel's frames are taken in before any output is written: the output may be the input.
        for (std::uint32_t a = 0; a < numActive; ++a)
        {
            const float* x = in[active[a]] + consumed;
            double* h = History(active[a]) + keep;
            for (std::uint32_t j = 0; j < k; ++j)
                h[j] = x[j];
        }
        // Output q of this chunk has frame i + q x D as its newest: its window starts there in the history.
        const std::uint32_t outputs = i < k ? (k - 1 - i) / D + 1 : 0;
        for (std::uint32_t g = 0; g < numActive; g += 2)
        {
            const std::uint32_t group = g + 1 < numActive ? 2 : 1;
            if (!vector)
            {
                for (std::uint32_t ch = 0; ch < group; ++ch)
                {
                    const double* h = History(active[g + ch]);
                    float* y = out[active[g + ch]] + count;
                    for (std::uint32_t q = 0; q < outputs; ++q)
                    {
                        const std::uint32_t r = i + q * D + keep;
                        float v = 0.0f;
                        for (std::uint32_t t = 0; t < m; ++t)
                            v += (static_cast<float>(h[r - t]) + static_cast<float>(h[r - 2 * m + t])) *
                                 m_coeffs[t];
                        v += static_cast<float>(h[r - m]) * m_coeffs[m];
                        y[q] = v;
                    }
                }
                continue;
            }
            const std::uint32_t G = CVectorDot::DoubleDotOutputs(group);
            const double* bases[2] = {History(active[g]), group == 2 ? History(active[g + 1]) : nullptr};
            float* ys[2] = {out[active[g]] + count, group == 2 ? out[active[g + 1]] + count : nullptr};
            for (std::uint32_t q = 0; q < outputs; q += G)
            {
                const std::uint32_t here = std::min(G, outputs - q);
                std::uint32_t offsets[4];
                for (std::uint32_t u = 0; u < G; ++u)
                    offsets[u] = i + (q + std::min(u, here - 1)) * D;
                double r[4];
                (group == 2 ? dotTwo : dotOne)(bases, offsets, m_coeffsDouble, m_taps, r);
                for (std::uint32_t ch = 0; ch < group; ++ch)
                    for (std::uint32_t u = 0; u < here; ++u)
                        ys[ch][q + u] = static_cast<float>(r[ch * G + u]);
            }
        }
        count += outputs;
        i += outputs * D;
        for (std::uint32_t a = 0; a < numActive; ++a)
        {
            double* h = History(active[a]);
            std::copy_n(h + k, keep, h);
        }
        i -= k;
        consumed += k;
    }
    m_next = i;
    return count;
}
