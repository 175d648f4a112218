/*
 * Changes a sample's rate by repeating frames or by running a library converter between a source
 * object and a presized sample. Both entry points check rates, memory and ratio, build the result
 * in a local sample and then swap it in. m_canceled is polled between the steps and is not reset
 * here, so a cancelled object converts nothing more. m_lock guards m_converter, which is set only
 * while convertOneShot runs.
 */
#include "common/DataCenter/SampleDataFsConverter.h"

#include <algorithm>
#include <limits>

#include "common/DataCenter/BankData.h"
#include "common/DataCenter/FsConverterFactory.h"
#include "common/DataCenter/LargePageAdvice.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleDataAudioPlayerInput.h"
#include "common/DataCenter/SampleDataAudioRecorderOutput.h"
#include "library/audioconv/CAudioFileConverterPcmOutput.h"

namespace
{
constexpr int kHeadroomBytes = 0xEA0000;
constexpr int kCancelCheckFrames = 65536;

// Multiplies first and truncates: point 1000 from 44100 to 48000 becomes 1088.
int scalePoint(int point, double newRate, double oldRate)
{
    return static_cast<int>(static_cast<double>(point) * newRate / oldRate);
}
} // namespace

SampleDataFsConverter::SampleDataFsConverter(const BankData* bank) : m_bank(bank) {}

SampleDataFsConverter::~SampleDataFsConverter()
{
    const juce::ScopedLock lock(m_lock);
    m_converter.reset();
}

void SampleDataFsConverter::cancel()
{
    // The lock keeps convertOneShot from destroying the converter during the Cancel() call; when
    // there is no converter yet, the flag alone stops the run.
    const juce::ScopedLock lock(m_lock);
    m_canceled = true;
    if (m_converter != nullptr)
        m_converter->Cancel();
}

bool SampleDataFsConverter::checkSampleDataSize(const SampleData* sample, double newRate) const
{
    return sample != nullptr && fits(sample->getStorageUsage(), sample->getSampleRate(), newRate);
}

bool SampleDataFsConverter::fits(juce::int64 usage, double oldRate, double newRate) const
{
    // Written as negated comparisons so that a NaN rate is refused too; a plain "< 1.0" test would
    // let it through.
    if (!(oldRate >= 1.0) || !(newRate >= 1.0))
        return false;
    const juce::int64 free = m_bank != nullptr ? m_bank->getSampleFreeStorageSize() : 0;
    // The old usage counts as available because the result replaces it. Two blocks from 48000 to
    // 96000 need 131072 bytes against 65536 plus the free space and the headroom.
    const double converted = static_cast<double>(usage) * (newRate / oldRate);
    return converted <= static_cast<double>(usage + free + kHeadroomBytes);
}

int SampleDataFsConverter::convertFrom(CAudioPlayerInput& source, SampleData* sample, double newRate)
{
    if (sample == nullptr)
        return kNoSample;
    const double oldRate = source.GetSampleRate();
    const std::int64_t frames = source.GetNumSamples();
    const int channels = source.GetNumChannels();
    if (!(oldRate >= 1.0) || !(newRate >= 1.0) || channels < 1 || channels > 2 || frames < 1 ||
        frames >= std::numeric_limits<int>::max())
        return kNoConverter;
    const int from = static_cast<int>(oldRate);
    const int to = static_cast<int>(newRate);
    // 48000 to 24000 passes without asking the factory; 24000 to 48000 needs its support, since
    // this path never repeats frames.
    const bool downwardInteger = from > to && from % to == 0;
    if (!downwardInteger && !FsConverterFactory::supports(oldRate, newRate))
        return kNoConverter;
    const int usage = SampleData::getStorageUsageForSize(
        static_cast<int>(juce::jmin<std::int64_t>(frames * channels * 2, std::numeric_limits<int>::max())));
    if (!fits(usage, oldRate, newRate))
        return kNoFreeMemory;
    if (m_canceled.load())
        return kCanceled;

    SampleData converted;
    const bool ok = convertOneShot(source, oldRate, converted, newRate);
    // Tested before ok, because a conversion stopped halfway still returns true: convertOneShot
    // reports only whether the converter accepted the pair.
    if (m_canceled.load())
        return kCanceled;
    if (!ok)
        return kNoConverter;
    sample->swapAudio(converted);
    return kSucceeded;
}

