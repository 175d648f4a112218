/*
 * Gates block writes: without a sink each overload returns 0, so the DoWriteAudioData overrides
 * can use m_sink unchecked.
 */
#include "library/audioconv/CAudioRecorderOutputProcessBase.h"

void CAudioRecorderOutputProcessBase::SetAudioRecorderOutput(CAudioRecorderOutput* sink)
{
    m_sink = sink;
    // The hook runs after m_sink is stored because an override reads the new sink, as the dither
    // does for its scale.
    DoSetAudioRecorderOutput();
}

std::uint32_t CAudioRecorderOutputProcessBase::WriteAudioData(float** buffer, std::uint32_t frames)
{
    return m_sink == nullptr ? 0 : DoWriteAudioData(buffer, frames);
}

std::uint32_t CAudioRecorderOutputProcessBase::WriteAudioData(vxac::PcmSample** buffer, std::uint32_t frames)
{
    return m_sink == nullptr ? 0 : DoWriteAudioData(buffer, frames);
}

std::uint32_t CAudioRecorderOutputProcessBase::WriteAudioData(std::uint8_t** buffer, std::uint32_t frames)
{
    return m_sink == nullptr ? 0 : DoWriteAudioData(buffer, frames);
}
