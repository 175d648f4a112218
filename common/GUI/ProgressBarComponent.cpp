#include "common/GUI/ProgressBarComponent.h"

ProgressBarComponent::ProgressBarComponent(const juce::String& name) : juce::Slider(name) {}

juce::String ProgressBarComponent::getTextFromValue(double value)
{
    return juce::String(value * 100.0, 0) + "%";
}
