#include "common/DataCenter/WaveSampleImporter.h"

#include "library/tbx/CTBXRiffChunkList.h"

WaveSampleImporter::WaveSampleImporter(std::unique_ptr<juce::InputStream> stream)
    : JuceFormatSampleImporter(std::move(stream), std::make_unique<juce::WavAudioFormat>())
{
}

WaveSampleImporter::Check WaveSampleImporter::checkStream(std::unique_ptr<juce::InputStream>& stream,
                                                          juce::int64& dataBytes)
{
    const CTBXRiffChunkList chunks(*stream);
    // JUCE's reader builds a channel layout one channel at a time for every
    // channel a header claims: the count is judged first.
    if (chunks.getNumChannels() > 2)
        return Check::overTwoChannels;
    const auto* data = chunks.find("data");
    if (!chunks.hasSound() || !chunks.countsFit() || data == nullptr)
        return Check::unsound;
    dataBytes = data->length;
    auto sound = chunks.createSoundStream(std::move(stream));
    if (sound == nullptr)
        return Check::unsound;
    stream = std::move(sound);
    return Check::sound;
}
