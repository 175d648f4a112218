// Symmetric low-pass FIR followed by integer decimation by M, computing only the kept outputs,
// for up to eight channels. The history is kept in double, so that the vector path sums exact products.
#pragma once

#include "library/audioconv/CFirLpfBase.h"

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
    // The last taps - 1 input frames of a channel, oldest first, followed by room for a chunk of new frames.
    double* History(std::uint32_t channel)
    {
        return m_history.data() + static_cast<std::size_t>(channel) * HistoryStride();
    }
    std::size_t HistoryStride() const { return static_cast<std::size_t>(m_taps - 1) + kChunk; }

    float m_coeffs[512] = {};
    double m_coeffsDouble[512] = {};
    std::vector<double> m_history;
    std::uint32_t m_numChannels = 1;
    // Input frames between the next input and the newest frame of the next output.
    std::uint32_t m_next = 0;
    std::uint32_t m_taps = 1;
    std::uint32_t m_decimation = 0;
};
