/*
 * Shows a native-framed window around an empty content component as soon as it is constructed;
 * closing is left to whoever receives the broadcast id.
 */
#include "common/GUI/ToolWindow.h"

#include "common/Core/ApplicationMessage.h"
#include "common/Core/Utilities.h"

namespace
{
/** The window's empty content, a link of the command target chain. */
class ToolContent : public juce::Component, public ChainedCommandTarget
{
};
} // namespace

ToolWindow::ToolWindow(const juce::String& titleKey, int width, int height, int closedMessageId)
    : juce::DocumentWindow(getLocalizedString(titleKey), juce::Colours::lightgrey,
                           juce::DocumentWindow::closeButton),
      m_closedMessageId(closedMessageId)
{
    setUsingNativeTitleBar(true);
    auto* content = new ToolContent();
    content->setSize(width, height);
    // The window owns the content from here and takes its size from it, so the size must be set
    // before and the centring come after.
    setContentOwned(content, true);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
}

ToolWindow::~ToolWindow() = default;

void ToolWindow::closeButtonPressed()
{
    if (!isModalDialogShowing())
        broadcastMessage(new ApplicationMessage(m_closedMessageId), nullptr);
}
