#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A linear bar from 0 to 1 that shows its value in percent and ignores the
    mouse. */
class ProgressBarComponent : public juce::Slider
{
public:
    explicit ProgressBarComponent(const juce::String& name);

    void mouseDown(const juce::MouseEvent&) override {}
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent&) override {}
    void mouseDoubleClick(const juce::MouseEvent&) override {}
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

    /** The value in whole percent: "50%" for 0.5, "93%" for 0.9333. */
    juce::String getTextFromValue(double value) override;
};
