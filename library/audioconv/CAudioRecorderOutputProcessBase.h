// The last step before the sink: hands each converted block to the sink, possibly changed (dither).
#pragma once

#include "library/audioconv/AudioConvTypes.h"
#include "library/audioconv/CAudioRecorderOutput.h"

#include <cstdint>

// Splits each write into a public non-virtual half that checks for a sink and a protected virtual
// half that does the work. SetAudioRecorderOutput has to come first; until then every write
// returns 0. The overload follows the sample type: float, PcmSample or byte.
class CAudioRecorderOutputProcessBase
{
public:
    CAudioRecorderOutputProcessBase() = default;
    virtual ~CAudioRecorderOutputProcessBase() = default;
    CAudioRecorderOutputProcessBase(const CAudioRecorderOutputProcessBase&) = delete;
    CAudioRecorderOutputProcessBase& operator=(const CAudioRecorderOutputProcessBase&) = delete;

    virtual void Reset() {}

    // Null detaches the sink. Call it again if the sink's bit depth changes, since a subclass may
    // cache that in the hook.
    void SetAudioRecorderOutput(CAudioRecorderOutput* sink);
    void SetInputOriginalBitsPerSample(std::uint16_t bits) { m_inputBitsPerSample = bits; }
    std::uint16_t GetInputOriginalBitsPerSample() const { return m_inputBitsPerSample; }
    CAudioRecorderOutput* GetAudioRecorderOutput() const { return m_sink; }

    // 0 without a sink; otherwise the frames the sink took.
    std::uint32_t WriteAudioData(float** buffer, std::uint32_t frames);
    std::uint32_t WriteAudioData(vxac::PcmSample** buffer, std::uint32_t frames);
    std::uint32_t WriteAudioData(std::uint8_t** buffer, std::uint32_t frames);

protected:
    virtual void DoSetAudioRecorderOutput() {}
    virtual std::uint32_t DoWriteAudioData(float** buffer, std::uint32_t frames) = 0;
    virtual std::uint32_t DoWriteAudioData(vxac::PcmSample** buffer, std::uint32_t frames) = 0;
    virtual std::uint32_t DoWriteAudioData(std::uint8_t** buffer, std::uint32_t frames) = 0;

    // Not owned: the destructor leaves it alone, so the sink must outlive its use here.
    CAudioRecorderOutput* m_sink = nullptr;
    std::uint16_t m_inputBitsPerSample = 16;
};
