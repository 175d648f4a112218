/*
 * Computes float dot products four or more at a time, and double-precision branch sums, in plain,
 * SSE and AVX2/FMA forms. A caller takes a kind, for instance from Best, and hands it to one of
 * the Get functions, which return a pointer to a kernel instantiated for the channel count, so the
 * choice stays outside the loops. The plain and SSE kernels build larger jobs from a function that
 * makes four products, while AVX2 has kernels of its own that share loads between products. The
 * kernels keep no state between calls. On processors other than x86 the Get functions return the
 * plain kernels for every kind.
 */
#include "library/audioconv/CVectorDot.h"

#include "library/audioconv/CSystemUtil.h"

#include <algorithm>
#include <array>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
// Guards the intrinsics and each kernel that uses them; without it the Get functions ignore the
// kind.
#define VXAC_X86 1
#include <immintrin.h>
#endif

namespace
{
// One running sum in frame order; a length of zero gives 0.
float DotPlain(const float* x, const float* c, std::uint32_t n)
{
    float s = 0.0f;
    for (std::uint32_t i = 0; i < n; ++i)
        s += x[i] * c[i];
    return s;
}

// Has the same signature as Dot4SSE, so either can be passed on as a Dot4Function.
void Dot4Plain(const float* const* x, const float* const* c, std::uint32_t n, float* results)
{
    for (int k = 0; k < 4; ++k)
        results[k] = DotPlain(x[k], c[k], n);
}

#ifdef VXAC_X86
// The four horizontal sums of a0 ... a3, in one vector (SSE only, no SSE3).
inline __m128 HorizontalSums4(__m128 a0, __m128 a1, __m128 a2, __m128 a3)
{
    // After the transpose, row j holds lane j of all four inputs, so adding the rows leaves the
    // whole sum of a0 in lane 0, of a1 in lane 1 and so on.
    _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
    return _mm_add_ps(_mm_add_ps(a0, a1), _mm_add_ps(a2, a3));
}

// Keeps one accumulator of four lanes per product, folds them into four sums at the end and adds
// the remaining frames one by one.
void Dot4SSE(const float* const* x, const float* const* c, std::uint32_t n, float* results)
{
    __m128 a0 = _mm_setzero_ps();
    __m128 a1 = _mm_setzero_ps();
    __m128 a2 = _mm_setzero_ps();
    __m128 a3 = _mm_setzero_ps();
    std::uint32_t i = 0;
    // Whole groups of four only: with n = 10 the groups start at 0 and 4, and frames 8 and 9 are
    // left to the scalar loop.
    for (; i + 4 <= n; i += 4)
    {
        // Unaligned loads, because a window may start at any frame.
        a0 = _mm_add_ps(a0, _mm_mul_ps(_mm_loadu_ps(x[0] + i), _mm_loadu_ps(c[0] + i)));
        a1 = _mm_add_ps(a1, _mm_mul_ps(_mm_loadu_ps(x[1] + i), _mm_loadu_ps(c[1] + i)));
        a2 = _mm_add_ps(a2, _mm_mul_ps(_mm_loadu_ps(x[2] + i), _mm_loadu_ps(c[2] + i)));
        a3 = _mm_add_ps(a3, _mm_mul_ps(_mm_loadu_ps(x[3] + i), _mm_loadu_ps(c[3] + i)));
    }
    // Must come before the loop below, which adds the last frames to the stored results in place.
    _mm_storeu_ps(results, HorizontalSums4(a0, a1, a2, a3));
    for (; i < n; ++i)
    {
        for (int k = 0; k < 4; ++k)
            results[k] += x[k][i] * c[k][i];
    }
}
#endif
} // namespace

// Asks for the fastest kind first, so the first test that holds decides.
CVectorDot::Kind CVectorDot::Best()
{
    if (CSystemUtil::HasAVX2FMA())
        return Kind::AVX2;
    if (CSystemUtil::HasSSE())
        return Kind::SSE;
    return Kind::Plain;
}

