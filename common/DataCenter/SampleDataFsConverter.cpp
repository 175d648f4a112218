#include "common/DataCenter/SampleDataFsConverter.h"

#include <cmath>

#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/SampleData.h"

int SampleDataFsConverter::getConvertedFrames(int frames, double oldRate, double newRate)
{
    return static_cast<int>(static_cast<double>(frames) * newRate / oldRate) + 1;
}

int SampleDataFsConverter::execute(SampleData* sample, double newRate)
{
    if (sample == nullptr)
        return kNoSample;
    const double oldRate = sample->getSampleRate();
    if (!(newRate > 0.0) || !(oldRate > 0.0))
        return kFailed;

    const int oldFrames = sample->getNumSamples();
    const int channels = juce::jlimit(1, 2, sample->getNumChannels());
    const int newFrames = oldFrames == 0 ? 0 : getConvertedFrames(oldFrames, oldRate, newRate);

    if (const auto* bank = m_bank != nullptr ? m_bank : getCurrentBankData())
    {
        const auto freeAfter = static_cast<juce::int64>(bank->getSampleFreeStorageSize()) +
                               sample->getStorageUsage() -
                               SampleData::getStorageUsageForSize(newFrames * channels * 2);
        if (freeAfter < 0)
            return kNoFreeMemory;
    }

    SampleData converted(*sample);
    converted.setSize(channels, newFrames, newRate);
    const double step = oldRate / newRate;
    for (int channel = 0; channel < channels && oldFrames > 0; ++channel)
    {
        const float* in = sample->getReadPointer(juce::jmin(channel, sample->getNumChannels() - 1));
        float* out = converted.getWritePointer(channel);
        for (int frame = 0; frame < newFrames; ++frame)
        {
            const double position = frame * step;
            const int index = juce::jmin(static_cast<int>(position), oldFrames - 1);
            const int next = juce::jmin(index + 1, oldFrames - 1);
            const auto fraction = static_cast<float>(position - index);
            out[frame] = in[index] + (in[next] - in[index]) * fraction;
        }
    }
    converted.modified();
    const double ratio = newRate / oldRate;
    converted.setParameter(SampleData::kStartPoint,
                           static_cast<int>(sample->getParameter(SampleData::kStartPoint) * ratio));
    converted.setParameter(SampleData::kEndPoint, converted.getNumPublicSamples() - 1);
    *sample = converted;
    return kSucceeded;
}
