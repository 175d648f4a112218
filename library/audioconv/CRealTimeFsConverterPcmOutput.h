// Converts a stream of float blocks between any two sample rates while audio plays: an optional power-of-two
// decimator for 1-bit-rate inputs, then an arbitrary-ratio interpolator. Rates may change between blocks;
// SetSampleRates designs (and allocates), Process never allocates.
#pragma once

#include "library/audioconv/CDecimationFilter.h"
#include "library/audioconv/CFsCwInterpolation.h"

#include <cstdint>
#include <memory>

class CRealTimeFsConverterPcmOutput
{
public:
    // The filter parameters chosen for a pair of rates.
    struct Parameters
    {
        bool decimate = false;
        int decimatorTaps = 0;
        std::uint32_t decimation = 1;
        bool interpolate = false;
        int taps = 0;
        int cutoffHz = 0;
        int phases = 0;
        // The interpolator's input rate (after any decimation).
        std::uint32_t interpolatorRate = 0;
    };

    explicit CRealTimeFsConverterPcmOutput(int channels);
    virtual ~CRealTimeFsConverterPcmOutput();
    CRealTimeFsConverterPcmOutput(const CRealTimeFsConverterPcmOutput&) = delete;
    CRealTimeFsConverterPcmOutput& operator=(const CRealTimeFsConverterPcmOutput&) = delete;

    // Chooses the parameters for a pair; false for a rate of 0 or a ratio the interpolator cannot step.
    static bool ChooseParameters(std::uint32_t inRate, std::uint32_t outRate, Parameters* parameters);

    // Returns true when the pair is new and usable and the filters were redesigned; false for the same pair
    // again (nothing changes, the stream continues) and for a refused pair (nothing changes).
    bool SetSampleRates(std::uint32_t inRate, std::uint32_t outRate);
    bool IsProcessRequired() const { return m_inputRate != m_outputRate; }
    void Reset();
    // Returns the output frames per channel. The caller provides at least n x out / in + 1 output frames per
    // channel, rounded up; with the decimator in the path the input arrays are overwritten.
    std::uint32_t Process(float** in, float** out, std::uint32_t n);
    double GetDelayOffsetSeconds();
    void RecalculateFilterCoeffs();

    std::uint32_t GetInputRate() const { return m_inputRate; }
    std::uint32_t GetOutputRate() const { return m_outputRate; }
    bool IsDecimating() const { return m_decimate; }
    bool IsInterpolating() const { return m_interpolate; }
    CFsCwInterpolation* GetInterpolator() { return m_interpolator.get(); }
    CDecimationFilter* GetDecimator() { return m_decimator.get(); }

private:
    std::unique_ptr<CFsCwInterpolation> m_interpolator;
    std::unique_ptr<CDecimationFilter> m_decimator;
    bool m_interpolate = false;
    bool m_decimate = false;
    std::uint32_t m_inputRate = 44100;
    std::uint32_t m_outputRate = 44100;
    int m_numChannels;
};
