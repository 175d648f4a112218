#pragma once

#include <juce_core/juce_core.h>
#include <memory>

class SampleExporter;

/** The factory of the sample exporters and the list of importable audio
    file extensions. Stateless. */
class SampleImportExportManager
{
public:
    SampleImportExportManager() = default;
    virtual ~SampleImportExportManager() = default;

    /** The WAV format's extensions, then the AIFF format's (QuickTime's are
        never offered). */
    juce::StringArray getSupportedFormatExtensions() const;

    /** Null when no file can be written there (a folder in its place, or no
        parent folder). */
    std::unique_ptr<SampleExporter> createWaveExporterFor(const juce::File& file, int bitsPerSample) const;
    std::unique_ptr<SampleExporter> createAiffExporterFor(const juce::File& file, int bitsPerSample) const;
};
