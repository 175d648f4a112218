/*
 * Loads two images and uses each for both the normal and the down picture of its state.
 */
#include "common/GUI/Controls/OnOffButton.h"

#include "common/Core/Utilities.h"

OnOffButton::OnOffButton(const juce::String& name) : ImageToggleButton(name)
{
    const auto on = getImage("ButtonOn");
    const auto off = getImage("ButtonOff");
    setToggleButtonImages(on, on, off, off);
    setSize(on.getWidth(), on.getHeight());
}

OnOffButton::~OnOffButton() = default;