int SampleDataFsConverter::execute(SampleData* sample, double newRate)
{
    if (sample == nullptr)
        return kNoSample;
    const double oldRate = sample->getSampleRate();
    if (!(oldRate >= 1.0) || !(newRate >= 1.0))
        return kNoConverter;
    if (!checkSampleDataSize(sample, newRate))
        return kNoFreeMemory;

    // Both points are scaled before the swap, from the values that belong to the old audio and
    // rate.
    const int newStart = scalePoint(sample->getParameter(SampleData::kStartPoint), newRate, oldRate);
    const int newEnd = scalePoint(sample->getParameter(SampleData::kEndPoint), newRate, oldRate);

    if (oldRate != newRate)
    {
        const int from = static_cast<int>(oldRate);
        const int to = static_cast<int>(newRate);
        const bool integerRatio = from % to == 0 || to % from == 0;
        if (!integerRatio && !FsConverterFactory::supports(oldRate, newRate))
            return kNoConverter;

        SampleData converted;
        bool ok = true;
        // An empty sample only takes the new rate; the converter path would give it 0 + 1 frames.
        if (sample->getNumSamples() == 0)
            converted.setSize(sample->getNumChannels(), 0, newRate);
        else if (integerRatio && newRate > oldRate)
            ok = executeExpandSamples(*sample, converted, static_cast<int>(newRate / oldRate));
        else
            ok = convertOneShotSample(*sample, converted, newRate);
        // executeExpandSamples returns false on a cancel, so the flag comes first; otherwise a
        // cancel would be reported as kNoConverter.
        if (m_canceled.load())
            return kCanceled;
        if (!ok)
            return kNoConverter;
        sample->swapAudio(converted);
    }
    if (m_canceled.load())
        return kCanceled;

    sample->setParameter(SampleData::kStartPoint, newStart);
    sample->setParameter(SampleData::kEndPoint, newEnd);
    const int start = sample->getParameter(SampleData::kStartPoint);
    // Truncation can bring the points together: 10 and 11 from 48000 to 24000 both become 5, and
    // the start moves back to 4. At 0 the end moves up to 1 instead, or to the last public frame
    // if that is lower.
    if (start == sample->getParameter(SampleData::kEndPoint))
    {
        if (start == 0)
            sample->setParameter(SampleData::kEndPoint,
                                 std::min(start + 1, sample->getNumPublicSamples() - 1));
        else
            sample->setParameter(SampleData::kStartPoint, start - 1);
    }
    return kSucceeded;
}

bool SampleDataFsConverter::executeExpandSamples(const SampleData& src, SampleData& dst, int k)
{
    const int frames = src.getNumSamples();
    dst.setSize(src.getNumChannels(), frames * k, src.getSampleRate() * k, false, false);
    for (int channel = 0; channel < src.getNumChannels(); ++channel)
    {
        const float* in = src.getReadPointer(channel);
        float* out = dst.getWritePointer(channel);
        for (int frame = 0; frame < frames; ++frame)
        {
            // The flag is read at frame 0 of each channel and then every 65536 source frames.
            if (frame % kCancelCheckFrames == 0 && m_canceled.load())
                return false;
            std::fill(out + frame * k, out + frame * k + k, in[frame]);
        }
    }
    return true;
}

bool SampleDataFsConverter::convertOneShotSample(const SampleData& src, SampleData& dst, double newRate)
{
    SampleDataAudioPlayerInput input(&src, &m_canceled);
    return convertOneShot(input, src.getSampleRate(), dst, newRate);
}

bool SampleDataFsConverter::convertOneShot(CAudioPlayerInput& source, double sourceRate, SampleData& dst,
                                           double newRate)
{
    const int channels = source.GetNumChannels();
    // 1000 frames from 48000 to 24000 give 500 + 1, the extra one being the guard frame silenced
    // below.
    const int frames =
        static_cast<int>(static_cast<double>(source.GetNumSamples()) * newRate / sourceRate) + 1;
    // Fresh memory: every frame is written once, by the converter's sink.
    dst.setSize(channels, frames, newRate);
    LargePageAdvice::apply(dst);
    SampleDataAudioRecorderOutput output(&dst);
    CAudioFileConverterPcmOutput* converter = nullptr;
    {
        // Held only while the pointer is set, not during Process(), which would make cancel() wait
        // until the conversion had ended.
        const juce::ScopedLock lock(m_lock);
        m_converter = std::make_unique<CAudioFileConverterPcmOutput>(channels);
        converter = m_converter.get();
    }
    const bool accepted = converter->SetAudioFiles(&source, &output, false);
    // Catches a cancel that came before the converter existed and so could only set the flag.
    if (accepted && !m_canceled.load())
        converter->Process();
    {
        const juce::ScopedLock lock(m_lock);
        m_converter.reset();
    }
    // The filters' tail can leave the last frame non-zero on a short source.
    for (int channel = 0; channel < dst.getNumChannels(); ++channel)
        dst.getWritePointer(channel)[frames - 1] = 0.0f;
    dst.modified();
    return accepted;
}
