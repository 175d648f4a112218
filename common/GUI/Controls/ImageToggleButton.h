#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An image button with one pair of images (normal and down) for the on state
    and one for the off state, a faint highlight under the mouse, and the size
    of its images. A click does not toggle it: owners set the state in their
    button listener. */
class ImageToggleButton : public juce::ImageButton
{
public:
    static constexpr juce::uint32 kHoverOverlayColour = 0x38FFFFFF;

    explicit ImageToggleButton(const juce::String& name);
    ~ImageToggleButton() override;

    void setToggleButtonImages(const juce::Image& on, const juce::Image& onDown, const juce::Image& off,
                               const juce::Image& offDown);

    /** Sets the toggle state and shows the images of the new state. */
    void setToggleState(bool state, juce::NotificationType notification);

    /** Gives the framework button the images of the current state. */
    void updateButtonImages();

    /** Gives a plain push button its normal and down images, with the same
        highlight under the mouse. */
    static void setPushButtonImages(juce::ImageButton& button, const juce::Image& normal,
                                    const juce::Image& down);

    bool m_hoverHighlight = true;
    int m_parameterIndex = 0;

protected:
    void buttonStateChanged() override;

private:
    juce::Image m_onImage;
    juce::Image m_onDownImage;
    juce::Image m_offImage;
    juce::Image m_offDownImage;
    bool m_shownState = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ImageToggleButton)
};
