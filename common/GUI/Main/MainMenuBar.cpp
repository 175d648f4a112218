#include "common/GUI/Main/MainMenuBar.h"

MainMenuBar::MainMenuBar(juce::MenuBarModel* menuModel) : juce::MenuBarComponent(menuModel) {}

void MainMenuBar::handleCommandMessage(int commandId)
{
    juce::MenuBarComponent::handleCommandMessage(commandId);
    if (isMouseOver(true))
        return;
    // A leave at a point outside every title clears the title under the pointer.
    const juce::Point<float> outside(-1.0f, -1.0f);
    const auto now = juce::Time::getCurrentTime();
    mouseExit(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), outside,
                               juce::ModifierKeys::currentModifiers, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, this, this,
                               now, outside, now, 0, false));
}
