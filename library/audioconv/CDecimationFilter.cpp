/*
 * Low-pass filters the input and computes one output per M frames, with the taps dealt out over M
 * branches. SetFilterCoeffs designs the taps, BuildBranches derives the branches and the array
 * layout from them, and Reset sizes and zeroes the frame arrays, so they must run in that order.
 * Process cuts the input into chunks, lets Store spread the frames over the branches, sums all
 * branches for each output and moves the frames still needed to the front. The decimation phase
 * passes from call to call in m_next.
 */
#include "library/audioconv/CDecimationFilter.h"

#include "library/audioconv/CControlWordGuard.h"
#include "library/audioconv/CSystemUtil.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

#if defined(__x86_64__) || defined(__i386__)
#define VXAC_X86 1
#include <emmintrin.h>
#endif

CDecimationFilter::CDecimationFilter(int channels)
    : m_numChannels(static_cast<std::uint32_t>(std::clamp(channels, 1, static_cast<int>(kMaxChannels))))
{
    m_designer = std::make_unique<CFirLpfCoeffs>();
    m_designer->SetSideLobeAttenuation(100.0);
    m_designer->SetBesselFunctionLength(15);
    // With one tap and no decimation set, this still gives the depth and stride that Reset needs
    // to size the arrays.
    BuildBranches(false);
    Reset();
}

void CDecimationFilter::SetFilterCoeffs(int taps, int sampleRate, int cutoffHz, int decimation, double gaindB)
{
    // Zero marks the filter as undesigned: Process returns early on it, and Branches() counts it
    // as 1 so that nothing divides by zero.
    m_decimation = decimation < 1 ? 0 : static_cast<std::uint32_t>(std::min(decimation, 511));
    const int requested = std::clamp(taps, 0, 511);
    // Makes the count odd, so that there is a single centre tap: 100 becomes 97 and 511 becomes
    // 505.
    m_taps = static_cast<std::uint32_t>((requested & ~7) + 1);
    CFirLpfBase::SetFilterCoeffs(static_cast<int>(m_taps), sampleRate, cutoffHz, gaindB);
    std::fill(std::begin(m_coeffs), std::end(m_coeffs), 0.0f);
    for (std::uint32_t i = 0; i < m_taps; ++i)
        m_coeffs[i] = static_cast<float>(m_designer->GetFilterCoeff(static_cast<int>(i)));
    // True when the cutoff is exactly half the output rate, as with 24000 Hz, M = 4 and 192000 Hz.
    // The 64-bit product keeps large cutoffs from overflowing.
    const bool nyquist =
        m_decimation > 1 && 2 * static_cast<std::int64_t>(cutoffHz) * m_decimation == sampleRate;
    BuildBranches(nyquist);
    // Swapping with an empty vector frees the old storage, which assign alone could keep as spare
    // capacity; Reset then allocates the new size.
    std::vector<double>().swap(m_frames);
    Reset();
}

