#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "common/GUI/Main/ChainedCommandTarget.h"
#include "common/GUI/ProgressBarComponent.h"
#include "common/UsbSession/UsbSessionListener.h"

class UsbSessionManager;

/** The communication dialog, shown while a session with the instrument runs.

    It follows the session through the session manager's relay: the status
    line and the progress bar, then the end. A session that ends without an
    error key (done or cancelled) closes the dialog (MessageUsbSessionDialogClosed);
    a failed one shows its error text and detail with OK, which closes it.
    Cancel asks the manager to stop and returns at once. It has no close
    button. */
class UsbSessionDialog : public juce::DocumentWindow,
                         public ChainedCommandTarget,
                         public UsbSessionListener,
                         private juce::Button::Listener
{
public:
    explicit UsbSessionDialog(const juce::String& title);
    ~UsbSessionDialog() override;

    void closeButtonPressed() override {}

    void sessionProgressUpdated(UsbSession* session, double progress) override;
    void sessionStatusStringUpdated(UsbSession* session, const juce::String& status) override;
    void sessionEnded(UsbSession* session, bool succeeded) override;

    /** Cancel while the session runs, OK after it failed. */
    juce::TextButton& getButton() { return m_button; }
    juce::Label& getStatusLabel() { return m_statusLabel; }
    juce::Label& getDetailLabel() { return m_detailLabel; }
    ProgressBarComponent& getProgressBar() { return m_progressBar; }
    bool isShowingError() const { return m_showingError; }

private:
    class Content;

    void buttonClicked(juce::Button* button) override;
    void layout();

    UsbSessionManager* m_manager = nullptr;
    juce::Label m_statusLabel;
    juce::Label m_detailLabel;
    ProgressBarComponent m_progressBar{"progress"};
    juce::TextButton m_button;
    bool m_showingError = false;
    bool m_closeRequested = false;
};
