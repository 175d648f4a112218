#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colours that the drawn controls share: amber for what is lit, charcoal
    for faces, and the shadow under them. */
namespace imagegen::palette
{
inline const juce::Colour kAmber(0xffffb400);
inline const juce::Colour kAmberDark(0xffb87a00);
inline const juce::Colour kCharcoal(0xff33363b);
inline const juce::Colour kCharcoalDark(0xff222427);
inline const juce::Colour kShadow(0xff101113);
} // namespace imagegen::palette
