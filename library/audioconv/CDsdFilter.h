// A symmetric low-pass FIR over 1-bit-derived floats at the DSD rate (odd tap count, at most 127), for up to
// eight channels; it designs itself at construction.
#pragma once

#include "library/audioconv/CFirLpfBase.h"

class CDsdFilter : public CFirLpfBase
{
public:
    static constexpr int kMaxChannels = 8;
    static constexpr int kMaxTaps = 127;
    static constexpr std::uint32_t kRingMask = 127;

    explicit CDsdFilter(int channels);

    void Reset() override;
    std::uint32_t Process(float** in, float** out, std::uint32_t n) override;
    // The bytes of frames / 8 per channel become floats in out, which are then filtered in place.
    std::uint32_t Process(unsigned char** in, float** out, std::uint32_t frames);
    // taps gets its lowest bit set and is at most 127.
    void SetFilterCoeffs(int taps, int sampleRate, int cutoffHz, double gaindB) override;

    int GetNumTaps() const { return m_taps; }
    float GetCoeff(int i) const { return i >= 0 && i < 64 ? m_coeffs[i] : 0.0f; }

private:
    float m_coeffs[64] = {};
    float m_ring[kMaxChannels][kRingMask + 1] = {};
    int m_taps = 1;
    std::uint32_t m_position = 0;
    int m_numChannels = 1;
};
