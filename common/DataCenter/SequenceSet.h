#pragma once

#include "common/DataCenter/DataSet.h"
#include "common/DataCenter/SequenceData.h"

/** The 16 patterns of a bank and the bank's pattern-memory accounting. */
class SequenceSet : public DataSet
{
public:
    static constexpr int kNumSequences = 16;
    /** The pattern memory of one bank, in bytes. */
    static constexpr int kStorageSize = 0x60000;

    SequenceSet();
    SequenceSet(const SequenceSet& other);
    SequenceSet& operator=(const SequenceSet& other);
    ~SequenceSet() override;

    void assign(const SequenceSet& other);

    /** Pattern index, or null outside 0 to 15. */
    SequenceData* getSequenceData(int index) const;

    /** The bytes of all images. */
    int getDataSize() const;
    int getStorageUsage() const;
    /** Negative when the patterns take more than the bank holds. */
    int getFreeStorageSize() const { return kStorageSize - getStorageUsage(); }

    juce::String getStreamId() override { return "4807SeqS"; }
};
