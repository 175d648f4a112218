/*
 * Edits a sample's frames in place and keeps the silent guard frame that follows the public ones.
 * Fades, silence and normalize change values only and then call modified(). Delete and truncate
 * move frames first, then resize with the content kept, clear the new guard frame and last of all
 * set the start and end points, which depend on the new length. The rate operations either
 * resample through SampleDataFsConverter or just give the same frames another rate.
 */
#include "common/DataCenter/SampleOperator.h"

#include <algorithm>
#include <cmath>

#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleDataFsConverter.h"
#include "common/GUI/Model/WaveSelectedStatus.h"
#include "library/audioconv/CPcmUtil.h"

namespace
{
/** Whether the selection lies within [0, limit) with a length of at most limit. */
bool fits(const WaveSelectedStatus& selection, int limit)
{
    // The end is inclusive: with a limit of 100, a selection of 0 to 99 fits and one ending at 100
    // does not.
    return selection.getStart() >= 0 && selection.getLength() <= limit && selection.getEnd() < limit;
}

enum class Fade
{
    in,
    out
};

void fade(SampleData* sample, WaveSelectedStatus* selection, Fade direction)
{
    if (sample == nullptr || selection == nullptr)
        return;
    const int publicFrames = sample->getNumPublicSamples();
    if (!fits(*selection, publicFrames))
        return;
    const auto length = static_cast<std::uint32_t>(selection->getLength());
    for (int channel = 0; channel < sample->getNumChannels() && channel < 2; ++channel)
    {
        if (!selection->isSelected(channel))
            continue;
        // One channel is passed at a time, as both source and destination, so the fade works in
        // place and leaves an unselected channel alone.
        float* block[1] = {sample->getWritePointer(channel, selection->getStart())};
        if (direction == Fade::in)
            CPcmUtil::FadeIn(block, block, length, 1, length, 0, 0);
        else
            CPcmUtil::FadeOut(block, block, length, 1, length, 0, 0);
    }
    sample->modified();
}

/** Writes both points back; equal points are widened by one frame. */
void setPoints(SampleData* sample, int start, int end)
{
    sample->setParameter(SampleData::kStartPoint, start);
    sample->setParameter(SampleData::kEndPoint, end);
    // The stored values are compared rather than the arguments, so whatever setParameter made of
    // them counts.
    start = sample->getParameter(SampleData::kStartPoint);
    if (start != sample->getParameter(SampleData::kEndPoint))
        return;
    // Nothing lies before frame 0, so there the end moves: 0 and 0 become 0 and 1, unless the
    // sample has a single public frame. Elsewhere the start moves back: 50 and 50 become 49 and
    // 50.
    if (start == 0)
        sample->setParameter(SampleData::kEndPoint, std::min(start + 1, sample->getNumPublicSamples() - 1));
    else
        sample->setParameter(SampleData::kStartPoint, start - 1);
}
} // namespace

void SampleOperator::deleteSelected(SampleData* sample, WaveSelectedStatus* selection)
{
    if (sample == nullptr || selection == nullptr || !selection->isSelected())
        return;
    const int total = sample->getNumSamples();
    const int publicFrames = sample->getNumPublicSamples();
    // The second test is the stricter one and keeps the guard frame out of the deletion.
    if (!fits(*selection, total) || selection->getEnd() >= publicFrames)
        return;
    const int s = selection->getStart();
    const int e = selection->getEnd();
    const int length = selection->getLength();
    const int remaining = total - length;
    // The count includes the guard frame, so 1 means that no audio is left: deleting 0 to 99 of
    // 101 frames empties the sample altogether, guard frame included.
    if (remaining <= 1)
    {
        sample->setSize(sample->getNumChannels(), 0, sample->getSampleRate());
        sample->setParameter(SampleData::kStartPoint, 0);
        sample->setParameter(SampleData::kEndPoint, 0);
        return;
    }
    for (int channel = 0; channel < sample->getNumChannels(); ++channel)
    {
        float* data = sample->getWritePointer(channel);
        // Closes the gap before the resize cuts off the tail. Of 101 frames with 10 to 19 deleted,
        // frames 20 to 100 move to 10 to 90. The ranges may overlap, which std::copy allows when
        // moving towards the front.
        std::copy(data + e + 1, data + total, data + s);
    }
    sample->setSize(sample->getNumChannels(), remaining, sample->getSampleRate(), true, false);
    for (int channel = 0; channel < sample->getNumChannels(); ++channel)
        sample->getWritePointer(channel)[remaining - 1] = 0.0f;
    // Points up to the selection's start stay, points inside it fall back to the start and later
    // ones shift down. Deleting 10 to 19 leaves 5 alone, turns 15 into 10 and 50 into 40. Two
    // points inside the selection thus meet at 10, and setPoints parts them again.
    const auto moved = [s, length](int point) { return point > s ? std::max(s, point - length) : point; };
    setPoints(sample, moved(sample->getParameter(SampleData::kStartPoint)),
              moved(sample->getParameter(SampleData::kEndPoint)));
}

