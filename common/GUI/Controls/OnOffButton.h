#pragma once

#include "common/GUI/Controls/ImageToggleButton.h"

/** The on/off switch: an image toggle button with the images "ButtonOn" and
    "ButtonOff", the size of "ButtonOn". */
class OnOffButton : public ImageToggleButton
{
public:
    explicit OnOffButton(const juce::String& name);
    ~OnOffButton() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OnOffButton)
};
