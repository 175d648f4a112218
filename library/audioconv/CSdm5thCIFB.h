// A 5th-order sigma-delta modulator (cascade of integrators with feedback and two resonators) that turns
// float audio at a DSD rate into 1-bit data, for up to four channels side by side.
#pragma once

#include <cstdint>

class CSdm5thCIFB
{
public:
    static constexpr int kMaxChannels = 4;
    static constexpr std::uint32_t sm_iInitRandSeed = 22222;

    explicit CSdm5thCIFB(int channels);
    virtual ~CSdm5thCIFB() = default;
    CSdm5thCIFB(const CSdm5thCIFB&) = delete;
    CSdm5thCIFB& operator=(const CSdm5thCIFB&) = delete;

    // Modulates frames inputs per channel; returns the 1-bit frames written. Whole output bytes are written
    // as they complete; samples of an unfinished byte wait in the input ring for the next call, so the
    // caller's byte position (frames so far / 8) always points at the next byte to complete.
    virtual int Process(float** in, unsigned char** out, int frames);
    virtual void Reset();
    virtual std::uint32_t GetDelayOffsetInputSamples() { return 16; }
    virtual std::uint32_t GetOversamplingRate() { return 1; }
    virtual std::uint32_t GetDecimationRate() { return 1; }

    bool EnableDither(bool enable);
    int GetNumChannels() const { return m_state.channels; }
    float GetPeakLeveldB(int channel);
    double GetDelayValue(int stage, int channel) const;
    bool IsClipped(int channel);
    bool IsClipped();
    bool IsStarted() const { return m_started; }
    // Samples of the unfinished output byte that wait in the input ring (0 ... 7).
    std::uint32_t GetBitOffset() const { return (m_state.ringPosition + 1) & m_state.ringMask; }

private:
    struct State
    {
        // Per integrator and channel slot (all four slots always run; slots beyond the count idle).
        alignas(16) float x[5][4];
        alignas(16) float y[4];
        alignas(16) float largest[5][4];
        alignas(16) float ring[8][4];
        alignas(16) float limits[5][4];
        int channels;
        std::uint32_t ringMask;
        std::uint32_t ringPosition;
        std::uint32_t random;
        float ditherScale;
    };

    void SetDitherLevels();
    void ModulateBytes(unsigned char** out, std::uint32_t bytes);
    void ModulateBytesPlain(unsigned char** out, std::uint32_t bytes);
    void ModulateBytesSSE(unsigned char** out, std::uint32_t bytes);

    State m_state{};
    float m_peak[kMaxChannels] = {};
    float m_ditherLevels[3] = {};
    bool m_dither = true;
    bool m_started = false;
};
