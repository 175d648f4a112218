#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A translucent cover over the whole of a parent component that holds one
    component centred on it. A click on the cover itself only beeps. */
class OverlayComponentHolder : public juce::Component
{
public:
    /** Neither pointer is owned; both must be given. */
    OverlayComponentHolder(juce::Component* parent, juce::Component* overlay, juce::Colour colour);
    ~OverlayComponentHolder() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void centreOverlay();

    juce::Component* m_parent;
    juce::Component* m_overlay;
    juce::Colour m_colour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OverlayComponentHolder)
};
