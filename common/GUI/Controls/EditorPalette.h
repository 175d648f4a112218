#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colours of the editor's dark surfaces (message boxes, pop-up menus,
    the editor's own file chooser), matching the faces the image generator
    draws: charcoal with a faint vertical shade, 1-pixel highlight and shadow
    lines, amber for what is lit or chosen, light grey words. */
namespace editorpalette
{
inline const juce::Colour kCharcoal(0xff33363b);
inline const juce::Colour kCharcoalDark(0xff222427);
inline const juce::Colour kField(0xff1b1c1f);
inline const juce::Colour kShadow(0xff101113);
inline const juce::Colour kHighlight(0x1effffff);
inline const juce::Colour kAmber(0xffffb400);
inline const juce::Colour kAmberDark(0xffb87a00);
inline const juce::Colour kText(0xffdcdde0);
inline const juce::Colour kDimText(0xff8e9196);
inline const juce::Colour kTextOnAmber(0xff17181a);
inline const juce::Colour kMenuBarText(0xff202124);
} // namespace editorpalette
