// Shared state of the polyphase rate converters: a linear input history per channel and the L + 1 coefficient
// phases of an oversampled low-pass prototype (interpolate by L, low-pass, decimate by M, computing only kept
// outputs).
#pragma once

#include "library/audioconv/CFirLpfBase.h"

#include <vector>

class CFscBase : public CFirLpfBase
{
public:
    static constexpr std::uint32_t kMaxChannels = 8;
    // Input frames taken into the history at a time.
    static constexpr std::uint32_t kChunk = 4096;
    static constexpr int kMaxOversampling = 511;
    static constexpr std::uint32_t kMaxTapsPerPhase = 1024;

    explicit CFscBase(int channels);

    std::uint32_t GetOversamplingRate() override { return m_oversampling; }
    std::uint32_t GetDecimationRate() override { return m_decimation; }
    void Reset() override;
    using CFirLpfBase::SetFilterCoeffs;
    // Designs L + 1 phases (L limited to 1 ... 511; negative taps count as 0; taps limited so that a phase
    // holds at most 1024). A decimation M below 1 leaves the engine undesigned and returns false.
    virtual bool SetFilterCoeffs(int taps, int sampleRate, int cutoffHz, int L, int M, double gaindB);

    std::uint32_t GetNumChannels() const { return m_numChannels; }
    std::uint32_t GetTapsPerPhase() const { return m_tapsPerPhase; }
    // L + 1 once designed, 0 before.
    std::uint32_t GetNumPhases() const { return m_designed ? m_phaseCount : 0; }
    // Coefficient j of phase p: prototype tap p + j x L (0 in the padding).
    float GetPhaseCoeff(std::uint32_t p, std::uint32_t j) const;
    bool IsDesigned() const { return m_designed; }

protected:
    // Phase p stored back to front, so that a dot product runs from the oldest history sample to the newest.
    // The phases of an exact ratio are stored in the order its outputs use them.
    const float* ReversedPhase(std::uint32_t p) const
    {
        const std::uint32_t slot = p < m_steps.size() ? m_steps[p].slot : p;
        return m_phases.data() + static_cast<std::size_t>(slot) * m_tapsPerPhase;
    }
    // The last P - 1 input frames of a channel, oldest first, followed by room for a chunk of new frames.
    float* History(std::uint32_t channel)
    {
        return m_history.data() + static_cast<std::size_t>(channel) * HistoryStride();
    }
    std::size_t HistoryStride() const { return static_cast<std::size_t>(Kept()) + kChunk; }
    std::uint32_t Kept() const { return m_tapsPerPhase == 0 ? 0 : m_tapsPerPhase - 1; }
    // The rational loop shared by the fixed-ratio and the arbitrary-ratio engines; fractionBits is 0 for the
    // former and 14 for the latter (outputs blend two neighbouring phases).
    std::uint32_t ProcessRational(float** in, float** out, std::uint32_t n, std::uint32_t fractionBits);

    std::vector<float> m_phases;
    std::vector<float> m_history;
    std::uint32_t m_numChannels = 1;
    // Interpolated position of the next output relative to the next input frame.
    std::uint32_t m_read = 0;
    std::uint32_t m_tapsPerPhase = 0;
    std::uint32_t m_oversampling = 1;
    std::uint32_t m_decimation = 1;
    std::uint32_t m_phaseL = 1;
    std::uint32_t m_phaseCount = 0;
    bool m_designed = false;

private:
    // One step of the exact-ratio walk from interpolated offset o (0 ... L - 1) of the newest input frame.
    struct Step
    {
        std::uint32_t next;    // offset of the following output
        std::uint32_t advance; // input frames between the two outputs' newest frames
        std::uint32_t slot;    // where phase o is stored
    };

    std::uint32_t RunPiece(float** in, float** out, std::uint32_t n, std::uint32_t fractionBits, bool vector);
    void BuildSteps();

    // The output sequence of an exact ratio, repeating with the phase: built once per design, and the phases
    // stored in its order.
    std::vector<Step> m_steps;
};
