/*
 * Turns the slider's value into a frame index and draws that part of the strip, at half opacity
 * when disabled and with a glow over it when focused. Both keyPressed overloads lead to stepByKey.
 */
#include "common/GUI/Controls/ImageKnob.h"

#include <cmath>

#include "common/Core/DoubleDensityImage.h"

ImageKnob::ImageKnob(const juce::String& name, const juce::Image& image, int frameCount)
    : juce::Slider(name), m_image(image), m_frameCount(frameCount)
{
    // The strip is the whole knob: the slider's own value box would cover it.
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    // The knob is its own key listener, and JUCE asks key listeners before the component's own
    // keyPressed.
    addKeyListener(this);
}

ImageKnob::~ImageKnob()
{
    removeKeyListener(this);
}

void ImageKnob::setKnobImage(const juce::Image& image, int frameCount)
{
    if (!image.isValid() || frameCount < 1)
        return;
    m_image = image;
    m_frameCount = frameCount;
    // The frames are stacked vertically: a strip 40 wide and 1000 high with 25 frames makes a 40
    // by 40 knob.
    setSize(image.getWidth(), image.getHeight() / frameCount);
    repaint();
}

int ImageKnob::getFrameIndex(double value, double minimum, double maximum, int frameCount)
{
    if (frameCount < 1)
        return 0;
    const double span = maximum - minimum;
    const double proportion = span > 0.0 ? (value - minimum) / span : 0.0;
    const double offset = frameCount > 1 ? 1.0 / static_cast<double>(frameCount - 1) : 0.0;
    // With 5 frames over 0 to 100 the offset is 0.25: value 50 gives 2.5 - 0.25 = 2.25, frame 2,
    // and value 100 gives 4.75, which the upper limit turns into frame 4.
    const double index = proportion * static_cast<double>(frameCount) - offset;
    // Written as a negated test so that a NaN also ends at frame 0 and never reaches the integer
    // cast.
    if (!(index > 0.0))
        return 0;
    if (index >= static_cast<double>(frameCount - 1))
        return frameCount - 1;
    return static_cast<int>(index);
}

void ImageKnob::paint(juce::Graphics& g)
{
    if (!m_image.isValid() || m_frameCount < 1)
    {
        juce::Slider::paint(g);
        return;
    }
    const int frame = getFrameIndex(getValue(), getMinimum(), getMaximum(), m_frameCount);
    const int frameHeight = m_image.getHeight() / m_frameCount;
    const int width = m_image.getWidth();
    g.setOpacity(isEnabled() ? 1.0f : 0.5f);
    DoubleDensityImage::draw(g, m_image, 0, 0, width, frameHeight, 0, frame * frameHeight, width,
                             frameHeight);
    if (hasKeyboardFocus(false))
    {
        g.setColour(juce::Colour(kFocusGlowColour));
        DoubleDensityImage::draw(g, m_image, 0, 0, width, frameHeight, 0, frame * frameHeight, width,
                                 frameHeight, true);
    }
}

bool ImageKnob::stepByKey(const juce::KeyPress& key)
{
    if (key.isKeyCode(juce::KeyPress::upKey))
    {
        // The slider limits the result to its range; the key counts as handled even at the end of
        // the range, where nothing changes.
        setValue(getValue() + 1.0, juce::sendNotificationAsync);
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::downKey))
    {
        setValue(getValue() - 1.0, juce::sendNotificationAsync);
        return true;
    }
    return false;
}

bool ImageKnob::keyPressed(const juce::KeyPress& key)
{
    return stepByKey(key);
}

bool ImageKnob::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    return stepByKey(key);
}
