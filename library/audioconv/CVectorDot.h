// Dot products of float coefficient arrays with float data, several at a time, in a plain form and in SSE and
// AVX2/FMA forms chosen at run time.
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

    // Four dot products of length n for each of one or two channels: product k of channel ch is the window
    // x[ch] + offsets[k] with c[k], written to results[ch x 4 + k]. Each coefficient load serves both
    // channels; every product sums in eight float lanes (AVX2), four (SSE) or one (plain). Paired: offsets[0]
    // == offsets[1] and offsets[2] == offsets[3].
    using ChannelDot4Function = void (*)(const float* const* x, const std::uint32_t* offsets,
                                         const float* const* c, std::uint32_t n, float* results);
    static ChannelDot4Function GetChannelDot4(Kind kind, std::uint32_t channels, bool paired);
    // As GetChannelDot4 (not paired) where c[0] ... c[3] are one array: its loads serve all eight products.
    static ChannelDot4Function GetSharedChannelDot4(Kind kind, std::uint32_t channels);

    // Dot products of double data with double coefficients for several outputs of one or two channels:
    // output k of channel ch is x[ch] + offsets[k] with c, written to results[ch x outputs + k], summed in
    // double (a float product is exact in double) and rounded once to float by the caller. Four outputs for
    // one channel, two for two; the coefficient loads are shared.
    using DoubleDotFunction = void (*)(const double* const* x, const std::uint32_t* offsets, const double* c,
                                       std::uint32_t n, double* results);
    static DoubleDotFunction GetDoubleDot(Kind kind, std::uint32_t channels);
    // Outputs per call of GetDoubleDot for this many channels.
    static constexpr std::uint32_t DoubleDotOutputs(std::uint32_t channels) { return channels == 1 ? 4 : 2; }
};
