// Triangular dither of one step of an integer sink's width, the same value in every channel of a frame.
// A floating-point sink and 1-bit data pass unchanged.
#pragma once

#include "library/audioconv/CAudioRecorderOutputProcessBase.h"

#include <vector>

class CAudioRecorderOutputProcessTpdfDither : public CAudioRecorderOutputProcessBase
{
public:
    CAudioRecorderOutputProcessTpdfDither();

    double GetDitherScale() const { return m_scale; }

protected:
    void DoSetAudioRecorderOutput() override;
    std::uint32_t DoWriteAudioData(float** buffer, std::uint32_t frames) override;
    std::uint32_t DoWriteAudioData(vxac::PcmSample** buffer, std::uint32_t frames) override;
    std::uint32_t DoWriteAudioData(std::uint8_t** buffer, std::uint32_t frames) override;
    std::uint32_t AddDitherAndWriteAudioData(float** buffer, std::uint32_t frames);

private:
    static constexpr std::uint32_t kBlock = 4096;

    std::uint32_t m_state1 = 22222;
    std::uint32_t m_state2 = 5555555;
    double m_scale = 0.0;
    // Integer blocks are converted here, never in the caller's integer memory.
    std::vector<float> m_floatBlock;
};
