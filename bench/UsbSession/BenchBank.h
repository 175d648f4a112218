#pragma once

#include "common/DataCenter/BankData.h"
#include "common/DataCenter/EffectData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SequenceData.h"
#include "common/UsbSession/UsbSessionManager.h"

/** The bank and the job-end listener that the transfer benchmarks share. */
namespace benchbank
{
/** Hears the relayed end of the current job. */
class EndListener : public UsbSessionListener
{
public:
    void sessionEnded(UsbSession*, bool succeeded) override
    {
        ended = true;
        result = succeeded;
    }

    bool ended = false;
    bool result = false;
};

/** 36 samples of pcmBytes PCM bytes each (half mono 48 kHz, half stereo
    24 kHz), 16 named patterns and effect type 12. */
inline void fillBank(BankData& bank, int pcmBytes)
{
    bank.setBankName("BENCH");
    bank.setBpm(1234);
    for (int i = 0; i < 36; ++i)
    {
        auto& sample = *bank.getSampleData(i);
        const bool stereo = i % 2 == 1;
        const int channels = stereo ? 2 : 1;
        const int frames = pcmBytes / 2 / channels;
        sample.setSize(channels, frames, stereo ? 24000.0 : 48000.0);
        for (int c = 0; c < channels; ++c)
        {
            auto* out = sample.getWritePointer(c);
            for (int f = 0; f < frames; ++f)
                out[f] = static_cast<float>(((f * 37 + i * 101 + c * 7) % 65536) - 32768) / 32768.0f;
        }
        sample.modified();
        sample.setSampleName("S" + juce::String(i));
        sample.setParameter(SampleData::kEndPoint, frames - 1);
    }
    for (int j = 0; j < 16; ++j)
        bank.getSequenceData(j)->setName("P" + juce::String(j));
    bank.getEffectData()->setEffectType(12);
}
} // namespace benchbank
