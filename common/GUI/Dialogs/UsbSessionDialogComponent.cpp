/*
 * Shows a running session as a bar, a text and one button, and decides when the dialog may go. The
 * listener callbacks store values in members and post an update message; handling it brings the
 * widgets in line with those members, so the labels and the height follow from the ended,
 * succeeded and cancelling flags and the two error keys. A click on Cancel changes the widgets at
 * once, then posts a message from which the manager is asked to stop. Closing is a broadcast, sent
 * at most once.
 */
#include "common/GUI/Dialogs/UsbSessionDialogComponent.h"

#include "common/Base/ApplicationMessage.h"
#include "common/Core/Host.h"
#include "common/Core/Utilities.h"
#include "common/UsbSession/UsbSession.h"
#include "common/UsbSession/UsbSessionManager.h"

UsbSessionDialogComponent::UsbSessionDialogComponent()
{
    m_progressBar = std::make_unique<ProgressBarComponent>("ProgressBar");
    m_progressBar->setRange(0.0, 1.0, 0.01);
    m_progressBar->setTextBoxIsEditable(false);
    m_progressBar->setSliderStyle(juce::Slider::LinearBar);
    m_progressBar->setValue(0.0, juce::dontSendNotification);
    addAndMakeVisible(*m_progressBar);

    m_button = std::make_unique<juce::TextButton>("Button");
    m_button->addListener(this);
    m_button->setButtonText(getLocalizedString("Button_Cancel"));
    addAndMakeVisible(*m_button);

    // The status line is there from the start, empty until the first status
    // comes: the window is shown at the size it keeps while the session runs
    // and does not grow a moment after it has appeared.
    makeMessageLabel();
    // resized() runs from here and uses the bar and the button without a null check, so both must
    // exist by now.
    setSize(kWidth, kMessageHeight);
    if (auto* host = CTBXSingleton<Host>::sm_pInstance)
        m_manager = host->getUsbSessionManager();
    // Registered last, so that the first callback finds the widgets already built.
    if (m_manager != nullptr)
        m_manager->addListener(this);
}

UsbSessionDialogComponent::~UsbSessionDialogComponent()
{
    // Leaves the manager's listener list before the widgets go, so that no later callback reaches
    // a component that is being destroyed.
    if (m_manager != nullptr)
        m_manager->removeListener(this);
    m_detailBox.reset();
    m_messageLabel.reset();
    m_button.reset();
    m_progressBar.reset();
}

void UsbSessionDialogComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
}

void UsbSessionDialogComponent::resized()
{
    const int width = getWidth();
    const int barWidth = proportionOfWidth(0.9f);
    int y = 24;
    // Without a status line the rest moves up by 24 pixels. With it and no detail, the bar lies at
    // 48 to 72 and the button at 88 to 112, 12 pixels above the edge of kMessageHeight (124). The
    // other three heights leave the same 12, so a changed offset here needs the same change in the
    // constants.
    if (m_messageLabel != nullptr)
    {
        m_messageLabel->setBounds(0, 16, width, 16);
        y = 48;
    }
    if (m_detailBox != nullptr)
    {
        m_detailBox->setBounds(width / 2 - barWidth / 2, y, barWidth, 50);
        y += 66;
    }
    m_progressBar->setBounds(width / 2 - barWidth / 2, y, barWidth, 24);
    m_button->setBounds(proportionOfWidth(0.5f) - 44, y + 40, 88, 24);
}

void UsbSessionDialogComponent::sessionProgressUpdated(UsbSession*, double progress)
{
    m_progress = progress;
    // update() reads the members, not the message, so when several messages are queued the first
    // already shows the newest value.
    postMessage(new ApplicationMessage(MessageUsbSessionDialogUpdate));
}

void UsbSessionDialogComponent::sessionStatusStringUpdated(UsbSession*, const juce::String& status)
{
    m_statusText = status;
    postMessage(new ApplicationMessage(MessageUsbSessionDialogUpdate));
}

void UsbSessionDialogComponent::sessionEnded(UsbSession* session, bool succeeded)
{
    // The keys are copied now, so update() need not touch the session object later. Without a
    // session both are empty, and a failure then shows just the bar and OK.
    m_ended = true;
    m_succeeded = succeeded;
    m_errorKey = session != nullptr ? session->getErrorMessageKey() : juce::String();
    m_errorDetailKey = session != nullptr ? session->getErrorDetailKey() : juce::String();
    postMessage(new ApplicationMessage(MessageUsbSessionDialogUpdate));
}

void UsbSessionDialogComponent::handleMessage(const juce::Message& message)
{
    switch (ApplicationMessage::idOf(message))
    {
    case MessageUsbSessionDialogUpdate:
        update();
        break;
    case MessageUsbSessionDialogButton:
        // Only asks the job to stop: its end arrives later through the relay.
        if (m_manager != nullptr && !m_ended)
            m_manager->cancel(kCancelTimeOutMs);
        break;
    default:
        break;
    }
}

void UsbSessionDialogComponent::update()
{
    m_progressBar->setValue(m_progress, juce::dontSendNotification);
    if (m_ended)
    {
        m_button->setButtonText(getLocalizedString("Button_Ok"));
        m_button->setEnabled(true);
        // Success closes without touching the labels; a session that ended otherwise keeps the
        // dialog open until OK.
        if (m_succeeded)
        {
            closeDialog();
            return;
        }
    }
    updateLabels();
}

