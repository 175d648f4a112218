/*
 * Creates the patterns of a bank as child data and copies, finds and measures them by index. The
 * constructor adds them in index order, which the other methods rely on.
 */
#include "common/DataCenter/SequenceSet.h"

SequenceSet::SequenceSet()
{
    for (int i = 0; i < kNumSequences; ++i)
        addChildData(std::make_unique<SequenceData>());
}

// Delegating creates the sixteen children first; assign() copies into existing patterns and adds
// none.
SequenceSet::SequenceSet(const SequenceSet& other) : SequenceSet()
{
    assign(other);
}

SequenceSet& SequenceSet::operator=(const SequenceSet& other)
{
    assign(other);
    return *this;
}

SequenceSet::~SequenceSet() = default;

void SequenceSet::assign(const SequenceSet& other)
{
    if (&other == this)
        return;
    for (int i = 0; i < kNumSequences; ++i)
    {
        // The images are copied into the existing objects, so pointers from getSequenceData() stay
        // valid.
        auto* target = getSequenceData(i);
        const auto* source = other.getSequenceData(i);
        if (target != nullptr && source != nullptr)
            *target = *source;
    }
}

SequenceData* SequenceSet::getSequenceData(int index) const
{
    if (index < 0 || index >= kNumSequences)
        return nullptr;
    return dynamic_cast<SequenceData*>(getChildData(index));
}

int SequenceSet::getDataSize() const
{
    int size = 0;
    for (int i = 0; i < kNumSequences; ++i)
        if (const auto* sequence = getSequenceData(i))
            size += sequence->getDataSize();
    return size;
}

int SequenceSet::getStorageUsage() const
{
    int usage = 0;
    // Sixteen initial patterns use 16 * 2048 = 32768 bytes.
    for (int i = 0; i < kNumSequences; ++i)
        if (const auto* sequence = getSequenceData(i))
            usage += sequence->getBlockDataSize();
    return usage;
}
