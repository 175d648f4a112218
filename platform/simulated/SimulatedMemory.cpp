/*
 * Builds the instrument's starting memory from factory images and converts a bank to and from the
 * single block that bank dumps carry. Parameters and effect travel both ways. Headers and PCM are
 * not part of the block, and of each pattern it holds one byte, which is written on the way out
 * but not read back.
 */
#include "platform/simulated/SimulatedMemory.h"

#include <cmath>

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
// With 36 samples the pattern bytes start at 64 + 64 * 36 = 2368, and with 16 patterns the effect
// follows at 2384.
constexpr int bankBlockPatternOffset = 64 + 64 * SimulatedMemory::numSamples;
constexpr int bankBlockEffectOffset = bankBlockPatternOffset + SimulatedMemory::numPatterns;

/** Tones that give a receive something to show. */
juce::AudioBuffer<float> tone(int channels, int frames, double rate, double frequency, bool saw)
{
    juce::AudioBuffer<float> audio(channels, frames);
    for (int i = 0; i < frames; ++i)
    {
        const double phase = std::fmod(frequency * i / rate, 1.0);
        const double wave = saw ? 2.0 * phase - 1.0 : std::sin(2.0 * juce::MathConstants<double>::pi * phase);
        // Fades linearly over the last 50 ms so that the tone does not end in a click: at 48000 Hz
        // the gain falls from 1 over the final 2400 frames to 1/2400 on the last.
        const double fade = juce::jmin(1.0, (frames - i) / (0.05 * rate));
        for (int c = 0; c < channels; ++c)
            audio.setSample(c, i, static_cast<float>(0.5 * wave * fade * (c == 0 ? 1.0 : 0.8)));
    }
    return audio;
}
} // namespace

SimulatedMemory::SimulatedMemory(const InstrumentImageFactory& images, bool withTones)
{
    for (auto& bank : m_banks)
    {
        bank.parameters = images.createBankParameters();
        bank.effect = images.createEffect();
        for (auto& slot : bank.samples)
        {
            auto sample = images.createSample();
            slot = {sample.parameters, sample.header, sample.pcm};
        }
        for (auto& pattern : bank.patterns)
            pattern = images.createPattern();
    }
    m_global = images.createGlobal();

    if (withTones)
    {
        const struct
        {
            const char* name;
            int channels;
            int frames;
            double rate;
            double frequency;
            bool saw;
        } tones[] = {{"SINE A4", 1, 24000, 48000.0, 440.0, false},
                     {"SAW A2", 2, 12000, 24000.0, 110.0, true},
                     {"SINE E6", 1, 3000, 12000.0, 1318.5, false}};
        for (int i = 0; i < static_cast<int>(std::size(tones)); ++i)
        {
            const auto& t = tones[i];
            auto sample =
                images.createSample(t.name, tone(t.channels, t.frames, t.rate, t.frequency, t.saw), t.rate);
            m_banks[0].samples[static_cast<size_t>(i)] = {sample.parameters, sample.header, sample.pcm};
        }
    }
}

// Cuts a longer source and pads a shorter one with zeros, so the fixed-size copies in
// bankBlockOf() never read past the end of a short image.
juce::MemoryBlock SimulatedMemory::fitted(const juce::MemoryBlock& source, int size)
{
    juce::MemoryBlock block(static_cast<size_t>(size), true);
    block.copyFrom(source.getData(), 0, juce::jmin(source.getSize(), static_cast<size_t>(size)));
    return block;
}

juce::MemoryBlock SimulatedMemory::bankBlockOf(const Bank& bank)
{
    juce::MemoryBlock block(bankBlockSize, true);
    block.copyFrom(fitted(bank.parameters, bankParametersSize).getData(), 0, bankParametersSize);
    for (int i = 0; i < numSamples; ++i)
        block.copyFrom(
            fitted(bank.samples[static_cast<size_t>(i)].parameters, sampleParametersSize).getData(),
            64 + 64 * i, sampleParametersSize);
    for (int j = 0; j < numPatterns; ++j)
    {
        // The low byte of the recorded length, bytes 10-11 of the pattern image.
        const auto& pattern = bank.patterns[static_cast<size_t>(j)];
        // Byte 11 exists only in an image of at least 12 bytes; a shorter one counts as 0.
        block[bankBlockPatternOffset + j] = pattern.getSize() >= 12 ? static_cast<char>(pattern[11]) : 0;
    }
    block.copyFrom(fitted(bank.effect, effectSize).getData(), bankBlockEffectOffset, effectSize);
    return block;
}

// The caller must pass a valid bank index and a block of full bank block size, as neither is
// checked here. Each replaceAll also resizes its target to the fixed size, whatever it held
// before.
void SimulatedMemory::storeBankBlock(int bankIndex, const juce::MemoryBlock& block)
{
    auto& bank = m_banks[static_cast<size_t>(bankIndex)];
    const auto* b = static_cast<const char*>(block.getData());
    bank.parameters.replaceAll(b, bankParametersSize);
    for (int i = 0; i < numSamples; ++i)
        bank.samples[static_cast<size_t>(i)].parameters.replaceAll(b + 64 + 64 * i, sampleParametersSize);
    bank.effect.replaceAll(b + bankBlockEffectOffset, effectSize);
}
