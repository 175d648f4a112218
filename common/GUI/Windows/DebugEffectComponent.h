#pragma once

#include "common/GUI/Windows/DebugListComponentBase.h"

/** The "Effect" debug table: the current bank's effect type, knob
    assignments and 32 parameters, re-read every 250 ms. */
class DebugEffectComponent : public DebugListComponentBase
{
public:
    static constexpr int kNumRows = 35;

    DebugEffectComponent();

    int getNumDebugItems() override { return kNumRows; }
    juce::String getItemCaption(int row) override { return getCaption(row); }
    juce::String getItemString(int row) override { return getItem(row); }

    /** The caption of a row. */
    static juce::String getCaption(int row);
    /** The value of a row; empty without a current bank or its effect. */
    static juce::String getItem(int row);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DebugEffectComponent)
};
