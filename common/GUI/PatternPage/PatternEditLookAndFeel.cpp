/*
 * Replaces parts of the stock drawing for the pattern table. The table component carries this
 * object, and the cells' selectors are handed the same one, so header and list boxes share it. It
 * holds no state of its own; fonts come from getFontByKey().
 */
#include "common/GUI/PatternPage/PatternEditLookAndFeel.h"

#include "common/Core/Utilities.h"

PatternEditLookAndFeel::PatternEditLookAndFeel() = default;

PatternEditLookAndFeel::~PatternEditLookAndFeel() = default;

void PatternEditLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                          juce::ComboBox& box)
{
    // An unfocused or disabled box draws nothing here, which leaves the row background visible
    // behind its text.
    if (!box.isEnabled() || !box.hasKeyboardFocus(false))
        return;
    g.setColour(box.findColour(juce::TextButton::buttonColourId));
    g.drawRect(0, 0, width, height, 2);
}

juce::Font PatternEditLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return getFontByKey("PatternListItems");
}

void PatternEditLookAndFeel::drawTableHeaderBackground(juce::Graphics& g, juce::TableHeaderComponent& header)
{
    const int width = header.getWidth();
    const int height = header.getHeight();
    g.fillAll(juce::Colour(0xffb2b2b2));
    g.setColour(juce::Colour(0xff000000));
    g.fillRect(0, height - 1, width, 1);
    for (int i = header.getNumColumns(true); --i >= 0;)
        g.fillRect(header.getColumnPosition(i).getRight() - 1, 0, 1, height - 1);
}

void PatternEditLookAndFeel::drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent&,
                                                   const juce::String& columnName, int, int width, int height,
                                                   bool isMouseOver, bool isMouseDown, int)
{
    // Pressed is tested first, since a pressed column usually has the mouse over it too.
    if (isMouseDown)
        g.fillAll(juce::Colour(0x8899aadd));
    else if (isMouseOver)
        g.fillAll(juce::Colour(0x5599aadd));
    g.setColour(juce::Colours::black);
    g.setFont(getFontByKey("PatternListHeader"));
    // Four pixels stay free on each side, so a column 65 wide gives its title 57.
    g.drawFittedText(columnName, 4, 0, width - 8, height, juce::Justification::centredLeft, 1, 0.7f);
}
