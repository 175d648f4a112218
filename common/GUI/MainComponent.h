#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "common/GUI/Main/ChainedCommandTarget.h"

class WaveformEditComponent;

/** The content of the main window: the current edit page, the waveform editor
    (in the sample page's place below the header, until the sample page holds
    it) and the About overlay, a dimmed cover that broadcasts MessageAboutClosed
    on a click or a key. */
class MainComponent : public juce::Component, public ChainedCommandTarget
{
public:
    static constexpr int kBrowserWidth = 234;
    static constexpr int kWaveformEditTop = 80 + 101 + 123;

    MainComponent();
    ~MainComponent() override;

    /** Replaces the edit page (1 sample, 2 effect, 3 pattern; any other value: none). */
    void changeEditPage(int page);
    int getEditPage() const { return m_editPage; }

    /** Shows the About component over the whole main component, when no overlay is up. */
    void showAboutComponent();
    void hideAboutComponent();
    bool isOverlayComponentShowing() const { return m_overlay != nullptr; }
    bool isAboutComponentShowing() const { return m_overlay != nullptr; }

    void showWaveformEdit();
    void hideWaveformEdit();
    bool isWaveformEditShowing() const { return m_waveformEditShowing; }
    /** The waveform editor panel while page 1 shows it, or null. */
    WaveformEditComponent* getWaveformEdit() const { return m_waveformEdit.get(); }

    void setKeyFocusToCurrentEditComponent();

    void resized() override;

private:
    /** Creates or deletes the waveform editor panel to match the page and the flag. */
    void updateWaveformEdit();

    int m_editPage = 0;
    bool m_waveformEditShowing = false;
    std::unique_ptr<WaveformEditComponent> m_waveformEdit;
    std::unique_ptr<juce::Component> m_overlay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainComponent)
};
