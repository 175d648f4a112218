#include "common/GUI/Dialogs/ProgressBarComponent.h"

ProgressBarComponent::ProgressBarComponent(const juce::String& name) : juce::Slider(name)
{
    // The percentage stays readable over both the filled and the empty part
    // of the white dialogs it sits in.
    setColour(juce::Slider::trackColourId, juce::Colour(0xff8fb4e3));
    setColour(juce::Slider::backgroundColourId, juce::Colour(0xffeeeeee));
    setColour(juce::Slider::textBoxTextColourId, juce::Colours::black);
    setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::grey);
}

juce::String ProgressBarComponent::getTextFromValue(double value)
{
    // juce::String(double, 0) picks its own number of decimals: round first.
    return juce::String(juce::roundToInt(value * 100.0)) + "%";
}
