#pragma once

#include "common/GUI/Controls/CustomLookAndFeel.h"

/** The look of the message boxes and of the editor's own file chooser: the
    main window's dark charcoal with 1-pixel highlight and shadow lines, light
    grey words in the editor's typeface, amber for the default button, the
    focused field and what is chosen. Boxes draw no icon. */
class BoxLookAndFeel : public CustomLookAndFeel
{
public:
    BoxLookAndFeel();
    ~BoxLookAndFeel() override;

    void drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                      juce::TextLayout& textLayout) override;
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool isMouseOverButton, bool isButtonDown) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool isMouseOverButton,
                        bool isButtonDown) override;
    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    void fillResizableWindowBackground(juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border,
                                       juce::ResizableWindow& window) override;
    void drawResizableWindowBorder(juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border,
                                   juce::ResizableWindow& window) override;

    /** The button that Return presses is the box's default button. */
    static bool isDefaultButton(const juce::Button& button);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BoxLookAndFeel)
};
