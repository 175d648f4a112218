#pragma once

#include <juce_core/juce_core.h>

class SequenceData;

/** Imports a Standard MIDI File into a pattern and keeps the result of the
    last import, whose message key the caller shows. */
class SequenceDataImporter
{
public:
    enum Result
    {
        kFailedToOpenFile = 4096,
        kFailedToReadFile = 4097
    };

    /** Files larger than this are refused before anything is read. */
    static constexpr juce::int64 kMaxFileSize = 64 * 1024 * 1024;

    SequenceDataImporter() = default;
    virtual ~SequenceDataImporter() = default;

    /** 0 failed (the pattern unchanged), 1 imported, 2 imported but cut at the
        size limit. Only the low 4 bits of each channel are used. */
    int execute(SequenceData* pattern, const juce::File& file, int globalChannel, int keyboardChannel);

    int getLastResult() const { return m_result; }
    /** The message key of the last result; empty for an unknown code. */
    juce::String getLastErrorString() const;

private:
    int m_result = 0;
};
