#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The content of the preferences window: the tabs "Common", "Audio Device"
    and "Global", which keep their pages for the window's life. */
class PreferencesDialogComponent : public juce::Component
{
public:
    PreferencesDialogComponent();
    ~PreferencesDialogComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** Ends the modal state of the dialog window that holds this content, if any. */
    void closeDialog(bool result);

    juce::TabbedComponent& getTabbedComponent() { return *m_tabs; }

private:
    std::unique_ptr<juce::TabbedComponent> m_tabs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PreferencesDialogComponent)
};
