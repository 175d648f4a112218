#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "common/GUI/Dialogs/ProgressBarComponent.h"

class ThreadRunningAction;

/** The progress dialog's content: it starts the action's worker, follows
    its change messages with the status line and the bar, offers Cancel
    (enabled only when the action supports it) and then OK, and closes the
    dialog by itself after a clean finish unless asked to stay open. */
class ThreadRunningDialogComponent : public juce::Component,
                                     private juce::ChangeListener,
                                     private juce::Button::Listener
{
public:
    ThreadRunningDialogComponent(ThreadRunningAction* action, bool keepOpenWhenFinished);
    ~ThreadRunningDialogComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** Ends the enclosing window's modal state: 1 when the action finished
        without error, else 0. */
    void closeModalDialog();

    juce::TextButton& getButton() { return *m_button; }
    juce::Label& getStatusLabel() { return *m_statusLabel; }
    ProgressBarComponent& getProgressBar() { return *m_progressBar; }

private:
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void buttonClicked(juce::Button* button) override;

    bool m_keepOpenWhenFinished;
    bool m_finished = false;
    ThreadRunningAction* m_action;
    std::unique_ptr<juce::Label> m_statusLabel;
    std::unique_ptr<ProgressBarComponent> m_progressBar;
    std::unique_ptr<juce::TextButton> m_button;
};
