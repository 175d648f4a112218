#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PreferencesDialogComponent;

/** The non-modal preferences window: three tabs whose controls apply every
    change at once. Its close is refused while a modal dialog shows;
    otherwise it asks the GUI controller to delete it. */
class PreferencesWindow : public juce::DocumentWindow, public juce::ApplicationCommandTarget
{
public:
    PreferencesWindow();
    ~PreferencesWindow() override;

    void closeButtonPressed() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands(juce::Array<juce::CommandID>&) override {}
    void getCommandInfo(juce::CommandID, juce::ApplicationCommandInfo&) override {}
    bool perform(const InvocationInfo&) override { return false; }

    PreferencesDialogComponent* getDialogComponent() const { return m_content; }

private:
    PreferencesDialogComponent* m_content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PreferencesWindow)
};
