#pragma once

#include "platform/simulated/PlainInstrumentImageFactory.h"

/** Device images made by the data model's own classes where they exist (the
    samples and the global settings); the bank parameters, the effect and the
    patterns come from the plain images until the model makes them too. */
class ModelInstrumentImageFactory : public PlainInstrumentImageFactory
{
public:
    SampleImages createSample() const override;
    SampleImages createSample(const juce::String& name, const juce::AudioBuffer<float>& audio,
                              double sampleRate) const override;
    juce::MemoryBlock createGlobal() const override;
};
