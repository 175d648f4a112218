/*
 * Paints the About picture with its two texts, and answers a click or key press with a broadcast
 * instead of closing itself. Whoever shows the panel must react to MessageAboutClosed by removing
 * it. The panel is registered with the MessageEngine from construction to destruction, and it also
 * posts itself one message to take the focus.
 */
#include "common/GUI/Main/AboutComponent.h"

#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"
#include "common/Core/DoubleDensityImage.h"
#include "common/Core/Utilities.h"

AboutComponent::AboutComponent() : juce::Component("about component")
{
    setWantsKeyboardFocus(true);
    setSize(kWidth, kHeight);
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->addListener(this);
    // The panel is not on screen yet in its constructor and cannot take the focus, so it tries
    // again when the message loop delivers this.
    postMessage(new ApplicationMessage(MessageAboutFocus));
}

AboutComponent::~AboutComponent()
{
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->removeListener(this);
}

juce::String AboutComponent::getVersionText()
{
    return getLocalizedString("About_VersionPrefix") + getApplicationVersionString();
}

void AboutComponent::broadcastClosed()
{
    broadcastMessage(new ApplicationMessage(MessageAboutClosed), this);
}

void AboutComponent::mouseDown(const juce::MouseEvent&)
{
    broadcastClosed();
}

// Returning true marks the key as used, so it does not travel on to the parent components.
bool AboutComponent::keyPressed(const juce::KeyPress&)
{
    broadcastClosed();
    return true;
}

void AboutComponent::handleMessage(const juce::Message& message)
{
    if (ApplicationMessage::idOf(message) == MessageAboutFocus && isShowing())
        grabKeyboardFocus();
}

void AboutComponent::paint(juce::Graphics& g)
{
    const int width = getWidth();
    const auto background = getImage("BackgroundAbout");
    if (background.isValid())
        DoubleDensityImage::drawAt(g, background, 0, 0);

    // Each text is drawn twice: a white shadow one pixel down and right, then black.
    const auto version = getVersionText();
    g.setFont(getFontByKey("AboutVersion"));
    g.setColour(juce::Colours::white);
    g.drawText(version, 217, 9, 128, 16, juce::Justification::centredRight, false);
    g.setColour(juce::Colours::black);
    g.drawText(version, 216, 8, 128, 16, juce::Justification::centredRight, false);

    const auto notice = getLocalizedString("About_Copyright");
    g.setFont(getFontByKey("AboutCopyright"));
    g.setColour(juce::Colours::white);
    g.drawText(notice, 1, 204, width, 12, juce::Justification::centred, false);
    g.setColour(juce::Colours::black);
    g.drawText(notice, 0, 203, width, 12, juce::Justification::centred, false);

    // Drawn last, in the black left from the notice, so that the frame lies over the picture's
    // edge.
    g.drawRect(getLocalBounds(), 1);
}
