/*
 * Builds the text box and the plus and minus buttons of a slider, and paints image buttons. JUCE
 * calls the two create methods when a slider with this look sets up its children, and the slider
 * takes ownership of what they return. The buttons are juce::ImageButton objects, so under this
 * look their painting comes back through drawImageButton, which hands it to DoubleDensityImage.
 */
#include "common/GUI/Waveform/WaveformEditLookAndFeel.h"

#include "common/Core/DoubleDensityImage.h"
#include "common/Core/Utilities.h"

WaveformEditLookAndFeel::WaveformEditLookAndFeel() = default;

WaveformEditLookAndFeel::~WaveformEditLookAndFeel() = default;

juce::Button* WaveformEditLookAndFeel::createSliderButton(juce::Slider&, bool isIncrement)
{
    auto* button = new juce::ImageButton("IncDecButton");
    const auto image = getImage(isIncrement ? "ButtonWaveformPlus" : "ButtonWaveformMinus");
    // One image serves the normal, hover and pressed states, so only the overlay colour tells them
    // apart. The final 0.0f is the alpha threshold for hits: at zero, transparent parts of the
    // image take clicks too.
    button->setImages(false, false, true, image, 1.0f, juce::Colour(0x00000000u), image, 1.0f,
                      juce::Colour(0x44FFFFFFu), image, 1.0f, juce::Colour(0x55555555u), 0.0f);
    return button;
}

juce::Label* WaveformEditLookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    auto* label = new juce::Label(slider.getName() + "Value", {});
    label->setJustificationType(juce::Justification::centredRight);
    label->setFont(getFontByKey("WaveformParameterSlider"));
    const juce::Colour amber(0xFFFFB400u);
    const juce::Colour clear(0x00000000u);
    label->setColour(juce::Label::textColourId, amber);
    label->setColour(juce::Label::backgroundColourId, clear);
    label->setColour(juce::Label::outlineColourId, clear);
    // The label itself never paints with the TextEditor colours; it passes them to the editor it
    // opens while a value is being typed.
    label->setColour(juce::TextEditor::textColourId, amber);
    label->setColour(juce::TextEditor::highlightColourId, amber);
    label->setColour(juce::TextEditor::highlightedTextColourId, juce::Colour(0xFF000000u));
    label->setColour(juce::TextEditor::backgroundColourId, clear);
    label->setColour(juce::TextEditor::outlineColourId, clear);
    return label;
}

void WaveformEditLookAndFeel::drawImageButton(juce::Graphics& g, juce::Image* image, int imageX, int imageY,
                                              int imageW, int imageH, const juce::Colour& overlayColour,
                                              float imageOpacity, juce::ImageButton& button)
{
    DoubleDensityImage::drawButtonImage(g, *image, {imageX, imageY, imageW, imageH}, overlayColour,
                                        imageOpacity, button.isEnabled());
}
