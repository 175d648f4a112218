#pragma once

#include <juce_core/juce_core.h>
#include <memory>

class SampleExporter;
class SampleImporter;

/** The factory of the sample importers and exporters and the list of
    importable audio file extensions. Stateless. */
class SampleImportExportManager
{
public:
    SampleImportExportManager() = default;
    virtual ~SampleImportExportManager() = default;

    /** The WAV format's extensions, then the AIFF format's (QuickTime's are
        never offered). */
    juce::StringArray getSupportedFormatExtensions() const;

    /** An importer over the opened file for the first format (WAV, then
        AIFF) that has the file's extension; null when none has it or the
        file cannot be opened. */
    std::unique_ptr<SampleImporter> createImporterFor(const juce::File& file) const;

    /** Null when no file can be written there (a folder in its place, or no
        parent folder). */
    std::unique_ptr<SampleExporter> createWaveExporterFor(const juce::File& file, int bitsPerSample) const;
    std::unique_ptr<SampleExporter> createAiffExporterFor(const juce::File& file, int bitsPerSample) const;
    /** Always null: there is no QuickTime export. */
    std::unique_ptr<SampleExporter> createQuickTimeExporterFor(const juce::File& file,
                                                               int bitsPerSample) const;
};
