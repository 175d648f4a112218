#pragma once

#include <juce_graphics/juce_graphics.h>

#include "library/tbx/CTBXSingleton.h"

/** The program's images by key, loaded once and cached. */
class ImageResourceManager : public CTBXSingleton<ImageResourceManager>
{
public:
    ImageResourceManager() = default;
    virtual ~ImageResourceManager() = default;

    juce::Image getImage(const juce::String&) const { return {}; }
};
