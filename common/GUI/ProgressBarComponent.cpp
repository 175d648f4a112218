#include "common/GUI/ProgressBarComponent.h"

ProgressBarComponent::ProgressBarComponent(const juce::String& name) : juce::Slider(name) {}

juce::String ProgressBarComponent::getTextFromValue(double value)
{
    // juce::String(double, 0) picks its own number of decimals: round first.
    return juce::String(juce::roundToInt(value * 100.0)) + "%";
}