void CDecimationFilter::BuildBranches(bool nyquist)
{
    const std::uint32_t D = Branches();
    const std::uint32_t centre = m_taps >> 1;
    // The tap count of the longest branch: 97 taps with M = 4 give 96 / 4 + 1 = 25.
    m_depth = (m_taps - 1) / D + 1;
    // Room for the earlier outputs' frames, a chunk's outputs, the frames of the output after them, and the
    // lanes of a last partial group of four.
    m_stride = m_depth + (kChunk - 1) / D + 1 + 4;
    // A low-pass cut at a 2M-th of the rate (a half-band filter for M = 2) is zero at every M-th tap from the
    // centre; what the design stores there is the rounding residue of sin(k pi), below 1e-16 of the centre
    // tap.
    auto used = [&](std::uint32_t k)
    {
        const std::uint32_t fromCentre = k > centre ? k - centre : centre - k;
        return m_coeffs[k] != 0.0f && !(nyquist && fromCentre != 0 && fromCentre % D == 0);
    };
    m_branches.clear();
    m_branchCoeffs.clear();
    for (std::uint32_t s = 0; s < D && s < m_taps; ++s)
    {
        // Tap s + t x D of the filter is tap t of branch s.
        const std::uint32_t last = (m_taps - 1 - s) / D;
        // Unused taps at both ends of a branch are trimmed, and a branch without a used tap is
        // dropped. In a half-band filter of 97 taps, branch 0 shrinks to the centre tap 48.
        std::uint32_t first = 0;
        while (first <= last && !used(s + first * D))
            ++first;
        if (first > last)
            continue;
        std::uint32_t newest = last;
        // Needs no lower bound, because the tap at first is known to be used.
        while (!used(s + newest * D))
            --newest;
        CVectorDot::Branch b;
        // Here newest is the highest tap in use, which meets the oldest frame. Tap t of output 0
        // reads slot m_depth - t, so this is where the branch's sum starts.
        b.offset = s * m_stride + m_depth - newest;
        b.first = static_cast<std::uint32_t>(m_branchCoeffs.size());
        b.count = newest - first + 1;
        for (std::uint32_t u = 0; u < b.count; ++u)
        {
            // Taps are stored from highest to lowest, so that coefficients and frames both run
            // forward in memory.
            const std::uint32_t k = s + (newest - u) * D;
            m_branchCoeffs.push_back(used(k) ? static_cast<double>(m_coeffs[k]) : 0.0);
        }
        // This branch's coefficients are the last in the vector, so rbegin() walks back over the
        // same values; the test must come before another branch is appended.
        b.mirrored = b.count > 1 && std::equal(m_branchCoeffs.begin() + b.first, m_branchCoeffs.end(),
                                               m_branchCoeffs.rbegin());
        m_branches.push_back(b);
    }
}

void CDecimationFilter::Reset()
{
    m_frames.assign(static_cast<std::size_t>(m_numChannels) * Branches() * m_stride, 0.0);
    // The first input frame is the newest frame of the first output, so after a reset outputs fall
    // on frames 0, M, 2M and so on.
    m_next = 0;
}

void CDecimationFilter::Reset(float** in, std::uint32_t n)
{
    Reset();
    // An output reaches back at most m_taps - 1 frames, so older input cannot matter. The first
    // stored frame lies k before the next input and the last lies 1 before it, which fits m_next =
    // 0.
    const std::uint32_t k = std::min(n, m_taps - 1);
    for (std::uint32_t c = 0; c < m_numChannels; ++c)
    {
        if (in[c] != nullptr)
            Store(c, in[c] + (n - k), k, k);
    }
}

void CDecimationFilter::Store(std::uint32_t channel, const float* x, std::uint32_t k, std::uint32_t distance)
{
    const std::uint32_t D = Branches();
    double* f = Frames(channel);
    // A frame at distance d goes to branch d % D, slot m_depth - d / D. With D = 4, distances 5, 4
    // and 3 go to branch 1 and branch 0 at slot m_depth - 1, then to branch 3 at slot m_depth.
    std::uint32_t s = distance % D;
    std::size_t index = m_depth - distance / D;
    if (D == 2)
    {
        // Frames alternate between the two branches.
        double* b0 = f;
        double* b1 = f + m_stride;
        std::uint32_t j = 0;
        if (s == 1 && k > 0)
            b1[index] = x[j++];
#ifdef VXAC_X86
        for (; j + 4 <= k; j += 4, index += 2)
        {
            const __m128 v = _mm_loadu_ps(x + j);
            // Frames 0 and 2 go to branch 0; frames 1 and 3 go to branch 1 one slot further on,
            // since they already belong to the following output.
            _mm_storeu_pd(b0 + index, _mm_cvtps_pd(_mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 0, 2, 0))));
            _mm_storeu_pd(b1 + index + 1, _mm_cvtps_pd(_mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 3, 1))));
        }
