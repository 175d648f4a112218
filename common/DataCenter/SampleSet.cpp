/*
 * Holds a bank's samples as DataSet children created on construction. Copying writes into the
 * existing samples instead of replacing them, so a pointer from getSampleData survives an
 * assignment. The size totals add up the samples afresh on each call.
 */
#include "common/DataCenter/SampleSet.h"

SampleSet::SampleSet()
{
    for (int i = 0; i < kNumSamples; ++i)
        addChildData(std::make_unique<SampleData>());
}

// The default constructor runs first because assign needs existing samples to copy into; it would
// skip missing ones.
SampleSet::SampleSet(const SampleSet& other) : SampleSet()
{
    assign(other);
}

SampleSet& SampleSet::operator=(const SampleSet& other)
{
    assign(other);
    return *this;
}

SampleSet::~SampleSet() = default;

void SampleSet::assign(const SampleSet& other)
{
    if (&other == this)
        return;
    for (int i = 0; i < kNumSamples; ++i)
    {
        auto* target = getSampleData(i);
        const auto* source = other.getSampleData(i);
        if (target != nullptr && source != nullptr)
            *target = *source;
    }
}

SampleData* SampleSet::getSampleData(int index) const
{
    if (index < 0 || index >= kNumSamples)
        return nullptr;
    // A child of another type gives null, which the copy and the totals skip.
    return dynamic_cast<SampleData*>(getChildData(index));
}

int SampleSet::getPackedDataSize() const
{
    int size = 0;
    for (int i = 0; i < kNumSamples; ++i)
    {
        if (const auto* sample = getSampleData(i))
            size += sample->getPackedAllDataSize();
    }
    return size;
}

int SampleSet::getStorageUsage() const
{
    int usage = 0;
    for (int i = 0; i < kNumSamples; ++i)
    {
        if (const auto* sample = getSampleData(i))
            usage += sample->getStorageUsage();
    }
    return usage;
}
