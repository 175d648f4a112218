/*
 * Supplies the menu colours that a look and feel stores and the background painting that a single
 * colour cannot express.
 */
#include "common/GUI/Controls/PopupMenuStyle.h"

#include "common/GUI/Controls/EditorPalette.h"

void PopupMenuStyle::applyTo(juce::LookAndFeel& lookAndFeel)
{
    using namespace editorpalette;
    lookAndFeel.setColour(juce::PopupMenu::backgroundColourId, kCharcoal);
    lookAndFeel.setColour(juce::PopupMenu::textColourId, kText);
    lookAndFeel.setColour(juce::PopupMenu::headerTextColourId, kAmber);
    lookAndFeel.setColour(juce::PopupMenu::highlightedBackgroundColourId, kAmber);
    lookAndFeel.setColour(juce::PopupMenu::highlightedTextColourId, kTextOnAmber);
}

void PopupMenuStyle::drawBackground(juce::Graphics& g, int width, int height)
{
    using namespace editorpalette;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // Both gradient points have x = 0, so the shade runs only from top to bottom.
    g.setGradientFill(juce::ColourGradient(kCharcoal, 0.0f, 0.0f, kCharcoalDark, 0.0f, h, false));
    g.fillAll();
    g.setColour(kHighlight);
    // The line is inset by one pixel so that the outline drawn afterwards does not cover it.
    g.fillRect(1.0f, 1.0f, w - 2.0f, 1.0f);
    g.setColour(kShadow);
    g.drawRect(0, 0, width, height);
}
