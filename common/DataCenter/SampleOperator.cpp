#include "common/DataCenter/SampleOperator.h"

#include <cmath>

#include "common/DataCenter/SampleData.h"
#include "common/GUI/Model/WaveSelectedStatus.h"

namespace
{
/** The selected public frames [start, end); false without a usable range. */
bool getRange(const SampleData* sample, const WaveSelectedStatus* selection, int& start, int& end)
{
    if (sample == nullptr || selection == nullptr || !selection->isSelected())
        return false;
    start = juce::jlimit(0, sample->getNumPublicSamples(),
                         juce::jmin(selection->getStart(), selection->getEnd()));
    end = juce::jlimit(0, sample->getNumPublicSamples(),
                       juce::jmax(selection->getStart(), selection->getEnd()));
    return end > start;
}

/** Keeps frames [0, start) and [end, all) or only [start, end), plus the guard frame. */
void keepFrames(SampleData* sample, int start, int end, bool keepInside)
{
    const int channels = sample->getNumChannels();
    const int publicFrames = sample->getNumPublicSamples();
    const int kept = keepInside ? end - start : publicFrames - (end - start);
    SampleData copy(*sample);
    sample->setSize(channels, kept + 1, copy.getSampleRate());
    for (int channel = 0; channel < channels; ++channel)
    {
        const float* in = copy.getReadPointer(channel);
        float* out = sample->getWritePointer(channel);
        if (keepInside)
        {
            std::copy(in + start, in + end, out);
        }
        else
        {
            std::copy(in, in + start, out);
            std::copy(in + end, in + publicFrames, out + start);
        }
    }
    sample->setParameter(SampleData::kStartPoint, 0);
    sample->setParameter(SampleData::kEndPoint, sample->getNumPublicSamples() - 1);
}

template <typename Gain>
void applyGain(SampleData* sample, int start, int end, Gain gain)
{
    for (int channel = 0; channel < sample->getNumChannels(); ++channel)
    {
        float* data = sample->getWritePointer(channel);
        for (int frame = start; frame < end; ++frame)
            data[frame] *= gain(frame);
    }
    sample->modified();
}
} // namespace

void SampleOperator::deleteSelected(SampleData* sample, WaveSelectedStatus* selection)
{
    int start = 0, end = 0;
    if (getRange(sample, selection, start, end))
        keepFrames(sample, start, end, false);
}

void SampleOperator::truncate(SampleData* sample, WaveSelectedStatus* selection)
{
    int start = 0, end = 0;
    if (getRange(sample, selection, start, end))
        keepFrames(sample, start, end, true);
}

void SampleOperator::silence(SampleData* sample, WaveSelectedStatus* selection)
{
    int start = 0, end = 0;
    if (getRange(sample, selection, start, end))
        applyGain(sample, start, end, [](int) { return 0.0f; });
}

void SampleOperator::normalize(SampleData* sample, WaveSelectedStatus* selection)
{
    if (sample == nullptr)
        return;
    int start = 0, end = sample->getNumPublicSamples();
    if (selection != nullptr && selection->isSelected() && !getRange(sample, selection, start, end))
        return;
    float peak = 0.0f;
    for (int channel = 0; channel < sample->getNumChannels(); ++channel)
    {
        const float* data = sample->getReadPointer(channel);
        for (int frame = start; data != nullptr && frame < end; ++frame)
            peak = juce::jmax(peak, std::abs(data[frame]));
    }
    if (peak > 0.0f)
        applyGain(sample, start, end, [peak](int) { return 1.0f / peak; });
}

void SampleOperator::fadeIn(SampleData* sample, WaveSelectedStatus* selection)
{
    int start = 0, end = 0;
    if (getRange(sample, selection, start, end))
        applyGain(sample, start, end,
                  [start, end](int frame)
                  { return static_cast<float>(frame - start) / static_cast<float>(end - start); });
}

void SampleOperator::fadeOut(SampleData* sample, WaveSelectedStatus* selection)
{
    int start = 0, end = 0;
    if (getRange(sample, selection, start, end))
        applyGain(sample, start, end,
                  [start, end](int frame)
                  { return static_cast<float>(end - frame) / static_cast<float>(end - start); });
}
