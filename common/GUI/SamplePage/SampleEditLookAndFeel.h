#pragma once

#include "common/GUI/Controls/CustomLookAndFeel.h"

/** A look and feel for the sample page's sliders: the framework's plain
    slider text box in a small font. In-place editors draw neither a focus
    outline nor a shadow. */
class SampleEditLookAndFeel : public CustomLookAndFeel
{
public:
    SampleEditLookAndFeel();
    ~SampleEditLookAndFeel() override;

    juce::Label* createSliderTextBox(juce::Slider& slider) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SampleEditLookAndFeel)
};
