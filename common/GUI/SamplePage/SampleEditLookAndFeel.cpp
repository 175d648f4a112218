/*
 * Makes text editor outlines and shadows transparent and shrinks the font of slider text boxes.
 */
#include "common/GUI/SamplePage/SampleEditLookAndFeel.h"

SampleEditLookAndFeel::SampleEditLookAndFeel()
{
    setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    setColour(juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
}

SampleEditLookAndFeel::~SampleEditLookAndFeel() = default;

juce::Label* SampleEditLookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    // Names the V2 version explicitly, bypassing overrides in the classes between.
    auto* label = juce::LookAndFeel_V2::createSliderTextBox(slider);
    label->setFont(juce::Font(11.5f, juce::Font::plain));
    return label;
}
