#pragma once

#include "library/audioconv/CAudioPlayerInput.h"

class SampleImporter;

/** The source side of the offline rate converter during an import: hands on
    an opened importer's frames block by block as they come from the file,
    then one silent guard frame, so that converting while reading gives what
    converting the whole read sample gives, without the whole read sample.
    A stream cannot seek: it only reads on from where it is. */
class SampleImporterAudioPlayerInput : public CAudioPlayerInput
{
public:
    /** Not owned; opened already. */
    explicit SampleImporterAudioPlayerInput(SampleImporter& importer);

    bool IsReady() override { return true; }
    std::uint32_t GetSampleRate() override;
    std::uint16_t GetBitsPerSample() override { return 4; }
    std::uint16_t GetNumChannels() override;
    bool IsFloatingPoint() override { return true; }
    std::int64_t GetNumSamples() override { return m_frames; }
    std::int64_t GetCurSamplePosition() override { return m_position; }
    void SetCurSamplePosition(std::int64_t position) override;
    std::uint32_t ReadAudioData(float** dst, std::uint32_t frames, std::uint32_t dstOffset) override;
    using CAudioPlayerInput::ReadAudioData;

    /** True once every frame and the guard frame were handed on; false
        after a cancel or a failed read, or a seek away from the position. */
    bool isComplete() const { return !m_broken && m_position == m_frames; }

private:
    SampleImporter& m_importer;
    const std::int64_t m_frames;
    std::int64_t m_position = 0;
    bool m_broken = false;
};
