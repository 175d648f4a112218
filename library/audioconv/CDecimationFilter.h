// Symmetric low-pass FIR followed by integer decimation by M, computing only the kept outputs,
// for up to eight channels. The filter runs as M polyphase branches, each an ordinary FIR over the input
// frames that lie a fixed distance before the outputs' newest frames; the branches' frames are kept in
// double, so that every path sums exact products.
#pragma once

#include "library/audioconv/CFirLpfBase.h"
#include "library/audioconv/CVectorDot.h"

#include <vector>

class CDecimationFilter : public CFirLpfBase
{
public:
    static constexpr std::uint32_t kMaxChannels = 8;
    // Input frames taken into the history at a time.
    static constexpr std::uint32_t kChunk = 1024;
    static constexpr std::uint32_t kMaxDecimation = 511;

    explicit CDecimationFilter(int channels);

    std::uint32_t GetDecimationRate() override { return m_decimation; }
    void Reset() override;
    std::uint32_t Process(float** in, float** out, std::uint32_t n) override;
    using CFirLpfBase::SetFilterCoeffs;
    // Tap rule: (min(taps, 511) with the three low bits cleared) + 1; negative counts as 0.
    // A decimation below 1 leaves the filter undesigned (Process writes nothing); above 511 it is 511.
    void SetFilterCoeffs(int taps, int sampleRate, int cutoffHz, int decimation, double gaindB);
    void Reset(float** in, std::uint32_t n);

    std::uint32_t GetNumChannels() const { return m_numChannels; }
    std::uint32_t GetNumTaps() const { return m_taps; }
    float GetCoeff(std::uint32_t i) const { return i < 512 ? m_coeffs[i] : 0.0f; }

private:
    std::uint32_t Branches() const { return m_decimation == 0 ? 1 : m_decimation; }
    // Branch s of a channel holds, at index m_depth + q, the frame s frames before the newest frame of output
    // q of the current chunk (q < 0: earlier outputs).
    double* Frames(std::uint32_t channel)
    {
        return m_frames.data() + static_cast<std::size_t>(channel) * Branches() * m_stride;
    }
    void BuildBranches(bool nyquist);
    // Stores k frames of a channel, the first of them `distance` frames before the newest frame of output 0.
    void Store(std::uint32_t channel, const float* x, std::uint32_t k, std::uint32_t distance);

    float m_coeffs[512] = {};
    // The branches' coefficients, each branch's newest-frame tap last.
    std::vector<double> m_branchCoeffs;
    std::vector<CVectorDot::Branch> m_branches;
    std::vector<double> m_frames;
    std::uint32_t m_numChannels = 1;
    // Earlier outputs' frames kept per branch, and the length of a branch's frame array.
    std::uint32_t m_depth = 1;
    std::uint32_t m_stride = 1;
    // Input frames between the next input and the newest frame of the next output.
    std::uint32_t m_next = 0;
    std::uint32_t m_taps = 1;
    std::uint32_t m_decimation = 0;
};
