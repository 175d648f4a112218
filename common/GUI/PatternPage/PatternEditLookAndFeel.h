#pragma once

#include "common/GUI/Controls/CustomLookAndFeel.h"

/** The pattern page's drawing style: the table header in grey with black
    column lines, and the cells' list boxes drawn as text only, with a frame
    while they have the focus. */
class PatternEditLookAndFeel : public CustomLookAndFeel
{
public:
    PatternEditLookAndFeel();
    ~PatternEditLookAndFeel() override;

    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    void drawTableHeaderBackground(juce::Graphics& g, juce::TableHeaderComponent& header) override;
    void drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent& header,
                               const juce::String& columnName, int columnId, int width, int height,
                               bool isMouseOver, bool isMouseDown, int columnFlags) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PatternEditLookAndFeel)
};
