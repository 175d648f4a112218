/*
 * Vets the chunks of an AIFF stream, then swaps in a stream holding only what JUCE's reader needs.
 */
#include "common/DataCenter/AiffSampleImporter.h"

#include "library/tbx/CTBXAiffChunkList.h"

AiffSampleImporter::AiffSampleImporter(std::unique_ptr<juce::InputStream> stream)
    : JuceFormatSampleImporter(std::move(stream), std::make_unique<juce::AiffAudioFormat>())
{
}

AiffSampleImporter::Check AiffSampleImporter::checkStream(std::unique_ptr<juce::InputStream>& stream,
                                                          juce::int64& dataBytes)
{
    const CTBXAiffChunkList chunks(*stream);
    // The channel count is tested first, so a three-channel file is reported as such even if it is
    // also unsound.
    if (chunks.getNumChannels() > 2)
        return Check::overTwoChannels;
    if (!chunks.hasSound() || !chunks.countsFit())
        return Check::unsound;
    dataBytes = chunks.getFramesLength();
    // The original stream is given up here, so the checks on it must come before.
    auto sound = chunks.createSoundStream(std::move(stream));
    if (sound == nullptr)
        return Check::unsound;
    stream = std::move(sound);
    return Check::sound;
}
