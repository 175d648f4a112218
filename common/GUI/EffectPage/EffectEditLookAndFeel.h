#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The drawing style of the effect page's boxes: each box is the pop-up
    background image with the button image beside it, its text in the
    effect pop-up font. */
class EffectEditLookAndFeel : public juce::LookAndFeel_V2
{
public:
    static constexpr float kDisabledButtonOpacity = 0.6f;

    EffectEditLookAndFeel();
    ~EffectEditLookAndFeel() override;

    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;
    /** The editor's dark pop-up menus, as everywhere else. */
    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EffectEditLookAndFeel)
};
