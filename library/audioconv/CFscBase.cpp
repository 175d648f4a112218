/*
 * Resamples by walking an imaginary signal L times denser than the input and computing, for each
 * output kept, a dot product of P history frames with a coefficient phase. SetFilterCoeffs must
 * succeed first: it samples the designer into phases, lets BuildSteps reorder them and sizes the
 * history. ProcessRational then cuts a block into pieces, and RunPiece feeds each piece through
 * the history in chunks. Between calls, m_read and the last P - 1 frames per channel carry the
 * stream on.
 */
#include "library/audioconv/CFscBase.h"

#include "library/audioconv/CControlWordGuard.h"
#include "library/audioconv/COversamplingFilterCoeffs.h"
#include "library/audioconv/CSystemUtil.h"
#include "library/audioconv/CVectorDot.h"

#include <algorithm>
#include <numeric>
#include <optional>

CFscBase::CFscBase(int channels)
    : m_numChannels(static_cast<std::uint32_t>(std::clamp(channels, 1, static_cast<int>(kMaxChannels))))
{
    // SetFilterCoeffs casts the designer to this type without a check, so a replacement must
    // derive from it.
    m_designer = std::make_unique<COversamplingFilterCoeffs>();
    m_designer->SetSideLobeAttenuation(100.0);
    m_designer->SetBesselFunctionLength(15);
    m_history.assign(static_cast<std::size_t>(m_numChannels) * HistoryStride(), 0.0f);
}

void CFscBase::Reset()
{
    // The stride depends on m_tapsPerPhase, so a change of that field needs a Reset before History
    // is used again.
    m_history.assign(static_cast<std::size_t>(m_numChannels) * HistoryStride(), 0.0f);
    m_read = 0;
}

// Precomputes where each offset leads and stores the phases in visiting order. With L = 3 and M =
// 2 the offsets run 0, 2, 1 and back to 0, so phase 2 moves to slot 1 and phase 1 to slot 2.
void CFscBase::BuildSteps()
{
    m_steps.clear();
    if (m_decimation == 0)
        return;
    const std::uint32_t L = m_oversampling;
    // Slots follow the cycles of o -> (o + M) mod L, so that consecutive outputs read consecutive phases.
    constexpr std::uint32_t kFree = 0xFFFFFFFFu;
    std::vector<Step> steps(L, Step{0, 0, kFree});
    std::uint32_t slot = 0;
    // If L and M share a factor, one walk misses some offsets; the outer loop starts another walk
    // at each offset still free.
    for (std::uint32_t start = 0; start < L; ++start)
    {
        for (std::uint32_t o = start; steps[o].slot == kFree;)
        {
            const std::uint64_t next = static_cast<std::uint64_t>(o) + m_decimation;
            steps[o] = {static_cast<std::uint32_t>(next % L), static_cast<std::uint32_t>(next / L), slot++};
            o = steps[o].next;
        }
    }
    // Starting from a copy keeps the extra phase L in the last row, since no step refers to it.
    std::vector<float> ordered(m_phases);
    const std::size_t P = m_tapsPerPhase;
    for (std::uint32_t o = 0; o < L; ++o)
        std::copy_n(m_phases.begin() + static_cast<std::ptrdiff_t>(o * P), P,
                    ordered.begin() + static_cast<std::ptrdiff_t>(steps[o].slot * P));
    m_phases.swap(ordered);
    m_steps.swap(steps);
}

bool CFscBase::SetFilterCoeffs(int taps, int sampleRate, int cutoffHz, int L, int M, double gaindB)
{
    // Dropping the old design first means a refused M leaves no stale phases behind, and the old
    // memory is released before the new table is allocated.
    std::vector<float>().swap(m_phases);
    m_designed = false;
    m_phaseCount = 0;
    m_tapsPerPhase = 0;
    m_steps.clear();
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

    // Taps per phase are rounded up to whole phases, then to a multiple of 4: 100 taps with L = 3
    // need 34, stored as 36. The surplus stays 0.
    m_tapsPerPhase = ((n + l - 1) / l + 3) & ~3u;
    m_phaseCount = l + 1;
    m_phases.assign(static_cast<std::size_t>(m_phaseCount) * m_tapsPerPhase, 0.0f);
    // The loop includes p = L, which is phase 0 shifted by one tap, so that phase L - 1 also has a
    // right-hand neighbour to blend with.
    for (std::uint32_t p = 0; p <= l; ++p)
    {
        float* phase = m_phases.data() + static_cast<std::size_t>(p) * m_tapsPerPhase;
        for (std::uint32_t j = 0; j < m_tapsPerPhase; ++j)
        {
            // With L = 3 and P = 4, tap 7 is coefficient 2 of phase 1 and lands at index 4 - 1 - 2
            // = 1 of its row.
            const std::uint64_t tap = p + static_cast<std::uint64_t>(j) * l;
            if (tap < n)
                phase[m_tapsPerPhase - 1 - j] =
                    static_cast<float>(designer->GetFilterCoeff(static_cast<int>(tap)));
        }
    }
    m_designed = true;
    BuildSteps();
    // Releases the old buffer so that Reset allocates one for the new stride instead of keeping a
    // larger capacity.
    std::vector<float>().swap(m_history);
    Reset();
    return true;
}