#endif
        for (; j + 2 <= k; j += 2, ++index)
        {
            b0[index] = x[j];
            b1[index + 1] = x[j + 1];
        }
        if (j < k)
            b0[index] = x[j];
        return;
    }
    for (std::uint32_t j = 0; j < k; ++j)
    {
        f[s * m_stride + index] = x[j];
        if (s == 0)
        {
            // Past a newest frame, the next one is D - 1 frames before the newest frame of the
            // following output.
            s = D - 1;
            ++index;
        }
        else
        {
            --s;
        }
    }
}

std::uint32_t CDecimationFilter::Process(float** in, float** out, std::uint32_t n)
{
    if (m_decimation == 0 || n == 0)
        return 0;
    const bool vector = CSystemUtil::HasSSE();
    // The optional lets the guard last until Process returns instead of ending with the if block.
    std::optional<CControlWordGuard> guard;
    if (vector)
        guard.emplace();
    const CVectorDot::Kind kind = vector ? CVectorDot::Best() : CVectorDot::Kind::Plain;
    const CVectorDot::BranchSumFunction sumTwo = CVectorDot::GetBranchSums(kind, 2);
    const CVectorDot::BranchSumFunction sumOne = CVectorDot::GetBranchSums(kind, 1);
    const std::uint32_t D = m_decimation;
    const auto numBranches = static_cast<std::uint32_t>(m_branches.size());

    std::uint32_t active[kMaxChannels];
    std::uint32_t numActive = 0;
    for (std::uint32_t c = 0; c < m_numChannels; ++c)
    {
        if (in[c] != nullptr && out[c] != nullptr)
            active[numActive++] = c;
    }

    // Counts the frames from the start of the chunk to the newest frame of the next output.
    std::uint32_t i = m_next;
    std::uint32_t count = 0;
    std::uint32_t consumed = 0;
    while (consumed < n)
    {
        const std::uint32_t k = std::min(n - consumed, kChunk);
        // Every channel's frames are taken in before any output is written: the output may be the input.
        for (std::uint32_t a = 0; a < numActive; ++a)
            Store(active[a], in[active[a]] + consumed, k, i);
        // Output q of this chunk has frame i + q x D as its newest.
        const std::uint32_t outputs = i < k ? (k - 1 - i) / D + 1 : 0;
        // Channels are summed in pairs, and an odd last one goes through the single-channel
        // function.
        for (std::uint32_t g = 0; g < numActive; g += 2)
        {
            const std::uint32_t group = g + 1 < numActive ? 2 : 1;
            const CVectorDot::BranchSumFunction sums = group == 2 ? sumTwo : sumOne;
            const std::uint32_t G = CVectorDot::BranchSumOutputs(group);
            const double* frames[2] = {Frames(active[g]), group == 2 ? Frames(active[g + 1]) : nullptr};
            for (std::uint32_t q = 0; q < outputs; q += G)
            {
                float* ys[2] = {out[active[g]] + count + q,
                                group == 2 ? out[active[g + 1]] + count + q : nullptr};
                // The last call of a chunk may ask for fewer than G outputs, so that nothing is
                // written past the count.
                sums(frames, m_branches.data(), numBranches, m_branchCoeffs.data(), q,
                     std::min(G, outputs - q), ys);
            }
        }
        count += outputs;
        i += outputs * D;
        if (outputs > 0)
        {
            // The frames of the last m_depth outputs and of the next one move to the front of each branch.
            for (std::uint32_t a = 0; a < numActive; ++a)
            {
                // Slot m_depth + outputs moves to slot m_depth, making the next output number 0
                // again. Source and target can overlap, hence memmove. Without a finished output
                // nothing moves, as the slots still match.
                double* f = Frames(active[a]);
                for (std::uint32_t s = 0; s < D; ++s)
                    std::memmove(f + static_cast<std::size_t>(s) * m_stride,
                                 f + static_cast<std::size_t>(s) * m_stride + outputs,
                                 (m_depth + 1) * sizeof(double));
            }
        }
        // Cannot wrap below zero, because i has been moved past the chunk's last frame. Ten frames
        // with M = 4 from i = 0 give outputs at 0, 4 and 8; i becomes 12, then 2.
        i -= k;
        consumed += k;
    }
    m_next = i;
    return count;
}
