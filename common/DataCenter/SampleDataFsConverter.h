#pragma once

#include <atomic>
#include <juce_core/juce_core.h>
#include <memory>

class BankData;
class CAudioFileConverterPcmOutput;
class CAudioPlayerInput;
class SampleData;

/** Converts one sample to another rate and rescales its start and end points.

    Upward integer ratios repeat every frame; downward integer ratios go
    through the conversion library's decimation filters, and the other pairs
    that FsConverterFactory supports through its offline converter. Every
    path writes into a fresh sample that replaces the audio only on success:
    a refused pair, a cancel or a lack of memory leaves the sample as it was.
    One object serves one conversion; cancel() may come from another thread. */
class SampleDataFsConverter
{
public:
    enum Result
    {
        kSucceeded = 0,
        kCanceled = 1,
        kNoConverter = 2,
        kNoFreeMemory = 3,
        kNoSample = 4
    };

    /** The bank whose free sample memory limits the result; with none, only
        the headroom is free. */
    explicit SampleDataFsConverter(const BankData* bank = nullptr);
    virtual ~SampleDataFsConverter();

    int execute(SampleData* sample, double newRate);
    /** Converts the frames a source hands on, read block by block as the
        offline converter takes them, into the sample's audio at the new
        rate: the same frames as execute() on a sample of the source's frames
        gives, written straight into the one buffer that stays. Downward
        integer ratios and the pairs of FsConverterFactory only. The audio is
        replaced only on success; the points are left as they are. */
    int convertFrom(CAudioPlayerInput& source, SampleData* sample, double newRate);
    void cancel();
    bool isCanceled() const { return m_canceled.load(); }

    /** Whether the converted sample fits the bank's free memory, with the
        0xEA0000 bytes of headroom the importer allows too. */
    bool checkSampleDataSize(const SampleData* sample, double newRate) const;

    /** Each frame written k times; false when cancelled. */
    bool executeExpandSamples(const SampleData& src, SampleData& dst, int k);
    /** Through the offline converter, (int)(frames x new / old) + 1 frames
        with a silent guard frame; false when the pair is refused. */
    bool convertOneShotSample(const SampleData& src, SampleData& dst, double newRate);

private:
    /** Whether storage of the given usage at the old rate fits the bank at
        the new one. */
    bool fits(juce::int64 usage, double oldRate, double newRate) const;
    /** Through the offline converter from the source's frames and channels
        at sourceRate into dst, sized for the result here. */
    bool convertOneShot(CAudioPlayerInput& source, double sourceRate, SampleData& dst, double newRate);

    const BankData* m_bank;
    std::atomic<bool> m_canceled{false};
    juce::CriticalSection m_lock;
    std::unique_ptr<CAudioFileConverterPcmOutput> m_converter;

    JUCE_DECLARE_NON_COPYABLE(SampleDataFsConverter)
};
