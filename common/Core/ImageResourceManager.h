#pragma once

#include <juce_graphics/juce_graphics.h>
#include <map>

#include "library/tbx/CTBXSingleton.h"

/** The program's images by key: key.png from the resources, with key@2x.png
    attached (see DoubleDensityImage), loaded on the first request and kept.
    A failed load is not kept and is tried again on the next request. Message
    thread only. */
class ImageResourceManager : public CTBXSingleton<ImageResourceManager>
{
public:
    ImageResourceManager();
    virtual ~ImageResourceManager();

    /** The image of the key; a null image without resources or when it cannot be loaded. */
    juce::Image getImage(const juce::String& key);

    /** How many loads were attempted, successful or not. */
    int getNumLoadAttempts() const { return m_loadAttempts; }

private:
    std::map<juce::String, juce::Image> m_images;
    int m_loadAttempts = 0;

    JUCE_DECLARE_NON_COPYABLE(ImageResourceManager)
};
