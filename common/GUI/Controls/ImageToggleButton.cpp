/*
 * Keeps four images and hands the pair for the current toggle state to the framework button,
 * remembering in m_shownState which pair that was.
 */
#include "common/GUI/Controls/ImageToggleButton.h"

ImageToggleButton::ImageToggleButton(const juce::String& name) : juce::ImageButton(name)
{
    setClickingTogglesState(false);
}

ImageToggleButton::~ImageToggleButton() = default;

void ImageToggleButton::setToggleButtonImages(const juce::Image& on, const juce::Image& onDown,
                                              const juce::Image& off, const juce::Image& offDown)
{
    m_onImage = on;
    m_onDownImage = onDown;
    m_offImage = off;
    m_offDownImage = offDown;
    updateButtonImages();
}

void ImageToggleButton::setToggleState(bool state, juce::NotificationType notification)
{
    juce::Button::setToggleState(state, notification);
    updateButtonImages();
}

void ImageToggleButton::updateButtonImages()
{
    // Recorded so that buttonStateChanged can tell when the images no longer match the state.
    m_shownState = getToggleState();
    const auto& normal = m_shownState ? m_onImage : m_offImage;
    const auto& down = m_shownState ? m_onDownImage : m_offDownImage;
    const juce::Colour overlay = m_hoverHighlight ? juce::Colour(kHoverOverlayColour) : juce::Colour();
    // The button takes the size of the normal image, and the final threshold of 0 lets clicks on
    // transparent pixels count.
    setImages(true, false, true, normal, 1.0f, juce::Colour(), normal, 1.0f, overlay, down, 1.0f, overlay,
              0.0f);
}

void ImageToggleButton::buttonStateChanged()
{
    juce::ImageButton::buttonStateChanged();
    // Catches a toggle made through the base class, whose setter is not virtual; hover and press
    // changes leave the images alone.
    if (getToggleState() != m_shownState)
        updateButtonImages();
}

void ImageToggleButton::setPushButtonImages(juce::ImageButton& button, const juce::Image& normal,
                                            const juce::Image& down)
{
    button.setImages(true, false, false, normal, 1.0f, juce::Colour(0), normal, 1.0f,
                     juce::Colour(kHoverOverlayColour), down, 1.0f, juce::Colour(kHoverOverlayColour));
}
