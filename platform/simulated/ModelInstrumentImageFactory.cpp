/*
 * Turns default or freshly filled data model objects into the byte blocks the simulated instrument
 * stores. Each method builds a temporary object, asks it for its packed form and copies the bytes
 * out, so the returned blocks own their data and nothing is kept between calls. Both
 * createSample() overloads end in imagesOf(), which splits a sample into its three images.
 */
#include "platform/simulated/ModelInstrumentImageFactory.h"

#include "common/DataCenter/BankData.h"
#include "common/DataCenter/EffectData.h"
#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SequenceData.h"

namespace
{
InstrumentImageFactory::SampleImages imagesOf(const SampleData& sample)
{
    InstrumentImageFactory::SampleImages images;
    const auto parameters = sample.getPackedSampleParameter();
    const auto header = sample.getPackedSampleHeader();
    images.parameters.replaceAll(parameters.bytes.data(), parameters.bytes.size());
    images.header.replaceAll(header.bytes.data(), header.bytes.size());
    const int size = sample.getPackedSampleDataSize();
    // A sample without audio keeps an empty PCM block, and getPackedSampleData() is not called for
    // it.
    if (size > 0)
    {
        images.pcm.setSize(static_cast<size_t>(size));
        sample.getPackedSampleData(images.pcm.getData(), size);
    }
    return images;
}
} // namespace

juce::MemoryBlock ModelInstrumentImageFactory::createBankParameters() const
{
    const BankData bank;
    const auto image = bank.getPackedBankParameter();
    return juce::MemoryBlock(image.bytes.data(), image.bytes.size());
}

InstrumentImageFactory::SampleImages ModelInstrumentImageFactory::createSample() const
{
    return imagesOf(SampleData());
}

InstrumentImageFactory::SampleImages
ModelInstrumentImageFactory::createSample(const juce::String& name, const juce::AudioBuffer<float>& audio,
                                          double sampleRate) const
{
    SampleData sample;
    const int channels = juce::jlimit(1, 2, audio.getNumChannels());
    // Audio without channels counts as no frames: channels is then still 1, but the loop below
    // ends before it asks for a read pointer. Of more than two channels the first two are kept.
    const int frames = audio.getNumChannels() > 0 ? audio.getNumSamples() : 0;
    sample.setSize(channels, frames, sampleRate);
    for (int channel = 0; channel < channels && frames > 0; ++channel)
        std::copy(audio.getReadPointer(juce::jmin(channel, audio.getNumChannels() - 1)),
                  audio.getReadPointer(juce::jmin(channel, audio.getNumChannels() - 1)) + frames,
                  sample.getWritePointer(channel));
    sample.modified();
    sample.setSampleName(name);
    // The end point is the frame count itself, so 1000 frames give 1000, not the last index 999.
    sample.setParameter(SampleData::kEndPoint, frames);
    return imagesOf(sample);
}

juce::MemoryBlock ModelInstrumentImageFactory::createEffect() const
{
    const EffectData effect;
    const auto& image = effect.getPackedEffectData();
    return juce::MemoryBlock(image.bytes.data(), image.bytes.size());
}

juce::MemoryBlock ModelInstrumentImageFactory::createPattern() const
{
    return SequenceData().getImage();
}

juce::MemoryBlock ModelInstrumentImageFactory::createGlobal() const
{
    const GlobalData global;
    const auto& image = global.getPackedGlobalData();
    return juce::MemoryBlock(image.bytes.data(), image.bytes.size());
}
