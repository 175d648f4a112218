#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The framework combo box whose items also step with the mouse wheel: one
    item per wheel event, without wrapping round. */
class CustomComboBox : public juce::ComboBox
{
public:
    explicit CustomComboBox(const juce::String& name);
    ~CustomComboBox() override;

    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    /** The item index a wheel movement selects from the current index, or -1
        for none: down (deltaY below 0) steps to the next item, up to the
        previous one. */
    static int getWheelTargetIndex(int currentIndex, int numItems, float deltaY);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomComboBox)
};
