#pragma once

#include "library/audioconv/CAudioRecorderOutput.h"

class SampleData;

/** The sink side of the offline rate converter: writes float frames into a
    sample that is already sized for the result. Frames beyond its end are
    refused, so the converter's last flush is cut to the sample's length. */
class SampleDataAudioRecorderOutput : public CAudioRecorderOutput
{
public:
    /** Not owned. */
    explicit SampleDataAudioRecorderOutput(SampleData* sample) : m_sample(sample) {}

    void RemoveFile() override {}
    std::uint32_t GetSampleRate() override;
    std::uint16_t GetNumChannels() override;
    std::uint16_t GetBitsPerSample() override { return 4; }
    bool IsFloatingPoint() override { return true; }
    std::uint32_t WriteAudioData(float** src, std::uint32_t frames) override;
    using CAudioRecorderOutput::WriteAudioData;

    int getPosition() const { return m_position; }

private:
    SampleData* m_sample;
    int m_position = 0;
};
