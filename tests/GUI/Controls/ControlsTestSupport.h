#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "common/Core/FontManager.h"
#include "common/Core/ImageResourceManager.h"
#include "library/tbx/CTBXResource.h"
#include "library/tbx/CTBXSingleton.h"

namespace vxtest
{
/** The resource, image and font services over the build's resources, for
    the life of a test. */
class ControlServices : public testing::Test
{
protected:
    void SetUp() override
    {
        CTBXSingleton<CTBXResource>::CreateInstance();
        CTBXSingleton<ImageResourceManager>::CreateInstance();
        CTBXSingleton<FontManager>::CreateInstance();
    }
    void TearDown() override
    {
        CTBXSingleton<FontManager>::DestroyInstance();
        CTBXSingleton<ImageResourceManager>::DestroyInstance();
        CTBXSingleton<CTBXResource>::DestroyInstance();
    }
};

/** A wheel event of the given vertical movement on the component, as if it
    came from the given child (or the component itself). */
inline void sendWheel(juce::Component& target, juce::Component& eventComponent, float deltaY)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::MouseEvent event(source, {2.0f, 2.0f}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &eventComponent,
                                 &eventComponent, juce::Time::getCurrentTime(), {2.0f, 2.0f},
                                 juce::Time::getCurrentTime(), 0, false);
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = deltaY;
    target.mouseWheelMove(event, wheel);
}

/** A solid image of one colour. */
inline juce::Image solidImage(int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics(image).fillAll(colour);
    return image;
}
} // namespace vxtest