namespace
{
using Dot4Function = void (*)(const float* const* x, const float* const* c, std::uint32_t n, float* results);

// Channel products through four products of one channel at a time (kinds without a shared-load form).
template <std::uint32_t C>
void ChannelDot4ByChannel(Dot4Function dot4, const float* const* x, const std::uint32_t* offsets,
                          const float* const* c, std::uint32_t n, float* results)
{
    for (std::uint32_t ch = 0; ch < C; ++ch)
    {
        // The offsets and the coefficients are the same for both channels; only the data pointer
        // changes.
        const float* xs[4] = {x[ch] + offsets[0], x[ch] + offsets[1], x[ch] + offsets[2], x[ch] + offsets[3]};
        // Channel 0 fills results[0 ... 3] and channel 1 results[4 ... 7].
        dot4(xs, c, n, results + 4 * ch);
    }
}

// Rows of shared-coefficient products four windows at a time through a four-product function (the unused
// places repeat the first window of their group).
template <std::uint32_t C, std::uint32_t W>
void SharedRowsByFour(Dot4Function dot4, const float* const* x, const std::uint32_t* starts,
                      const float* const* phases, std::uint32_t rows, std::uint32_t stride, std::uint32_t n,
                      float* const* out, std::uint32_t outStride)
{
    for (std::uint32_t r = 0; r < rows; ++r)
    {
        // A row has a single set of coefficients, so the four-product function gets the same
        // pointer in all four places.
        const float* cs[4] = {phases[r], phases[r], phases[r], phases[r]};
        for (std::uint32_t ch = 0; ch < C; ++ch)
        {
            for (std::uint32_t g = 0; g < W; g += 4)
            {
                const float* xs[4];
                // With W = 6 the second group starts at g = 4: places 0 and 1 take windows 4 and
                // 5, places 2 and 3 take window 4 again. No frames outside the requested windows
                // are read that way.
                for (std::uint32_t k = 0; k < 4; ++k)
                    xs[k] = x[ch] + starts[r] + (g + k < W ? g + k : g) * stride;
                float res[4];
                dot4(xs, cs, n, res);
                // Copies just the real products. With W = 6 the second group writes products 4 and
                // 5 and drops the two repeats, which would otherwise land in places of out that
                // were not asked for.
                for (std::uint32_t k = 0; k < 4 && g + k < W; ++k)
                    out[ch][r + (g + k) * outStride] = res[k];
            }
        }
    }
}

// Fixes the four-product function, which gives the signature of SharedRowsFunction and lets the
// function be stored in a table.
template <std::uint32_t C, std::uint32_t W>
void SharedRowsPlain(const float* const* x, const std::uint32_t* starts, const float* const* phases,
                     std::uint32_t rows, std::uint32_t stride, std::uint32_t n, float* const* out,
                     std::uint32_t outStride)
{
    SharedRowsByFour<C, W>(Dot4Plain, x, starts, phases, rows, stride, n, out, outStride);
}

template <std::uint32_t C>
void ChannelDot4Plain(const float* const* x, const std::uint32_t* offsets, const float* const* c,
                      std::uint32_t n, float* results)
{
    ChannelDot4ByChannel<C>(Dot4Plain, x, offsets, c, n, results);
}

// Branch sums one output at a time, in the order of the vector kinds: mirrored pairs in blocks of eight, as
// pairs u and u + 4 for u = 0 ... 3, then the pairs after the last block, then the single taps.
template <std::uint32_t C>
void BranchSumsPlain(const double* const* x, const CVectorDot::Branch* branches, std::uint32_t numBranches,
                     const double* c, std::uint32_t q0, std::uint32_t n, float* const* out)
{
    for (std::uint32_t ch = 0; ch < C; ++ch)
    {
        for (std::uint32_t k = 0; k < n; ++k)
        {
            double s = 0.0;
            for (std::uint32_t b = 0; b < numBranches; ++b)
            {
                // The first frame of this branch for output q0 + k; each further output moves the
                // window on by one frame.
                const double* v = x[ch] + branches[b].offset + q0 + k;
                const double* f = c + branches[b].first;
                const std::uint32_t count = branches[b].count;
                // Number of mirrored pairs. A mirrored branch of 9 taps has 4 pairs and the middle
                // tap 4 left over; an unmirrored branch has none and goes entirely through the
                // last loop.
                const std::uint32_t half = branches[b].mirrored ? count / 2 : 0;
                for (std::uint32_t g = 0; g + 8 <= half; g += 8)
                {
                    // With count = 20, u = 0 adds frames 0 and 19 first and then frames 4 and 15.
                    // The order of the additions decides the rounding, so it has to stay in step
                    // with BranchSumsAVX2.
                    for (std::uint32_t u = g; u < g + 4; ++u)
                    {
                        s += f[u] * (v[u] + v[count - 1 - u]);
                        s += f[u + 4] * (v[u + 4] + v[count - 5 - u]);
                    }
                }
                // Pairs after the last whole block: with half = 10 these are 8 and 9.
                for (std::uint32_t u = half - half % 8; u < half; ++u)
                    s += f[u] * (v[u] + v[count - 1 - u]);
                // Runs over the middle tap of a mirrored branch with an odd count, over nothing
                // when that count is even, and over all taps when the branch is not mirrored.
                for (std::uint32_t u = half; u < count - half; ++u)
                    s += f[u] * v[u];
            }
            // The only rounding to float, after all branches have been added in double.
            out[ch][k] = static_cast<float>(s);
        }
    }
}

#ifdef VXAC_X86
template <std::uint32_t C>
void ChannelDot4SSE(const float* const* x, const std::uint32_t* offsets, const float* const* c,
                    std::uint32_t n, float* results)
{
    ChannelDot4ByChannel<C>(Dot4SSE, x, offsets, c, n, results);
}

template <std::uint32_t C, std::uint32_t W>
void SharedRowsSSE(const float* const* x, const std::uint32_t* starts, const float* const* phases,
                   std::uint32_t rows, std::uint32_t stride, std::uint32_t n, float* const* out,
                   std::uint32_t outStride)
{
    SharedRowsByFour<C, W>(Dot4SSE, x, starts, phases, rows, stride, n, out, outStride);
}

// Four products of windows w[0 ... 3] with coefficients c0 ... c3 at frame i.
template <bool Paired>
__attribute__((target("avx2,fma"), always_inline)) inline void
Accumulate4(const float* const* w, std::uint32_t i, __m256 c0, __m256 c1, __m256 c2, __m256 c3, __m256& a0,
            __m256& a1, __m256& a2, __m256& a3)
{
    const __m256 x0 = _mm256_loadu_ps(w[0] + i);
    const __m256 x2 = _mm256_loadu_ps(w[2] + i);
    // Paired promises that windows 0 and 1 are the same, and 2 and 3 too, so two loads serve four
    // products. If the offsets differed, products 1 and 3 would be summed over the wrong frames.
    const __m256 x1 = Paired ? x0 : _mm256_loadu_ps(w[1] + i);
    const __m256 x3 = Paired ? x2 : _mm256_loadu_ps(w[3] + i);
    a0 = _mm256_fmadd_ps(x0, c0, a0);
    a1 = _mm256_fmadd_ps(x1, c1, a1);
    a2 = _mm256_fmadd_ps(x2, c2, a2);
    a3 = _mm256_fmadd_ps(x3, c3, a3);
}

// The end of a product from frame i on: the halves of each accumulator added, a last group of four, the
// horizontal sums, the rest one by one.
__attribute__((target("avx2,fma"), always_inline)) inline void Finish4(const float* const* w,
                                                                       const float* const* c, std::uint32_t i,
                                                                       std::uint32_t n, __m256 a0, __m256 a1,
                                                                       __m256 a2, __m256 a3, float* results)
{
    // Folds eight lanes into four by adding lane j + 4 to lane j.
    __m128 b0 = _mm_add_ps(_mm256_castps256_ps128(a0), _mm256_extractf128_ps(a0, 1));
    __m128 b1 = _mm_add_ps(_mm256_castps256_ps128(a1), _mm256_extractf128_ps(a1, 1));
    __m128 b2 = _mm_add_ps(_mm256_castps256_ps128(a2), _mm256_extractf128_ps(a2, 1));
    __m128 b3 = _mm_add_ps(_mm256_castps256_ps128(a3), _mm256_extractf128_ps(a3, 1));
    // The callers stop with fewer than eight frames left, so one group of four is enough. With n =
    // 15 and i = 8 it takes frames 8 to 11, and 12 to 14 go through the scalar loop.
    if (i + 4 <= n)
    {
        b0 = _mm_fmadd_ps(_mm_loadu_ps(w[0] + i), _mm_loadu_ps(c[0] + i), b0);
        b1 = _mm_fmadd_ps(_mm_loadu_ps(w[1] + i), _mm_loadu_ps(c[1] + i), b1);
        b2 = _mm_fmadd_ps(_mm_loadu_ps(w[2] + i), _mm_loadu_ps(c[2] + i), b2);
        b3 = _mm_fmadd_ps(_mm_loadu_ps(w[3] + i), _mm_loadu_ps(c[3] + i), b3);
        i += 4;
    }
    // The first level adds neighbouring lanes, the second adds those pairs, which leaves the sum
    // of b0 in lane 0 up to that of b3 in lane 3.
    _mm_storeu_ps(results, _mm_hadd_ps(_mm_hadd_ps(b0, b1), _mm_hadd_ps(b2, b3)));
    for (; i < n; ++i)
    {
        for (int k = 0; k < 4; ++k)
            results[k] += w[k][i] * c[k][i];
    }
}

// Each product sums eight lanes by FMA, as the ring engines did before; the coefficients are loaded once for
// every channel.
template <std::uint32_t C, bool Paired, bool Shared = false>
__attribute__((target("avx2,fma"))) void ChannelDot4AVX2(const float* const* x, const std::uint32_t* offsets,
                                                         const float* const* c, std::uint32_t n,
                                                         float* results)
{
    const float* w0[4] = {x[0] + offsets[0], x[0] + offsets[1], x[0] + offsets[2], x[0] + offsets[3]};
    // Gives w1 valid pointers for one channel too; x[1] is read only when there are two.
    const float* w1[4] = {w0[0], w0[1], w0[2], w0[3]};
    if (C == 2)
    {
        for (int k = 0; k < 4; ++k)
            w1[k] = x[1] + offsets[k];
    }
    __m256 a0 = _mm256_setzero_ps();
    __m256 a1 = _mm256_setzero_ps();
    __m256 a2 = _mm256_setzero_ps();
    __m256 a3 = _mm256_setzero_ps();
    __m256 d0 = _mm256_setzero_ps();
    __m256 d1 = _mm256_setzero_ps();
    __m256 d2 = _mm256_setzero_ps();
    __m256 d3 = _mm256_setzero_ps();
    std::uint32_t i = 0;
    // Leaves at most seven frames for Finish4: with n = 20 the blocks start at 0 and 8, and frames
    // 16 to 19 remain.
    for (; i + 8 <= n; i += 8)
    {
        const __m256 c0 = _mm256_loadu_ps(c[0] + i);
        const __m256 c1 = Shared ? c0 : _mm256_loadu_ps(c[1] + i);
        const __m256 c2 = Shared ? c0 : _mm256_loadu_ps(c[2] + i);
        const __m256 c3 = Shared ? c0 : _mm256_loadu_ps(c[3] + i);
        Accumulate4<Paired>(w0, i, c0, c1, c2, c3, a0, a1, a2, a3);
        // The second channel has its own accumulators d0 ... d3 but reuses the coefficients
        // already in registers.
        if (C == 2)
            Accumulate4<Paired>(w1, i, c0, c1, c2, c3, d0, d1, d2, d3);
    }
    Finish4(w0, c, i, n, a0, a1, a2, a3, results);
    if (C == 2)
        Finish4(w1, c, i, n, d0, d1, d2, d3, results + 4);
}

// Rows of W products per channel, one accumulator each, all fed by one coefficient load per eight frames;
// each product ends as in ChannelDot4AVX2.
template <std::uint32_t C, std::uint32_t W>
__attribute__((target("avx2,fma"))) void SharedRowsAVX2(const float* const* x, const std::uint32_t* starts,
                                                        const float* const* phases, std::uint32_t rows,
                                                        std::uint32_t stride, std::uint32_t n,
                                                        float* const* out, std::uint32_t outStride)
{
    for (std::uint32_t r = 0; r < rows; ++r)
    {
        const float* c = phases[r];
        const float* w[C][W];
        // C x W is at most 8 for the sizes in the tables (1 x 8 or 2 x 4). Each accumulator takes
        // one FMA per coefficient load, so the products do not wait for one another.
        __m256 acc[C][W];
#pragma GCC unroll 16
        for (std::uint32_t j = 0; j < C * W; ++j)
        {
            w[j / W][j % W] = x[j / W] + starts[r] + (j % W) * stride;
            acc[j / W][j % W] = _mm256_setzero_ps();
        }
        std::uint32_t i = 0;
        for (; i + 8 <= n; i += 8)
        {
            const __m256 cv = _mm256_loadu_ps(c + i);
#pragma GCC unroll 16
            for (std::uint32_t j = 0; j < C * W; ++j)
                acc[j / W][j % W] =
                    _mm256_fmadd_ps(_mm256_loadu_ps(w[j / W][j % W] + i), cv, acc[j / W][j % W]);
        }
        // Finish4 wants one coefficient pointer per product; here all four are the row's own.
        const float* cs[4] = {c, c, c, c};
#pragma GCC unroll 4
        for (std::uint32_t ch = 0; ch < C; ++ch)
        {
#pragma GCC unroll 2
            for (std::uint32_t g = 0; g < W; g += 4)
            {
                // Places past the last window repeat the first of the group, which keeps the
                // indexes into w and acc in range. With W = 6 and g = 4, k1 is 5 while k2 and k3
                // are 4.
                const std::uint32_t k1 = g + 1 < W ? g + 1 : g;
                const std::uint32_t k2 = g + 2 < W ? g + 2 : g;
                const std::uint32_t k3 = g + 3 < W ? g + 3 : g;
                const float* ws[4] = {w[ch][g], w[ch][k1], w[ch][k2], w[ch][k3]};
                float res[4];
                Finish4(ws, cs, i, n, acc[ch][g], acc[ch][k1], acc[ch][k2], acc[ch][k3], res);
                // Stores the real products only and leaves out the repeated places.
                for (std::uint32_t k = 0; k < 4 && g + k < W; ++k)
                    out[ch][r + (g + k) * outStride] = res[k];
            }
        }
    }
}

// Branch sums of 4 x A consecutive outputs per channel, one output per lane: each coefficient is broadcast
// once for every accumulator of both channels.
template <std::uint32_t C, std::uint32_t A>
__attribute__((target("avx2,fma"))) void
BranchSumsAVX2(const double* const* x, const CVectorDot::Branch* branches, std::uint32_t numBranches,
               const double* c, std::uint32_t q0, std::uint32_t n, float* const* out)
{
    // Lane l of acc[ch][a] gathers output q0 + 4 x a + l, so neighbouring outputs read
    // neighbouring frames and need no shuffling.
    __m256d acc[C][A];
#pragma GCC unroll 16
    for (std::uint32_t j = 0; j < C * A; ++j)
        acc[j / A][j % A] = _mm256_setzero_pd();
    for (std::uint32_t b = 0; b < numBranches; ++b)
    {
        const double* f = c + branches[b].first;
        const double* v0 = x[0] + branches[b].offset + q0;
        // With one channel this is x[0] again, so x[1] is never touched.
        const double* v1 = x[C - 1] + branches[b].offset + q0;
        const std::uint32_t count = branches[b].count;
        const std::uint32_t half = branches[b].mirrored ? count / 2 : 0;
        // Mirrored pairs u and u + 4 together: the frames of tap u + 4 for group a are those of tap u for
        // group a + 1, and the mirrored frames of tap u for group a those of tap u + 4 for group a + 1, so
        // each group loads two new vectors for four frames.
        for (std::uint32_t g = 0; g + 8 <= half; g += 8)
        {
            for (std::uint32_t u = g; u < g + 4; ++u)
            {
                const __m256d cu = _mm256_broadcast_sd(f + u);
                const __m256d cv = _mm256_broadcast_sd(f + u + 4);
                // The frame mirrored to tap u; the one mirrored to tap u + 4 lies four frames
                // before it, at w - 4.
                const std::uint32_t w = count - 1 - u;
#pragma GCC unroll 2
                for (std::uint32_t ch = 0; ch < C; ++ch)
                {
                    const double* v = ch == 0 ? v0 : v1;
                    __m256d ahead = _mm256_loadu_pd(v + u);
                    // Start values for group 0. With count = 20 and u = 0, ahead holds frames 0 to
                    // 3 and behind frames 15 to 18; the loop then loads 4 to 7 and 19 to 22, which
                    // make pair 0 with ahead's old value and pair 4 with behind.
                    __m256d behind = _mm256_loadu_pd(v + w - 4);
                    // Kept in registers: the compiler would otherwise load them again for every use.
                    __asm__("" : "+x"(ahead), "+x"(behind));
#pragma GCC unroll 8
                    for (std::uint32_t a = 0; a < A; ++a)
                    {
                        const __m256d here = ahead;
                        ahead = _mm256_loadu_pd(v + u + 4 * a + 4);
                        __m256d mirror = _mm256_loadu_pd(v + w + 4 * a);
                        __asm__("" : "+x"(ahead), "+x"(mirror));
                        // Pair u goes in before pair u + 4, the same order as in BranchSumsPlain.
                        acc[ch][a] = _mm256_fmadd_pd(_mm256_add_pd(here, mirror), cu, acc[ch][a]);
                        acc[ch][a] = _mm256_fmadd_pd(_mm256_add_pd(ahead, behind), cv, acc[ch][a]);
                        // This group's mirrored frames for tap u are the next group's for tap u +
                        // 4.
                        behind = mirror;
                    }
                }
            }
        }
        for (std::uint32_t u = half - half % 8; u < half; ++u)
        {
            const __m256d cu = _mm256_broadcast_sd(f + u);
            const std::uint32_t w = count - 1 - u;
#pragma GCC unroll 16
            for (std::uint32_t j = 0; j < C * A; ++j)
            {
                // The first A values of j belong to channel 0. With C = 2 and A = 4, j = 6 is
                // group 2 of channel 1 and starts eight frames on.
                const double* v = (j < A ? v0 : v1) + 4 * (j % A);
                acc[j / A][j % A] = _mm256_fmadd_pd(
                    _mm256_add_pd(_mm256_loadu_pd(v + u), _mm256_loadu_pd(v + w)), cu, acc[j / A][j % A]);
            }
        }
        // The taps without a partner: the middle one of an odd mirrored branch, or all taps of an
        // unmirrored one.
        for (std::uint32_t u = half; u < count - half; ++u)
        {
            const __m256d cu = _mm256_broadcast_sd(f + u);
#pragma GCC unroll 16
            for (std::uint32_t j = 0; j < C * A; ++j)
                acc[j / A][j % A] = _mm256_fmadd_pd(_mm256_loadu_pd((j < A ? v0 : v1) + u + 4 * (j % A)), cu,
                                                    acc[j / A][j % A]);
        }
    }
    // The sums always come in groups of four, so they go through this buffer and only n of them
    // reach out. Each group starts on a multiple of 16 bytes, as the aligned store requires.
    alignas(16) float lanes[C][4 * A];
#pragma GCC unroll 16
    for (std::uint32_t j = 0; j < C * A; ++j)
        _mm_store_ps(lanes[j / A] + 4 * (j % A), _mm256_cvtpd_ps(acc[j / A][j % A]));
    for (std::uint32_t ch = 0; ch < C; ++ch)
        for (std::uint32_t k = 0; k < n; ++k)
            out[ch][k] = lanes[ch][k];
}

// As many groups of four lanes as n outputs need, at most A.
template <std::uint32_t C, std::uint32_t A>
void BranchSumsAVX2UpTo(const double* const* x, const CVectorDot::Branch* branches, std::uint32_t numBranches,
                        const double* c, std::uint32_t q0, std::uint32_t n, float* const* out)
{
    // Steps down at compile-time sizes until A fits: n = 9 needs (9 + 3) / 4 = 3 groups, so A = 8
    // calls 7, and so on to 3. The constexpr test ends the recursion at A = 1, which also serves n
    // = 0. Since n values are copied from 4 x A lanes, n must not exceed the outermost size.
    if constexpr (A > 1)
    {
        if ((n + 3) / 4 < A)
            return BranchSumsAVX2UpTo<C, A - 1>(x, branches, numBranches, c, q0, n, out);
    }
    BranchSumsAVX2<C, A>(x, branches, numBranches, c, q0, n, out);
}
#endif
} // namespace

