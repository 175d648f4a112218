#pragma once

#include "common/GUI/Controls/CustomLookAndFeel.h"

/** Draws the bank header's tempo control: plus and minus image buttons and a
    white value text on the header's own background. */
class BankCommonLookAndFeel : public CustomLookAndFeel
{
public:
    static constexpr juce::uint32 kOverOverlay = 0x44FFFFFF;
    static constexpr juce::uint32 kDownOverlay = 0x55555555;
    static constexpr juce::uint32 kHighlightColour = 0xFFFFB400;

    BankCommonLookAndFeel();
    ~BankCommonLookAndFeel() override;

    juce::Button* createSliderButton(juce::Slider& slider, bool isIncrement) override;
    juce::Label* createSliderTextBox(juce::Slider& slider) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BankCommonLookAndFeel)
};
