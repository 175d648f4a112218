/*
 * Holds the waveform editor and the About overlay as children that exist only while they are
 * needed. The page and the show flag are set separately, and both paths end in updateWaveformEdit,
 * which creates or deletes the editor to match. Closing About is a round trip: the overlay
 * broadcasts a message, and hideAboutComponent deletes it.
 */
#include "common/GUI/MainComponent.h"

#include "common/Core/ApplicationMessage.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Waveform/WaveformEditComponent.h"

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
    // Only announces the close; the holder stays owned by MainComponent and does not delete
    // itself.
    void close() { broadcastMessage(new ApplicationMessage(MessageAboutClosed), nullptr); }
};
} // namespace

MainComponent::MainComponent()
{
    setWantsKeyboardFocus(true);
}

MainComponent::~MainComponent()
{
    m_overlay.reset();
    m_waveformEdit.reset();
}

void MainComponent::changeEditPage(int page)
{
    m_editPage = page >= 1 && page <= 3 ? page : 0;
    updateWaveformEdit();
}

void MainComponent::showAboutComponent()
{
    if (m_overlay != nullptr)
        return;
    m_overlay = std::make_unique<OverlayHolder>();
    addAndMakeVisible(*m_overlay);
    m_overlay->setBounds(getLocalBounds());
    // JUCE expects a component to be showing when it grabs the focus.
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
    updateWaveformEdit();
}

void MainComponent::hideWaveformEdit()
{
    m_waveformEditShowing = false;
    updateWaveformEdit();
}

void MainComponent::updateWaveformEdit()
{
    const bool wanted = m_waveformEditShowing && m_editPage == 1;
    if (!wanted)
    {
        // The show flag stays set when the page changes, so returning to page 1 builds a new
        // editor.
        m_waveformEdit.reset();
        return;
    }
    if (m_waveformEdit != nullptr)
        return;
    m_waveformEdit = std::make_unique<WaveformEditComponent>();
    addAndMakeVisible(*m_waveformEdit);
    // A newly added child lies above its siblings, so an open overlay must be raised again; false
    // leaves the focus alone.
    if (m_overlay != nullptr)
        m_overlay->toFront(false);
    // Adding a child does not place it; resized() does, keeping the width the editor already has.
    resized();
}

void MainComponent::setKeyFocusToCurrentEditComponent()
{
    if (isShowing())
        grabKeyboardFocus();
}

void MainComponent::resized()
{
    // The sample page's keyboard (101) and parameter panel (123) sit between
    // the header and the waveform editor.
    if (m_waveformEdit != nullptr)
        m_waveformEdit->setBounds(kBrowserWidth, kWaveformEditTop, m_waveformEdit->getWidth(),
                                  juce::jmax(0, getHeight() - kWaveformEditTop));
    if (m_overlay != nullptr)
        m_overlay->setBounds(getLocalBounds());
}