// Every channel count other than 2 gets the one-channel form. The paired flag changes the choice
// for AVX2 alone; the other kinds load all four windows either way.
CVectorDot::ChannelDot4Function CVectorDot::GetChannelDot4(Kind kind, std::uint32_t channels, bool paired)
{
    const bool two = channels == 2;
#ifdef VXAC_X86
    if (kind == Kind::AVX2)
    {
        if (paired)
            return two ? ChannelDot4AVX2<2, true> : ChannelDot4AVX2<1, true>;
        return two ? ChannelDot4AVX2<2, false> : ChannelDot4AVX2<1, false>;
    }
    if (kind == Kind::SSE)
        return two ? ChannelDot4SSE<2> : ChannelDot4SSE<1>;
#else
    (void)kind;
#endif
    (void)paired;
    return two ? ChannelDot4Plain<2> : ChannelDot4Plain<1>;
}

CVectorDot::BranchSumFunction CVectorDot::GetBranchSums(Kind kind, std::uint32_t channels)
{
    const bool two = channels == 2;
#ifdef VXAC_X86
    // The largest sizes are 16 / 4 = 4 groups for each of two channels and 32 / 4 = 8 for one, so
    // both keep at most eight accumulators.
    if (kind == Kind::AVX2)
        return two ? BranchSumsAVX2UpTo<2, BranchSumOutputs(2) / 4>
                   : BranchSumsAVX2UpTo<1, BranchSumOutputs(1) / 4>;
#else
    (void)kind;
#endif
    return two ? BranchSumsPlain<2> : BranchSumsPlain<1>;
}

