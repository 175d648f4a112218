/*
 * Builds samples and banks with reproducible content for the data center tests and turns them into
 * values that are easy to compare. fillBank relies on fillSample for its samples, and bytesOf
 * hands an object to chunktest::saveToBytes, so two objects count as equal when they save to the
 * same bytes.
 */
#pragma once

#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/BankSet.h"
#include "common/DataCenter/EffectData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleSet.h"
#include "common/DataCenter/SequenceData.h"
#include "common/DataCenter/StoredBankData.h"
#include "tests/DataCenter/ChunkTestSupport.h"

namespace banktest
{
using chunktest::Bytes;

/** A sample of the given shape whose PCM survives 16-bit packing exactly. */
inline void fillSample(SampleData& sample, int channels, int frames, double rate, int seed)
{
    // The size is set first, since the loops write through getWritePointer. With seed 3, frame 0
    // of channel 0 gets (51 - 32768) / 32768, about -0.998; a seed of 0 or more keeps values from
    // -1 to just under 1.
    sample.setSize(channels, frames, rate);
    for (int channel = 0; channel < channels; ++channel)
        for (int frame = 0; frame < frames; ++frame)
            sample.getWritePointer(channel)[frame] =
                static_cast<float>(((frame * 131 + seed * 17 + channel * 7) % 65536) - 32768) / 32768.0f;
    sample.modified();
    sample.setSampleName("S" + juce::String(seed));
}

/** A bank with four rates, mono and stereo, empty and 1312-byte patterns and
    the given effect type. */
inline void fillBank(BankData& bank, const juce::String& name, int effectType)
{
    static const double rates[] = {48000.0, 24000.0, 12000.0, 6000.0};
    bank.setBankName(name);
    bank.setBpm(600 + effectType);
    bank.setAudioInThruFxEnable(effectType % 2 == 0);
    // For i = 15, i / 5 is 3: stereo, 655 frames, 6000 Hz.
    for (int i = 0; i < 36; i += 5)
        fillSample(*bank.getSampleData(i), 1 + (i / 5) % 2, 100 + 37 * i, rates[(i / 5) % 4], i + effectType);
    bank.getSequenceData(1)->setDataSize(0);
    bank.getSequenceData(2)->setDataSize(1312);
    bank.getSequenceData(3)->setName("PAT" + juce::String(effectType));
    bank.getEffectData()->setEffectType(effectType);
    bank.getEffectData()->setParameter(3, 40 + effectType);
}

inline Bytes bytesOf(Data& data)
{
    return chunktest::saveToBytes(data);
}

inline juce::String nameInSlot(AllData& all, int slot)
{
    return all.getBankDataInformation(slot)->getBankName();
}
} // namespace banktest
