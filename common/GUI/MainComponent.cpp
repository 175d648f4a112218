#include "common/GUI/MainComponent.h"

#include "common/Core/ApplicationMessage.h"
#include "common/Core/Utilities.h"

namespace
{
/** The dimmed holder of the About overlay; a click or a key closes it. */
class OverlayHolder : public juce::Component
{
public:
    OverlayHolder() { setWantsKeyboardFocus(true); }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0x99000000u)); }
    void mouseDown(const juce::MouseEvent&) override { close(); }
    bool keyPressed(const juce::KeyPress&) override
    {
        close();
        return true;
    }

private:
    void close() { broadcastMessage(new ApplicationMessage(MessageAboutClosed), nullptr); }
};
} // namespace

MainComponent::MainComponent()
{
    setWantsKeyboardFocus(true);
}

MainComponent::~MainComponent() = default;

void MainComponent::changeEditPage(int page)
{
    m_editPage = page >= 1 && page <= 3 ? page : 0;
}

void MainComponent::showAboutComponent()
{
    if (m_overlay != nullptr)
        return;
    m_overlay = std::make_unique<OverlayHolder>();
    addAndMakeVisible(*m_overlay);
    m_overlay->setBounds(getLocalBounds());
    if (m_overlay->isShowing())
        m_overlay->grabKeyboardFocus();
}

void MainComponent::hideAboutComponent()
{
    m_overlay.reset();
    if (isShowing())
        grabKeyboardFocus();
}

void MainComponent::showWaveformEdit()
{
    m_waveformEditShowing = true;
}

void MainComponent::hideWaveformEdit()
{
    m_waveformEditShowing = false;
}

void MainComponent::setKeyFocusToCurrentEditComponent()
{
    if (isShowing())
        grabKeyboardFocus();
}

void MainComponent::resized()
{
    if (m_overlay != nullptr)
        m_overlay->setBounds(getLocalBounds());
}