void UsbSessionDialogComponent::updateLabels()
{
    if (m_ended && m_succeeded)
        return;
    if (m_cancelling && !m_ended)
        return; // the waiting text stays until the session has ended

    if (m_ended && m_errorKey.isEmpty() && m_errorDetailKey.isNotEmpty())
    {
        // A cancelled job has no error, but may leave a word for the next transfer.
        bool changed = deleteMessageLabel();
        // The call stands left of ||, since on the right a true flag would skip it and the box
        // would not be made.
        changed = makeDetailLabel() || changed;
        m_detailBox->setText(getLocalizedString(m_errorDetailKey), false);
        if (changed)
            setHeight(kNoteHeight);
        return;
    }

    if (m_ended && m_errorKey.isNotEmpty())
    {
        // An error key E without a detail key of its own is looked up as E_Detail1. If the chosen
        // key has no text, the box is removed and the dialog uses 124 pixels instead of 190.
        const auto detailKey = m_errorDetailKey.isNotEmpty() ? m_errorDetailKey : m_errorKey + "_Detail1";
        const auto detail = hasLocalizedString(detailKey) ? getLocalizedString(detailKey) : juce::String();
        bool changed = makeMessageLabel();
        m_messageLabel->setText(getLocalizedString(m_errorKey), juce::dontSendNotification);
        if (detail.isNotEmpty())
        {
            changed = makeDetailLabel() || changed;
            m_detailBox->setText(detail, false);
        }
        else
        {
            changed = deleteDetailLabel() || changed;
        }
        if (changed)
            setHeight(m_detailBox != nullptr ? kDetailHeight : kMessageHeight);
        return;
    }

    if (!m_ended)
    {
        bool changed = makeMessageLabel();
        if (m_messageLabel->getText() != m_statusText)
            m_messageLabel->setText(m_statusText, juce::dontSendNotification);
        changed = deleteDetailLabel() || changed;
        if (changed)
            setHeight(kMessageHeight);
        return;
    }

    // What is left is an end without success, error or detail, such as a plain cancel: only the
    // bar and OK remain, at 100 pixels. Both deletions run before the test, so neither is skipped.
    const bool removedDetail = deleteDetailLabel();
    const bool removedMessage = deleteMessageLabel();
    if (removedDetail || removedMessage)
        setHeight(kPlainHeight);
}

bool UsbSessionDialogComponent::makeMessageLabel()
{
    if (m_messageLabel != nullptr)
        return false;
    m_messageLabel = std::make_unique<juce::Label>("Message", juce::String());
    m_messageLabel->setFont(getFontByKey("UsbSessionMessage"));
    m_messageLabel->setJustificationType(juce::Justification::centred);
    m_messageLabel->setEditable(false, false, false);
    m_messageLabel->setColour(juce::Label::textColourId, juce::Colours::black);
    m_messageLabel->setBorderSize({});
    addAndMakeVisible(*m_messageLabel);
    return true;
}

bool UsbSessionDialogComponent::makeDetailLabel()
{
    if (m_detailBox != nullptr)
        return false;
    m_detailBox = std::make_unique<juce::TextEditor>("Detail");
    m_detailBox->setFont(getFontByKey("UsbSessionDetailMessage"));
    m_detailBox->setMultiLine(true, true);
    m_detailBox->setReadOnly(true);
    m_detailBox->setScrollbarsShown(true);
    m_detailBox->setCaretVisible(false);
    m_detailBox->setPopupMenuEnabled(false);
    m_detailBox->setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    m_detailBox->setColour(juce::TextEditor::highlightColourId, juce::Colours::transparentBlack);
    m_detailBox->setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    m_detailBox->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    m_detailBox->setColour(juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    m_detailBox->setColour(juce::TextEditor::highlightedTextColourId, juce::Colours::black);
    m_detailBox->setColour(juce::TextEditor::textColourId, juce::Colours::black);
    addAndMakeVisible(*m_detailBox);
    return true;
}

bool UsbSessionDialogComponent::deleteDetailLabel()
{
    if (m_detailBox == nullptr)
        return false;
    m_detailBox.reset();
    return true;
}

bool UsbSessionDialogComponent::deleteMessageLabel()
{
    if (m_messageLabel == nullptr)
        return false;
    m_messageLabel.reset();
    return true;
}

void UsbSessionDialogComponent::setHeight(int height)
{
    // Setting an unchanged size does not call resized(), yet a label may just have been added or
    // removed, so the layout is then run by hand.
    if (getHeight() != height)
        setSize(kWidth, height);
    else
        resized();
}

void UsbSessionDialogComponent::buttonClicked(juce::Button*)
{
    if (m_ended)
    {
        closeDialog();
        return;
    }
    if (m_cancelling)
        return;
    // Set before the message goes out: from here updateLabels() leaves the waiting text alone
    // until the end, even when late status updates come in.
    m_cancelling = true;
    deleteDetailLabel();
    makeMessageLabel();
    m_messageLabel->setText(getLocalizedString("Communication_WaitCanceling"), juce::dontSendNotification);
    m_button->setEnabled(false);
    setHeight(kMessageHeight);
    postMessage(new ApplicationMessage(MessageUsbSessionDialogButton));
}

void UsbSessionDialogComponent::closeDialog()
{
    // Updates still queued after a successful end, or a second click on OK, would otherwise
    // broadcast the close again.
    if (m_closeRequested)
        return;
    m_closeRequested = true;
    broadcastMessage(new ApplicationMessage(MessageUsbSessionDialogClosed), this);
}
