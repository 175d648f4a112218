#include "common/DataCenter/SampleImportExportManager.h"

#include "common/DataCenter/AiffSampleExporter.h"
#include "common/DataCenter/WaveSampleExporter.h"

namespace
{
bool isWritableTarget(const juce::File& file)
{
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
