#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "common/GUI/Dialogs/ProgressBarComponent.h"
#include "common/UsbSession/UsbSessionListener.h"

class UsbSessionManager;

/** The communication dialog's content: a progress bar, the current status
    text and one button, Cancel while the session runs and OK afterwards. It
    keeps one size while the session runs, the status line's (empty until
    the first status comes), so that its window appears at that size.

    The session manager's relay only hands values over; all widget work runs
    from a message the component posts to itself. A successful session closes
    the dialog; a failed one shows its error text, with a read-only detail
    when the error has one (the text of the session's detail key, else the
    error key's "_Detail1"), until OK. Cancel shows a waiting text at once and
    asks the manager to stop without waiting; the dialog then stays until the
    session's end arrives, and offers OK, with only the detail when the
    cancelled session left one. */
class UsbSessionDialogComponent : public juce::Component,
                                  public UsbSessionListener,
                                  private juce::Button::Listener,
                                  private juce::MessageListener
{
public:
    static constexpr int kWidth = 480;
    static constexpr int kPlainHeight = 100;
    static constexpr int kMessageHeight = 124;
    static constexpr int kDetailHeight = 190;
    /** A detail without a message line: what a cancelled session left to say. */
    static constexpr int kNoteHeight = 166;
    /** How long a cancelled session's thread may take to end. */
    static constexpr int kCancelTimeOutMs = 69000;

    UsbSessionDialogComponent();
    ~UsbSessionDialogComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    void sessionAboutToStart(UsbSession*) override {}
    void sessionProgressUpdated(UsbSession* session, double progress) override;
    void sessionStatusStringUpdated(UsbSession* session, const juce::String& status) override;
    void sessionEnded(UsbSession* session, bool succeeded) override;

    /** Asks the GUI controller to close the dialog (message 11), once. */
    void closeDialog();

    juce::TextButton& getButton() { return *m_button; }
    ProgressBarComponent& getProgressBar() { return *m_progressBar; }
    /** The status or error line; null while none is shown. */
    juce::Label* getMessageLabel() const { return m_messageLabel.get(); }
    /** The error detail; null while none is shown. */
    juce::TextEditor* getDetailBox() const { return m_detailBox.get(); }
    bool isEnded() const { return m_ended; }
    bool isCancelling() const { return m_cancelling; }

private:
    void buttonClicked(juce::Button* button) override;
    void handleMessage(const juce::Message& message) override;

    void update();
    void updateLabels();
    /** True when the label was created. */
    bool makeMessageLabel();
    /** True when the box was created. */
    bool makeDetailLabel();
    /** True when there was a box to delete. */
    bool deleteDetailLabel();
    bool deleteMessageLabel();
    void setHeight(int height);

    bool m_ended = false;
    bool m_succeeded = false;
    double m_progress = 0.0;
    juce::String m_statusText;
    juce::String m_errorKey;
    juce::String m_errorDetailKey;
    bool m_cancelling = false;
    bool m_closeRequested = false;
    std::unique_ptr<ProgressBarComponent> m_progressBar;
    std::unique_ptr<juce::TextButton> m_button;
    std::unique_ptr<juce::Label> m_messageLabel;
    std::unique_ptr<juce::TextEditor> m_detailBox;
    UsbSessionManager* m_manager = nullptr;

    JUCE_DECLARE_NON_COPYABLE(UsbSessionDialogComponent)
};
