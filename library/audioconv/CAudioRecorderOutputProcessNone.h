// Write-through: every block goes to the sink unchanged.
#pragma once

#include "library/audioconv/CAudioRecorderOutputProcessBase.h"

// Forwards each overload to the sink's matching one and returns its frame count, so a short write
// reaches the caller. m_sink needs no check: the base's WriteAudioData tests it first.
class CAudioRecorderOutputProcessNone : public CAudioRecorderOutputProcessBase
{
protected:
    std::uint32_t DoWriteAudioData(float** buffer, std::uint32_t frames) override
    {
        return m_sink->WriteAudioData(buffer, frames);
    }
    std::uint32_t DoWriteAudioData(vxac::PcmSample** buffer, std::uint32_t frames) override
    {
        return m_sink->WriteAudioData(buffer, frames);
    }
    std::uint32_t DoWriteAudioData(std::uint8_t** buffer, std::uint32_t frames) override
    {
        return m_sink->WriteAudioData(buffer, frames);
    }
};
