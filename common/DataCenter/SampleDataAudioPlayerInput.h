#pragma once

#include <atomic>

#include "library/audioconv/CAudioPlayerInput.h"

class SampleData;

/** The source side of the offline rate converter: reads a sample's frames,
    guard frame included, as float. A read after the stop flag is set
    returns nothing, so a cancelled conversion ends with its next block. */
class SampleDataAudioPlayerInput : public CAudioPlayerInput
{
public:
    /** Neither is owned; stop may be null. */
    SampleDataAudioPlayerInput(const SampleData* sample, const std::atomic<bool>* stop);

    bool IsReady() override { return m_sample != nullptr; }
    std::uint32_t GetSampleRate() override;
    std::uint16_t GetBitsPerSample() override { return 4; }
    std::uint16_t GetNumChannels() override;
    bool IsFloatingPoint() override { return true; }
    std::int64_t GetNumSamples() override;
    std::int64_t GetCurSamplePosition() override { return m_position; }
    void SetCurSamplePosition(std::int64_t position) override { m_position = position; }
    std::uint32_t ReadAudioData(float** dst, std::uint32_t frames, std::uint32_t dstOffset) override;
    using CAudioPlayerInput::ReadAudioData;

private:
    const SampleData* m_sample;
    const std::atomic<bool>* m_stop;
    std::int64_t m_position = 0;
};