float CFscBase::GetPhaseCoeff(std::uint32_t p, std::uint32_t j) const
{
    if (!m_designed || p >= m_phaseCount || j >= m_tapsPerPhase)
        return 0.0f;
    // Undoes both the slot order and the back-to-front storage, so callers see prototype order.
    return ReversedPhase(p)[m_tapsPerPhase - 1 - j];
}

std::uint32_t CFscBase::ProcessRational(float** in, float** out, std::uint32_t n, std::uint32_t fractionBits)
{
    if (!m_designed || m_decimation == 0 || n == 0)
        return 0;
    // Positions are unsigned 32-bit: long blocks are cut into pieces whose positions stay in range.
    const std::uint32_t maxPiece = (0xFFFFFFFFu - m_decimation) / m_oversampling;
    // For L = 160 and M = 147 a piece may hold 26843544 frames. A result of 0 means that not even
    // one frame fits the position range, so nothing is converted.
    if (maxPiece == 0)
        return 0;
    const bool vector = CSystemUtil::HasSSE();
    std::optional<CControlWordGuard> guard;
    // The guard lives until the function returns and so covers all pieces.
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
            // Input moves on by frames consumed and output by frames produced; a null channel
            // stays null so that RunPiece can skip it.
            inPtr[c] = in[c] == nullptr ? nullptr : in[c] + consumed;
            outPtr[c] = out[c] == nullptr ? nullptr : out[c] + produced;
        }
        produced += RunPiece(inPtr, outPtr, k, fractionBits, vector);
        consumed += k;
    }
    return produced;
}

