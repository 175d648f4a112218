#include "common/GUI/MainComponent.h"

namespace
{
/** The dimmed holder of the About overlay. */
class OverlayHolder : public juce::Component
{
public:
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0x99000000u)); }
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
