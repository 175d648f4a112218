#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

#include "common/GUI/Controls/MemorySizeBarModel.h"

/** How much of one of the instrument's memories the current bank uses: one
    segment per item, as wide as its share, with the free percentage over it,
    or a red bar when the items exceed the memory. */
class MemorySizeBar : public juce::Component
{
public:
    static constexpr juce::uint32 kSelectedColour = 0xFFAF4000;
    static constexpr juce::uint32 kBlockColour = 0xFFE17100;
    static constexpr juce::uint32 kFullColour = 0xFFDD0000;

    struct BlockInformation
    {
        bool selected = false;
        int size = 0;
    };

    MemorySizeBar(MemorySizeBarModel* model, int blockCount, int capacity);
    ~MemorySizeBar() override;

    /** Asks the model for every block, then repaints. */
    void updateContents();

    void paint(juce::Graphics& g) override;

    const std::vector<BlockInformation>& getBlocks() const { return m_blocks; }
    int getCapacity() const { return m_capacity; }

    /** The sum of the block sizes. */
    static long long getTotal(const std::vector<BlockInformation>& blocks);
    /** The free share in whole per cent, truncated. */
    static int getFreePercentage(long long total, int capacity);

private:
    MemorySizeBarModel* m_model;
    int m_blockCount;
    int m_capacity;
    std::vector<BlockInformation> m_blocks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MemorySizeBar)
};
