// Dot products of float coefficient arrays with float data, in a plain form and in SSE and AVX2/FMA forms,
// including dot products over a window of a power-of-two ring (split into its two contiguous segments).
#pragma once

#include <cstdint>

class CVectorDot
{
public:
    enum class Kind
    {
        Plain,
        SSE,
        AVX2
    };

    // The fastest kind this processor and build allow right now (Plain when the vector paths are off).
    static Kind Best();

    static float Dot(Kind kind, const float* x, const float* c, std::uint32_t n);
    // Two dot products of the same data with two coefficient arrays.
    static void Dot2(Kind kind, const float* x, const float* c0, const float* c1, std::uint32_t n, float* r0,
                     float* r1);

    // Four independent dot products of length n (x[k] with c[k]); the arithmetic of each is the same
    // whatever the other three are.
    static void Dot4(Kind kind, const float* const* x, const float* const* c, std::uint32_t n,
                     float* results);
    using Dot4Function = void (*)(const float* const* x, const float* const* c, std::uint32_t n,
                                  float* results);
    // The Dot4 of a kind, to be called many times without choosing again.
    static Dot4Function GetDot4(Kind kind);
    // For windows that come in pairs (x[0] == x[1], x[2] == x[3]): the same sums with fewer loads.
    static Dot4Function GetDot4Paired(Kind kind);

    // Sum of ring[(start + i) & mask] * c[i] for i < n (n <= mask + 1).
    static float RingDot(Kind kind, const float* ring, std::uint32_t mask, std::uint32_t start,
                         const float* c, std::uint32_t n);
    // As RingDot, with the products and their sum kept in double (a float product is exact in double), then
    // rounded once to float. Used where a stopband must stay clean below the float rounding floor.
    static float RingDotDouble(Kind kind, const float* ring, std::uint32_t mask, std::uint32_t start,
                               const float* c, std::uint32_t n);
    static void RingDot2(Kind kind, const float* ring, std::uint32_t mask, std::uint32_t start,
                         const float* c0, const float* c1, std::uint32_t n, float* r0, float* r1);

    // Four dot products of length n for each of one or two channels: product k of channel ch is the window
    // x[ch] + offsets[k] with c[k], written to results[ch x 4 + k]. Each coefficient load serves both
    // channels; the arithmetic of every product is that of Dot4. Paired: offsets[0] == offsets[1] and
    // offsets[2] == offsets[3].
    using ChannelDot4Function = void (*)(const float* const* x, const std::uint32_t* offsets,
                                         const float* const* c, std::uint32_t n, float* results);
    static ChannelDot4Function GetChannelDot4(Kind kind, std::uint32_t channels, bool paired);

    // Dot products of double data with double coefficients for several outputs of one or two channels:
    // output k of channel ch is x[ch] + offsets[k] with c, written to results[ch x outputs + k], with the
    // arithmetic of RingDotDouble (a float product is exact in double). Four outputs for one channel, two
    // for two; the coefficient loads are shared.
    using DoubleDotFunction = void (*)(const double* const* x, const std::uint32_t* offsets, const double* c,
                                       std::uint32_t n, double* results);
    static DoubleDotFunction GetDoubleDot(Kind kind, std::uint32_t channels);
    // Outputs per call of GetDoubleDot for this many channels.
    static constexpr std::uint32_t DoubleDotOutputs(std::uint32_t channels) { return channels == 1 ? 4 : 2; }
};
