#pragma once

#include "common/DataCenter/DataSet.h"
#include "common/DataCenter/SampleData.h"

/** The 36 samples of a bank and the bank's sample-memory accounting. */
class SampleSet : public DataSet
{
public:
    static constexpr int kNumSamples = 36;
    /** The sample memory of one bank, in bytes. */
    static constexpr int kStorageSize = 0xEA0000;

    SampleSet();
    SampleSet(const SampleSet& other);
    SampleSet& operator=(const SampleSet& other);
    ~SampleSet() override;

    /** Sample by sample, each copying its audio only when it changed. */
    void assign(const SampleSet& other);

    /** The sample being edited, 0 to 35; not part of the copy or the chunk. */
    int getCurrentIndex() const { return m_currentIndex; }
    /** Values outside 0 to 35 are ignored. */
    void setCurrentIndex(int index)
    {
        if (index >= 0 && index < kNumSamples)
            m_currentIndex = index;
    }

    /** Sample index, or null outside 0 to 35. */
    SampleData* getSampleData(int index) const;

    /** The bytes of all samples' images. */
    int getPackedDataSize() const;
    int getStorageUsage() const;
    /** Negative when the samples take more than the bank holds. */
    int getFreeStorageSize() const { return kStorageSize - getStorageUsage(); }

    juce::String getStreamId() override { return "4807SmpS"; }

private:
    int m_currentIndex = 0;
};
