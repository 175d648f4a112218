// A source of audio for the offline converter: rate, format, length, a read position, block reads in float,
// 32-bit integer or 1-bit form, and its markers and metadata. Positions and counts are in frames.
#pragma once

#include "library/audioconv/AudioConvTypes.h"
#include "library/audioconv/CAudioMetaData.h"
#include "library/audioconv/CMarker.h"

#include <cstdint>

class CAudioPlayerInput
{
public:
    CAudioPlayerInput() = default;
    virtual ~CAudioPlayerInput() = default;
    CAudioPlayerInput(const CAudioPlayerInput&) = delete;
    CAudioPlayerInput& operator=(const CAudioPlayerInput&) = delete;

    virtual bool IsReady() = 0;
    virtual std::uint32_t GetSampleRate() = 0;
    // 1 marks 1-bit (DSD) data.
    virtual std::uint16_t GetBitsPerSample() = 0;
    virtual std::uint16_t GetNumChannels() = 0;
    virtual std::uint64_t GetBitRate();
    virtual bool IsLossless() { return true; }
    virtual bool IsCompressed() { return false; }
    virtual bool IsVBR() { return false; }
    virtual bool IsFloatingPoint() { return false; }
    virtual std::int64_t GetNumSamples() = 0;
    virtual std::int64_t GetNumSamplesLeft();
    // The next frame to read. A source whose progress is read from another thread keeps it atomic.
    virtual std::int64_t GetCurSamplePosition() = 0;
    virtual void SetCurSamplePosition(std::int64_t position) = 0;
    virtual double GetTotalTimeSecond();
    virtual void GetTotalTime(int* hours, int* minutes, float* seconds);
    virtual double GetCurPositionPercent();
    virtual double GetCurTimeSecond();
    virtual void GetCurTime(int* hours, int* minutes, float* seconds);
    // Both clamp the position to 0 ... GetNumSamples() (NaN gives 0).
    virtual double SetCurPositionPercent(double percent);
    virtual double SetCurTimeSecond(double seconds);
    // Read up to frames frames into each channel from dstOffset on and return the frames read (0 at the end).
    // The defaults write silence and return 0.
    virtual std::uint32_t ReadAudioData(float** dst, std::uint32_t frames, std::uint32_t dstOffset);
    virtual std::uint32_t ReadAudioData(vxac::PcmSample** dst, std::uint32_t frames, std::uint32_t dstOffset);
    virtual std::uint32_t ReadAudioData(std::uint8_t** dst, std::uint32_t frames, std::uint32_t dstOffset);
    virtual CMarker* GetMarkerPtr() { return &m_marker; }
    virtual CAudioMetaData* GetMetaDataPtr() { return &m_metaData; }

private:
    void ClampedSetPosition(double frames);

    CMarker m_marker;
    CAudioMetaData m_metaData;
};