// Runs one piece and returns the outputs per channel. Position is kept as i, the index of the
// newest input frame in the chunk, and o, the offset from 0 to L - 1 between frames. Exact ratios
// go through blocks of whole cycles when possible; otherwise outputs are queued in fours, or
// computed singly on the plain path.
std::uint32_t CFscBase::RunPiece(float** in, float** out, std::uint32_t n, std::uint32_t fractionBits,
                                 bool vector)
{
    const std::uint32_t L = m_oversampling;
    const std::uint32_t M = m_decimation;
    const std::uint32_t P = m_tapsPerPhase;
    const std::uint32_t keep = Kept();
    const std::uint32_t fractionMask = (1u << fractionBits) - 1;
    const float fractionScale = 1.0f / static_cast<float>(1u << fractionBits);
    // With an exact ratio every fraction is 0: one phase per output.
    const bool blend = fractionBits != 0 && ((M & fractionMask) != 0 || (m_read & fractionMask) != 0);
    // The step table describes integer offsets only; with fraction bits L and M are scaled and the
    // table is not consulted.
    const bool table = fractionBits == 0 && m_steps.size() == L;
    // Splitting M once avoids a division per output: o + part is below 2L, so a single subtraction
    // wraps it.
    const std::uint32_t whole = M / L;
    const std::uint32_t part = M % L;
    const CVectorDot::Kind kind = vector ? CVectorDot::Best() : CVectorDot::Kind::Plain;
    const CVectorDot::ChannelDot4Function dotTwo = CVectorDot::GetChannelDot4(kind, 2, blend);
    const CVectorDot::ChannelDot4Function dotOne = CVectorDot::GetChannelDot4(kind, 1, blend);
    // An exact ratio repeats every cycle of L / g outputs and M / g input frames (g = gcd(L, M)): outputs one
    // cycle apart use the same phase, so blocks of several cycles run several outputs per coefficient load.
    const std::uint32_t common = table ? std::gcd(L, M) : 1;
    // L = 6 and M = 4 give g = 2: a cycle of 3 outputs advances 2 input frames.
    const std::uint32_t cycle = L / common;
    const std::uint32_t cycleFrames = M / common;
    // Blocks are worthwhile only if more than four cycles of input fit in a chunk, which means at
    // most 1023 frames per cycle.
    const bool blocks = table && vector && static_cast<std::uint64_t>(cycleFrames) * 4 < kChunk;

    std::uint32_t active[kMaxChannels];
    std::uint32_t numActive = 0;
    for (std::uint32_t c = 0; c < m_numChannels; ++c)
    {
        // A channel missing either pointer is left out, but positions and the returned count
        // advance as usual.
        if (in[c] != nullptr && out[c] != nullptr)
            active[numActive++] = c;
    }
    // Cycles per block: a lone channel takes more windows per coefficient load than a pair.
    static_assert(CVectorDot::SharedWindows(1) <= 8 && CVectorDot::SharedWindows(2) <= 8);
    const std::uint32_t blockCycles = CVectorDot::SharedWindows(numActive == 1 ? 1 : 2);
    // Indexed by the number of windows per row, 1 to 8; entry 0 stays null and must not be called.
    CVectorDot::SharedRowsFunction sharedOne[9] = {};
    CVectorDot::SharedRowsFunction sharedTwo[9] = {};
    for (std::uint32_t w = 1; blocks && w <= blockCycles; ++w)
    {
        sharedOne[w] = CVectorDot::GetSharedRows(kind, 1, w);
        sharedTwo[w] = CVectorDot::GetSharedRows(kind, 2, w);
    }
    // Per row of a block: the start of its first window and its phase.
    std::uint32_t rowStarts[kMaxOversampling];
    // Rows never outnumber a cycle, and a cycle is at most L, so kMaxOversampling entries suffice.
    const float* rowPhases[kMaxOversampling];

    // Queued outputs: four dot products, one per output or two (neighbouring phases) per blended output.
    const std::uint32_t perBatch = blend ? 2 : 4;
    std::uint32_t offsets[4] = {};
    const float* coeffs[4] = {};
    float fractions[2] = {};
    std::uint32_t queued = 0;
    std::uint32_t count = 0;
    // Computes the queued outputs for the active channels, two channels at a time, and then
    // advances count once for all of them.
    auto flush = [&]
    {
        if (queued == 0)
            return;
        // The kernel computes four products regardless, so unused slots repeat the first output's
        // inputs to keep its reads within valid data. Those results are ignored.
        for (std::uint32_t k = queued * (4 / perBatch); k < 4; ++k)
        {
            offsets[k] = offsets[k % (4 / perBatch)];
            coeffs[k] = coeffs[k % (4 / perBatch)];
        }
        for (std::uint32_t g = 0; g < numActive; g += 2)
        {
            const std::uint32_t group = g + 1 < numActive ? 2 : 1;
            const float* bases[2] = {History(active[g]), group == 2 ? History(active[g + 1]) : nullptr};
            float r[8];
            (group == 2 ? dotTwo : dotOne)(bases, offsets, coeffs, P, r);
            for (std::uint32_t ch = 0; ch < group; ++ch)
            {
                float* y = out[active[g + ch]] + count;
                // Results come as four values per channel: r[0] to r[3] for the first, r[4] to
                // r[7] for the second.
                const float* rc = r + 4 * ch;
                for (std::uint32_t q = 0; q < queued; ++q)
                {
                    if (blend)
                    {
                        const float a = rc[2 * q];
                        const float f = fractions[q];
                        // A zero fraction passes the first phase's result through unchanged. With
                        // a = 2, b = 4 and f = 0.25 the blend is 2 - 0.5 + 1 = 2.5.
                        y[q] = f == 0.0f ? a : a - f * a + f * rc[2 * q + 1];
                    }
                    else
                    {
                        y[q] = rc[q];
                    }
                }
            }
        }
        count += queued;
        queued = 0;
    };

    std::uint32_t i = m_read / L;
    std::uint32_t o = m_read % L;
    std::uint32_t consumed = 0;
    while (consumed < n)
    {
        const std::uint32_t k = std::min(n - consumed, kChunk);
        // New frames go right behind the P - 1 kept ones, so a window can reach back across the
        // chunk border.
        for (std::uint32_t a = 0; a < numActive; ++a)
            std::copy_n(in[active[a]] + consumed, k, History(active[a]) + keep);
        while (i < k)
        {
            // A block writes straight at count, so outputs still waiting in the queue would be
            // overwritten.
            if (blocks && queued == 0)
            {
                // The outputs left in this chunk (those whose newest frame comes before frame k), at most
                // blockCycles cycles of them: row r holds outputs r, r + cycle, ... of the block.
                const std::uint64_t position = static_cast<std::uint64_t>(i) * L + o;
                // Division rounded up: from position 0 with k = 4096, L = 160 and M = 147, 655360
                // / 147 gives 4459 outputs. Since i < k, the result is at least 1.
                const std::uint64_t left = (static_cast<std::uint64_t>(k) * L - position + M - 1) / M;
                const auto outputs = static_cast<std::uint32_t>(
                    std::min<std::uint64_t>(left, std::uint64_t{blockCycles} * cycle));
                const std::uint32_t rows = std::min(outputs, cycle);
                std::uint32_t bi = i;
                std::uint32_t bo = o;
                for (std::uint32_t r = 0; r < rows; ++r)
                {
                    const Step step = m_steps[bo];
                    rowStarts[r] = bi + keep + 1 - P;
                    rowPhases[r] = m_phases.data() + static_cast<std::size_t>(step.slot) * P;
                    bi += step.advance;
                    bo = step.next;
                }
                // Rows before the last output's row hold one window more than the rest.
                const std::uint32_t wide = (outputs - 1) % cycle + 1;
                // With 10 outputs and a cycle of 4, most is 3 and wide is 2: rows 0 and 1 hold
                // three windows, rows 2 and 3 hold two, 10 in total.
                const std::uint32_t most = (outputs + cycle - 1) / cycle;
                for (std::uint32_t a = 0; a < numActive; a += 2)
                {
                    const std::uint32_t group = a + 1 < numActive ? 2 : 1;
                    const CVectorDot::SharedRowsFunction* rowsOf = group == 2 ? sharedTwo : sharedOne;
                    const float* bases[2] = {History(active[a]),
                                             group == 2 ? History(active[a + 1]) : nullptr};
                    float* y[2] = {out[active[a]] + count, group == 2 ? out[active[a + 1]] + count : nullptr};
                    rowsOf[most](bases, rowStarts, rowPhases, wide, cycleFrames, P, y, cycle);
                    // The remaining rows take one window less. If the block is shorter than a
                    // cycle, wide equals rows and this call drops out.
                    if (wide < rows && most > 1)
                    {
                        float* z[2] = {y[0] + wide, group == 2 ? y[1] + wide : nullptr};
                        rowsOf[most - 1](bases, rowStarts + wide, rowPhases + wide, rows - wide, cycleFrames,
                                         P, z, cycle);
                    }
                }
                // Jumps over the whole block at once; 64 bits are used because the position is
                // only reduced to i and o afterwards.
                const std::uint64_t next = position + static_cast<std::uint64_t>(outputs) * M;
                i = static_cast<std::uint32_t>(next / L);
                o = static_cast<std::uint32_t>(next % L);
                count += outputs;
                continue;
            }
            // The upper bits of o select the phase and the lower ones the blend: with 14 bits, o =
            // 40000 means phase 2 and fraction 7232 / 16384, about 0.44.
            const float* phase = table ? m_phases.data() + static_cast<std::size_t>(m_steps[o].slot) * P
                                       : ReversedPhase(o >> fractionBits);
            // The window of P frames whose newest is frame i of the chunk.
            const std::uint32_t start = i + keep + 1 - P;
            const float f = static_cast<float>(o & fractionMask) * fractionScale;
            if (vector)
            {
                if (blend)
                {
                    offsets[2 * queued] = offsets[2 * queued + 1] = start;
                    coeffs[2 * queued] = phase;
                    // Valid because fractional designs store phases in natural order; for phase L
                    // - 1 this is the extra phase L.
                    coeffs[2 * queued + 1] = phase + P;
                    fractions[queued] = f;
                }
                else
                {
                    offsets[queued] = start;
                    coeffs[queued] = phase;
                }
                if (++queued == perBatch)
                    flush();
            }
            else
            {
                // The plain path, written straight from the formulas: newest frame first.
                for (std::uint32_t a = 0; a < numActive; ++a)
                {
                    const float* h = History(active[a]) + start;
                    float va = 0.0f;
                    float vb = 0.0f;
                    // The second phase is summed only if the fraction is nonzero.
                    const bool two = fractionBits != 0 && (o & fractionMask) != 0;
                    for (std::uint32_t j = 0; j < P; ++j)
                    {
                        const float s = h[P - 1 - j];
                        va += s * phase[P - 1 - j];
                        if (two)
                            vb += s * phase[P + P - 1 - j];
                    }
                    out[active[a]][count] = two ? (1.0f - f) * va + f * vb : va;
                }
                ++count;
            }
            if (table)
            {
                const Step step = m_steps[o];
                i += step.advance;
                o = step.next;
            }
            else
            {
                i += whole;
                o += part;
                if (o >= L)
                {
                    o -= L;
                    ++i;
                }
            }
        }
        // Queued offsets refer to the current history contents, so they must be computed before
        // the frames are moved.
        flush();
        for (std::uint32_t a = 0; a < numActive; ++a)
        {
            float* h = History(active[a]);
            // Moves the newest P - 1 frames to the front. The ranges may overlap, which a forward
            // copy to a lower address permits; for k below P - 1 some older frames survive as
            // well.
            std::copy_n(h + k, keep, h);
        }
        // Makes i relative to the next chunk. With a large M it may still lie beyond that chunk,
        // which then yields no output.
        i -= k;
        consumed += k;
    }
    // Less than M remains here, because the last output lay before the end of the piece.
    m_read = i * L + o;
    return count;
}
