#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the waveform editor's number fields: image buttons for
    increment and decrement and an amber text box on a transparent ground. */
class WaveformEditLookAndFeel : public juce::LookAndFeel_V2
{
public:
    WaveformEditLookAndFeel();
    ~WaveformEditLookAndFeel() override;

    juce::Button* createSliderButton(juce::Slider& slider, bool isIncrement) override;
    juce::Label* createSliderTextBox(juce::Slider& slider) override;
    void drawImageButton(juce::Graphics& g, juce::Image* image, int imageX, int imageY, int imageW,
                         int imageH, const juce::Colour& overlayColour, float imageOpacity,
                         juce::ImageButton& button) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WaveformEditLookAndFeel)
};
