#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Makes the device images the simulated instrument's memory is built from:
    the 64-byte bank parameters, a sample's 64-byte parameters, 8-byte header
    and 16-bit big-endian PCM, the 36-byte effect, a pattern image and the
    16-byte global settings.

    The instrument holds nothing but these byte images, so that its memory can
    come from any maker of them: PlainInstrumentImageFactory writes them from
    the defaults of the device's formats; a maker over the data model's own
    classes can take its place. */
class InstrumentImageFactory
{
public:
    /** The three images of one sample slot. */
    struct SampleImages
    {
        juce::MemoryBlock parameters;
        juce::MemoryBlock header;
        juce::MemoryBlock pcm;
    };

    virtual ~InstrumentImageFactory() = default;

    virtual juce::MemoryBlock createBankParameters() const = 0;
    /** An empty sample slot. */
    virtual SampleImages createSample() const = 0;
    /** A sample of that name holding the audio (1 or 2 channels, full scale -1 to +1)
        at one of the device rates. */
    virtual SampleImages createSample(const juce::String& name, const juce::AudioBuffer<float>& audio,
                                      double sampleRate) const = 0;
    virtual juce::MemoryBlock createEffect() const = 0;
    virtual juce::MemoryBlock createPattern() const = 0;
    virtual juce::MemoryBlock createGlobal() const = 0;
};
