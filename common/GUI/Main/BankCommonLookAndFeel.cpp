/*
 * Builds the parts of the tempo slider, which calls the two create methods to get its buttons and
 * its text box. Colours are set at two levels: the constructor sets the text editor's for the
 * whole look and feel, and the text box sets its own on the label. A slider that uses this object
 * must be released from it before it is destroyed.
 */
#include "common/GUI/Main/BankCommonLookAndFeel.h"

#include "common/Core/Utilities.h"

BankCommonLookAndFeel::BankCommonLookAndFeel()
{
    // The in-place editor of the tempo text takes its colours from here.
    const auto transparent = juce::Colours::transparentBlack;
    setColour(juce::TextEditor::textColourId, juce::Colours::white);
    setColour(juce::TextEditor::highlightedTextColourId, juce::Colours::black);
    setColour(juce::TextEditor::highlightColourId, juce::Colour(kHighlightColour));
    setColour(juce::TextEditor::backgroundColourId, transparent);
    setColour(juce::TextEditor::outlineColourId, transparent);
    setColour(juce::TextEditor::focusedOutlineColourId, transparent);
    setColour(juce::TextEditor::shadowColourId, transparent);
}

BankCommonLookAndFeel::~BankCommonLookAndFeel() = default;

// The slider takes ownership of the returned button.
juce::Button* BankCommonLookAndFeel::createSliderButton(juce::Slider&, bool isIncrement)
{
    auto* button = new juce::ImageButton("IncDecButton");
    const auto image = getImage(isIncrement ? "ButtonPlus" : "ButtonMinus");
    // One image serves all three states and the overlay tells them apart: fully transparent for
    // normal, then kOverOverlay and kDownOverlay.
    button->setImages(false, false, true, image, 1.0f, juce::Colour(0), image, 1.0f,
                      juce::Colour(kOverOverlay), image, 1.0f, juce::Colour(kDownOverlay));
    return button;
}

// The slider owns this label too and fills in its value; it starts empty.
juce::Label* BankCommonLookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    auto* label = new juce::Label(slider.getName() + "Value", juce::String());
    label->setJustificationType(juce::Justification::centredRight);
    label->setFont(getFontByKey("BankBpmLabel"));
    const auto transparent = juce::Colours::transparentBlack;
    label->setColour(juce::Label::textColourId, juce::Colours::white);
    label->setColour(juce::Label::backgroundColourId, transparent);
    label->setColour(juce::Label::outlineColourId, transparent);
    label->setColour(juce::TextEditor::textColourId, juce::Colours::white);
    label->setColour(juce::TextEditor::highlightedTextColourId, juce::Colours::black);
    label->setColour(juce::TextEditor::highlightColourId, juce::Colour(kHighlightColour));
    label->setColour(juce::TextEditor::backgroundColourId, transparent);
    label->setColour(juce::TextEditor::outlineColourId, transparent);
    // The editor's own colours come from this look and feel; these reach it
    // through the label.
    label->setColour(juce::Label::textWhenEditingColourId, juce::Colours::white);
    // With a transparent fill and outline the header's background stays visible behind the text
    // during an edit.
    label->setColour(juce::Label::backgroundWhenEditingColourId, transparent);
    label->setColour(juce::Label::outlineWhenEditingColourId, transparent);
    return label;
}
