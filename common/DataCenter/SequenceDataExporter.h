#pragma once

#include <juce_core/juce_core.h>

class SequenceData;

/** Exports a pattern as a Standard MIDI File and keeps the result of the
    last export, whose message key the caller shows. The file is written
    through SafeFileWriter: a failed export leaves an existing file as it was. */
class SequenceDataExporter
{
public:
    enum Result
    {
        kFailedToOpenFile = 17,
        kFailedToWriteFile = 18,
        kSuccess = 19,
        kRefusedLink = 20 ///< the file or a folder on its way is a link that may not be followed
    };

    static constexpr int kBufferSize = 65536;

    SequenceDataExporter() = default;
    virtual ~SequenceDataExporter() = default;

    /** True when the file was written. Only the low 4 bits of each channel are used. */
    bool execute(SequenceData* pattern, const juce::File& file, int globalChannel, int keyboardChannel);

    int getLastResult() const { return m_result; }
    juce::String getLastErrorString() const;

private:
    int m_result = kSuccess;
};
