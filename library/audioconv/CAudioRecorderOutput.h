// A sink of audio for the offline converter: rate, format, block writes in float, 32-bit integer or 1-bit
// form (each returns the frames it took), silence fills, and its markers and metadata.
#pragma once

#include "library/audioconv/AudioConvTypes.h"
#include "library/audioconv/CAudioMetaData.h"
#include "library/audioconv/CMarker.h"

#include <cstdint>

class CAudioRecorderOutput
{
public:
    CAudioRecorderOutput() = default;
    virtual ~CAudioRecorderOutput() = default;
    CAudioRecorderOutput(const CAudioRecorderOutput&) = delete;
    CAudioRecorderOutput& operator=(const CAudioRecorderOutput&) = delete;

    virtual void RemoveFile() = 0;
    virtual std::uint32_t GetSampleRate() = 0;
    virtual std::uint16_t GetNumChannels() = 0;
    // 1 marks 1-bit (DSD) data.
    virtual std::uint16_t GetBitsPerSample() = 0;
    virtual bool IsFloatingPoint() { return false; }
    virtual bool CanDoGapless() { return true; }
    virtual std::uint32_t WriteAudioData(float** src, std::uint32_t frames);
    virtual std::uint32_t WriteAudioData(vxac::PcmSample** src, std::uint32_t frames);
    // frames is a multiple of 8.
    virtual std::uint32_t WriteAudioData(std::uint8_t** src, std::uint32_t frames);
    virtual CMarker* GetMarkerPtr() { return &m_marker; }
    virtual CAudioMetaData* GetMetaDataPtr() { return &m_metaData; }

    // Write frames of silence in blocks of 128 frames (1024 for 1-bit data); stop when the sink takes
    // nothing. Return the frames taken.
    std::uint64_t FillSilence(std::uint64_t frames);
    std::uint64_t FillSilencePcm(std::uint64_t frames);
    std::uint64_t FillSilenceDsd(std::uint64_t frames);

private:
    CMarker m_marker;
    CAudioMetaData m_metaData;
};