void SampleOperator::truncate(SampleData* sample, WaveSelectedStatus* selection)
{
    if (sample == nullptr || selection == nullptr || !selection->isSelected())
        return;
    if (!fits(*selection, sample->getNumSamples()) || selection->getEnd() >= sample->getNumPublicSamples())
        return;
    const int s = selection->getStart();
    const int length = selection->getLength();
    for (int channel = 0; channel < sample->getNumChannels(); ++channel)
    {
        float* data = sample->getWritePointer(channel);
        // Brings the selection to the front while the old length still holds; resizing first could
        // cut off the frames to be kept.
        std::copy(data + s, data + s + length, data);
    }
    // One more frame than the selection, for the guard: keeping 10 to 19 gives 11 frames, a guard
    // at index 10 and an end point of 9.
    sample->setSize(sample->getNumChannels(), length + 1, sample->getSampleRate(), true, false);
    // This slot can still hold old audio, so it has to be cleared.
    for (int channel = 0; channel < sample->getNumChannels(); ++channel)
        sample->getWritePointer(channel)[length] = 0.0f;
    sample->setParameter(SampleData::kStartPoint, 0);
    sample->setParameter(SampleData::kEndPoint, sample->getNumPublicSamples() - 1);
}

void SampleOperator::normalize(SampleData* sample, WaveSelectedStatus*)
{
    if (sample == nullptr)
        return;
    // The peak is searched in the public frames only, over all channels together, so one gain
    // serves both sides and their balance is kept.
    const int publicFrames = sample->getNumPublicSamples();
    float peak = 0.0f;
    for (int channel = 0; channel < sample->getNumChannels(); ++channel)
    {
        const float* data = sample->getReadPointer(channel);
        for (int frame = 0; frame < publicFrames; ++frame)
            peak = std::max(peak, std::abs(data[frame]));
    }
    // A silent sample is left as it is, which also avoids dividing by zero. A peak of 0.25 gives a
    // gain of 4; the guard frame is scaled too, and a zero stays zero.
    if (peak > 0.0f)
    {
        const float gain = 1.0f / peak;
        for (int channel = 0; channel < sample->getNumChannels(); ++channel)
        {
            float* data = sample->getWritePointer(channel);
            for (int frame = 0; frame < sample->getNumSamples(); ++frame)
                data[frame] *= gain;
        }
    }
    sample->modified();
}

void SampleOperator::silence(SampleData* sample, WaveSelectedStatus* selection)
{
    if (sample == nullptr || selection == nullptr)
        return;
    if (!fits(*selection, sample->getNumPublicSamples()))
        return;
    for (int channel = 0; channel < sample->getNumChannels() && channel < 2; ++channel)
    {
        // Silence follows the channel flags, unlike delete and truncate, which must treat all
        // channels alike to keep their lengths equal.
        if (!selection->isSelected(channel))
            continue;
        float* data = sample->getWritePointer(channel, selection->getStart());
        std::fill(data, data + selection->getLength(), 0.0f);
    }
    sample->modified();
}

void SampleOperator::fadeIn(SampleData* sample, WaveSelectedStatus* selection)
{
    fade(sample, selection, Fade::in);
}

void SampleOperator::fadeOut(SampleData* sample, WaveSelectedStatus* selection)
{
    fade(sample, selection, Fade::out);
}

bool SampleOperator::executeFsConvert(SampleData* sample, int rate)
{
    SampleDataFsConverter converter;
    return converter.execute(sample, rate) == SampleDataFsConverter::kSucceeded;
}

bool SampleOperator::executeFsConvert(SampleData* sample)
{
    // Without a sample there is nothing to convert, which counts as success.
    if (sample == nullptr)
        return true;
    const double rate = sample->getSampleRate();
    // The rates are compared exactly, so a value even slightly off one of these is relabelled
    // below.
    if (rate == 6000.0 || rate == 12000.0 || rate == 24000.0 || rate == 48000.0)
        return true;
    // Resampling keeps pitch and duration. Relabelling does not: 32000 frames at 32000 Hz last one
    // second, but two thirds of a second once labelled 48000 Hz.
    if (rate == 44100.0)
        return executeFsConvert(sample, 48000);
    changeOriginalRate(sample, 48000.0);
    return true;
}

void SampleOperator::changeOriginalRate(SampleData* sample, double rate)
{
    // The size is passed unchanged, so only the rate differs afterwards.
    if (sample != nullptr)
        sample->setSize(sample->getNumChannels(), sample->getNumSamples(), rate, true, false);
}
