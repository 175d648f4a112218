// Dot products of float coefficient arrays with float data, several at a time, and the decimators' branch
// sums in double, in a plain form and in SSE and AVX2/FMA forms chosen at run time.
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

    // Rows of products sharing their coefficients: row r takes the coefficients phases[r] and, for each of
    // one or two channels, the windows x[ch] + starts[r] + m x stride (m < windows, at most
    // SharedWindows(channels)), each of length n. Each coefficient load serves every window of its row; each
    // product sums exactly as GetChannelDot4 sums it, whatever windows lie beside it. Product m of row r of
    // channel ch goes to out[ch][r + m x outStride].
    using SharedRowsFunction = void (*)(const float* const* x, const std::uint32_t* starts,
                                        const float* const* phases, std::uint32_t rows, std::uint32_t stride,
                                        std::uint32_t n, float* const* out, std::uint32_t outStride);
    static SharedRowsFunction GetSharedRows(Kind kind, std::uint32_t channels, std::uint32_t windows);
    // Enough products to hide the latency of the AVX2 kind's accumulators.
    static constexpr std::uint32_t SharedWindows(std::uint32_t channels) { return channels == 1 ? 8 : 4; }

    // One polyphase branch of a decimator: count coefficients from c + first, applied to the frames from
    // x + offset on, one frame further per output.
    struct Branch
    {
        std::uint32_t offset = 0;
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        // The coefficients read the same backwards: the frames of taps u and count - 1 - u are added first
        // and take one product.
        bool mirrored = false;
    };
    // Outputs q0 ... q0 + n - 1 of one or two channels: output q of channel ch is the sum over the branches b
    // and u < b.count of c[b.first + u] x x[ch][b.offset + q + u], summed in double branch by branch,
    // mirrored pairs first (in blocks of eight, pairs u and u + 4 together, then the rest), then the single
    // taps, and rounded once to float into out[ch][q - q0]. A float product is exact in double, and so is the
    // sum of two float frames unless they lie more than 2^29 apart in size, so every kind gives the same sums
    // under the same rounding. n is at most BranchSumOutputs(channels); every branch's frames must be
    // readable up to three outputs beyond the last.
    using BranchSumFunction = void (*)(const double* const* x, const Branch* branches,
                                       std::uint32_t numBranches, const double* c, std::uint32_t q0,
                                       std::uint32_t n, float* const* out);
    // The SSE kind takes the plain form (its caller holds the preferred control word either way).
    static BranchSumFunction GetBranchSums(Kind kind, std::uint32_t channels);
    static constexpr std::uint32_t BranchSumOutputs(std::uint32_t channels)
    {
        return channels == 1 ? 32 : 16;
    }
};
