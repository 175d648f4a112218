/*
 * Makes an image button pulse while it is toggled on. The toggle starts a timer, each tick moves
 * m_phase, and painting turns that phase into the alpha of a tint over the normal image.
 */
#include "common/GUI/Controls/BlinkImageButton.h"

#include <cmath>

#include "common/Core/DoubleDensityImage.h"

BlinkImageButton::BlinkImageButton(const juce::String& name) : juce::ImageButton(name) {}

BlinkImageButton::~BlinkImageButton()
{
    stopTimer();
}

void BlinkImageButton::setToggleState(bool state, juce::NotificationType notification)
{
    // The base method is not virtual, so only calls made through this type reach the timer code
    // below.
    juce::Button::setToggleState(state, notification);
    if (state)
        startTimer(kBlinkIntervalMs);
    else
        stopTimer();
}

double BlinkImageButton::getGlowAlpha(double phase)
{
    return 0.1 + 0.35 * phase;
}

void BlinkImageButton::advancePhase(double& phase, double& step)
{
    // The phase may pass a bound by up to one step before the reversed step brings it back.
    phase += step;
    if (phase > 1.0 || phase < 0.0)
        step = -step;
}

void BlinkImageButton::timerCallback()
{
    advancePhase(m_phase, m_step);
    // The phase keeps moving under the mouse; only the repaint is skipped, as paintButton then
    // draws no glow.
    if (!isOver() && !isDown())
        repaint();
}

void BlinkImageButton::paintButton(juce::Graphics& g, bool isMouseOverButton, bool isButtonDown)
{
    if (!getToggleState() || isMouseOverButton || isButtonDown)
    {
        juce::ImageButton::paintButton(g, isMouseOverButton, isButtonDown);
        return;
    }
    const auto image = getNormalImage();
    if (!image.isValid())
        return;
    // Floor also rounds negative offsets down: an image 3 pixels wider than the button gets x =
    // -2, not -1.
    const int x = static_cast<int>(std::floor(static_cast<double>(getWidth() - image.getWidth()) / 2.0));
    const int y = static_cast<int>(std::floor(static_cast<double>(getHeight() - image.getHeight()) / 2.0));
    const auto glow = juce::Colour(kGlowColour).withAlpha(static_cast<float>(getGlowAlpha(m_phase)));
    if (!glow.isOpaque())
    {
        g.setOpacity(1.0f);
        DoubleDensityImage::drawAt(g, image, x, y, false);
    }
    if (!glow.isTransparent())
    {
        g.setColour(glow);
        DoubleDensityImage::drawAt(g, image, x, y, true);
    }
}
