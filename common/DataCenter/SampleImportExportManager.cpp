/*
 * Picks the WAV or AIFF class for an import or export and hands it out as the base type, with null
 * for a file it cannot serve. An import goes by the file's extension and opens the stream here;
 * whether the content is valid shows only when the caller opens the importer. An export is checked
 * only for a usable target place, and the bit depth is passed on unchecked.
 */
#include "common/DataCenter/SampleImportExportManager.h"

#include "common/DataCenter/AiffSampleExporter.h"
#include "common/DataCenter/AiffSampleImporter.h"
#include "common/DataCenter/WaveSampleExporter.h"
#include "common/DataCenter/WaveSampleImporter.h"

namespace
{
bool isWritableTarget(const juce::File& file)
{
    // An existing file passes, because an export may replace it; the empty default File does not.
    return file != juce::File() && !file.isDirectory() && file.getParentDirectory().isDirectory();
}
} // namespace

juce::StringArray SampleImportExportManager::getSupportedFormatExtensions() const
{
    juce::StringArray extensions;
    extensions.addArray(juce::WavAudioFormat().getFileExtensions());
    extensions.addArray(juce::AiffAudioFormat().getFileExtensions());
    return extensions;
}

std::unique_ptr<SampleImporter> SampleImportExportManager::createImporterFor(const juce::File& file) const
{
    // The QuickTime branch is never taken: it is switched off for good.
    const auto open = [&file](juce::AudioFormat&& format) -> std::unique_ptr<juce::InputStream>
    {
        if (!format.canHandleFile(file))
            return nullptr;
        // FileInputStream reports a failed open through its state, so it has to be asked before
        // the stream is handed on.
        auto stream = std::make_unique<juce::FileInputStream>(file);
        if (stream->failedToOpen())
            return nullptr;
        return stream;
    };
    // A WAV file that fails to open falls through to the AIFF attempt, where its extension is
    // refused, so the result is still null.
    if (auto stream = open(juce::WavAudioFormat()))
        return std::make_unique<WaveSampleImporter>(std::move(stream));
    if (auto stream = open(juce::AiffAudioFormat()))
        return std::make_unique<AiffSampleImporter>(std::move(stream));
    return nullptr;
}

std::unique_ptr<SampleExporter> SampleImportExportManager::createWaveExporterFor(const juce::File& file,
                                                                                 int bitsPerSample) const
{
    if (!isWritableTarget(file))
        return nullptr;
    return std::make_unique<WaveSampleExporter>(file, bitsPerSample);
}

std::unique_ptr<SampleExporter> SampleImportExportManager::createAiffExporterFor(const juce::File& file,
                                                                                 int bitsPerSample) const
{
    if (!isWritableTarget(file))
        return nullptr;
    return std::make_unique<AiffSampleExporter>(file, bitsPerSample);
}

std::unique_ptr<SampleExporter> SampleImportExportManager::createQuickTimeExporterFor(const juce::File&,
                                                                                      int) const
{
    return nullptr;
}