namespace
{
// The shared-row functions of one kind for 1 ... W windows.
template <template <std::uint32_t, std::uint32_t> class Kernel, std::uint32_t C, std::uint32_t... W>
constexpr std::array<CVectorDot::SharedRowsFunction, sizeof...(W)>
SharedRowsTable(std::integer_sequence<std::uint32_t, W...>)
{
    // The sequence counts from 0, so entry k is the function for k + 1 windows.
    return {Kernel<C, W + 1>::Run...};
}

// A function template cannot be a template template argument, so this wraps one in a class
// template that SharedRowsTable can take.
template <std::uint32_t C, std::uint32_t W>
struct PlainKernel
{
    static constexpr CVectorDot::SharedRowsFunction Run = SharedRowsPlain<C, W>;
};
#ifdef VXAC_X86
template <std::uint32_t C, std::uint32_t W>
struct SSEKernel
{
    static constexpr CVectorDot::SharedRowsFunction Run = SharedRowsSSE<C, W>;
};
template <std::uint32_t C, std::uint32_t W>
struct AVX2Kernel
{
    static constexpr CVectorDot::SharedRowsFunction Run = SharedRowsAVX2<C, W>;
};
#endif

// Picks from two tables built at compile time, one per channel count, with an entry for each
// permitted number of windows.
template <template <std::uint32_t, std::uint32_t> class Kernel>
CVectorDot::SharedRowsFunction SharedRowsOf(std::uint32_t channels, std::uint32_t windows)
{
    static constexpr auto one =
        SharedRowsTable<Kernel, 1>(std::make_integer_sequence<std::uint32_t, CVectorDot::SharedWindows(1)>());
    static constexpr auto two =
        SharedRowsTable<Kernel, 2>(std::make_integer_sequence<std::uint32_t, CVectorDot::SharedWindows(2)>());
    // Limits the request to the table and turns it into an index: 0 windows gives the function for
    // one, and 6 windows with two channels gives the function for 4, which writes four products
    // per row and channel.
    const std::uint32_t k = std::clamp<std::uint32_t>(windows, 1, CVectorDot::SharedWindows(channels)) - 1;
    return channels == 2 ? two[k] : one[k];
}
} // namespace

CVectorDot::SharedRowsFunction CVectorDot::GetSharedRows(Kind kind, std::uint32_t channels,
                                                         std::uint32_t windows)
{
#ifdef VXAC_X86
    // Each kind has its own instance of SharedRowsOf and so its own pair of tables.
    if (kind == Kind::AVX2)
        return SharedRowsOf<AVX2Kernel>(channels, windows);
    if (kind == Kind::SSE)
        return SharedRowsOf<SSEKernel>(channels, windows);
#else
    (void)kind;
#endif
    return SharedRowsOf<PlainKernel>(channels, windows);
}
