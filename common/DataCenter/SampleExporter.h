#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>

#include "library/tbx/SafeFileWriter.h"

class AudioBuffer;

/** Writes one sample's audio to a WAV or AIFF file of a fixed bit depth, at
    the sample's own rate and channel count, through SafeFileWriter: the file
    is replaced only when the whole export succeeded. The guard frame is not
    written. */
class SampleExporter
{
public:
    SampleExporter(const juce::File& file, int bitsPerSample, std::unique_ptr<juce::AudioFormat> format);
    virtual ~SampleExporter();

    /** Frames are written in blocks of this many. */
    static constexpr int kBlockFrames = 8192;

    /** Writes the whole sample (maxFrames 0) or its first maxFrames frames;
        true when the file now holds them. Values beyond full scale are
        clamped. */
    bool executeExport(const AudioBuffer* buffer, int maxFrames);

    /** What the last export's write came to; failed before any export. */
    SafeFileWriter::Outcome getLastOutcome() const { return m_outcome; }

    const juce::File& getFile() const { return m_file; }
    int getBitsPerSample() const { return m_bitsPerSample; }

private:
    bool writeTo(juce::OutputStream& stream, const AudioBuffer& buffer, int frames);

    juce::File m_file;
    int m_bitsPerSample;
    std::unique_ptr<juce::AudioFormat> m_format;
    SafeFileWriter::Outcome m_outcome = SafeFileWriter::Outcome::failed;

    JUCE_DECLARE_NON_COPYABLE(SampleExporter)
};
