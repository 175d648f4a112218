#pragma once

#include "common/GUI/Windows/DebugListComponentBase.h"

/** The "Core" debug table: 30 items of the application's live state. */
class DebugCoreComponent : public DebugListComponentBase
{
public:
    static constexpr int kNumItems = 30;

    DebugCoreComponent() = default;
    ~DebugCoreComponent() override;

    int getNumDebugItems() override { return kNumItems; }
    /** The caption of the item, the index clamped to the table. */
    juce::String getItemCaption(int index) override;
    /** The item's value; empty without a Host or outside the table. */
    juce::String getItemString(int index) override;

    /** The memory line of items 16 and 17: used bytes and blocks against the capacity. */
    static juce::String getStorageText(int used, int capacity, int blockSize);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DebugCoreComponent)
};
