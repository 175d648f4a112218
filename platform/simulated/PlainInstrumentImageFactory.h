#pragma once

#include "platform/simulated/InstrumentImageFactory.h"

/** Device images written byte by byte from the defaults of the device's own
    formats: bank "INITBANK" at tempo 120, samples "INITSMPL", the Reverb
    effect, the initial four-measure pattern "INITPTRN" and the default global
    settings. */
class PlainInstrumentImageFactory : public InstrumentImageFactory
{
public:
    static constexpr int bankParametersSize = 64;
    static constexpr int sampleParametersSize = 64;
    static constexpr int sampleHeaderSize = 8;
    static constexpr int effectSize = 36;
    static constexpr int patternSize = 1308;
    static constexpr int globalSize = 16;

    juce::MemoryBlock createBankParameters() const override;
    SampleImages createSample() const override;
    SampleImages createSample(const juce::String& name, const juce::AudioBuffer<float>& audio,
                              double sampleRate) const override;
    juce::MemoryBlock createEffect() const override;
    juce::MemoryBlock createPattern() const override;
    juce::MemoryBlock createGlobal() const override;
};
