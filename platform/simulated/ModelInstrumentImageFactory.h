#pragma once

#include "platform/simulated/PlainInstrumentImageFactory.h"

/** Device images made by the data model's own classes: the bank parameters,
    the samples, the effect, the patterns and the global settings, so that
    round trips through the instrument compare like with like. */
class ModelInstrumentImageFactory : public PlainInstrumentImageFactory
{
public:
    juce::MemoryBlock createBankParameters() const override;
    SampleImages createSample() const override;
    SampleImages createSample(const juce::String& name, const juce::AudioBuffer<float>& audio,
                              double sampleRate) const override;
    juce::MemoryBlock createEffect() const override;
    juce::MemoryBlock createPattern() const override;
    juce::MemoryBlock createGlobal() const override;
};
